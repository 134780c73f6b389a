#!/usr/bin/env bash
# Tapes and films under faults, as a user meets them, one table: a refused
# start of each kind with and without --force, a tape that is not a regular
# file, each bound of a tape just inside and just outside, each end signal,
# and a disk that fills under a tape and under a film. Every row compares
# the files' state (names and checksums of everything in the work folder)
# before and after. Runs on an X server of its own (with-x-server.sh).
set -u
# The small disk of the last rows is mounted in a mount namespace of the
# script's own where one can be made: no one else sees it, and it goes with
# the script's last process however the script ends.
if [ -z "${TAPE_FAULTS_OWN_MOUNTS:-}" ] && unshare -m --propagation private true 2>/dev/null; then
  TAPE_FAULTS_OWN_MOUNTS=1 exec unshare -m --propagation private "$0" "$@"
fi
. "$(dirname "$0")/../support/expect.sh"
program=$1
examples=$2
tapes=$3

cp -r "$examples/island" "$work/sc"
cp "$tapes/island/voo.fita" "$work/voo.fita"
cp -r "$tapes/island" "$work/tsc"
echo "fita antiga" >"$work/velha.fita"
mkdir "$work/cheia"
echo x >"$work/cheia/foto.png"
ln -s /dev/full "$work/full.fita"
mkfifo "$work/fifo.fita"
mkdir "$work/pasta.fita"

state() { (cd "$work" && find . \( -name out -o -name err \) -prune -o -print | sort | while read -r f; do
  if [ -f "$f" ] && [ ! -L "$f" ]; then echo "$f $(md5sum <"$f")"; else echo "$f"; fi; done); }
# What the rows wait for (a window, a file, a line) comes within this many
# seconds on any machine that runs them; a program that should end by itself
# and does not fails its row (124) instead of holding the test.
deadline=60
polls=$((deadline * 20))  # of 0.05 s
run() { (cd "$work" && timeout --foreground $deadline "$program" "$@" >"$work/out" 2>"$work/err"); }
err_is() { printf '%s\n' "$1" | cmp -s - "$work/err"; }
same() { printf '%s\n' "$2" | cmp -s - "$1"; }
unchanged() { [ "$(state)" = "$before" ]; }

# A refused start: status 2, one erro line, nothing on standard output (but
# the echo when the display is missing), no file created, changed or left
# behind. Each kind with and without --force: refused NAME ERROR_WITHOUT
# ERROR_WITH ARGUMENT... (an ERROR starting with ^ is a pattern).
refused() {
  local what=$1 plain=$2 forced=$3
  shift 3
  for force in "" --force; do
    local wanted=$plain
    [ -n "$force" ] && wanted=$forced
    # FITA: a new tape's name, or with --force an old tape's.
    local words=("${@//FITA/$([ -n "$force" ] && echo velha.fita || echo nova.fita)}")
    before=$(state)
    if [ "$1" = --sem-display ]; then
      (cd "$work" && env -u DISPLAY timeout --foreground $deadline "$program" "${words[@]:1}" $force >"$work/out" 2>"$work/err")
    else
      run "${words[@]}" $force
    fi
    expect "$what $force" 2 $? all 'matches "$wanted"' "[ $1 = --sem-display ] || empty $work/out" unchanged
  done
}
matches() { case $1 in ^*) [ "$(wc -l <"$work/err")" = 1 ] && contains "$work/err" "$1" ;; *) err_is "$1" ;; esac; }
exists='ja existe (use --force para substituir)'
refused "fita sem nome" 'erro: nao foi possivel criar a fita "": o nome da fita esta vazio' \
  'erro: nao foi possivel criar a fita "": o nome da fita esta vazio' --record "" sc
refused "fita sobre o terreno do cenario" "erro: nao foi possivel criar a fita \"sc/terreno.txt\": $exists" \
  'erro: a fita "sc/terreno.txt" e o arquivo "terreno.txt" do cenario: grave em outro lugar' --record sc/terreno.txt sc
# A name that --force would not take either is not said to want --force.
refused "fita para /dev/full por um link" \
  'erro: nao foi possivel criar a fita "full.fita": e um dispositivo de caracteres, nao um arquivo comum' \
  'erro: nao foi possivel criar a fita "full.fita": e um dispositivo de caracteres, nao um arquivo comum' \
  --record full.fita sc
refused "pasta da fita inexistente" 'erro: nao foi possivel criar a fita "nada/voo.fita": a pasta "nada" nao existe' \
  'erro: nao foi possivel criar a fita "nada/voo.fita": a pasta "nada" nao existe' --record nada/voo.fita sc
before=$(state)
run --replay voo.fita --record nova.fita --frames cheia tsc
expect "pasta de quadros cheia" 2 $? all \
  'err_is "erro: nao foi possivel gravar os quadros em \"cheia\": a pasta nao esta vazia (use --force para gravar nela assim mesmo)"' \
  'empty "$work/out"' unchanged
