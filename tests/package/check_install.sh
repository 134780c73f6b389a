#!/usr/bin/env bash
# Installs the build into a fresh prefix and checks what a user gets there:
# the programs, the manual pages (without warnings), the examples, the usage
# naming where they are, the desktop entry and a flight of the installed
# example by its command, the icons, the software centres' metadata; and a
# Debian package with the same files and its library dependencies that
# Debian's checker accepts without an error or a warning.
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

icon_sizes=(16 32 48 64 128 256)
installed=(games/flightsim games/pgm2terrain share/man/man6/flightsim.6.gz share/man/man1/pgm2terrain.1.gz
           share/games/flightsim/examples/island/input.txt share/games/flightsim/examples/island/terreno.txt
           share/games/flightsim/examples/island/voo.fita
           share/games/flightsim/examples/valley/input.txt share/games/flightsim/examples/valley/terreno.txt
           share/doc/flightsim/changelog.gz share/doc/flightsim/copyright
           share/applications/flightsim.desktop share/metainfo/org.example.flightsim.metainfo.xml)
for size in "${icon_sizes[@]}"; do installed+=("share/icons/hicolor/${size}x$size/apps/flightsim.png"); done
for file in "${installed[@]}"; do
  [ -e "$prefix/$file" ] || fail "instalado sem $file"
done

usage=$("$prefix/games/flightsim" --help)
grep -qxF "Exemplos: $prefix/share/games/flightsim/examples (island, valley)" <<<"$usage" ||
  fail "--help nao diz onde estao os exemplos"
[ "$(tail -1 <<<"$usage")" = "Manual: man -l $prefix/share/man/man6/flightsim.6.gz" ] ||
  fail "--help nao aponta o manual instalado: $(tail -1 <<<"$usage")"

for page in share/man/man6/flightsim.6.gz share/man/man1/pgm2terrain.1.gz; do
  warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' man --warnings -l "$prefix/$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "$page: $warnings"
done

# Each icon is as large as the folder it is in says (a PNG's width and height
# are the big-endian words at bytes 16 and 20).
for size in "${icon_sizes[@]}"; do
  read -r width height < <(od -An -tu4 --endian=big -j16 -N8 "$prefix/share/icons/hicolor/${size}x$size/apps/flightsim.png")
  [ "$width $height" = "$size $size" ] || fail "o icone de ${size}x$size tem ${width}x$height"
done

desktop=$prefix/share/applications/flightsim.desktop
report=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $report"
[ -z "$report" ] || fail "desktop-file-validate: $report"
report=$(appstreamcli validate --no-net "$prefix/share/metainfo/org.example.flightsim.metainfo.xml" 2>&1) ||
  fail "appstreamcli validate: $report"
grep -qx "Terminal=true" "$desktop" || fail "a entrada do menu nao abre um terminal"

# What the installed files name is installed: the menu entry's icon in every
# size of the icon theme, the metadata's desktop entry, icon and program,
# and each manual page's "see also".
icon=$(sed -n 's/^Icon=//p' "$desktop")
for size in "${icon_sizes[@]}"; do
  [ -f "$prefix/share/icons/hicolor/${size}x$size/apps/$icon.png" ] ||
    fail "a entrada do menu pede o icone \"$icon\", que nao esta em hicolor/${size}x$size"
done
metainfo=$prefix/share/metainfo/org.example.flightsim.metainfo.xml
launchable=$(sed -n 's:.*<launchable type="desktop-id">\(.*\)</launchable>.*:\1:p' "$metainfo")
[ -f "$prefix/share/applications/$launchable" ] || fail "os metadados lancam \"$launchable\", que nao esta instalado"
stock=$(sed -n 's:.*<icon type="stock">\(.*\)</icon>.*:\1:p' "$metainfo")
[ "$stock" = "$icon" ] || fail "os metadados nomeiam o icone \"$stock\", a entrada do menu \"$icon\""
binary=$(sed -n 's:.*<binary>\(.*\)</binary>.*:\1:p' "$metainfo")
[ -x "$prefix/games/$binary" ] || fail "os metadados oferecem o programa \"$binary\", que nao esta em games"
for page in share/man/man6/flightsim.6.gz share/man/man1/pgm2terrain.1.gz; do
  while read -r name section; do
    [ -f "$prefix/share/man/man$section/$name.$section.gz" ] || fail "$page remete a $name($section), que nao esta instalado"
  done < <(zcat "$prefix/$page" | sed -n '/^\.SH "SEE ALSO"/,/^\.SH/s/^\.BR \([a-z0-9]*\) (\([0-9]\)).*/\1 \2/p')
done
command=$(sed -n 's/^Exec=//p' "$desktop")
[ "$command" = "$prefix/games/flightsim $prefix/share/games/flightsim/examples/island" ] ||
  fail "a entrada do menu roda \"$command\""

# The installed program flies the installed example from anywhere, started
# as the desktop entry starts it.
(cd "$work" && exec $command >"$work/out" 2>"$work/err") &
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
  tags=$(lintian --fail-on error,warning "$package" 2>/dev/null) ||
    fail "lintian: $(grep -E '^[EW]: ' <<<"$tags" | tr '\n' ';')"
  maintainer=$(sed -n 's/^FLIGHTSIM_MAINTAINER:STRING=//p' "$build/CMakeCache.txt")
  [ "$(dpkg-deb -f "$package" Maintainer)" = "$maintainer" ] ||
    fail "o mantenedor do pacote nao e \"$maintainer\": $(dpkg-deb -f "$package" Maintainer)"
  dpkg-deb --fsys-tarfile "$package" | tar -xO ./usr/share/doc/flightsim/changelog.gz | gunzip |
    grep -qF -- " -- $maintainer  " || fail "o changelog do pacote nao nomeia \"$maintainer\""
  dpkg-deb --fsys-tarfile "$package" | tar -xO ./usr/share/applications/flightsim.desktop |
    grep -qx "Exec=/usr/games/flightsim /usr/share/games/flightsim/examples/island" ||
    fail "a entrada do menu do pacote nao roda o exemplo instalado em /usr"
else
  fail "nenhum pacote .deb foi gerado"
fi

[ "$failures" -eq 0 ]
