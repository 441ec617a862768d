# Glyph > Import vectors on real fonts before saving (roundtrip --import): drawings written by
# hand and in two vector programs' conventions (nested groups with transforms, relative and
# absolute commands, arcs, namespaced notes, entity-declared namespaces) go into three glyphs of
# a TrueType and of a CFF font; ots-sanitize accepts the saved fonts and svgimportcheck.py finds
# every shape where fontTools' own SVG path reading puts it: within a unit in the cubic font,
# within the quadratic conversion's few units in the TrueType one, the glyphs' own contours
# untouched. Damaged and hostile drawings end the run with their message, nothing saved.
source "$(dirname "$0")/common.bash" "$1"
SANS=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
FREE=/usr/share/fonts/opentype/freefont/FreeSans.otf
DATA="$HERE/../data/svg"
need "$SANS"
need "$FREE"
DRAWINGS=(handmade=36 inkscape=37 illustrator=38)

import_into() {
  local src="$1" out="$2" tolerance="$3" args=() checks=()
  for d in "${DRAWINGS[@]}"; do
    args+=(--import "$DATA/${d%=*}.svg" "${d#*=}")
    checks+=("$DATA/${d%=*}.svg=${d#*=}")
  done
  echo "== $(basename "$src")"
  "$ROUNDTRIP" "$src" "$out" "${args[@]}"
  clean "$out"
  /usr/bin/python3 "$HERE/svgimportcheck.py" "$src" "$out" "$tolerance" "${checks[@]}"
}

import_into "$SANS" "$WORK/sans.ttf" 2.5
import_into "$FREE" "$WORK/free.otf" 1.0

echo "== refused drawings"
printf '' >"$WORK/empty.svg"
printf 'GIF89a' >"$WORK/picture.svg"
cat >"$WORK/laughs.svg" <<'SVG'
<?xml version="1.0"?>
<!DOCTYPE svg [
<!ENTITY a "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa">
<!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;">
<!ENTITY c "&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;">
<!ENTITY d "&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;">
<!ENTITY e "&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;">
<!ENTITY f "&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;">
]>
<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 9 9"><desc>&f;</desc><path d="M0 0 L5 5 L0 5 Z"/></svg>
SVG
printf '<path d="M0 0 L5 5 L0 5 Z"/>\n' >"$WORK/part.xml"
cat >"$WORK/external.svg" <<SVG
<?xml version="1.0"?>
<!DOCTYPE svg [<!ENTITY part SYSTEM "file://$WORK/part.xml">]>
<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 9 9">&part;</svg>
SVG
{
  printf '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 9 9">'
  for _ in $(seq 200); do printf '<g>'; done
  printf '<path d="M0 0 L5 5 L0 5 Z"/>'
  for _ in $(seq 200); do printf '</g>'; done
  printf '</svg>\n'
} >"$WORK/deep.svg"
printf '<svg viewBox="0 0 9 9"><path d="M0 0 L5e30 5 L0 5 Z"/></svg>\n' >"$WORK/huge.svg"
refused "The file is empty." "$SANS" "$WORK/r.ttf" --import "$WORK/empty.svg" 36
refused "not a readable SVG drawing" "$SANS" "$WORK/r.ttf" --import "$WORK/picture.svg" 36
refused "not a readable SVG drawing" "$SANS" "$WORK/r.ttf" --import "$WORK/laughs.svg" 36
refused "holds no shapes" "$SANS" "$WORK/r.ttf" --import "$WORK/external.svg" 36
refused "too deeply" "$SANS" "$WORK/r.ttf" --import "$WORK/deep.svg" 36
refused "beyond the coordinates" "$SANS" "$WORK/r.ttf" --import "$WORK/huge.svg" 36
echo "PASS"
