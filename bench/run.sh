#!/usr/bin/env bash
# Measures the simulator beside a bare GLUT program with the same window and
# 10 ms timer that draws nothing, both in one run on an X server started
# here, and prints a table: the bench scene at 400 x 300, a flight (turns,
# dives, cockpit and chase) at 400 x 300, the bench scene at 1024 x 768, the
# bench scene confined to one core, and the simulator with its overlay on.
# Then the flight recorder: the flight recorded and not, alternating, the
# size of the tapes, and a one-hour tape (written by the recorder, without a
# window) replayed without a window; the recorded flight replayed in the
# window against its recorded pace, and with --frames, the cost of each PNG.
#   bench/run.sh [SECONDS]   (default 10 seconds per measurement)
#   bench/run.sh --short     a second per measurement (the test command's run)
# Extra environment for the simulator only: FLIGHTSIM_ENV="LP_NUM_THREADS=2".
# A step that fails stops the run with what the program said.
# stage: build
# table: bench scene, 400 x 300
# table: overlay on, bench scene, 400 x 300
# table: CPU while paused (%)
# table: start to first frame (ms)
# table: flight recorder (the flight, 400 x 300
# table: one-hour tape replayed, one core
# table: replayed with --frames
set -Eeuo pipefail
source "$(dirname "$0")/../scripts/lib.sh"
seconds=${1:-10}
# The short run measures each figure once, over a second, as soon as the
# window has drawn (the full run lets each window settle a second first,
# and alternates the recorder's runs three times).
settle=1 recorder_runs=3 seek_args=()
[ "$seconds" = --short ] && seconds=1 settle=0 recorder_runs=1 seek_args=(--short)
[[ "$seconds" =~ ^[1-9][0-9]*$ ]] || { echo "uso: $0 [SEGUNDOS | --short]" >&2; exit 2; }
build=$root/build
trap 'echo "bench: falhou (status $?) na linha $LINENO: $BASH_COMMAND" >&2' ERR

"$root/scripts/install-deps.sh" tools
mkdir -p "$build"
if ! build_targets "$build" -- flightsim bare_glut first_frame_probe tape_maker seek_bench >"$build/bench-build.log" 2>&1; then
  tail -30 "$build/bench-build.log" >&2
  echo "bench: a compilacao falhou; saida inteira em $build/bench-build.log" >&2
  exit 1
fi
XVFB_SCREEN=1400x1000x24 start_private_display

# The largest terrain and 20 aircraft; the current one flies north slowly.
mkdir -p "$work/scene"
cp "$root/examples/island/terreno.txt" "$work/scene/"
{
  printf -- '-400 500\n-400 500\n0 100\n0 100\nterreno.txt\n20\n'
  printf '50 -220 75 90 0 0 0.0078125\n'
  for k in $(seq 1 19); do
    printf '%d %d %d 90 0 %d 0\n' $((k * 5)) $((k * 7 - 60)) $((60 + k)) $((k * 17))
  done
} >"$work/scene/input.txt"

ticks=$(getconf CLK_TCK)
cpu_seconds() { awk -v t="$ticks" '{ print ($14 + $15) / t }' "/proc/$1/stat"; }
now() { date +%s.%N; }
# fail MESSAGE [ERROR_FILE]: stops the run, with what the program wrote on
# its standard error.
fail() {
  echo "bench: $1" >&2
  if [ -s "${2:-}" ]; then
    echo "bench: o programa disse:" >&2
    tail -20 "$2" >&2
  fi
  exit 1
}

# frames_so_far PID FILE: the probe writes the swap count on SIGUSR1.
frames_so_far() {
  kill -USR1 "$1"
  sleep 0.1
  local count
  count=$(cat "$2" 2>/dev/null || true)
  [[ "$count" =~ ^[0-9]+$ ]] || fail "sem contagem de quadros em $2"
  echo "$count"
}

# The flight: the pointer turns and dives the aircraft, b moves the camera.
fly() {
  local positions=("300 150" "200 260" "90 90" "330 240" "200 150")
  for ((k = 0; k < seconds; ++k)); do
    # shellcheck disable=SC2086
    xdotool mousemove --window "$wid" ${positions[$((k % 5))]}
    ((k % 3 == 2)) && xdotool key --window "$wid" b
    sleep 1
  done
}

