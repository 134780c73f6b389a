#!/usr/bin/env bash
# Installs what building and flying need, builds the program and the
# converter (everything `cmake --install build` installs), and flies the
# bundled example scenario, or the scenario folder given. The build's output
# goes to standard error, so that standard output is the program's own.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
example=$(realpath "${1:-$root/examples/island}")

"$root/scripts/install-deps.sh" run
build_targets "$root/build" -- installable
exec "$root/build/flightsim" "$example"
