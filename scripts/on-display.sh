#!/usr/bin/env bash
# Runs a command on the X server that xvfb-start.sh started for STATE_DIR.
set -euo pipefail
state_dir=${1:?usage: on-display.sh STATE_DIR COMMAND...}
shift
DISPLAY=:$(tr -d '[:space:]' <"$state_dir/display")
export DISPLAY
exec "$@"
