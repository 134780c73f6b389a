#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite: the unit,
# window and end-to-end tests in the normal build, again with AddressSanitizer
# and UndefinedBehaviorSanitizer, and each file reader's fuzz target for a
# bounded time. Ends with one line saying whether everything passed; exits
# non-zero on any failure.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
stage="a instalacao"
trap 'status=$?; [ $status -eq 0 ] || echo "== RESULTADO: FALHOU em $stage (status $status)"' EXIT

"$root/scripts/install-deps.sh" test

run_suite() {
  local build=$1
  shift
  stage=$build
  echo "== $build"
  build_targets "$root/$build" -DFLIGHTSIM_TESTS=ON "$@" -- all 2>&1 | sed '/^-- /d'
  ctest --test-dir "$root/$build" --output-on-failure
}

run_suite build
run_suite build-sanitize -DFLIGHTSIM_SANITIZE=ON
stage="fuzz"
"$root/scripts/fuzz.sh" "${FUZZ_SECONDS:-30}"

echo "== RESULTADO: todos os testes passaram"
