# What a font holds beyond the tables the editor models: Gentium Plus (feature names of IDs
# 256 and above that GSUB and GPOS refer to, OS/2 version 4 with USE_TYPO_METRICS) and DejaVu
# Math TeX Gyre (a MATH table), viewed glyph by glyph, with every glyph edited, and saved
# through a complete glyph data file.
source "$(dirname "$0")/common.bash" "$1"
for mode in viewed edited gfs; do
  judge /usr/share/fonts/truetype/gentiumplus/GentiumPlus-Regular.ttf 0 "$mode" "ﬁ Ǆ ŋ̈ ʼn ɓ ǂ ꞌ 1/2"
  judge /usr/share/fonts/truetype/dejavu/DejaVuMathTeXGyre.ttf 0 "$mode" "∑∫√ x² ⟨a⟩ 𝑥𝐴"
done
echo "PASS"
