#!/usr/bin/env bash
# Installs what building and flying need, builds the program and the
# converter (everything `cmake --install build` installs), and flies the
# bundled example scenario, or the scenario folder given. The build's output
# goes to standard error, so that standard output is the program's own.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
example=$(realpath "${1:-$root/examples/island}")

"$root/scripts/install-deps.sh" run
cmake -S "$root" -B "$root/build" >&2
cmake --build "$root/build" -j "$(nproc)" --target flightsim pgm2terrain >&2
exec "$root/build/flightsim" "$example"