# measure NAME PROGRAM SIZE FLIGHT [WRAPPER...]: sets steps_per_second,
# cpu_per_1000 and, for the first measurement of each program,
# paused_cpu, peak_kb and first_frame_ms.
measure() {
  local name=$1 program=$2 size=$3 flight=$4
  shift 4
  local title=bare environment=()
  if [ "$program" = flightsim ]; then
    title=$WINDOW_TITLE_PATTERN
    read -r -a environment <<<"${FLIGHTSIM_ENV:-}"
  fi
  xdotool mousemove 1300 950
  local start
  start=$(now)
  (cd "$work/scene" && exec env "${environment[@]}" FIRST_FRAME_FILE="$work/$name.first" \
     FRAME_COUNT_FILE="$work/$name.count" LD_PRELOAD="$build/libfirst_frame_probe.so" \
     "$@" "$build/$program" "${program_args[@]}" >/dev/null 2>"$work/$name.err") &
  local pid=$!
  wid=$(wait_for_window "$title") || fail "a janela de $name nao abriu" "$work/$name.err"
  [ "$size" = 400x300 ] || xdotool windowsize "$wid" "${size%x*}" "${size#*x}"
  [ "$name" = overlay ] && xdotool key --window "$wid" h
  local tenths=100
  until [ -s "$work/$name.first" ]; do
    sleep 0.05
    tenths=$((tenths - 1))
    [ "$tenths" -gt 0 ] || fail "$name nao registrou o primeiro quadro" "$work/$name.err"
  done
  sleep "$settle"
  first_frame_ms=$(awk -v a="$start" -v b="$(cat "$work/$name.first")" 'BEGIN { printf "%.0f", (b - a) * 1000 }')

  local frames0 frames1 cpu0 cpu1 t0 t1
  frames0=$(frames_so_far "$pid" "$work/$name.count"); cpu0=$(cpu_seconds "$pid"); t0=$(now)
  if [ "$flight" = flight ]; then fly; else sleep "$seconds"; fi
  frames1=$(frames_so_far "$pid" "$work/$name.count"); cpu1=$(cpu_seconds "$pid"); t1=$(now)
  local frames=$((frames1 - frames0))
  [ "$frames" -gt 0 ] || fail "$name nao desenhou quadros" "$work/$name.err"
  steps_per_second=$(awk -v s="$frames" -v a="$t0" -v b="$t1" 'BEGIN { printf "%.1f", s / (b - a) }')
  cpu_per_1000=$(awk -v s="$frames" -v a="$cpu0" -v b="$cpu1" 'BEGIN { printf "%.3f", (b - a) / s * 1000 }')

  if [ "$name" = base ]; then
    xdotool click --window "$wid" 3      # pause
    sleep 0.3
    local cpu2 t2 cpu3 t3
    cpu2=$(cpu_seconds "$pid"); t2=$(now)
    sleep "$seconds"
    cpu3=$(cpu_seconds "$pid"); t3=$(now)
    paused_cpu=$(awk -v a="$cpu2" -v b="$cpu3" -v c="$t2" -v d="$t3" 'BEGIN { printf "%.2f", (b - a) / (d - c) * 100 }')
    peak_kb=$(awk '/VmHWM/ { print $2 }' "/proc/$pid/status")
  fi
  # The window is gone before xdotool sends the key's release.
  xdotool key --window "$wid" q 2>/dev/null || true
  wait_for_exit "$pid" 10 || true
}

program_args=()
rows=("bench scene, 400 x 300|base|400x300|still|"
      "flight, 400 x 300|flight|400x300|flight|"
      "bench scene, 1024 x 768|large|1024x768|still|"
      "bench scene, one core (taskset -c 0)|onecore|400x300|still|taskset -c 0")
