# Coordinates past 16 bits: an action that would carry the outlines of a real font past
# -32,768..32,767 (a move, a new xMin) fails with the action's message and nothing is saved; a
# move that keeps every glyph inside saves a font ots-sanitize accepts (a composite taken apart
# after its components moved moves once more, so the move stays well inside).
source "$(dirname "$0")/common.bash" "$1"
SANS=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
need "$SANS"
printf 'MOVE 32000 0\n' >"$WORK/far.atn"
printf 'SET XMIN 32000\n' >"$WORK/xmin.atn"
printf 'MOVE 5000 0\n' >"$WORK/near.atn"

echo "== MOVE 32000 0"
refused "Coordinates out of range: line #1 of far" "$SANS" "$WORK/far.ttf" --action "$WORK/far.atn"
echo "== SET XMIN 32000"
refused "Coordinates out of range: line #1 of xmin" "$SANS" "$WORK/xmin.ttf" --action "$WORK/xmin.atn"
echo "== MOVE 5000 0"
"$ROUNDTRIP" "$SANS" "$WORK/near.ttf" --action "$WORK/near.atn"
clean "$WORK/near.ttf"
echo "PASS"
