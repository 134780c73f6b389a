#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite: the unit,
# window and end-to-end tests in the normal build, again with AddressSanitizer
# and UndefinedBehaviorSanitizer, and each file reader's fuzz target for a
# bounded time (FUZZ_SECONDS, default 30). The build and web stages also run
# their benchmarks once in the short mode (bench/short.sh), which must end
# and print every table; no figure of theirs is checked.
#
# Prints a heading for each stage, the tests' summaries and one last line
# saying whether everything passed; exits non-zero on any failure. Each
# stage's whole output goes to build-logs/STAGE.log and is shown only when the
# stage fails; TEST_VERBOSE=1 shows it all as it comes. Each heading ends with
# the stage's time.
#
#   test.sh                      every stage
#   test.sh --skip web,fuzz      every stage but those
#   test.sh --only build         those stages only
# The stages: dependencias, build, build-sanitize, fuzz, web.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
stages=(dependencias build build-sanitize fuzz web)
usage() { echo "uso: $0 [--skip ETAPA[,ETAPA...] | --only ETAPA[,ETAPA...]]; etapas: ${stages[*]}" >&2; exit 2; }
declare -A chosen
for s in "${stages[@]}"; do chosen[$s]=1; done
if [ $# -gt 0 ]; then
  [ $# -eq 2 ] && { [ "$1" = --skip ] || [ "$1" = --only ]; } || usage
  [ "$1" = --only ] && for s in "${stages[@]}"; do chosen[$s]=0; done
  IFS=, read -ra named <<<"$2"
  [ ${#named[@]} -gt 0 ] || usage
  for s in "${named[@]}"; do
    [ -n "${chosen[$s]+x}" ] || { echo "etapa desconhecida: $s" >&2; usage; }
    chosen[$s]=$([ "$1" = --only ] && echo 1 || echo 0)
  done
fi
skipped=()
for s in "${stages[@]}"; do [ "${chosen[$s]}" = 1 ] || skipped+=("$s"); done
logs=$root/build-logs
mkdir -p "$logs"
rm -f "$logs"/*.log
stage=
add_exit_trap 'status=$?; [ $status -eq 0 ] || echo "== RESULTADO: FALHOU em $stage (status $status)"'

# run_stage NAME COMMAND...: runs COMMAND under a heading, its output kept in
# build-logs/NAME.log and shown whole if it fails.
run_stage() {
  stage=$1
  shift
  local log=$logs/$stage.log
  local status=0 started=$SECONDS
  if [ -n "${TEST_VERBOSE:-}" ]; then
    echo "== $stage"
    "$@" 2>&1 | tee "$log" || status=$?
    echo "== $stage: $((SECONDS - started)) s"
  else
    "$@" >"$log" 2>&1 || status=$?
    echo "== $stage ($((SECONDS - started)) s)"
  fi
  if [ $status -ne 0 ]; then
    [ -n "${TEST_VERBOSE:-}" ] || cat "$log"
    echo "== saida inteira de $stage em $log"
    return $status
  fi
}

# summary STAGE PATTERN: the lines of the stage's log that sum it up.
summary() { [ -n "${TEST_VERBOSE:-}" ] || grep -E "$2" "$logs/$1.log" | sed 's/^/   /'; }

# Every window and end-to-end test has an X server of its own, so the tests
# run side by side, one per core.
run_suite() {
  local build=$1
  shift
  run_stage "$build-compilacao" build_targets "$root/$build" -DFLIGHTSIM_TESTS=ON "$@" -- all
  run_stage "$build-testes" ctest --test-dir "$root/$build" --output-on-failure -j "$(nproc)" --timeout 600
  summary "$build-testes" '^[0-9]+% tests passed|^Total Test time'
}

if [ "${chosen[dependencias]}" = 1 ]; then run_stage dependencias "$root/scripts/install-deps.sh" test; fi
if [ "${chosen[build]}" = 1 ]; then
  run_suite build
  run_stage build-bench "$root/bench/short.sh" build
  summary build-bench '^bench: '
fi
if [ "${chosen[build-sanitize]}" = 1 ]; then run_suite build-sanitize -DFLIGHTSIM_SANITIZE=ON; fi
if [ "${chosen[fuzz]}" = 1 ]; then
  run_stage fuzz "$root/scripts/fuzz.sh" "${FUZZ_SECONDS:-30}"
  summary fuzz '^fuzz '
fi
if [ "${chosen[web]}" = 1 ]; then
  run_stage web "$root/scripts/test-web.sh" "$root/build-web/page-screenshot.png"
  summary web '^todos os testes da pagina|pixels diferentes|passos por segundo|quadro apos|antes do primeiro quadro|desempenho|primeira pintura|FALHA'
  run_stage web-bench "$root/bench/short.sh" web
  summary web-bench '^bench: '
fi

echo "== RESULTADO: todos os testes passaram${skipped:+ (sem ${skipped[*]})} em $SECONDS s"
