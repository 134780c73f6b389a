#!/usr/bin/env bash
# Runs COMMAND... on a virtual X server of its own, started here and stopped
# when the command ends, and exits with the command's status. Each window or
# end-to-end test runs this way, so that tests side by side never share the
# pointer, the focus or the place where their windows open.
#
# The command's temporary files go to a folder of this run (TMPDIR), which
# goes with the server: should this script be killed where no exit trap
# runs (a test's timeout), the server's keeper removes both.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
[ $# -gt 0 ] || { echo "uso: with-x-server.sh COMANDO..." >&2; exit 2; }
start_private_display
mkdir "$work/tmp"
TMPDIR=$work/tmp "$@"
