#!/usr/bin/env bash
# Writes src/web/later_functions.txt, the functions of the program that the
# page fetches after the first frame (src/web/web.cmake): those a live
# flight never calls. Builds the page, flies the island in headless Chromium
# with the WebAssembly the link writes to count the calls
# (scripts/later_functions.mjs: every key of a flight, the overlay, a pause
# with single steps, the pointer, a resize, q), and asks wasm-split which
# functions were not called. Run it when the program's start-up or flight
# calls new code: a call into the later part before it has arrived holds
# the page while the page fetches it.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
"$root/scripts/install-deps.sh" web-test
page=$("$root/scripts/build-web.sh" | tail -1)
(cd "$root/tests/web" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --silent)
counting=$(mktemp -d)
trap 'rm -rf "$counting"' EXIT
cp -r "$page" "$counting/page"
rm -f "$counting"/page/*.gz
cp "$root/build-web/flightsim.wasm" "$counting/page/flightsim.wasm"
node "$root/scripts/later_functions.mjs" "$counting/page" "$counting/profile"
wasm-split --enable-mutable-globals --profile="$counting/profile" "$root/build-web/flightsim.wasm.orig" \
  -o1 "$counting/first.wasm" -o2 "$counting/later.wasm" -v 2>&1 |
  sed -n 's/^Splitting out functions: //p' | sed 's/, /\n/g' >"$counting/later_functions.txt"
[ -s "$counting/later_functions.txt" ] || { echo "make-later-functions: wasm-split nao listou funcoes" >&2; exit 1; }
mv "$counting/later_functions.txt" "$root/src/web/later_functions.txt"
echo "$root/src/web/later_functions.txt"
