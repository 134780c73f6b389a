#!/usr/bin/env bash
# Runs a command on the X server that xvfb-start.sh started for STATE_DIR.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
state_dir=${1:?usage: on-display.sh STATE_DIR COMMAND...}
shift
DISPLAY=:$(display_number "$state_dir")
export DISPLAY
exec "$@"
