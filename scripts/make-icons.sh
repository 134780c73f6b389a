#!/usr/bin/env bash
# Makes the desktop icons in packaging/icons from the program's own frame: the
# island example seen from the chase camera behind aircraft 3 in a window of
# 800 x 600, cut to the square around the island and scaled to each size.
# The web page uses the 192-pixel one (its app icon).
#   scripts/make-icons.sh
set -euo pipefail
source "$(dirname "$0")/lib.sh"

frame=$(mktemp --suffix=.png)
trap 'rm -f "$frame"' EXIT
WINDOW_SIZE=800x600 "$root/scripts/screenshot.sh" "$root/examples/island" "$frame" 0.1 v v b space >/dev/null
for size in 16 32 48 64 128 192 256; do
  icon=$root/packaging/icons/${size}x${size}/apps/flightsim.png
  mkdir -p "$(dirname "$icon")"
  # No time or other chunk that would change the file between two runs.
  convert "$frame" -crop 300x300+280+55 +repage -resize "${size}x${size}" -strip "$icon"
  echo "$icon"
done
