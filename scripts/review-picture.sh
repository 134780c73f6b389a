#!/usr/bin/env bash
# Makes the README's picture of the review (the plots and the map of the
# island's example tape, paused at FRAME, default 1200) from the page in
# headless Chromium (scripts/review_picture.mjs), its colours reduced so that
# it stays small.
#   scripts/review-picture.sh [OUTPUT.png [FRAME]]   (default docs/review.png)
set -euo pipefail
source "$(dirname "$0")/lib.sh"
output=$(realpath -m "${1:-$root/docs/review.png}")
"$root/scripts/install-deps.sh" web-test
"$root/scripts/install-deps.sh" tools
page=$("$root/scripts/build-web.sh" | tail -1)
(cd "$root/tests/web" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --silent)
work=$(mktemp -d)
add_exit_trap 'rm -rf "$work"'
node "$root/scripts/review_picture.mjs" "$page" "$work/review.png" "${2:-1200}" >/dev/null
convert "$work/review.png" +dither -colors 32 -strip "PNG8:$output"
echo "$output"
