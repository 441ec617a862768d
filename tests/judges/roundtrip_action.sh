# An action script run on every glyph before saving (roundtrip --action): ots-sanitize and
# fontTools judge a font whose side bearings a script set and one it narrowed to half its width
# and converted back to TrueType curves; a script that fails on a glyph ends the driver non-zero
# with the action's message and saves nothing.
source "$(dirname "$0")/common.bash" "$1"
SANS=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
need "$SANS"
printf 'SET LSB 50\r\nSET RSB 50\r\n' >"$WORK/sides.atn"
printf '# half as wide\nSTRETCH 50 100\nTRUETYPE\n' >"$WORK/narrow.atn"
printf 'MOVE [100/xmin] 0\n' >"$WORK/divide.atn"

echo "== sides"
"$ROUNDTRIP" "$SANS" "$WORK/sides.ttf" --action "$WORK/sides.atn"
clean "$WORK/sides.ttf"
/usr/bin/python3 "$HERE/actioncheck.py" sides "$WORK/sides.ttf"

echo "== narrow"
"$ROUNDTRIP" "$SANS" "$WORK/baseline.ttf" --edit >/dev/null
"$ROUNDTRIP" "$SANS" "$WORK/narrow.ttf" --action "$WORK/narrow.atn"
clean "$WORK/narrow.ttf"
/usr/bin/python3 "$HERE/actioncheck.py" narrow "$WORK/narrow.ttf" "$WORK/baseline.ttf"

echo "== a glyph that fails"
refused "Invalid MOVE parameters: line #1 of divide" "$SANS" "$WORK/divide.ttf" --action "$WORK/divide.atn"
echo "PASS"
