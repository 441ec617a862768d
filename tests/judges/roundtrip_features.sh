# Fonts saved with feature files assigned (roundtrip --features): ots-sanitize, ttx, hb-shape and
# a feaLib build of the same rules judge the GDEF, GSUB and GPOS tables (features.py). A
# TrueType font, a font saved with CFF outlines (--opentype), and 20,000 imported kerning pairs.
source "$(dirname "$0")/common.bash" "$1"
SANS=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
SERIF=/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf
need "$SANS"
need "$SERIF"
for run in "$SANS ttf" "$SERIF otf" "$SANS kerning"; do
  set -- $run
  mkdir -p "$WORK/$2"
  echo "== $(basename "$1") $2"
  /usr/bin/python3 "$HERE/features.py" "$ROUNDTRIP" "$WORK/$2" "$1" "$2"
done
# Compile errors end the driver non-zero with their text, and nothing is saved.
printf 'languagesystem DFLT dflt\nfeature liga {\nsub f i by fi\nbogus line\n}\n' >"$WORK/broken.feax"
if "$ROUNDTRIP" "$SANS" "$WORK/broken.ttf" --features "$WORK/broken.feax" 2>"$WORK/broken.err"; then
  echo "FAIL: a feature file with errors was saved"
  exit 1
fi
grep -q "Invalid command: bogus line" "$WORK/broken.err" || { cat "$WORK/broken.err"; echo "FAIL: no error text"; exit 1; }
[ ! -e "$WORK/broken.ttf" ] || { echo "FAIL: a file was written"; exit 1; }
echo "PASS"
