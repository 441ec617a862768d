# Fonts with CFF outlines saved as .otf: global subroutines and a format-2 charset (Cantarell),
# local subroutines, flex and a format-0 charset (STIX General), and fonts drawn in fractional
# units (EB Garamond Bold, Linux Libertine); also saved through a complete glyph data file. Two
# italics whose handles reach past their curves (Linux Biolinum Italic, EB Garamond Italic) are
# turned to TrueType curves and saved as .ttf.
source "$(dirname "$0")/common.bash" "$1"
TEXT="AVAWATTo Ty Yo, fi ffl àé"
for mode in same viewed edited gfs; do
  judge /usr/share/fonts/opentype/cantarell/Cantarell-Regular.otf 0 "$mode" "$TEXT"
  judge /usr/share/fonts/opentype/stix/STIXGeneral-Regular.otf 0 "$mode" "$TEXT"
  judge /usr/share/fonts/opentype/ebgaramond/EBGaramond12-Bold.otf 0 "$mode" "$TEXT"
  judge /usr/share/fonts/opentype/linux-libertine/LinLibertine_R.otf 0 "$mode" "$TEXT"
done
judge /usr/share/fonts/opentype/linux-libertine/LinBiolinum_RI.otf 0 converted "$TEXT"
judge /usr/share/fonts/opentype/ebgaramond/EBGaramond12-Italic.otf 0 converted "$TEXT"
echo "PASS"
