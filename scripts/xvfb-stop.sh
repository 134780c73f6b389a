#!/usr/bin/env bash
# Stops the X server that xvfb-start.sh started for STATE_DIR.
set -u
state_dir=${1:?usage: xvfb-stop.sh STATE_DIR}
[ -f "$state_dir/pid" ] || exit 0
pid=$(cat "$state_dir/pid")
kill "$pid" 2>/dev/null
for _ in $(seq 50); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
kill -9 "$pid" 2>/dev/null
rm -f "$state_dir/pid" "$state_dir/display"
exit 0
