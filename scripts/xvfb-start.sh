#!/usr/bin/env bash
# Starts a virtual X server for the window tests and records its display
# number and process in STATE_DIR. Xvfb picks a free display itself; the
# screen is XVFB_SCREEN (default 1024x768x24).
#
# The server lives no longer than the process that called this script: a
# keeper (xvfb-keeper.sh), nobody's child, starts it and stops it once that
# process is gone, however it ended, and then removes FOLDER if one is given.
#
# Servers started at the same moment can take the same free number and all
# but one fail ("server already running"), so a start holds a lock shared by
# every start on this machine until its server has written its number, and
# tries again if a server started elsewhere without the lock won the race.
#
#   xvfb-start.sh STATE_DIR [FOLDER]
set -euo pipefail
state_dir=${1:?usage: xvfb-start.sh STATE_DIR [FOLDER]}
folder=${2:-}
watched=$PPID
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$state_dir"
rm -f "$state_dir/display" "$state_dir/pid"

# The keeper first, before the wait for the lock below: from a subshell
# that ends at once, in a session of its own, so that neither the end of the
# caller's process tree (a test's timeout ends it whole) nor a Ctrl-C
# reaches it; started before the lock is taken, it does not hold it.
(setsid "$here/xvfb-keeper.sh" "$watched" "$state_dir" "$folder" </dev/null >/dev/null 2>&1 &)

# In /tmp, as the servers' own locks, whatever TMPDIR a run has (a test of
# the start names another, its own, in XVFB_START_LOCK).
exec 9>"${XVFB_START_LOCK:-/tmp/flightsim-xvfb-start.lock}"
flock -w 60 9 || { echo "Xvfb: a trava de inicio ficou presa por 60 s" >&2; exit 1; }

# start_server: true once the server answers with its display number.
start_server() {
  : >"$state_dir/display"
  rm -f "$state_dir/pid"
  : >"$state_dir/start"
  # A start takes well under a second; on a loaded machine, longer.
  for _ in $(seq 600); do
    [ -s "$state_dir/display" ] && return 0
    if [ -s "$state_dir/pid" ] && ! kill -0 "$(cat "$state_dir/pid")" 2>/dev/null; then return 1; fi
    sleep 0.1
  done
  [ -s "$state_dir/pid" ] && kill "$(cat "$state_dir/pid")" 2>/dev/null
  return 1
}

for _ in 1 2 3; do
  start_server && exit 0
done
rm -f "$state_dir/pid"
echo "Xvfb nao iniciou; veja $state_dir/xvfb.log" >&2
exit 1
