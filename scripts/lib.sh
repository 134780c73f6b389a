# Shared by the project's scripts; sourced, never run. Sets `root` to the
# repository's folder.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# The program's window title, written once in a file of its own that the
# build hands on to the program.
WINDOW_TITLE=$(head -n 1 "$root/src/main/window_title.txt")
# ... as a pattern for `xdotool search --name`.
WINDOW_TITLE_PATTERN="^${WINDOW_TITLE//\*/\\*}\$"

# build_targets BUILD_DIR [CMAKE_OPTION...] -- TARGET...: configures and builds,
# with the build's output on standard error.
build_targets() {
  local build=$1 options=()
  shift
  while [ $# -gt 0 ] && [ "$1" != -- ]; do options+=("$1"); shift; done
  shift
  cmake -S "$root" -B "$build" "${options[@]}" >&2 || return
  cmake --build "$build" -j "$(nproc)" --target "$@" >&2
}

# bench_page_builds BUILD_DIR TARGET...: what a benchmark of the page needs,
# the desktop TARGETs, the page and the tests' node modules, each build's
# output kept in BUILD_DIR/bench-build.log and bench-web-build.log and its
# end shown when it fails (status 1). Sets `page` to the page's folder.
bench_page_builds() {
  local build=$1
  shift
  mkdir -p "$build"
  if ! build_targets "$build" -- "$@" >"$build/bench-build.log" 2>&1; then
    tail -30 "$build/bench-build.log" >&2
    echo "bench: a compilacao falhou; saida inteira em $build/bench-build.log" >&2
    return 1
  fi
  page=$("$root/scripts/build-web.sh" 2>"$build/bench-web-build.log" | tail -1) || {
    tail -30 "$build/bench-web-build.log" >&2
    echo "bench: a compilacao da pagina falhou; saida inteira em $build/bench-web-build.log" >&2
    return 1
  }
  (cd "$root/tests/web" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --silent)
}

# add_exit_trap COMMAND: runs COMMAND when the script ends, after whatever the
# script had already set to run then (which still sees the exit status in $?).
add_exit_trap() {
  local previous
  previous=$(trap -p EXIT)
  if [ -n "$previous" ]; then
    local words
    eval "words=($previous)"
    trap "${words[2]}"$'\n'"$1" EXIT
  else
    trap "$1" EXIT
  fi
}

# display_number STATE_DIR: the display of the server xvfb-start.sh started.
display_number() { tr -d '[:space:]' <"$1/display"; }

# start_private_display: starts an X server of its own for this script,
# exports DISPLAY and stops the server and removes `work` when the script
# ends, even where its exit trap does not run (a kill). `work` is a fresh
# temporary folder the script may use too.
start_private_display() {
  work=$(mktemp -d)
  add_exit_trap '"$root/scripts/xvfb-stop.sh" "$work/x"; rm -rf "$work"'
  "$root/scripts/xvfb-start.sh" "$work/x" "$work"
  DISPLAY=:$(display_number "$work/x")
  export DISPLAY
}

# wait_for_window [TITLE_PATTERN]: the id of the window once it is mapped
# (the program's by default); fails after 15 seconds.
wait_for_window() {
  local window
  window=$(timeout 15 xdotool search --sync --onlyvisible --name "${1:-$WINDOW_TITLE_PATTERN}" | head -1) || true
  [ -n "$window" ] || { echo "a janela do programa nao abriu" >&2; return 1; }
  echo "$window"
}

# wait_for_exit PID SECONDS: the exit status of the child PID once it ends;
# after SECONDS it is killed, a message says so and the status is 124.
wait_for_exit() {
  local pid=$1 tenths=$(($2 * 10))
  while kill -0 "$pid" 2>/dev/null && [ "$tenths" -gt 0 ]; do
    sleep 0.1
    tenths=$((tenths - 1))
  done
  if kill -0 "$pid" 2>/dev/null; then
    kill -9 "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    echo "o processo $pid nao terminou em $2 s" >&2
    return 124
  fi
  wait "$pid"
}
