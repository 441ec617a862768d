# What a save keeps of the tables the editor does not edit, and what it names when it cannot keep
# them. Each row below opens a fixture (tests/data/fonts), runs the driver's options on it
# (--gfs: through a glyph data file, whose notice is a word of the save too) and saves it in
# each format named; ots-sanitize must take every output with no complaint it does
# not make of the source too, hb-shape must shape the row's text in the output as in the source,
# the tables named as copied must be the source's byte for byte, and those named as left out must
# not be, each named by the save's word (nothing left out: no word at all); the plain kerning
# pairs saved must be the source's.
#
# One row a case, columns separated by "|", "-" for none:
#   fixture | formats saved | driver options | hb-shape text | tables copied byte for byte |
#   tables left out and named
CASES='
keep_tables.ttf  | ttf otf | -          | ABCD    | STAT morx kerx SVG FFTM | -
keep_tables.otf  | otf     | -          | ABCD    | STAT morx kerx SVG FFTM | -
keep_tables.ttf  | ttf otf | --addglyph | -       | STAT FFTM               | morx kerx SVG
keep_tables.otf  | otf     | --addglyph | -       | STAT FFTM               | morx kerx SVG
kern_classes.ttf | ttf otf | -          | ABACADA | kern                    | -
kern_classes.ttf | ttf     | --addglyph | -       | -                       | kern
kern_mixed.ttf   | ttf otf | -          | ABACDA  | kern                    | -
kern_mixed.ttf   | ttf     | --addglyph | -       | -                       | kern
kern_apple_mixed.ttf | ttf otf | -        | ABACDA  | kern                    | -
kern_apple_mixed.ttf | ttf     | --addglyph | -     | -                       | kern
kern_apple_pairs.ttf | ttf otf | -        | ABCDA   | kern                    | -
kern_apple_pairs.ttf | ttf otf | --addglyph | ABCDA | -                       | -
keep_tables.ttf  | ttf     | --gfs      | ABCD    | STAT morx kerx SVG FFTM | -
kern_mixed.ttf   | ttf     | --gfs      | -       | -                       | kern
kern_classes.ttf | ttf     | --gfs      | -       | -                       | kern
kern_apple_mixed.ttf | ttf | --gfs      | -       | -                       | kern
kern_apple_pairs.ttf | ttf | --gfs      | ABCDA   | -                       | -
kern_apple_padded.ttf | ttf otf | -       | ABCADA  | kern                    | -
kern_apple_padded.ttf | ttf otf | --addglyph | ABCADA | -                      | -
'
source "$(dirname "$0")/common.bash" "$1"
FONTS="$HERE/../data/fonts"

# The complaints ots-sanitize makes of a font, one a line (none when it takes it as it is).
complaints() {
  ots-sanitize "$1" /dev/null 2>&1 | grep -E 'WARNING|ERROR' | sort -u || true
}

trim() { sed -e 's/^ *//' -e 's/ *$//' <<<"$1"; }

rows=0
while IFS='|' read -r fixture formats options text kept leftout; do
  fixture="$(trim "$fixture")"
  [ -n "$fixture" ] || continue
  options="$(trim "$options")"
  text="$(trim "$text")"
  src="$FONTS/$fixture"
  need "$src"
  for format in $formats; do
    out="$WORK/out.$format"
    rm -f "$out"
    echo "== $fixture as .$format, options $options"
    args=()
    [ "$options" = - ] || read -r -a args <<<"$options"
    "$ROUNDTRIP" "$src" "$out" "${args[@]}" >"$WORK/driver.out"
    if ! ots-sanitize "$out" /dev/null >/dev/null 2>&1; then
      ots-sanitize "$out" /dev/null || true
      echo "FAIL: ots-sanitize rejects the saved font"
      exit 1
    fi
    extra="$(comm -13 <(complaints "$src") <(complaints "$out"))"
    if [ -n "$extra" ]; then
      echo "$extra"
      echo "FAIL: ots-sanitize complains of the saved font beyond the source"
      exit 1
    fi
    /usr/bin/python3 "$HERE/keepcheck.py" "$src" "$out" "$WORK/driver.out" "$text" "$(trim "$kept")" \
      "$(trim "$leftout")"
    rows=$((rows + 1))
  done
done <<<"$CASES"
echo "PASS: $rows saves"
