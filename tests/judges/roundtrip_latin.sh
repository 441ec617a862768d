# Hinted Latin fonts with kerning: DejaVu Sans (one kern subtable, layout tables, instructions)
# and DejaVu Sans ExtraLight (31,914 kern pairs over four subtables, written again as three);
# also saved through a complete glyph data file.
source "$(dirname "$0")/common.bash" "$1"
D=/usr/share/fonts/truetype/dejavu
TEXT="AVAWATTo Ty Yo, fi ffl Ŧàé ǅ ﬁ"
for mode in same viewed edited gfs; do
  judge "$D/DejaVuSans.ttf" 0 "$mode" "$TEXT"
  judge "$D/DejaVuSans-ExtraLight.ttf" 0 "$mode" "$TEXT"
done
echo "PASS"
