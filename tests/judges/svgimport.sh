# Glyph > Import vectors on real fonts before saving (roundtrip --import): hand-made drawings,
# two vector programs' conventions, the table of small drawings the unit tests measure
# (tests/data/svg/table) and icons and flags from public icon sets (tests/data/svg/icons), each
# into its own glyph of a TrueType and of a CFF font; ots-sanitize accepts the saved fonts and
# svgimportcheck.py finds each glyph's own contours untouched and the contours added covering
# what rsvg-convert paints of the drawing (overlap at least 0.97 at 200 pixels to the em; for
# the table, no pixel out of place). A masked drawing comes in with the words that its mask is
# not applied. Damaged and hostile drawings end the run with their message, nothing saved.
source "$(dirname "$0")/common.bash" "$1"
SANS=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
FREE=/usr/share/fonts/opentype/freefont/FreeSans.otf
DATA="$HERE/../data/svg"
need "$SANS"
need "$FREE"
command -v rsvg-convert >/dev/null || { echo "FAIL: rsvg-convert is missing (tools/install-deps installs librsvg2-bin)"; exit 1; }
mapfile -t FILES < <(cd "$DATA" && ls ./*.svg table/*.svg icons/*/*.svg)

import_into() {
  local src="$1" out="$2" args=() checks=() gid=36
  for f in "${FILES[@]}"; do
    args+=(--import "$DATA/$f" "$gid")
    checks+=("$DATA/$f=$gid")
    gid=$((gid + 1))
  done
  echo "== $(basename "$src"): ${#FILES[@]} drawings"
  "$ROUNDTRIP" "$src" "$out" "${args[@]}" >/dev/null
  clean "$out"
  (cd "$DATA" && /usr/bin/python3 "$HERE/svgimportcheck.py" "$src" "$out" "${checks[@]}")
}

import_into "$SANS" "$WORK/sans.ttf"
import_into "$FREE" "$WORK/free.otf"

echo "== masks and clip paths"
# Not applied: the shapes come in whole and the import says so.
cat >"$WORK/masked.svg" <<'SVG'
<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><mask id="m"><path fill="#fff" d="M4 4h16v16H4z"/></mask><path d="M0 0h24v24H0z" mask="url(#m)"/></svg>
SVG
"$ROUNDTRIP" "$SANS" "$WORK/masked.ttf" --import "$WORK/masked.svg" 36 >"$WORK/masked.out"
grep -qF "notice: The drawing's masks are not applied: 1 shape under a mask came in whole" "$WORK/masked.out" ||
  { cat "$WORK/masked.out"; echo "FAIL: no word on the mask"; exit 1; }
clean "$WORK/masked.ttf"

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
<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 9 9"><path id="&f;" d="M0 0 L5 5 L0 5 Z"/></svg>
SVG
# Declared, the same entities refuse the drawing even where only its title refers to them.
sed 's|<path id="&f;"|<title>\&f;</title><path|' "$WORK/laughs.svg" >"$WORK/laughs-title.svg"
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
printf '<svg viewBox="0 0 9 9"><path d="M0 0h9v9H0z" opacity="0"/><g display="none"><path d="M0 0 L5 5 L0 5 Z"/></g></svg>\n' >"$WORK/hidden.svg"
printf '<svg viewBox="0 0 9 9"><path d="M0 0 L5e30 5 L0 5 Z"/></svg>\n' >"$WORK/huge.svg"
printf '<svg viewBox="0 0 9 9">\n<path d="M0 0 L5 5 L0 5 Z"/>\n' >"$WORK/truncated.svg"
printf '<svg viewBox="0 0 9 9"><g id="a"><use href="#b"/></g><g id="b"><use href="#a"/></g></svg>\n' >"$WORK/loop.svg"
printf '<svg viewBox="0 0 9 9"><path d="M0 0h9v9H0z" fill="none"/><path d="M0 0 L5 5"/></svg>\n' >"$WORK/nothing.svg"
refused "The file is empty." "$SANS" "$WORK/r.ttf" --import "$WORK/empty.svg" 36
refused "not a readable SVG drawing" "$SANS" "$WORK/r.ttf" --import "$WORK/picture.svg" 36
refused "entities nested within one another that would make more than 1 MB" "$SANS" "$WORK/r.ttf" --import "$WORK/laughs.svg" 36
refused "entities nested within one another that would make more than 1 MB" "$SANS" "$WORK/r.ttf" --import "$WORK/laughs-title.svg" 36
refused "holds no shapes" "$SANS" "$WORK/r.ttf" --import "$WORK/external.svg" 36
refused "too deeply (more than 100 levels)" "$SANS" "$WORK/r.ttf" --import "$WORK/deep.svg" 36
refused "the <svg> element begun on line 1 is never closed" "$SANS" "$WORK/r.ttf" --import "$WORK/truncated.svg" 36
refused "refer to one another in a loop" "$SANS" "$WORK/r.ttf" --import "$WORK/loop.svg" 36
refused "paints nothing" "$SANS" "$WORK/r.ttf" --import "$WORK/nothing.svg" 36
refused "paints nothing" "$SANS" "$WORK/r.ttf" --import "$WORK/hidden.svg" 36
refused "beyond the coordinates" "$SANS" "$WORK/r.ttf" --import "$WORK/huge.svg" 36
echo "PASS"
