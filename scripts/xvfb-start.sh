#!/usr/bin/env bash
# Starts a virtual X server for the window tests and records its display
# number and process in STATE_DIR. Xvfb picks a free display itself; the
# screen is XVFB_SCREEN (default 1024x768x24).
set -euo pipefail
state_dir=${1:?usage: xvfb-start.sh STATE_DIR}
mkdir -p "$state_dir"
rm -f "$state_dir/display" "$state_dir/pid"

exec 3>"$state_dir/display"
setsid Xvfb -displayfd 3 -screen 0 "${XVFB_SCREEN:-1024x768x24}" -nolisten tcp </dev/null >"$state_dir/xvfb.log" 2>&1 &
echo $! >"$state_dir/pid"
exec 3>&-

for _ in $(seq 100); do
  [ -s "$state_dir/display" ] && exit 0
  kill -0 "$(cat "$state_dir/pid")" 2>/dev/null || break
  sleep 0.1
done
echo "Xvfb nao iniciou; veja $state_dir/xvfb.log" >&2
exit 1
