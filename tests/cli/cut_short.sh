#!/usr/bin/env bash
# Test runs cut short leave nothing behind. Each row starts a run on an X
# server of its own (with-x-server.sh, as CTest starts the window tests),
# ends it at a chosen moment as a user or CTest does, then waits for every
# process of the run to be gone and its folder to be empty, and says what
# is left if they are not: a process (its X server, the server's keeper, a
# program under test), a temporary folder or a mount.
#
#   cut_short.sh SOURCE_DIR FLIGHTSIM
set -u
. "$(dirname "$0")/../support/expect.sh"
source_dir=$1
program=$2
with_x_server=$source_dir/scripts/with-x-server.sh

# A run's processes are those started with its TMPDIR, or one under it (the
# command's own), whatever became of their parents.
run_processes() { grep -las "TMPDIR=$run" /proc/[0-9]*/environ | cut -d/ -f3; }
run_mounts() { grep -hs " $run/" /proc/self/mounts /proc/[0-9]*/mounts | sort -u; }
nothing_left() { [ -z "$(run_processes)" ] && [ -z "$(ls -A "$run")" ] && [ -z "$(run_mounts)" ]; }
# What is left, for the failure's message.
left() {
  local pid
  for pid in $(run_processes); do echo "processo $pid: $(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null)"; done
  ls -A "$run" | sed 's/^/pasta: /'
  run_mounts | sed 's/^/montagem: /'
}

# Facts the rows wait for come within this many seconds on any machine.
deadline=60
# wait_for CONDITION...: true once CONDITION holds, false after the deadline.
wait_for() {
  for _ in $(seq $((deadline * 20))); do "$@" && return 0; sleep 0.05; done
  return 1
}
# A run in a session of its own (a process group that a terminal's Ctrl-C
# or CTest's end of a test reaches whole), Ctrl-C acting on it as in the
# foreground of a terminal; its first process is `pid`.
start_run() {
  run=$work/run-$1
  shift
  mkdir "$run"
  TMPDIR=$run setsid env --default-signal=INT "$@" >"$work/out" 2>"$work/err" </dev/null &
  pid=$!
}
# ended WHAT: after the run's end, nothing of it is left.
ended() {
  wait "$pid" 2>/dev/null
  wait_for nothing_left
  left >"$work/out"
  expect "$1" 0 0 empty "$work/out"
}

# A command that tells its display once it runs, then waits to be ended.
waiting_command=(sh -c 'echo "$DISPLAY" >"$0"; exec sleep 600')
has_run() { [ -s "$work/display" ]; }

# Once the command runs: Ctrl-C (SIGINT to the whole group), and the end of
# the whole group as CTest ends a test at its timeout (SIGKILL, so that no
# exit trap runs).
for row in INT:"Ctrl-C com o comando rodando" KILL:"SIGKILL do grupo com o comando rodando"; do
  rm -f "$work/display"
  start_run "${row%%:*}" "$with_x_server" "${waiting_command[@]}" "$work/display"
  wait_for has_run || echo "o comando nao rodou: $(cat "$work/err")"
  kill -"${row%%:*}" -- -"$pid"
  ended "${row#*:}"
done

# While the server starts: an Xvfb that holds before it becomes the real
# one, until the run is gone.
real_xvfb=$(command -v Xvfb)
mkdir "$work/bin"
cat >"$work/bin/Xvfb" <<EOF
#!/bin/sh
: >"$work/xvfb-starting"
while [ ! -e "$work/xvfb-go" ]; do sleep 0.05; done
exec "$real_xvfb" "\$@"
EOF
chmod +x "$work/bin/Xvfb"
starting() { [ -e "$work/xvfb-starting" ]; }
PATH=$work/bin:$PATH start_run iniciando "$with_x_server" "${waiting_command[@]}" "$work/display"
wait_for starting || echo "o servidor nao comecou a iniciar: $(cat "$work/err")"
kill -KILL -- -"$pid"
: >"$work/xvfb-go"
ended "SIGKILL do grupo com o servidor iniciando"

# While the start waits for its turn: the lock every start shares, a lock of
# this row's own here (the machine's would hold every other test's start),
# held until the moment.
exec 8>"$work/trava"
flock 8
XVFB_START_LOCK=$work/trava start_run a-espera "$with_x_server" "${waiting_command[@]}" "$work/display"
# The moment: a process of the run waits in flock.
waits_its_turn() { for p in $(run_processes); do grep -qa '^flock' "/proc/$p/cmdline" 2>/dev/null && return 0; done; return 1; }
wait_for waits_its_turn
waited=$?
kill -KILL -- -"$pid"
exec 8>&-
ended "SIGKILL do grupo a espera da vez de iniciar o servidor"
expect "a partida esperou a vez" 0 $waited true

# CTest itself ending a test at its timeout.
mkdir "$work/ctest"
cat >"$work/ctest/CTestTestfile.cmake" <<EOF
add_test(cortado "$with_x_server" sh -c "echo \\\$DISPLAY >'$work/display'; exec sleep 600")
set_tests_properties(cortado PROPERTIES TIMEOUT 5)
EOF
start_run ctest ctest --test-dir "$work/ctest"
ended "o fim de um teste no tempo limite do CTest"

# The tape-fault tests, ended with the small disk they fill mounted.
start_run montado "$with_x_server" "$source_dir/tests/cli/tape_faults.sh" "$program" "$source_dir/examples" \
  "$source_dir/tests/tapes"
mounted() { [ -n "$(run_mounts)" ] || ! kill -0 "$pid" 2>/dev/null; }
# Its rows before the disk take a while: three deadlines.
wait_for mounted || wait_for mounted || wait_for mounted
if [ -n "$(run_mounts)" ] || kill -0 "$pid" 2>/dev/null; then
  kill -KILL -- -"$pid"
  ended "SIGKILL do grupo com o disco de tape_faults.sh montado"
else
  # Where no file system can be mounted, the script fills a file size limit.
  ended "tape_faults.sh sem montagem"
  echo "tape_faults.sh nao montou um disco aqui: a linha do disco montado nao se aplica"
fi

[ "$failures" = 0 ] || { echo "$failures falha(s)"; exit 1; }
echo "nada ficou das execucoes cortadas"