table=()
for row in "${rows[@]}"; do
  IFS='|' read -r label name size flight wrapper <<<"$row"
  # shellcheck disable=SC2086
  measure "$name" flightsim "$size" "$flight" $wrapper
  sim=("$steps_per_second" "$cpu_per_1000")
  [ "$name" = base ] && sim_extra=("$paused_cpu" "$peak_kb" "$first_frame_ms")
  # shellcheck disable=SC2086
  measure "$name" bare_glut "$size" "$flight" $wrapper
  [ "$name" = base ] && bare_extra=("$paused_cpu" "$peak_kb" "$first_frame_ms")
  table+=("$(printf '%-38s %10s %10s %8s %10s %10s %6s' "$label" "${sim[0]}" "$steps_per_second" \
    "$(awk -v a="${sim[0]}" -v b="$steps_per_second" 'BEGIN { printf "%.1f%%", a / b * 100 }')" \
    "${sim[1]}" "$cpu_per_1000" "$(awk -v a="${sim[1]}" -v b="$cpu_per_1000" 'BEGIN { printf "%.2f", a / b }')")")
done
measure overlay flightsim 400x300 still
overlay=("$steps_per_second" "$cpu_per_1000")

printf '%-38s %10s %10s %8s %10s %10s %6s\n' "" "steps/s" "bare" "ratio" "CPU s/1000" "bare" "ratio"
printf '%s\n' "${table[@]}"
printf '%-38s %10s %10s %8s %10s\n' "overlay on, bench scene, 400 x 300" "${overlay[0]}" "" "" "${overlay[1]}"
echo
printf '%-38s %10s %10s\n' "" "flightsim" "bare GLUT"
printf '%-38s %10s %10s\n' "CPU while paused (%)" "${sim_extra[0]}" "${bare_extra[0]}"
printf '%-38s %10s %10s\n' "peak resident memory (KiB)" "${sim_extra[1]}" "${bare_extra[1]}"
printf '%-38s %10s %10s\n' "start to first frame (ms)" "${sim_extra[2]}" "${bare_extra[2]}"
echo
echo "machine: $(nproc) CPUs, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"
echo "renderer: $(glxinfo -B 2>/dev/null | awk -F': ' '/OpenGL renderer/ { print $2 }')"
echo "flightsim environment: ${FLIGHTSIM_ENV:-none}; LP_NUM_THREADS: ${LP_NUM_THREADS:-unset}"

# The flight recorder. The same flight recorded and not, alternating, so
# that a drift of the machine touches both alike.
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
spread() { sort -n | awk 'NR == 1 { low = $1 } { high = $1 } END { print low " to " high }'; }
plain_cpu=() recorded_cpu=() plain_rate=() recorded_rate=()
for ((run = 0; run < recorder_runs; ++run)); do
  program_args=()
  measure flight flightsim 400x300 flight
  plain_cpu+=("$cpu_per_1000") plain_rate+=("$steps_per_second")
  program_args=(--record "$work/flight.fita" --force)
  measure flight flightsim 400x300 flight
  recorded_cpu+=("$cpu_per_1000") recorded_rate+=("$steps_per_second")
done
flight_tape_bytes=$(stat -c %s "$work/flight.fita")
program_args=(--record "$work/still.fita")
measure still flightsim 400x300 still
still_tape_bytes=$(stat -c %s "$work/still.fita")
program_args=()
measure flight bare_glut 400x300 flight
bare_rate=$steps_per_second

# One hour of the bench scene, the pointer moved every second, written by
# the program's recorder without a window, replayed on one core without one.
"$build/tape_maker" "$work/hour.fita" 3600 "$work/scene" >/dev/null 2>"$work/hour.err" ||
  fail "a fita de uma hora nao foi escrita" "$work/hour.err"
replay_start=$(now)
(cd "$work/scene" && taskset -c 0 "$build/flightsim" --replay "$work/hour.fita" --no-window >/dev/null 2>"$work/hour.err") ||
  fail "a fita de uma hora nao foi reproduzida" "$work/hour.err"
"$build/seek_bench" "${seek_args[@]}" "$work/scene" >"$work/seek.txt"
replay_seconds=$(awk -v a="$replay_start" -v b="$(now)" 'BEGIN { printf "%.3f", b - a }')

