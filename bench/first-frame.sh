#!/usr/bin/env bash
# The page's first frame beside the desktop program's, alternated, median of
# RUNS (default 5) each, with where the page's time goes, and the page's pace
# beside the desktop's (bench/first_frame.mjs). Builds the desktop program,
# the swap probe and the page, and starts its own X server. Other page
# folders (an earlier build's) are measured in the same rounds, before this
# build's.
#   bench/first-frame.sh [RUNS [OTHER_PAGE_FOLDER...]]
set -euo pipefail
source "$(dirname "$0")/../scripts/lib.sh"
"$root/scripts/install-deps.sh" web-test
build=$root/build
mkdir -p "$build"
if ! build_targets "$build" -- flightsim first_frame_probe >"$build/bench-build.log" 2>&1; then
  tail -30 "$build/bench-build.log" >&2
  echo "bench: a compilacao falhou; saida inteira em $build/bench-build.log" >&2
  exit 1
fi
page=$("$root/scripts/build-web.sh" 2>/dev/null | tail -1)
(cd "$root/tests/web" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --silent)
start_private_display
node "$root/bench/first_frame.mjs" "$build/flightsim" "$build/libfirst_frame_probe.so" "${1:-5}" "${@:2}" "$page"
