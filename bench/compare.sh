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
mkdir -p "$build"
if ! build_targets "$build" -- tape_maker >"$build/bench-build.log" 2>&1; then
  tail -30 "$build/bench-build.log" >&2
  echo "bench: a compilacao falhou; saida inteira em $build/bench-build.log" >&2
  exit 1
fi
page=$("$root/scripts/build-web.sh" 2>"$build/bench-web-build.log" | tail -1) || {
  tail -30 "$build/bench-web-build.log" >&2
  echo "bench: a compilacao da pagina falhou; saida inteira em $build/bench-web-build.log" >&2
  exit 1
}
(cd "$root/tests/web" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --silent)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$root/examples/island/input.txt" "$root/examples/island/terreno.txt" "$work/"
"$build/tape_maker" "$work/voo.fita" "$flight" "$work" >/dev/null
node "$root/bench/compare_bench.mjs" "$page" "$work/voo.fita" "$pace"
