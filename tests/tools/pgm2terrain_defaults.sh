#!/bin/sh
# The converter run with its default scale and offset on a small image; its
# output must equal the terrain file written out by hand beside the image.
set -eu
converter=$1
fixtures=$2
out=$(mktemp)
trap 'rm -f "$out"' EXIT
"$converter" "$fixtures/small.pgm" "$out" >/dev/null
cmp "$fixtures/small_expected.txt" "$out"
