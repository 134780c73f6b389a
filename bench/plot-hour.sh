#!/usr/bin/env bash
# The review's plots of a one-hour tape in the page (bench/plot_hour.mjs):
# the tape written by the tests' own generator (bench/tape_maker.cpp) over
# the island, watched from a link in headless Chromium, RUNS times (default
# 3), from the run's start to the plots and the map drawn, and where that
# time goes. Builds the generator and the page.
#   bench/plot-hour.sh [RUNS]
#   bench/plot-hour.sh --short   one run over a two-minute tape (the test command's run)
# stage: web
# table: review plots in the page, a tape of
# table: from the run's start to the plots and the map drawn
# table: the one replay of the tape, for its timeline and its rows
set -Eeuo pipefail
source "$(dirname "$0")/../scripts/lib.sh"
trap 'echo "bench: falhou (status $?) na linha $LINENO: $BASH_COMMAND" >&2' ERR
runs=${1:-3} seconds=3600
[ "$runs" = --short ] && runs=1 seconds=120
[[ "$runs" =~ ^[1-9][0-9]*$ ]] || { echo "uso: $0 [RODADAS | --short]" >&2; exit 2; }
"$root/scripts/install-deps.sh" web-test
build=$root/build
bench_page_builds "$build" tape_maker || exit 1
work=$(mktemp -d)
add_exit_trap 'rm -rf "$work"'
"$build/tape_maker" "$work/hora.fita" "$seconds" "$root/examples/island" >/dev/null
node "$root/bench/plot_hour.mjs" "$page" "$work/hora.fita" "$runs"
