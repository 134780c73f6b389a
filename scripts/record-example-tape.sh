#!/usr/bin/env bash
# Records the example tape: a short flight over the island under an X server
# of its own, driven with xdotool, that shows the cockpit and both chase
# cameras, the instrument overlay, another aircraft, a pause and a single
# step. Replay it with flightsim --replay examples/island/voo.fita examples/island.
#   scripts/record-example-tape.sh [OUTPUT.fita]
set -euo pipefail
source "$(dirname "$0")/lib.sh"
output=$(realpath -m "${1:-$root/examples/island/voo.fita}")

"$root/scripts/install-deps.sh" tools
build_targets "$root/build" -- flightsim
start_private_display

"$root/build/flightsim" --record "$output" --force "$root/examples/island" >/dev/null &
pid=$!
window=$(wait_for_window)
key() { xdotool key --window "$window" "$1"; sleep "${2:-0.2}"; }
point() { xdotool mousemove --window "$window" "$1" "$2"; sleep "${3:-0.2}"; }

point 200 150 1.5          # straight and level at 25 m/s
point 215 150 2.5          # a gentle right turn
point 200 150 0.5
key b 2                    # chase at 50 m
key c 1.5                  # roll right
key x 0.5
key b 2                    # chase at 100 m
point 200 145 1            # nose up a little
point 200 150 0.5
key h 2                    # the overlay
key b 1.5                  # back in the cockpit
key v 1.5                  # the next aircraft
key b 1.5
xdotool click --window "$window" 3; sleep 0.5   # pause
xdotool click --window "$window" 1; sleep 0.5   # one step, with its report
xdotool click --window "$window" 3; sleep 1     # on again
key h 0.5
xdotool key --window "$window" q 2>/dev/null || true   # the release finds no window
wait_for_exit "$pid" 5
echo "$output"