refused "quadros sobre um arquivo" 'erro: nao foi possivel gravar os quadros em "velha.fita": existe e nao e uma pasta' \
  'erro: nao foi possivel gravar os quadros em "velha.fita": existe e nao e uma pasta' \
  --replay voo.fita --record nova.fita --frames velha.fita tsc
refused "gravar sobre a fita que se reproduz" 'erro: a fita "voo.fita" e a que se reproduz: grave em outra' \
  'erro: a fita "voo.fita" e a que se reproduz: grave em outra' --replay voo.fita --record voo.fita tsc
refused "pasta do cenario inexistente" '^erro: a pasta do cenario "nada" nao existe' '^erro: a pasta do cenario "nada" nao existe' \
  --record velha.fita nada
refused "sem display" '^erro: nenhum display X' '^erro: nenhum display X' --sem-display --record FITA sc
refused "sem display, gravando de novo uma fita" '^erro: nenhum display X' '^erro: nenhum display X' \
  --sem-display --replay voo.fita --record FITA --frames quadros tsc
cp -r "$work/tsc" "$work/outro" && echo >>"$work/outro/input.txt"
before=$(state)
run --replay voo.fita --record nova.fita outro
expect "outro cenario" 2 $? all \
  'err_is "erro: \"input.txt\" nao e o arquivo com que a fita foi gravada (o resumo difere); --force reproduz assim mesmo"' unchanged
before=$(state)
run --replay voo.fita --verify
expect "--replay sem a pasta do cenario" 2 $? all \
  "err_is 'erro: nao ha input.txt em \"$work\", a pasta procurada: de a pasta do cenario com que a fita foi gravada (flightsim --replay FITA PASTA)'" \
  unchanged
before=$(state)
run --replay voo.fita --verify --force
expect "--replay sem a pasta, com --force" 1 $? all \
  'same "$work/out" "difere antes do primeiro quadro (linha 6 da fita): o console e as naves"' 'empty "$work/err"' unchanged

# Files that are not tapes.
for special in fifo.fita:'e um FIFO (pipe nomeado), nao um arquivo comum' /dev/zero:'e um dispositivo de caracteres, nao um arquivo comum' \
  pasta.fita:'e uma pasta'; do
  message="erro: nao foi possivel ler a fita \"${special%%:*}\": ${special#*:}"
  refused "fita ${special%%:*}" "$message" "$message" --replay "${special%%:*}" --no-window tsc
  [ "${special%%:*}" = /dev/zero ] && continue
  message="erro: nao foi possivel criar a fita \"${special%%:*}\": ${special#*:}"
  refused "gravar na fita ${special%%:*}" "$message" "$message" --record "${special%%:*}" sc
done

# Each bound of a tape, just inside and just outside.
header=$(head -5 "$work/voo.fita")
bound() {
  local name=$1 status=$2 wanted=$3 body=$4
  printf '%s\n%b' "$header" "$body" >"$work/limite.fita"
  before=$(state)
  run --replay limite.fita --no-window tsc
  expect "$name" "$status" $? all 'err_is "$wanted"' unchanged
}
cut='aviso: a fita "limite.fita" termina sem a linha fim: reproduzida ate a linha'
bound "linha de 256 bytes" 0 "$cut 6" "ponteiro 1 $(printf '%0244d' 1)\n"
bound "linha de 257 bytes" 2 "erro: limite.fita:6: linha de mais de 256 bytes: nao e uma fita do flightsim" \
  "ponteiro 1 $(printf '%0245d' 1)\n"
bound "contagem 100" 0 "$cut 6" "tique 100\n"
bound "contagem 101" 2 "erro: limite.fita:6: contagem 101 fora de 1 a 100" "tique 101\n"
bound "100 quadros sem conferencia" 0 "$cut 7" "tique-quadro 60\nquadro 40\n"
bound "101 quadros sem conferencia" 2 \
  "erro: limite.fita:8: mais de 100 quadros desde o inicio da fita: uma fita traz uma conferencia a cada 100 quadros ou menos" \
  "tique-quadro 60\nquadro 40\nquadro 1\n"
