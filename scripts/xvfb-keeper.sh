#!/usr/bin/env bash
# Started by xvfb-start.sh, detached, before anything else of the start:
# keeps the X server for STATE_DIR for as long as the process WATCHED lives,
# then stops it and removes FOLDER (the temporary folder of the run, if one
# is given). The server is started here, each time xvfb-start.sh asks for
# one (a file "start" in STATE_DIR), so that it is never without a keeper. A
# run cut short where no exit trap ran (a kill, a test's timeout, which ends
# the test's whole process tree), even while it waited for its turn to
# start a server, leaves no server and no folder behind; a run that ends
# normally has stopped both itself by then.
#
#   xvfb-keeper.sh WATCHED STATE_DIR [FOLDER]
set -u
watched=$1 state_dir=$2 folder=${3:-}

# The start time of a process (field 22 of its stat), so that a new process
# that took the number of an ended one is not taken for it; "" once it has
# ended (a zombie has ended too).
started_at() {
  local stat
  read -r stat 2>/dev/null <"/proc/$1/stat" || return 0
  stat=${stat##*) }
  set -- $stat
  [ "$1" = Z ] || echo "${20}"
}
birth=$(started_at "$watched")
alive() { [ -n "$birth" ] && [ "$(started_at "$watched")" = "$birth" ]; }

server=
while alive; do
  if [ -e "$state_dir/start" ]; then
    rm -f "$state_dir/start"
    exec 3>"$state_dir/display"
    Xvfb -displayfd 3 -screen 0 "${XVFB_SCREEN:-1024x768x24}" -nolisten tcp </dev/null >"$state_dir/xvfb.log" 2>&1 &
    server=$!
    exec 3>&-
    echo "$server" >"$state_dir/pid"
  fi
  # One stopped (xvfb-stop.sh) or failed is no longer this keeper's.
  [ -n "$server" ] && ! kill -0 "$server" 2>/dev/null && server=
  sleep 0.1
done
# The run is gone: its server is stopped here, and its folder removed.
if [ -n "$server" ]; then
  kill "$server" 2>/dev/null
  wait "$server" 2>/dev/null
fi
[ -n "$folder" ] && rm -rf "$folder"
exit 0
