#!/bin/sh
# contact_sheet: the grid's size follows the images, columns and width; bad input is refused.
#   contact_sheet_test.sh CONTACT_SHEET PNG_FOLDER
sheet_tool=$1
pngs=$2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
failures=0
fail() {
  echo "FAILED: $1"
  failures=$((failures + 1))
}

# Width and height of a PNG from its header (big-endian at bytes 16 and 20).
png_size() {
  od -A n -t u1 -j 16 -N 8 "$1" | awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4, $5 * 16777216 + $6 * 65536 + $7 * 256 + $8 }'
}

# Three 640 x 960 screenshots in two columns 100 wide: cells of 100 x 150, a 22-pixel label
# under each, 12 pixels around: 236 x 380.
set -- "$pngs"/*.png
"$sheet_tool" --out "$out/sheet.png" --columns 2 --width 100 "$1" "$2" "$3" >/dev/null ||
  fail "three images were refused"
size=$(png_size "$out/sheet.png")
[ "$size" = "236 380" ] || fail "three images in two columns make $size, not 236 380"

# One image with more columns than images: the grid narrows to one column.
"$sheet_tool" --out "$out/one.png" --columns 6 --width 100 "$1" >/dev/null || fail "one image was refused"
size=$(png_size "$out/one.png")
[ "$size" = "124 196" ] || fail "one image makes $size, not 124 196"

printf 'not a picture' >"$out/text.png"
message=$("$sheet_tool" --out "$out/bad.png" "$1" "$out/text.png" 2>&1)
[ $? -eq 1 ] && echo "$message" | grep -q "cannot read $out/text.png" || fail "a file that is no PNG: $message"
[ ! -e "$out/bad.png" ] || fail "a refused sheet was written"

"$sheet_tool" --out "$out/none.png" >/dev/null 2>&1
[ $? -eq 2 ] || fail "a sheet without images is not a usage error"
"$sheet_tool" --out "$out/x.png" --columns 0 "$1" >/dev/null 2>&1
[ $? -eq 2 ] || fail "zero columns are not a usage error"
message=$("$sheet_tool" --out "$out/missing/x.png" "$1" 2>&1)
[ $? -eq 1 ] && echo "$message" | grep -q "cannot write" || fail "an unwritable sheet: $message"
exit $failures
