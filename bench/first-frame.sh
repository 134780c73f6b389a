#!/usr/bin/env bash
# The page's first frame beside the desktop program's, alternated, median of
# RUNS (default 5) each, with where the page's time goes, and the page's pace
# beside the desktop's (bench/first_frame.mjs). Builds the desktop program,
# the swap probe and the page, and starts its own X server. Other page
# folders (an earlier build's) are measured in the same rounds, before this
# build's.
#   bench/first-frame.sh [RUNS [OTHER_PAGE_FOLDER...]]
#   bench/first-frame.sh --short   one round, a second of pace (the test command's run)
# The page is also opened a second time in each round, its files kept by its
# service worker (a warm cache). BUSY_LOOPS=N runs N busy loops beside the
# whole measurement, a load of its own.
# stage: web
# table: first frame, median of
# table: time in WebGL calls until then
# table: steps per second in flight
# table: load average at the end
set -Eeuo pipefail
source "$(dirname "$0")/../scripts/lib.sh"
trap 'echo "bench: falhou (status $?) na linha $LINENO: $BASH_COMMAND" >&2' ERR
runs=${1:-5} pace_seconds=5
[ "$runs" = --short ] && runs=1 pace_seconds=1
[[ "$runs" =~ ^[1-9][0-9]*$ ]] || { echo "uso: $0 [RODADAS [PASTA_DE_PAGINA...] | --short]" >&2; exit 2; }
"$root/scripts/install-deps.sh" web-test
build=$root/build
bench_page_builds "$build" flightsim first_frame_probe || exit 1
start_private_display
PACE_SECONDS=$pace_seconds node "$root/bench/first_frame.mjs" "$build/flightsim" "$build/libfirst_frame_probe.so" "$runs" \
  "${@:2}" "$page"
