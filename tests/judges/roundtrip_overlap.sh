# Glyphs marked as overlapping keep the mark: opened and saved, viewed, edited, saved through a
# complete glyph data file, and turned into PostScript curves and back by an action script.
# ots-sanitize accepts each save and fontTools reads the marks.
source "$(dirname "$0")/common.bash" "$1"
FONT="$HERE/../data/fonts/overlap.ttf"
need "$FONT"
printf 'STRETCH 100 100\nTRUETYPE\n' >"$WORK/curves.atn"

for mode in plain --view --edit --gfs curves; do
  echo "== $mode"
  args=()
  case "$mode" in
    plain) ;;
    curves) args=(--action "$WORK/curves.atn") ;;
    *) args=("$mode") ;;
  esac
  rm -f "$WORK/out.ttf"
  "$ROUNDTRIP" "$FONT" "$WORK/out.ttf" "${args[@]}"
  clean "$WORK/out.ttf"
  /usr/bin/python3 "$HERE/overlapcheck.py" "$WORK/out.ttf"
done
echo "PASS"
