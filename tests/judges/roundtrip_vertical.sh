# A TrueType font with vertical metrics (WenQuanYi Micro Hei Mono) saved as .otf: ots-sanitize
# takes it as it is, its VORG gives every glyph the vertical origin the source's glyph has (its
# top plus its top side bearing), and vertical text is placed as in the source.
source "$(dirname "$0")/common.bash" "$1"
FONT=/usr/share/fonts/truetype/wqy/wqy-microhei.ttc
need "$FONT"
TEXT="中文字體 香港 Hello，。「」"
echo "== $(basename "$FONT") face 1 as .otf"
"$ROUNDTRIP" "$FONT" "$WORK/out.otf" --font 1 >/dev/null
clean "$WORK/out.otf"
/usr/bin/python3 "$HERE/vorgcheck.py" "$FONT" 1 "$WORK/out.otf" "$TEXT"
echo "PASS"
