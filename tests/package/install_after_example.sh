#!/bin/sh
# What scripts/run-example.sh builds (its targets, read from it, in a build
# folder of their own) is all that `cmake --install` needs, and each
# installed program's --help names its installed manual page.
#   install_after_example.sh SOURCE_DIR
set -u
. "$(dirname "$0")/../support/expect.sh"
source=$1
build=$work/build
prefix=$work/prefix

targets=$(sed -n 's/^build_targets "$root\/build" -- //p' "$source/scripts/run-example.sh")
[ -n "$targets" ] || { echo "FALHOU: os alvos de scripts/run-example.sh nao foram achados"; exit 1; }
cmake -S "$source" -B "$build" -DFLIGHTSIM_TESTS=OFF -DFLIGHTSIM_SANITIZE=OFF -DFLIGHTSIM_ODR_CHECK=OFF \
  >"$work/out" 2>"$work/err" &&
  cmake --build "$build" -j "$(nproc)" --target $targets >"$work/out" 2>"$work/err"
expect "o build do exemplo" 0 $? true
cmake --install "$build" --prefix "$prefix" >"$work/out" 2>"$work/err"
expect "cmake --install depois do build do exemplo" 0 $? all '[ -s "$prefix/share/man/man1/pgm2terrain.1.gz" ]' \
  '[ -s "$prefix/share/man/man6/flightsim.6.gz" ]' '[ -x "$prefix/games/flightsim" ]'
for page in pgm2terrain.1 flightsim.6; do
  program=${page%.*}
  "$prefix/games/$program" --help >"$work/out" 2>"$work/err"
  expect "$program --help instalado" 0 $? all \
    'contains "$work/out" "^Manual: man -l $prefix/share/man/man${page#*.}/$page.gz$"' 'empty "$work/err"'
done

[ "$failures" -eq 0 ]
