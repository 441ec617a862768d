# What the editor keeps without editing it, and what it refuses: a font with Unicode variation
# sequences (U+845B with U+E0100 and U+E0101, A with U+FE00), WenQuanYi Micro Hei (names in the
# Chinese of Hong Kong, Singapore and Macao, which the names dialogs do not list), each saved
# directly and through a complete glyph data file; variable fonts are not opened.
source "$(dirname "$0")/common.bash" "$1"
FIXTURES="$HERE/../data/fonts"
for mode in same gfs; do
  judge "$FIXTURES/cmap14.ttf" 0 "$mode" $'\u845B\U000E0100\u845B\U000E0101A\uFE00'
  judge /usr/share/fonts/truetype/wqy/wqy-microhei.ttc 1 "$mode" "中文字體 香港 Hello"
done
for font in variable.ttf variable_cff2.otf; do
  echo "== $font"
  if "$ROUNDTRIP" "$FIXTURES/$font" "$WORK/out.ttf" 2>"$WORK/err.txt"; then
    echo "FAIL: the variable font $font was opened"
    exit 1
  fi
  if ! grep -q "open failed, stage 15" "$WORK/err.txt"; then
    cat "$WORK/err.txt"
    echo "FAIL: $font was not refused as a variable font"
    exit 1
  fi
done
echo "PASS"
