#!/usr/bin/env bash
# Writes the reference frames in tests/golden anew from the program as it is
# now. Only for a deliberate change of the picture: look at every changed
# frame (git diff, or the pictures themselves) before committing them.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

"$root/scripts/install-deps.sh" test
build_targets "$root/build" -DFLIGHTSIM_TESTS=ON -- flightsim e2e_tests
start_private_display
FLIGHTSIM_UPDATE_GOLDEN=1 "$root/build/tests/e2e_tests" --gtest_filter='GoldenFrames.*'
git -C "$root" status --short tests/golden
