#!/usr/bin/env bash
# Makes the README's picture: starts the simulator on an example under its own
# X server, pauses it after SECONDS of flight, presses the KEYS given (each
# draws one frame) and captures the window; WINDOW_SIZE=WxH resizes the window
# after the pause (a frame, one step more).
#   [WINDOW_SIZE=WxH] scripts/screenshot.sh [EXAMPLE_DIR [OUTPUT.png [SECONDS [KEYS...]]]]
set -euo pipefail
source "$(dirname "$0")/lib.sh"
example=$(realpath "${1:-$root/examples/island}")
output=$(realpath -m "${2:-$root/docs/island.png}")
seconds=${3:-2}
shift $(($# < 3 ? $# : 3))

"$root/scripts/install-deps.sh" tools
build_targets "$root/build" -- flightsim
start_private_display

"$root/build/flightsim" "$example" >/dev/null &
window=$(wait_for_window)
sleep "$seconds"
xdotool click --window "$window" 3
sleep 0.3
if [ -n "${WINDOW_SIZE:-}" ]; then
  xdotool windowsize "$window" "${WINDOW_SIZE%x*}" "${WINDOW_SIZE#*x}"
  sleep 0.3
fi
for key in "$@"; do
  xdotool key --window "$window" "$key"
  sleep 0.2
done
mkdir -p "$(dirname "$output")"
import -window "$window" "$output"
xdotool key --window "$window" q 2>/dev/null || true
wait
echo "$output"
