# Character maps and name records of other tool chains, opened and saved as .ttf and as .otf:
# ots-sanitize takes each saved font as it is, HarfBuzz shapes the saved font to the glyphs the
# source maps each character to (cmapnamescheck.py), a font's own Windows map decides whether it
# is saved as a symbol font, and the name records the names dialogs do not edit come back byte
# for byte (fontTools), every one of them when no name was edited.
source "$(dirname "$0")/common.bash" "$1"
FIXTURES="$HERE/../data/fonts"
CHECK="$HERE/cmapnamescheck.py"

# fixture | sample text | who reads the source's map | the Windows subtable the save keeps
# (HarfBuzz takes one subtable of a font, the editor every one: the texts hold the codes
# HarfBuzz finds in the source.)
cases=(
  "cmap_pua_symbolbit.ttf|"$'\uE000\uE001\uE004'"|hb|3,1"
  "cmap_symbol_wide.ttf|!A"$'\uF021\uF100\uF101\uF2A0'"|hb|3,0"
  "cmap_format0.ttf|AB éÿ|hb|"
  "cmap_format2.ttf|AB あい一丁|fonttools|"
  "cmap_format6.ttf|ABCDE|hb|"
  "cmap_format10.ttf|😀😁😂😃|hb|"
  "cmap_format13.ttf|AZaz 🌀🏿𠀀𪛟|hb|"
  "cmap_macturkish.ttf|A ĞğİıŞşÄ|macturkish|"
  # Glyph numbers past 65,535 wrap to glyph 0 and on from 1 (codes on glyphs past the font
  # left out of the text).
  "cmap_wrap.ttf| ABCDEdefghij|hb|"
  # Control codes only under (3,1) with the symbol code page bit: a Unicode font still.
  "cmap_controlonly_symbolbit.ttf|"$'\x01\x02\x1b'"|hb|3,1"
)
for c in "${cases[@]}"; do
  IFS='|' read -r font text reader same <<<"$c"
  need "$FIXTURES/$font"
  for ext in ttf otf; do
    echo "== $font, .$ext"
    rm -f "$WORK/out.$ext"
    "$ROUNDTRIP" "$FIXTURES/$font" "$WORK/out.$ext" >"$WORK/run.txt" || { cat "$WORK/run.txt"; exit 1; }
    if grep -q "^cmap" "$WORK/run.txt"; then
      cat "$WORK/run.txt"
      echo "FAIL: the open says it does not keep some of the character map"
      exit 1
    fi
    clean "$WORK/out.$ext"
    /usr/bin/python3 "$CHECK" shape "$FIXTURES/$font" "$WORK/out.$ext" "$text" "$reader" $same
  done
done

# A last-resort font maps every code to one glyph through format 13: the open names what the
# character maps cannot hold, and the save keeps the rest.
echo "== cmap_lastresort.ttf"
"$ROUNDTRIP" "$FIXTURES/cmap_lastresort.ttf" "$WORK/out.ttf" >"$WORK/run.txt" || { cat "$WORK/run.txt"; exit 1; }
grep -q "^cmap   Subtable (3,10), format 13: [0-9]* code(s) between U+[0-9A-F]* and U+10FFFF beyond what" \
  "$WORK/run.txt" || { cat "$WORK/run.txt"; echo "FAIL: the open does not name the codes it drops"; exit 1; }
clean "$WORK/out.ttf"
/usr/bin/python3 "$CHECK" shape "$FIXTURES/cmap_lastresort.ttf" "$WORK/out.ttf" "Aé中😀" hb

# U+FFFF, the code of a format 4 subtable's end marker: the open names it, the save keeps the
# rest.
echo "== cmap_ffff.ttf"
"$ROUNDTRIP" "$FIXTURES/cmap_ffff.ttf" "$WORK/out.ttf" >"$WORK/run.txt" || { cat "$WORK/run.txt"; exit 1; }
grep -q "^cmap   Subtable (3,1), format 4: U+FFFF, the code of a format 4 subtable's end marker" \
  "$WORK/run.txt" || { cat "$WORK/run.txt"; echo "FAIL: the open does not name U+FFFF"; exit 1; }
clean "$WORK/out.ttf"
/usr/bin/python3 "$CHECK" shape "$FIXTURES/cmap_ffff.ttf" "$WORK/out.ttf" "AB" hb

for ext in ttf otf; do
  echo "== names_bytes.ttf, .$ext"
  rm -f "$WORK/out.$ext"
  "$ROUNDTRIP" "$FIXTURES/names_bytes.ttf" "$WORK/out.$ext" >"$WORK/run.txt" || { cat "$WORK/run.txt"; exit 1; }
  clean "$WORK/out.$ext"
  /usr/bin/python3 "$CHECK" names "$FIXTURES/names_bytes.ttf" "$WORK/out.$ext"
done

# Name tables beyond the dialogs' slots: hundreds of records with a Feat table that names IDs
# 256 and up, records that share a slot with other texts, Windows English records without a
# family beside the Macintosh names. A save that edits no name gives every record back.
for font in names_many.ttf names_sameslot.ttf names_nowinfamily.ttf; do
  need "$FIXTURES/$font"
  # .ttf, .otf, and .ttf from the font saved as a glyph data file and opened again.
  for way in ttf otf gfs; do
    ext=${way/gfs/ttf}
    args=()
    [ "$way" = gfs ] && args+=(--gfs)
    echo "== $font, $way"
    rm -f "$WORK/out.$ext"
    "$ROUNDTRIP" "$FIXTURES/$font" "$WORK/out.$ext" "${args[@]}" >"$WORK/run.txt" ||
      { cat "$WORK/run.txt"; exit 1; }
    clean "$WORK/out.$ext"
    /usr/bin/python3 "$CHECK" every "$FIXTURES/$font" "$WORK/out.$ext"
  done
done
# A real font whose GSUB names its features and their settings by 142 name IDs from 256 up.
gentium=/usr/share/fonts/truetype/gentiumplus/GentiumPlus-Regular.ttf
need "$gentium"
echo "== $(basename "$gentium")"
"$ROUNDTRIP" "$gentium" "$WORK/out.ttf" >"$WORK/run.txt" || { cat "$WORK/run.txt"; exit 1; }
clean "$WORK/out.ttf"
/usr/bin/python3 "$CHECK" every "$gentium" "$WORK/out.ttf"
echo "PASS"
