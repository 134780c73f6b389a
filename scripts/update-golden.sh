#!/usr/bin/env bash
# Writes the reference frames in tests/golden anew from the program as it is
# now. Only for a deliberate change of the picture: look at every changed
# frame (git diff, or the pictures themselves) before committing them.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

"$root/scripts/install-deps.sh" test
cmake -S "$root" -B "$root/build" >/dev/null
cmake --build "$root/build" -j "$(nproc)" --target flightsim e2e_tests >&2

state=$(mktemp -d)
trap '"$root/scripts/xvfb-stop.sh" "$state"; rm -rf "$state"' EXIT
"$root/scripts/xvfb-start.sh" "$state"
FLIGHTSIM_UPDATE_GOLDEN=1 "$root/scripts/on-display.sh" "$state" \
  "$root/build/tests/e2e_tests" --gtest_filter='GoldenFrames.*'
git -C "$root" status --short tests/golden