# replay_in_window ARGS...: plays the recorded flight in the window to its
# end; sets replay_wall (start to the end of the tape, s) and replay_cpu (s).
replay_in_window() {
  (cd "$work/scene" && exec "$build/flightsim" --replay "$work/flight.fita" "$@" >/dev/null 2>"$work/replay.err") &
  local pid=$! start
  start=$(now)
  local tenths=600
  until grep -q acabou "$work/replay.err" 2>/dev/null; do
    sleep 0.05
    tenths=$((tenths - 1))
    [ "$tenths" -gt 0 ] || fail "a reproducao na janela nao acabou" "$work/replay.err"
  done
  replay_wall=$(awk -v a="$start" -v b="$(now)" 'BEGIN { printf "%.2f", b - a }')
  replay_cpu=$(cpu_seconds "$pid")
  local window
  window=$(wait_for_window) || fail "a janela da reproducao nao abriu" "$work/replay.err"
  xdotool key --window "$window" q 2>/dev/null || true
  wait_for_exit "$pid" 10 || true
}
taped_ticks=$(awk '$1 == "tique" || $1 == "tique-quadro" { n += $2 } END { print n }' "$work/flight.fita")
taped_frames=$(awk '$1 == "quadro" || $1 == "tique-quadro" { n += $2 } END { print n }' "$work/flight.fita")
replay_in_window
plain_wall=$replay_wall plain_replay_cpu=$replay_cpu
rm -rf "$work/frames"
replay_in_window --frames "$work/frames"
frames_wall=$replay_wall frames_cpu=$replay_cpu
frames_written=$(find "$work/frames" -name '*.png' | wc -l)
frames_kib=$(du -sk "$work/frames" | cut -f1)
replay_in_window --speed 8
fast_wall=$replay_wall

echo
echo "flight recorder (the flight, 400 x 300, $recorder_runs alternating runs each)"
printf '%-38s %10s %16s %12s\n' "" "steps/s" "CPU s/1000" "spread"
printf '%-38s %10s %16s %12s\n' "flight, not recorded" "$(printf '%s\n' "${plain_rate[@]}" | median)" \
  "$(printf '%s\n' "${plain_cpu[@]}" | median)" "$(printf '%s\n' "${plain_cpu[@]}" | spread)"
printf '%-38s %10s %16s %12s\n' "flight, recorded (--record)" "$(printf '%s\n' "${recorded_rate[@]}" | median)" \
  "$(printf '%s\n' "${recorded_cpu[@]}" | median)" "$(printf '%s\n' "${recorded_cpu[@]}" | spread)"
printf '%-38s %10s\n' "flight, bare GLUT" "$bare_rate"
awk -v f="$flight_tape_bytes" -v s="$still_tape_bytes" -v t="$seconds" 'BEGIN {
  printf "%-38s %10.0f\n", "tape per hour, steered flight (KiB)", f / (t + 1) * 3600 / 1024
  printf "%-38s %10.0f\n", "tape per hour, unsteered (KiB)", s / (t + 1) * 3600 / 1024 }'
awk -v t="$replay_seconds" -v b="$(stat -c %s "$work/hour.fita")" 'BEGIN {
  printf "%-38s %10.3f s, %.0f frames/s, %.0f x real time (tape %.0f KiB)\n", "one-hour tape replayed, one core", t,
    361061 / t, 3600 / t, b / 1024 }'
echo
echo "moves in a tape (seek_bench${seek_args:+ ${seek_args[*]}})"
cat "$work/seek.txt"
awk -v ticks="$taped_ticks" -v frames="$taped_frames" -v w="$plain_wall" -v c="$plain_replay_cpu" \
    -v fw="$frames_wall" -v fc="$frames_cpu" -v n="$frames_written" -v k="$frames_kib" -v f8="$fast_wall" 'BEGIN {
  printf "%-38s %10.2f s\n", "flight as recorded (taped ticks x 10 ms)", ticks / 100
  printf "%-38s %10.2f s, %.3f of the recorded pace, CPU %.3f s per 1000 frames\n",
    "replayed in the window", w, ticks / 100 / w, c / frames * 1000
  printf "%-38s %10.2f s, %.3f of the recorded pace\n", "replayed at --speed 8", f8, ticks / 100 / f8
  printf "%-38s %10.2f s, %d pictures, %.2f ms CPU more per frame, %.1f KiB each\n",
    "replayed with --frames", fw, n, (fc - c) / n * 1000, k / n }'
