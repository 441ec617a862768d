# Composites of more components than the editor's glyph records keep (tests/data/fonts/wide.ttf:
# a ligature of 34 components, a composite holding it, one of 200 dots; one of 250 and one whose
# contours would pass the point limit, which the editor cannot take): opened, paged through or
# committed as edited, and saved as .ttf and as .otf. ots-sanitize takes each saved font as it is; fontTools and FreeType find the kept
# glyphs drawn as the source draws them and the two beyond the limits empty (widecheck.py); the
# driver reports both at open.
source "$(dirname "$0")/common.bash" "$1"
FONT="$HERE/../data/fonts/wide.ttf"
need "$FONT"
KEPT=bar,dot,ring,acute,wrap,lig34,dots200
for mode in same view edit; do
  for ext in ttf otf; do
    echo "== $mode, .$ext"
    args=()
    [ "$mode" = view ] && args+=(--view)
    [ "$mode" = edit ] && args+=(--edit)
    rm -f "$WORK/out.$ext"
    "$ROUNDTRIP" "$FONT" "$WORK/out.$ext" "${args[@]}" >"$WORK/run.txt"
    grep -q "11 glyphs, 2 turned into contours, 2 left empty" "$WORK/run.txt" ||
      { cat "$WORK/run.txt"; echo "FAIL: the open does not report the glyphs it changed"; exit 1; }
    clean "$WORK/out.$ext"
    /usr/bin/python3 "$HERE/widecheck.py" "$FONT" "$WORK/out.$ext" "$KEPT" dots250,huge
  done
done
echo "PASS"