bound "janela 16384" 0 "$cut 6" "janela 16384 16384\n"
bound "janela 16385" 2 "erro: limite.fita:6: largura da janela 16385 fora de 0 a 16384" "janela 16385 300\n"
cp "$work/voo.fita" "$work/limite.fita"
before=$(state)
run --replay limite.fita --verify tsc
expect "fita inteira" 0 $? all 'same "$work/out" reproduz' 'empty "$work/err"' unchanged
# A tape cut short verifies as far as it goes, status 3; cut before its
# first checkpoint nothing of it was compared, and it does not say it
# reproduces.
for cut in 5:'nada conferido: a fita acaba na linha 5, sem a linha fim, antes da primeira conferencia' \
  6:'reproduz ate o quadro 0 (conferencia da linha 6); a fita acaba na linha 6, sem a linha fim' \
  105:'reproduz ate o quadro 500 (conferencia da linha 102); a fita acaba na linha 105, sem a linha fim'; do
  head -n "${cut%%:*}" "$work/voo.fita" >"$work/limite.fita"
  before=$(state)
  run --replay limite.fita --verify tsc
  expect "fita cortada na linha ${cut%%:*}" 3 $? all 'same "$work/out" "${cut#*:}"' 'empty "$work/err"' unchanged
done
for after in '\n' 'x' 'tique 1\n'; do
  { cat "$work/voo.fita"; printf "$after"; } >"$work/limite.fita"
  before=$(state)
  run --replay limite.fita --verify tsc
  expect "depois do fim: $after" 2 $? all \
    "err_is 'erro: limite.fita:$(($(wc -l <"$work/voo.fita") + 1)): nada pode vir depois da linha fim'" unchanged
done
# A token is shown escaped and cut.
printf '%s\n\033[31m%s\n' "$header" "$(printf 'y%.0s' $(seq 1 60))" >"$work/limite.fita"
run --replay limite.fita --no-window tsc
expect "palavra escapada e cortada" 2 $? \
  err_is 'erro: limite.fita:6: evento desconhecido "\x1b[31myyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy..."'

# Started in the window: waits for the program's window, then for the tape
# to be in place.
started() {
  local tape=$1
  for _ in $(seq 1 $polls); do [ -s "$work/$tape" ] && return 0; kill -0 "$pid" 2>/dev/null || return 1; sleep 0.05; done
  return 1
}
window_of() { timeout --foreground $deadline xdotool search --sync --onlyvisible --name "^KTV2381" 2>/dev/null | head -1; }

# q within a tick on a tape of frames alone: a step's hint, printed as the
# tape plays, then two million frames without a tick. The replay plays a few
# a tick, so q, pressed once the hint is out, ends it at once, not after the
# run (which takes minutes in one tick).
{ printf '%s\nbotao 2 1 5 5\ntique 1\nbotao 0 1 5 5\n' "$header"
  for k in $(seq 1 20000); do printf 'quadro 100\nconferencia %d 0 0\n' $((k * 100)); done; } >"$work/quadros.fita"
: >"$work/out"
# Its limit stays 20 s: q acting after the run would take minutes.
(cd "$work" && exec timeout --foreground 20 "$program" --replay quadros.fita tsc >"$work/out" 2>"$work/err") &
pid=$!
wid=$(window_of)
for _ in $(seq 1 $polls); do grep -q 'Use o botao esquerdo' "$work/out" && break; sleep 0.05; done
xdotool key --window "$wid" q 2>/dev/null
wait "$pid"
expect "q numa fita so de quadros" 0 $? empty "$work/err"

# Each end signal, in a flight running and paused (the right button, once the
# tape holds its release; paused ticks still come), and in a replay in the
# window: a recorded flight writes the end line as q writes it, and each
# ends with 128 + N, not at the end of its tape or never.
# The tape alone under its one name: no hidden file it was written as.
alone() { [ "$(stat -c %h "$work/sinal.fita")" = 1 ] && ! ls -A "$work" | grep -q '^\.sinal\.fita'; }
for signal in INT:130 TERM:143 HUP:129; do
  for paused in "" " pausado"; do
    rm -f "$work/sinal.fita"
    (cd "$work" && exec timeout --foreground $deadline "$program" --record sinal.fita sc >"$work/out" 2>"$work/err") &
    pid=$!
    started sinal.fita
    if [ -n "$paused" ]; then
      xdotool click --window "$(window_of)" 3
      for _ in $(seq 1 $polls); do grep -q '^botao 2 1 ' "$work/sinal.fita" && break; sleep 0.05; done
    fi
    kill -"${signal%%:*}" "$pid"
    wait "$pid"
    status=$?
    run --replay sinal.fita --verify sc
    expect "sinal ${signal%%:*}$paused" "${signal#*:}" "$status" all 'same "$work/out" reproduz' \
      'tail -1 "$work/sinal.fita" | grep -q "^fim "' alone
  done
  (cd "$work" && exec timeout --foreground $deadline "$program" --replay voo.fita --speed 0.25 tsc >"$work/out" 2>"$work/err") &
  pid=$!
  window_of >/dev/null
  kill -"${signal%%:*}" "$pid"
  wait "$pid"
  expect "sinal ${signal%%:*} numa reproducao na janela" "${signal#*:}" $? empty "$work/err"
done

