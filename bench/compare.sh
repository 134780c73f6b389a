#!/usr/bin/env bash
# Thirty tapes of a two-minute flight compared in the page, in headless
# Chromium (bench/compare_bench.mjs): the time to compare them, then the
# player's pace while it plays, with none and with thirty compared. Builds
# the tape maker and the page. Prints figures only.
#   bench/compare.sh [SECONDS_OF_PACE]
#   bench/compare.sh --short   thirty tapes of 20 s, a second of pace (the test command's run)
# stage: web
# table: tapes compared in
# table: pace while playing
set -Eeuo pipefail
source "$(dirname "$0")/../scripts/lib.sh"
trap 'echo "bench: falhou (status $?) na linha $LINENO: $BASH_COMMAND" >&2' ERR
pace=${1:-5} flight=120
[ "$pace" = --short ] && pace=1 flight=20
[[ "$pace" =~ ^[1-9][0-9]*$ ]] || { echo "uso: $0 [SEGUNDOS | --short]" >&2; exit 2; }
"$root/scripts/install-deps.sh" web-test
build=$root/build
bench_page_builds "$build" tape_maker || exit 1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$root/examples/island/input.txt" "$root/examples/island/terreno.txt" "$work/"
"$build/tape_maker" "$work/voo.fita" "$flight" "$work" >/dev/null
node "$root/bench/compare_bench.mjs" "$page" "$work/voo.fita" "$pace"
