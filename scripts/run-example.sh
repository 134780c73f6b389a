#!/usr/bin/env bash
# Installs what is missing, builds, and starts the simulator on the bundled
# example scenario (or on the example folder given).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
example=${1:-$root/examples/island}

"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build" >/dev/null
cmake --build "$root/build" -j "$(nproc)" --target flightsim
cd "$example"
exec "$root/build/flightsim"
