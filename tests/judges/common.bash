# Shared by the round-trip judges: run the editor's open-and-save driver on a real font and
# have outside tools judge the result. Sourced with the build folder as $1.
set -euo pipefail

BUILD="$1"
ROUNDTRIP="$BUILD/bench/roundtrip"
HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT

if [ ! -x "$ROUNDTRIP" ]; then
  echo "FAIL: $ROUNDTRIP was not built"
  exit 1
fi

need() {
  if [ ! -f "$1" ]; then
    echo "FAIL: $1 is missing (tools/install-deps installs its package)"
    exit 1
  fi
}

# judge SOURCE FACE MODE TEXT: MODE "same" opens and saves, "viewed" also selects every glyph in
# turn as paging through the font does, "edited" commits every glyph as edited, "gfs" saves the
# font as a complete glyph data file and saves from that file opened again (judged as "same"),
# "converted" turns every glyph of a CFF font to TrueType curves with an action script and saves
# a .ttf. Otherwise a font with CFF outlines (.otf) is saved as .otf, any other as .ttf.
judge() {
  local src="$1" face="$2" mode="$3" text="$4"
  local out="$WORK/out.ttf" args=()
  case "$src" in *.otf) out="$WORK/out.otf" ;; esac
  need "$src"
  [ "$mode" = viewed ] && args+=(--view)
  [ "$mode" = edited ] && args+=(--edit)
  [ "$mode" = gfs ] && args+=(--gfs)
  if [ "$mode" = converted ]; then
    printf 'TRUETYPE\n' >"$WORK/truetype.atn"
    args+=(--action "$WORK/truetype.atn")
    out="$WORK/out.ttf"
  fi
  case "$src" in *.ttc) args+=(--font "$face") ;; *) face=0 ;; esac
  echo "== $(basename "$src") face $face, $mode"
  rm -f "$out" "$WORK/out-ots.ttf"
  "$ROUNDTRIP" "$src" "$out" "${args[@]}"
  local ots
  if ! ots="$(ots-sanitize "$out" "$WORK/out-ots.ttf" 2>&1)"; then
    echo "$ots"
    echo "FAIL: ots-sanitize rejects the saved font"
    exit 1
  fi
  if grep -q WARNING <<<"$ots"; then
    echo "$ots"
    echo "FAIL: ots-sanitize had to repair the saved font"
    exit 1
  fi
  local compare="$mode"
  [ "$mode" = gfs ] && compare=same
  /usr/bin/python3 "$HERE/fontcompare.py" "$src" "$face" "$out" "$compare" "$text" "$WORK/out-ots.ttf"
}

# clean FILE: ots-sanitize accepts FILE as it stands, repairing nothing.
clean() {
  local ots
  if ! ots="$(ots-sanitize "$1" /dev/null 2>&1)" || grep -q WARNING <<<"$ots"; then
    echo "$ots"
    echo "FAIL: ots-sanitize rejects or repairs $1"
    exit 1
  fi
}

# refused MESSAGE IN OUT OPTION...: the driver, opening IN to save OUT, ends non-zero with
# MESSAGE and writes nothing.
refused() {
  local message="$1" in="$2" out="$3"
  shift 3
  if "$ROUNDTRIP" "$in" "$out" "$@" 2>"$WORK/refused.err"; then
    echo "FAIL: $out was saved"
    exit 1
  fi
  grep -qF "$message" "$WORK/refused.err" || { cat "$WORK/refused.err"; echo "FAIL: no message"; exit 1; }
  [ ! -e "$out" ] || { echo "FAIL: $out was written"; exit 1; }
}
