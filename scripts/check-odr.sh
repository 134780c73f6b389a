#!/usr/bin/env bash
# Builds the programs and the unit tests with link-time optimisation, where
# the linker sees every unit at once and -Wodr reports two different types
# or functions of one name (the One Definition Rule), and fails on any such
# report.
#   check-odr.sh BUILD_DIR [CXX_COMPILER]
set -euo pipefail
source "$(dirname "$0")/lib.sh"
build=${1:?uso: check-odr.sh PASTA_DE_BUILD [COMPILADOR_CXX]}
options=(-DFLIGHTSIM_ODR_CHECK=ON -DFLIGHTSIM_TESTS=ON -DFLIGHTSIM_SANITIZE=OFF)
[ -n "${2:-}" ] && options+=("-DCMAKE_CXX_COMPILER=$2")
build_targets "$build" "${options[@]}" -- flightcore flightsim pgm2terrain unit_tests
