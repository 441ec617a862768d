# Fixed-pitch fonts: Noto Sans Mono (zero-width marks and double-width glyphs among the common
# advance, long metrics for nearly every glyph) and Liberation Mono (three long metrics); also
# saved through a complete glyph data file. Liberation Mono Bold's fractions and "ť" take their
# metrics from a component placed off the origin: edited, they stay where they were.
source "$(dirname "$0")/common.bash" "$1"
TEXT="a̐b́c̃ Ж ṩ ǅ ==> 0O"
for mode in same viewed edited gfs; do
  judge /usr/share/fonts/truetype/noto/NotoSansMono-Regular.ttf 0 "$mode" "$TEXT"
  judge /usr/share/fonts/truetype/liberation/LiberationMono-Regular.ttf 0 "$mode" "$TEXT"
done
judge /usr/share/fonts/truetype/liberation/LiberationMono-Bold.ttf 0 edited "$TEXT ¼½¾ ť"
echo "PASS"
