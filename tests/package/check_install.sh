#!/usr/bin/env bash
# Installs the build into a fresh prefix and checks what a user gets there:
# the programs, the manual pages (without warnings), the examples, the usage
# naming where they are, a flight of the installed example, and a Debian
# package with the same files and its library dependencies.
#   check_install.sh BUILD_DIR     (on the X server of the test run)
set -uo pipefail
source "$(dirname "$0")/../../scripts/lib.sh"
build=$(realpath "$1")
work=$(mktemp -d)
add_exit_trap 'rm -rf "$work"'
prefix=$work/prefix
failures=0
fail() { echo "FALHOU: $*"; failures=$((failures + 1)); }

cmake --install "$build" --prefix "$prefix" >/dev/null || fail "cmake --install"

installed=(bin/flightsim bin/pgm2terrain share/man/man6/flightsim.6 share/man/man1/pgm2terrain.1
           share/flightsim/examples/island/input.txt share/flightsim/examples/island/terreno.txt
           share/flightsim/examples/valley/input.txt share/flightsim/examples/valley/terreno.txt)
for file in "${installed[@]}"; do
  [ -e "$prefix/$file" ] || fail "instalado sem $file"
done

"$prefix/bin/flightsim" --help | grep -qF "Exemplos: $prefix/share/flightsim/examples" ||
  fail "--help nao diz onde estao os exemplos"

for page in share/man/man6/flightsim.6 share/man/man1/pgm2terrain.1; do
  warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' man --warnings -l "$prefix/$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "$page: $warnings"
done

# The installed program flies the installed example from anywhere.
(cd "$work" && exec "$prefix/bin/flightsim" "$prefix/share/flightsim/examples/island" \
   >"$work/out" 2>"$work/err") &
pid=$!
window=$(wait_for_window)
if [ -n "$window" ]; then
  xdotool key --window "$window" q 2>/dev/null
  wait_for_exit "$pid" 10
  status=$?
  [ "$status" -eq 0 ] || fail "o programa instalado saiu com $status"
  grep -q "^Quantidade de naves = 5 $" "$work/out" || fail "o eco do exemplo instalado: $(head -3 "$work/out")"
  [ ! -s "$work/err" ] || fail "o programa instalado avisou: $(cat "$work/err")"
else
  kill "$pid" 2>/dev/null
  wait_for_exit "$pid" 10
  fail "a janela do programa instalado nao abriu"
fi

(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/package" >/dev/null 2>&1) ||
  fail "cpack -G DEB"
package=$(ls "$work"/package/*.deb 2>/dev/null | head -1)
if [ -n "$package" ]; then
  contents=$(dpkg-deb -c "$package" | awk '{ print $6 }')
  for file in "${installed[@]}"; do
    grep -qx "./usr/$file" <<<"$contents" || fail "o pacote nao tem /usr/$file"
  done
  depends=$(dpkg-deb -f "$package" Depends)
  for library in libglut libglu libc6 'libopengl0\|libgl1'; do
    grep -q "$library" <<<"$depends" || fail "o pacote nao depende de $library: $depends"
  done
else
  fail "nenhum pacote .deb foi gerado"
fi

[ "$failures" -eq 0 ]