# An end signal in a replay without a window acts at the next event: a tape
# of 20000 single steps prints 6 MB, its standard output a pipe read only
# after the signal; what still comes is what the pipe and the program's
# buffer held, far less than a tenth of it.
{ printf '%s\njanela 400 300\ntique-quadro 1\nbotao 2 0 5 5\nbotao 2 1 5 5\n' "$header"
  for k in $(seq 2 20001); do
    printf 'botao 0 0 5 5\nbotao 0 1 5 5\ntique 1\nquadro 1\n'
    [ $((k % 100)) = 0 ] && printf 'conferencia %d 0 0\n' "$k"
  done; } >"$work/passos.fita"
mkfifo "$work/saida"
for signal in INT:130 TERM:143 HUP:129; do
  (cd "$work" && exec timeout --foreground $deadline "$program" --replay passos.fita --no-window tsc >"$work/saida" 2>"$work/err") &
  pid=$!
  exec 3<"$work/saida"
  head -c 1 <&3 >/dev/null
  kill -"${signal%%:*}" "$pid"
  rest=$(wc -c <&3)
  exec 3<&-
  wait "$pid"
  expect "sinal ${signal%%:*} numa reproducao sem janela ($rest bytes depois dele)" "${signal#*:}" $? \
    all '[ "$rest" -lt 600000 ]'
done
rm "$work/saida" "$work/passos.fita"

# Standard output on a full disk under a recorded flight: the flight and its
# tape go on, q ends it with one erro line and status 1, and the tape is whole.
rm -f "$work/saida.fita"
(cd "$work" && exec timeout --foreground $deadline "$program" --record saida.fita sc >/dev/full 2>"$work/err") &
pid=$!
started saida.fita && xdotool key --window "$(window_of)" q
wait "$pid"
status=$?
cp "$work/err" "$work/flight-err"
run --replay saida.fita --verify sc
expect "saida padrao cheia sob um voo" 1 "$status" all \
  'same "$work/flight-err" "erro: saida padrao: nao foi possivel gravar: disco cheio"' 'same "$work/out" reproduz'

# A disk that fills: a small tmpfs where one can be mounted, else a file
# size limit (the write fails as on a full disk, "arquivo grande demais").
mkdir "$work/disco"
if mount -t tmpfs -o size=4k tmpfs "$work/disco" 2>/dev/null; then
  trap 'umount "$work/disco"; rm -rf "$work"' EXIT
  limit() { "$@"; }
else
  limit() { (ulimit -f 4; "$@"); }
fi
fill() {
  local wid=$1
  for k in $(seq 1 3000); do
    xdotool mousemove --window "$wid" $((100 + k % 50)) $((100 + k % 7)) 2>/dev/null
    grep -q '^erro:' "$work/err" && return 0
  done
  return 1
}
(cd "$work" && limit timeout --foreground 60 "$program" --record disco/voo.fita sc >"$work/out" 2>"$work/err") &
pid=$!
started disco/voo.fita && fill "$(window_of)" && xdotool key --window "$(window_of)" q
wait "$pid"
expect "disco cheio sob a fita" 1 $? all \
  'contains "$work/err" "^erro: nao foi possivel gravar a fita \"disco/voo.fita\": .*; o voo segue, e a fita acaba na ultima linha inteira gravada$"' \
  '[ "$(grep -c ^erro: "$work/err")" = 1 ]' '[ "$(tail -c 1 "$work/disco/voo.fita" | od -An -c | tr -d " ")" = "\n" ]'
cp "$work/disco/voo.fita" "$work/cortada.fita"
rm -f "$work/disco/voo.fita"
run --replay cortada.fita --verify sc
expect "fita cortada pelo disco cheio" 3 $? \
  contains "$work/out" '^reproduz ate o quadro [0-9]* (conferencia da linha [0-9]*); a fita acaba na linha [0-9]*, sem a linha fim$'

# Frames on a full disk: no part of a picture is left.
whole_pictures() { for f in "$work"/disco/quadros/*.png; do [ -e "$f" ] || continue; tail -c 8 "$f" | grep -q IEND || return 1; done; }
: >"$work/err"
(cd "$work" && limit timeout --foreground 60 "$program" --replay voo.fita --frames disco/quadros tsc >"$work/out" 2>"$work/err") &
pid=$!
for _ in $(seq 1 $polls); do grep -q '^erro: nao foi possivel gravar o quadro' "$work/err" && break
  kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
xdotool key --window "$(window_of)" q
wait "$pid"
expect "disco cheio sob os quadros" 1 $? all \
  'contains "$work/err" "^erro: nao foi possivel gravar o quadro .*; o voo segue, e os quadros seguintes nao sao gravados$"' \
  whole_pictures

[ "$failures" = 0 ] || { echo "$failures falha(s)"; exit 1; }
echo "todas as falhas de fitas e quadros como esperado"
