#!/bin/sh
# The converter as a user runs it: its defaults on a small image against the
# terrain file written out by hand beside it, its help, wrong use, heights
# that do not fit and an output that cannot be created.
set -u
converter=$1
fixtures=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# expect WHAT EXPECTED_STATUS ACTUAL_STATUS [CONDITION...]
expect() {
  what=$1 expected=$2 actual=$3
  shift 3
  if [ "$actual" != "$expected" ] || ! "$@"; then
    echo "FALHOU: $what (status $actual, esperado $expected)"
    sed 's/^/  saida: /' "$work/out" "$work/err"
    failures=$((failures + 1))
  fi
}
run() { "$converter" "$@" >"$work/out" 2>"$work/err"; }
starts_with() { head -1 "$1" | grep -q "^$2"; }
contains() { grep -q -- "$2" "$1"; }
empty() { [ ! -s "$1" ]; }
missing() { [ ! -e "$1" ]; }
all() { for check in "$@"; do eval "$check" || return 1; done; }

run "$fixtures/small.pgm" "$work/terreno.txt"
expect "padroes" 0 $? cmp -s "$fixtures/small_expected.txt" "$work/terreno.txt"

run --help
expect "--help" 0 $? all 'starts_with "$work/out" "uso: pgm2terrain"' 'contains "$work/out" "padrao 60"' \
  'contains "$work/out" "padrao -10"' 'empty "$work/err"'

run "$fixtures/small.pgm"
expect "sem saida" 2 $? all 'starts_with "$work/err" "uso: pgm2terrain"' 'empty "$work/out"'

run "$fixtures/small.pgm" "$work/grande.txt" 1e40
expect "escala 1e40" 2 $? all 'contains "$work/err" "fora do que o terreno guarda"' 'missing "$work/grande.txt"'

run "$fixtures/small.pgm" "$work/baixo.txt" 10 -2147483649
expect "deslocamento abaixo de int" 2 $? all 'contains "$work/err" "fora do que"' 'missing "$work/baixo.txt"'

run "$fixtures/small.pgm" "$work/nao/existe/t.txt"
expect "pasta de saida inexistente" 1 $? contains "$work/err" "$work/nao/existe/t.txt: nao foi possivel criar o arquivo: a pasta nao existe"

[ "$failures" -eq 0 ]
