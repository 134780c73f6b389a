#!/usr/bin/env bash
# The faults a shell, a full disk and a size limit give, as a user meets
# them, in tables: each program started with each standard descriptor
# closed, a tape started on a full disk (over a good one with --force), a
# limit on the size of a file at 0, at one block and in the middle of a
# flight, and the status when a signal and a write error both happen. Every
# row compares the files' state (names and checksums of everything in the
# work folder) before and after. Runs on an X server of its own
# (with-x-server.sh).
#   system_faults.sh FLIGHTSIM PGM2TERRAIN TAPES TOOLS
set -u
. "$(dirname "$0")/../support/expect.sh"
program=$1
converter=$2
tapes=$3
tools=${4:-}
cp -r "$tapes/island" "$work/tsc"
cp "$tapes/island/voo.fita" "$work/velha.fita"

state() { (cd "$work" && find . \( -name out -o -name err -o -name verify \) -prune -o -print | sort | while read -r f; do
  if [ -f "$f" ] && [ ! -L "$f" ]; then echo "$f $(md5sum <"$f")"; else echo "$f"; fi; done); }
unchanged() { [ "$(state)" = "$before" ]; }
err_is() { printf '%s\n' "$1" | cmp -s - "$work/err"; }

# A disk full at the start, in a small tmpfs: the rows of this part run in
# the script started again (--disco-cheio), in a mount namespace of its own
# where one can be made, so that a test killed midway leaves no mount
# behind. A tape that cannot write its header is not started: the start is
# refused (2) before the window opens, the old tape keeps its bytes and no
# temporary is left. Each row: what, the tape's name in the tmpfs, --force,
# whether a good tape is there before, the arguments before --record.
if [ "$converter" = --disco-cheio ]; then
  mkdir "$work/disco"
  if ! mount -t tmpfs -o size=4k tmpfs "$work/disco" 2>/dev/null; then
    echo "pulada: disco cheio na partida: nao foi possivel montar um tmpfs pequeno (e preciso ser root, ou unshare -rm)"
    exit 0
  fi
  trap 'umount "$work/disco"; rm -rf "$work"' EXIT
  while IFS='|' read -r what tape force old arguments; do
    rm -f "$work"/disco/*
    [ "$old" = sim ] && cp "$tapes/island/voo.fita" "$work/disco/$tape"
    head -c 8192 /dev/zero >"$work/disco/enche" 2>/dev/null
    before=$(state)
    # shellcheck disable=SC2086 # the arguments are split on purpose
    (cd "$work" && timeout --foreground 60 "$program" $arguments --record "disco/$tape" $force tsc >"$work/out" 2>"$work/err")
    expect "disco cheio na partida: $what" 2 $? all \
      'err_is "erro: nao foi possivel criar a fita \"disco/$tape\": disco cheio"' unchanged
  done <<'ROWS'
--force sobre uma fita boa|voo.fita|--force|sim|
fita nova|nova.fita||nao|
gravar de novo uma fita, --force sobre uma boa|voo.fita|--force|sim|--replay velha.fita
ROWS
  exit "$failures"
fi
for namespace in "unshare -m" "unshare -rm" ""; do
  [ -z "$namespace" ] || $namespace true 2>/dev/null || continue
  $namespace "$0" "$program" --disco-cheio "$tapes"
  failures=$((failures + $?))
  break
done

mkdir "$work/vazio"
too_big='arquivo grande demais: passa do limite de tamanho de arquivo (ulimit -f) ou do sistema de arquivos'
# What the rows wait for (a window, a file, a line) comes within this many
# seconds on any machine that runs them; a program that should end by itself
# and does not fails its row (124) instead of holding the test.
deadline=60
polls=$((deadline * 20))  # of 0.05 s
window_of() { timeout --foreground $deadline xdotool search --sync --onlyvisible --name "^KTV2381" 2>/dev/null | head -1; }

# fly LIMIT REDIRECTIONS ARGUMENT...: the program in the window, in the
# background ($pid), from the work folder, under a limit on the size of a
# file (ulimit -f: blocks of 1024 bytes, or unlimited); its standard output
# and error go to out and err, then REDIRECTIONS apply (">&-" closes one).
fly() {
  local limit=$1 redirections=$2
  shift 2
  (cd "$work" && ulimit -f "$limit" &&
    eval "exec timeout --foreground $deadline \"\$program\" \"\$@\" >\"\$work/out\" 2>\"\$work/err\" $redirections") &
  pid=$!
}
# The tape in its place, once the window is open.
placed() {
  for _ in $(seq 1 $polls); do [ -s "$work/$1" ] && return 0; kill -0 "$pid" 2>/dev/null || return 1; sleep 0.05; done
  return 1
}
# Pointer motions until an erro line says the tape could not be written.
fill() {
  local wid
  wid=$(window_of)
  for k in $(seq 1 3000); do
    xdotool mousemove --window "$wid" $((100 + k % 50)) $((100 + k % 7)) 2>/dev/null
    grep -q '^erro:' "$work/err" && return 0
    kill -0 "$pid" 2>/dev/null || return 1
  done
  return 1
}
quit() { xdotool key --window "$(window_of)" q 2>/dev/null; wait "$pid"; }
# A row that could not go on: the program is not left running into the next.
stop() { kill "$pid" 2>/dev/null; wait "$pid"; return 125; }

# verifies TAPE STATUS FOLDER PATTERN: --verify's status and line; what it
# printed when it is not.
verifies() {
  (cd "$work" && timeout --foreground $deadline "$program" --replay "$1" --verify "$3" >"$work/verify" 2>&1)
  local status=$?
  [ "$status" = "$2" ] && grep -q "$4" "$work/verify" && return 0
  echo "  --verify $1: status $status, $(cat "$work/verify")"
  return 1
}
# A tape of tsc that starts as every tape of that scenario does: its format
# and program on the first two lines, then the digests of tsc's files and
# the first checkpoint, those of the tape recorded there in tests/tapes.
starts_as_recorded() {
  sed -n 1p "$work/$1" | grep -q '^flightsim-fita [0-9]*$' && sed -n 2p "$work/$1" | grep -q '^programa flightsim ' &&
    [ "$(sed -n 3,6p "$work/$1")" = "$(sed -n 3,6p "$work/tsc/voo.fita")" ]
}
ends_whole() { [ "$(tail -c 1 "$work/$1" | od -An -c | tr -d ' ')" = '\n' ]; }

# Each standard descriptor closed, as a launcher or a cron line may start
# the program: nothing of it lands in a file the program writes. Each row:
# what, the redirections, the arguments (the tape recorded is nova.fita),
# and the scenario folder the tape verifies with.
while IFS='|' read -r what redirections arguments folder; do
  before=$(state)
  # shellcheck disable=SC2086 # the arguments are split on purpose
  fly unlimited "$redirections" $arguments
  { placed nova.fita || stop; } && quit
  status=$?
  checks=('ends_whole nova.fita' "verifies nova.fita 0 $folder '^reproduz$'")
  [ "$folder" = tsc ] && checks+=('starts_as_recorded nova.fita')
  expect "$what" 0 $status all "${checks[@]}"
  rm -f "$work/nova.fita"
  expect "$what: nada mais criado ou mudado" 0 0 unchanged
done <<'ROWS'
gravar sem a entrada padrao|<&-|--record nova.fita tsc|tsc
gravar sem a saida padrao|>&-|--record nova.fita tsc|tsc
gravar sem a saida de erros|2>&-|--record nova.fita tsc|tsc
gravar sem a saida de erros, com avisos na partida|2>&-|--record nova.fita vazio|vazio
gravar de novo uma fita sem a saida padrao|>&-|--replay velha.fita --record nova.fita tsc|tsc
ROWS

# The converter the same way, and with a standard output that takes nothing
# (full, or open only to read): the terrain is the expected one, whole, and
# the status says so (0), whatever happens to the line saying it.
out_lost='erro: saida padrao: nao foi possivel gravar:'
while IFS='|' read -r what redirections message; do
  before=$(state)
  (cd "$work" && eval "exec \"\$converter\" \"\$tools/small.pgm\" t.txt >\"\$work/out\" 2>\"\$work/err\" $redirections")
  status=$?
  checks=('cmp -s "$tools/small_expected.txt" "$work/t.txt"')
  [ -n "$message" ] && checks+=('err_is "$message"')
  expect "pgm2terrain $what" 0 $status all "${checks[@]}"
  rm -f "$work/t.txt"
  expect "pgm2terrain $what: nada mais criado ou mudado" 0 0 unchanged
done <<ROWS
sem a entrada padrao|<&-|
sem a saida padrao|>&-|
sem a saida de erros|2>&-|
com a saida padrao cheia|>/dev/full|$out_lost disco cheio
com a saida padrao aberta so para leitura|1</dev/null|$out_lost descritor de arquivo fechado, ou aberto so no outro sentido
ROWS

# A limit on the size of a file at 0: nothing can be written, so no tape
# starts, the start is refused (2), and nothing is created or changed, not
# even a temporary; the converter keeps the old terrain (1). Standard error
# is a pipe, which the limit does not touch.
t=$work/t.txt
while IFS='|' read -r what status message command; do
  printf 'velho\n' >"$t"
  before=$(state)
  message=$(eval echo "\"$message\"")
  err=$(cd "$work" && ulimit -f 0 && eval exec "$command" 2>&1 >/dev/null)
  got=$?
  printf '%s\n' "$err" >"$work/err"
  : >"$work/out"
  expect "ulimit -f 0: $what" "$status" $got all 'err_is "$message"' unchanged
done <<'ROWS'
fita nova|2|erro: nao foi possivel criar a fita \"nova.fita\": $too_big|"$program" --record nova.fita tsc
fita sobre outra, --force|2|erro: nao foi possivel criar a fita \"velha.fita\": $too_big|"$program" --record velha.fita --force tsc
gravar de novo uma fita|2|erro: nao foi possivel criar a fita \"nova.fita\": $too_big|"$program" --replay velha.fita --record nova.fita tsc
terreno sobre o antigo|1|erro: t.txt: erro ao gravar: $too_big|"$converter" "$tools/small.pgm" t.txt
ROWS
rm -f "$t"

# A limit reached as the tape grows: at one block (after the header and the
# first checkpoint, 169 bytes), in the middle of a flight (8 blocks), and
# over an old tape with --force. One erro line, the flight goes on, q ends
# it with 1, and the tape ends on its last whole line and verifies as far as
# it goes (3); no temporary is left. Standard output is /dev/null: the echo
# alone passes a block.
cut_tape='^reproduz ate o quadro [0-9]* (conferencia da linha [0-9]*); a fita acaba na linha [0-9]*, sem a linha fim$'
while IFS='|' read -r what blocks tape force; do
  before=$(state)
  # shellcheck disable=SC2086 # --force or nothing
  fly "$blocks" '>/dev/null' --record "$tape" $force tsc
  { { placed "$tape" && fill; } || stop; } && quit
  status=$?
  size=$(stat -c %s "$work/$tape")
  expect "ulimit -f $blocks: $what" 1 $status all \
    'err_is "erro: nao foi possivel gravar a fita \"$tape\": $too_big; o voo segue, e a fita acaba na ultima linha inteira gravada"' \
    "[ $size -le $((blocks * 1024)) ]" "ends_whole $tape" "starts_as_recorded $tape" 'verifies $tape 3 tsc "$cut_tape"'
  [ "$tape" = nova.fita ] && rm -f "$work/$tape"
  [ "$tape" = velha.fita ] && cp "$work/tsc/voo.fita" "$work/velha.fita"
  expect "ulimit -f $blocks: $what: nada mais criado ou mudado" 0 0 unchanged
done <<'ROWS'
um bloco|1|nova.fita|
no meio do voo|8|nova.fita|
no meio do voo, sobre outra com --force|8|velha.fita|--force
ROWS

# One rule when a signal and a write error both happen: the signal's status
# (128 + N) wins, and the error still has its line. Standard output full
# (the tape ends with its end line), or the tape at its limit (it ends on
# the last whole line written before, = or != the end line).
while IFS='|' read -r what signal wanted blocks redirections ending message; do
  before=$(state)
  fly "$blocks" "$redirections" --record nova.fita tsc
  if placed nova.fita && { [ "$blocks" = unlimited ] || fill; }; then
    kill -"$signal" "$pid"
    wait "$pid"
    status=$?
  else
    stop
    status=$?
  fi
  message=$(eval echo "\"$message\"")
  expect "$what" "$wanted" $status all 'err_is "$message"' 'ends_whole nova.fita' \
    "[ \"\$(tail -1 \"\$work/nova.fita\" | cut -c 1-4)\" $ending 'fim ' ]"
  rm -f "$work/nova.fita"
  expect "$what: nada mais criado ou mudado" 0 0 unchanged
done <<'ROWS'
SIGTERM com a saida padrao cheia|TERM|143|unlimited|>/dev/full|=|erro: saida padrao: nao foi possivel gravar: disco cheio
SIGINT com a saida padrao cheia|INT|130|unlimited|>/dev/full|=|erro: saida padrao: nao foi possivel gravar: disco cheio
SIGTERM com a fita no limite|TERM|143|1|>/dev/null|!=|erro: nao foi possivel gravar a fita \"nova.fita\": $too_big; o voo segue, e a fita acaba na ultima linha inteira gravada
ROWS

[ "$failures" = 0 ] || { echo "$failures falha(s)"; exit 1; }
echo "todas as falhas do sistema como esperado"
