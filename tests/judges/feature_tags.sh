# Feature, script and language tags as OpenType pads them, and rules written with a closing ";":
# fontTools reads the saved tags, hb-shape applies each feature asked for by its tag, ots-sanitize
# accepts the font (featuretags.py). A rule that names no glyph of the font stops the save.
source "$(dirname "$0")/common.bash" "$1"
SANS=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
need "$SANS"
/usr/bin/python3 "$HERE/featuretags.py" "$ROUNDTRIP" "$WORK" "$SANS"
printf 'languagesystem DFLT dflt\nfeature smcp {\nsub a by a.nosuchglyph ;\n}\n' >"$WORK/lost.feax"
refused "Glyph not in font: sub a by a.nosuchglyph ;" "$SANS" "$WORK/lost.ttf" --features "$WORK/lost.feax"
echo "PASS"
