#!/usr/bin/env bash
# Makes the README's picture: starts the simulator on an example under its own
# X server, pauses it after SECONDS of flight and captures the window.
#   scripts/screenshot.sh [EXAMPLE_DIR [OUTPUT.png [SECONDS]]]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
example=$(cd "${1:-$root/examples/island}" && pwd)
output=$(realpath -m "${2:-$root/docs/island.png}")
seconds=${3:-2}

"$root/scripts/install-deps.sh" tools
cmake -S "$root" -B "$root/build" >/dev/null
cmake --build "$root/build" -j "$(nproc)" --target flightsim >/dev/null

state=$(mktemp -d)
trap '"$root/scripts/xvfb-stop.sh" "$state"; rm -rf "$state"' EXIT
"$root/scripts/xvfb-start.sh" "$state"
export DISPLAY=:$(cat "$state/display")

(cd "$example" && exec "$root/build/flightsim" >/dev/null) &
window=$(timeout 15 xdotool search --sync --onlyvisible --name '^KTV2381' | head -1)
sleep "$seconds"
xdotool click --window "$window" 3
sleep 0.3
mkdir -p "$(dirname "$output")"
import -window "$window" "$output"
xdotool key --window "$window" q 2>/dev/null || true
wait
echo "$output"
