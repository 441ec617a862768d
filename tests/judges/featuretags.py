#!/usr/bin/python3
"""Judges the tags and rules the editor compiles from feature files while it saves.

    featuretags.py ROUNDTRIP WORK SOURCE

Three feature files: ss01 maps a-z to A-Z by a letter range closed by ";"; "ss2" has a
three-letter tag and a rule closed by a lone ";"; the third starts with a "gdef" block and names
its feature (liga) after it. The saved font must pass ots-sanitize; fontTools must read every
feature, script and language tag as four printable characters, short ones padded with blanks;
hb-shape must apply each feature asked for by its tag (liga by default) and leave the text alone
without it.
"""
import os
import subprocess
import sys

from fontTools.ttLib import TTFont

from features import fail, run

FILES = {
    "upper": "# Capitals\nlanguagesystem DFLT dflt\nlanguagesystem latn dflt\nfeature ss01 {\nsub [a-z] by [A-Z];\n}\n",
    "short": "languagesystem DFLT dflt\nlanguagesystem latn TRK\nfeature ss2 {\nsub x by y ;\n}\n",
    "marks": "languagesystem DFLT dflt\nlanguagesystem latn dflt\ngdef\nmarks uni0301\n"
             "feature liga {\nsub f f by uniFB00\n}\n",
}
FEATURES = ["liga", "ss01", "ss2 "]
SCRIPTS = {"DFLT": [], "latn": ["TRK "]}


def shaped(font, text, features, language):
    args = ["hb-shape", font, "--no-positions", "--no-clusters", "--text=" + text]
    if features:
        args.append("--features=" + features)
    if language:
        args.append("--language=" + language)
    return run(args).strip().strip("[]").split("|")


def main():
    roundtrip, work, source = sys.argv[1:4]
    out = os.path.join(work, "tags.ttf")
    args = [roundtrip, source, out]
    for name, text in FILES.items():
        path = os.path.join(work, name + ".feax")
        with open(path, "w") as f:
            f.write(text)
        args += ["--features", path]
    print(run(args), end="")
    r = subprocess.run(["ots-sanitize", out, out + ".ots"], capture_output=True, text=True)
    if r.returncode != 0 or "WARNING" in r.stdout + r.stderr:
        fail("ots-sanitize:\n%s%s" % (r.stdout, r.stderr))

    font = TTFont(out)
    gsub = font["GSUB"].table
    # One FeatureRecord per language system.
    features = sorted(set(fr.FeatureTag for fr in gsub.FeatureList.FeatureRecord))
    if features != FEATURES:
        fail("GSUB features %r, not %r" % (features, FEATURES))
    scripts = {sr.ScriptTag: sorted(lr.LangSysTag for lr in sr.Script.LangSysRecord)
               for sr in gsub.ScriptList.ScriptRecord}
    if scripts != SCRIPTS:
        fail("GSUB scripts and languages %r, not %r" % (scripts, SCRIPTS))

    cmap = font.getBestCmap()
    names = lambda text: [cmap[ord(c)] for c in text]
    # ss2 stands under latn TRK alone: Turkish text (hb-shape's "tr") takes it.
    cases = [
        ("abcxyz", "ss01", "", names("ABCXYZ")),
        ("abcxyz", "", "", names("abcxyz")),
        ("xx", "ss2", "tr", names("yy")),
        ("xx", "", "tr", names("xx")),
        ("xx", "ss2", "en", names("xx")),
        ("off", "", "", names("o") + [cmap[0xFB00]]),
        ("off", "-liga", "", names("off")),
    ]
    for text, setting, language, expect in cases:
        got = shaped(out, text, setting, language)
        if got != expect:
            fail("%r with %r (language %r) shapes as %s, not %s" % (text, setting, language, got, expect))
    print("features %s under %s apply by their tags" % (FEATURES, scripts))


if __name__ == "__main__":
    main()
