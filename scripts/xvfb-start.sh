#!/usr/bin/env bash
# Starts a virtual X server for the window tests and records its display
# number and process in STATE_DIR. Xvfb picks a free display itself; the
# screen is XVFB_SCREEN (default 1024x768x24).
#
# Servers started at the same moment can take the same free number and all
# but one fail ("server already running"), so a start holds a lock shared by
# every start on this machine until its server has written its number, and
# tries again if a server started elsewhere without the lock won the race.
set -euo pipefail
state_dir=${1:?usage: xvfb-start.sh STATE_DIR}
mkdir -p "$state_dir"
rm -f "$state_dir/display" "$state_dir/pid"

exec 9>"${TMPDIR:-/tmp}/flightsim-xvfb-start.lock"
flock -w 60 9 || { echo "Xvfb: a trava de inicio ficou presa por 60 s" >&2; exit 1; }

# start_server: true once the server answers with its display number.
start_server() {
  exec 3>"$state_dir/display"
  # Neither the server nor its log holds the lock.
  setsid Xvfb -displayfd 3 -screen 0 "${XVFB_SCREEN:-1024x768x24}" -nolisten tcp \
    </dev/null >"$state_dir/xvfb.log" 2>&1 9>&- &
  echo $! >"$state_dir/pid"
  exec 3>&-
  for _ in $(seq 100); do
    [ -s "$state_dir/display" ] && return 0
    kill -0 "$(cat "$state_dir/pid")" 2>/dev/null || return 1
    sleep 0.1
  done
  kill "$(cat "$state_dir/pid")" 2>/dev/null
  return 1
}

for _ in 1 2 3; do
  start_server && exit 0
done
rm -f "$state_dir/pid"
echo "Xvfb nao iniciou; veja $state_dir/xvfb.log" >&2
exit 1
