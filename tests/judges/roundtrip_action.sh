# An action script run on every glyph before saving (roundtrip --action): ots-sanitize and
# fontTools judge a font whose side bearings a script set and one it narrowed to half its width
# and converted back to TrueType curves; a script that fails on a glyph ends the driver non-zero
# with the action's message and saves nothing.
source "$(dirname "$0")/common.bash" "$1"
SANS=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
need "$SANS"
clean() {
  local ots
  if ! ots="$(ots-sanitize "$1" /dev/null 2>&1)" || grep -q WARNING <<<"$ots"; then
    echo "$ots"
    echo "FAIL: ots-sanitize rejects or repairs $1"
    exit 1
  fi
}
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
if "$ROUNDTRIP" "$SANS" "$WORK/divide.ttf" --action "$WORK/divide.atn" 2>"$WORK/divide.err"; then
  echo "FAIL: a failing action was saved"
  exit 1
fi
grep -q "Invalid MOVE parameters: line #1 of divide" "$WORK/divide.err" ||
  { cat "$WORK/divide.err"; echo "FAIL: no message"; exit 1; }
[ ! -e "$WORK/divide.ttf" ] || { echo "FAIL: a file was written"; exit 1; }
echo "PASS"
