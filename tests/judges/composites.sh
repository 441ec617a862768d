# The composite wizard on real fonts before saving (roundtrip --composites): ots-sanitize
# accepts the saved .ttf; FreeType, HarfBuzz and fontTools find every new glyph at its code with
# the mark where its position code puts it (compositecheck.py works the placement out from the
# source font). A script builds at private-use codes: above, below, beside on either side (the
# side bearings widened), decomposed, on a glyph the script made two lines before, and a plain
# mapping; the "All Latin glyphs" set fills the two caron letters Liberation Sans lacks; a
# script stopped by a bad line ends the run non-zero with its message.
source "$(dirname "$0")/common.bash" "$1"
SANS=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
LIBERATION=/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf
need "$SANS"
need "$LIBERATION"
cat >"$WORK/marks.cwz" <<'CWZ'
# Marks on Latin letters at private-use codes
SET F1 [gap*2]
E000 = 0041 0300 [OC]
E001 = 0063 0327 [UC]
E002 = 006F 0301 [zr]
E003 = 006F 0301 [ZL]
E004 = 0041 0300 [CR]
E005 = 0078 0307 [XC]
DECOMPOSE ON
E006 = 0041 0300
DECOMPOSE OFF
E007 = E000 0323 [UC]
E008 = 0041
CWZ

echo "== script"
"$ROUNDTRIP" "$SANS" "$WORK/marks.ttf" --composites "$WORK/marks.cwz"
clean "$WORK/marks.ttf"
/usr/bin/python3 "$HERE/compositecheck.py" "$SANS" "$WORK/marks.ttf" \
  E000=0041+0300@1/kept E001=0063+0327@2/kept E002=006F+0301@15/kept E003=006F+0301@14/kept \
  E004=0041+0300@12/kept E005=0078+0307@3/kept E006=0041+0300@1/decomposed \
  E007=E000+0323@2/kept E008=0041

echo "== All Latin glyphs"
"$ROUNDTRIP" "$LIBERATION" "$WORK/latin.ttf" --composites latin
clean "$WORK/latin.ttf"
/usr/bin/python3 "$HERE/compositecheck.py" "$LIBERATION" "$WORK/latin.ttf" \
  01E6=0047+02C7@1/kept 01E7=0067+02C7@1/kept

echo "== a script that stops"
printf '# stops at line 3\nE000 = 0041 0300\nE001 = 0041 0300 [QQ]\n' >"$WORK/bad.cwz"
refused "Unknown composite position: line #3" "$SANS" "$WORK/bad.ttf" --composites "$WORK/bad.cwz"
echo "PASS"
