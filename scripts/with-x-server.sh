#!/usr/bin/env bash
# Runs COMMAND... on a virtual X server of its own, started here and stopped
# when the command ends, and exits with the command's status. Each window or
# end-to-end test runs this way, so that tests side by side never share the
# pointer, the focus or the place where their windows open.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
[ $# -gt 0 ] || { echo "uso: with-x-server.sh COMANDO..." >&2; exit 2; }
start_private_display
# The server runs in a session of its own; should this script be killed
# where no exit trap runs (a test's timeout), a watcher stops the server.
setsid bash -c 'while kill -0 "$1" 2>/dev/null; do sleep 1; done; "$2" "$3"' watcher $$ \
  "$root/scripts/xvfb-stop.sh" "$work/x" </dev/null >/dev/null 2>&1 &
"$@"
