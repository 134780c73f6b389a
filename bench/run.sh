#!/usr/bin/env bash
# Measures the simulator beside a bare GLUT program with the same window and
# 10 ms timer, each on its own X server started here, and prints a table.
#   bench/run.sh [SECONDS]   (default 10 seconds per measurement)
set -euo pipefail
source "$(dirname "$0")/../scripts/lib.sh"
seconds=${1:-10}
build=$root/build

"$root/scripts/install-deps.sh" tools
build_targets "$build" -- flightsim bare_glut first_frame_probe >/dev/null 2>&1
start_private_display

# The largest terrain and 20 aircraft; the current one flies north at 1/128 m
# a step, exactly representable, so the step report counts the steps.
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
click() { xdotool click --window "$wid" "$1"; sleep 0.3; }
last_number() { grep -o "$1" "$2" | tail -1 | grep -oE -- '-?[0-9.]+$' || true; }

# require WHAT VALUE: stops the benchmark when a figure could not be taken.
require() {
  [[ "$2" =~ ^-?[0-9]+([.][0-9]+)?$ ]] || { echo "bench: sem valor para $1 ('$2')" >&2; exit 1; }
}

# measure NAME TITLE COMMAND: fills the globals below.
measure() {
  local name=$1 title=$2 out=$work/$1.out
  shift 2
  local start
  start=$(now)
  (cd "$work/scene" && FIRST_FRAME_FILE="$work/$name.first" LD_PRELOAD="$build/libfirst_frame_probe.so" \
     exec "$@" >"$out" 2>/dev/null) &
  pid=$!
  wid=$(timeout 15 xdotool search --sync --name "$title" | head -1) || true
  [ -n "$wid" ] || { echo "bench: a janela de $name nao abriu" >&2; exit 1; }
  sleep 1
  [ -s "$work/$name.first" ] || { echo "bench: $name nao registrou o primeiro quadro" >&2; exit 1; }
  first_frame_ms=$(awk -v a="$start" -v b="$(cat "$work/$name.first")" 'BEGIN { printf "%.0f", (b - a) * 1000 }')

  [ "$name" = flightsim_overlay ] && xdotool key --window "$wid" h
  click 3                                   # pause
  [[ "$name" == flightsim* ]] && click 1     # single step: a report of the count so far
  local before
  before=$(steps_so_far "$name" "$out")
  require "passos antes de $name" "$before"
  local cpu0 t0 cpu1 t1
  cpu0=$(cpu_seconds "$pid"); t0=$(now)
  xdotool click --window "$wid" 3            # resume
  sleep "$seconds"
  xdotool click --window "$wid" 3            # pause
  cpu1=$(cpu_seconds "$pid"); t1=$(now)
  sleep 0.3
  [[ "$name" == flightsim* ]] && click 1
  local after
  after=$(steps_so_far "$name" "$out")
  require "passos depois de $name" "$after"
  steps=$(awk -v a="$before" -v b="$after" 'BEGIN { print b - a }')
  steps_per_second=$(awk -v s="$steps" -v a="$t0" -v b="$t1" 'BEGIN { printf "%.1f", s / (b - a) }')
  cpu_per_1000=$(awk -v s="$steps" -v a="$cpu0" -v b="$cpu1" 'BEGIN { printf "%.3f", (b - a) / s * 1000 }')

  local cpu2 t2 cpu3 t3
  cpu2=$(cpu_seconds "$pid"); t2=$(now)
  sleep "$seconds"
  cpu3=$(cpu_seconds "$pid"); t3=$(now)
  paused_cpu=$(awk -v a="$cpu2" -v b="$cpu3" -v c="$t2" -v d="$t3" 'BEGIN { printf "%.2f", (b - a) / (d - c) * 100 }')
  peak_kb=$(awk '/VmHWM/ { print $2 }' "/proc/$pid/status")

  # The window is gone before xdotool sends the key's release.
  xdotool key --window "$wid" q 2>/dev/null || true
  wait "$pid" || true
}

# Steps taken so far: the bare program prints its frame count; the simulator's
# report shows the current aircraft's y, 1/128 m further per step.
steps_so_far() {
  if [[ "$1" == flightsim* ]]; then
    grep '^Posicao:' "$2" | tail -1 | awk -F'[(,)]' '{ printf "%.0f", ($3 + 220) * 128 }'
  else
    last_number 'frames [0-9]*' "$2"
  fi
}

measure bare_glut bare "$build/bare_glut"
bare=("$steps_per_second" "$cpu_per_1000" "$paused_cpu" "$peak_kb" "$first_frame_ms")
measure flightsim "$WINDOW_TITLE_PATTERN" "$build/flightsim"
sim=("$steps_per_second" "$cpu_per_1000" "$paused_cpu" "$peak_kb" "$first_frame_ms")
measure flightsim_overlay "$WINDOW_TITLE_PATTERN" "$build/flightsim"
overlay=("$steps_per_second" "$cpu_per_1000" "$paused_cpu" "$peak_kb" "$first_frame_ms")

printf '%-36s %12s %12s %12s\n' "" "flightsim" "with overlay" "bare GLUT"
labels=("steps per second while running" "CPU seconds per 1000 steps" "CPU while paused (%)" \
        "peak resident memory (KiB)" "start to first frame (ms)")
for k in 0 1 2 3 4; do
  printf '%-36s %12s %12s %12s\n' "${labels[$k]}" "${sim[$k]}" "${overlay[$k]}" "${bare[$k]}"
done
echo
echo "machine: $(nproc) CPUs, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"
echo "renderer: $(glxinfo -B 2>/dev/null | awk -F': ' '/OpenGL renderer/ { print $2 }')"
