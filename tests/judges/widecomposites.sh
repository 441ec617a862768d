# Composites of more components than the editor's glyph records keep (tests/data/fonts/wide.ttf:
# a ligature of 34 components, a composite holding it, one of 250 dots, and one whose contours
# would pass the point limit): opened, paged through or committed as edited, and saved as .ttf
# and as .otf. ots-sanitize takes each saved font as it is; fontTools and FreeType find the kept
# glyphs drawn as the source draws them and the one beyond the limit empty (widecheck.py); the
# driver reports both at open.
source "$(dirname "$0")/common.bash" "$1"
FONT="$HERE/../data/fonts/wide.ttf"
need "$FONT"
KEPT=bar,dot,ring,acute,wrap,lig34,dots250
for mode in same view edit; do
  for ext in ttf otf; do
    echo "== $mode, .$ext"
    args=()
    [ "$mode" = view ] && args+=(--view)
    [ "$mode" = edit ] && args+=(--edit)
    rm -f "$WORK/out.$ext"
    "$ROUNDTRIP" "$FONT" "$WORK/out.$ext" "${args[@]}" >"$WORK/run.txt"
    grep -q "10 glyphs, 2 turned into contours, 1 left empty" "$WORK/run.txt" ||
      { cat "$WORK/run.txt"; echo "FAIL: the open does not report the glyphs it changed"; exit 1; }
    clean "$WORK/out.$ext"
    /usr/bin/python3 "$HERE/widecheck.py" "$FONT" "$WORK/out.$ext" "$KEPT" huge
  done
done
echo "PASS"
