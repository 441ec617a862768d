# An action script run on every glyph before saving (roundtrip --action), over fonts with hundreds
# of composites: ots-sanitize takes each saved font as it is, and fontTools finds every glyph,
# composites expanded, to be the source's glyph with the script applied once (moved, stretched,
# turned, slanted and converted back to TrueType curves; side bearings and advances set). A
# script that fails on a glyph ends the driver non-zero with the action's message and saves
# nothing.
source "$(dirname "$0")/common.bash" "$1"
SANS=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
LIBERATION=/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf
need "$SANS"
need "$LIBERATION"

# once FONT NAME SCRIPT OPERATION...: runs SCRIPT (printf text) on every glyph of FONT and has
# actioncheck.py judge the saved font against FONT with the operations (both fonts have 2048
# units per em: [em/16] is 128).
once() {
  local font="$1" name="$2" script="$3"
  shift 3
  echo "== $(basename "$font"): $name"
  printf "$script" >"$WORK/$name.atn"
  "$ROUNDTRIP" "$font" "$WORK/$name.ttf" --action "$WORK/$name.atn" >/dev/null
  clean "$WORK/$name.ttf"
  /usr/bin/python3 "$HERE/actioncheck.py" "$WORK/$name.ttf" "$font" "$@"
}

once "$LIBERATION" move 'MOVE [em/16] -7\nTRUETYPE\n' "move 128 -7"
once "$LIBERATION" narrow '# half as wide\nSTRETCH 50 100\nTRUETYPE\n' "stretch 50 100"
once "$LIBERATION" slant 'SKEWX 12\nSKEWY -10\nTRUETYPE\n' "skewx 12" "skewy -10"
once "$LIBERATION" width 'SET LSB 40\nSET AW 1000\n' "lsb 40" "aw 1000"
once "$SANS" sides 'SET LSB 50\r\nSET RSB 50\r\n' "lsb 50" "rsb 50"
once "$SANS" several 'MOVE [em/16] -7\nROTATE 8\nSTRETCH 90 110\nTRUETYPE\n' "move 128 -7" "rotate 8" \
  "stretch 90 110"

echo "== a glyph that fails"
printf 'MOVE [100/xmin] 0\n' >"$WORK/divide.atn"
refused "Invalid MOVE parameters: line #1 of divide" "$LIBERATION" "$WORK/divide.ttf" --action "$WORK/divide.atn"
echo "PASS"
