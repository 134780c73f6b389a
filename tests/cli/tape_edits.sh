#!/bin/bash
# flightsim --replay --verify on the example tape with one event changed: in
# the first stretch, in the middle, and after its last checkpoint (only the
# end line's digests can tell). Each must say where it first differs: the
# checkpoints around the changed line, read here from the tape's own text,
# and that the aircraft differ; status 1. So must --no-window, which plays
# the whole tape, in its warning. No X server.
set -u
. "$(dirname "$0")/../support/expect.sh"
program=$1
example=$2   # the island example's folder, with its voo.fita
tape=$example/voo.fita
unset DISPLAY

# around LINE: "difere nos quadros A a B (linhas C a D da fita)", from the
# checkpoints (and the end line) just before and just after LINE.
around() {
  awk -v at="$1" '
    $1 == "conferencia" || $1 == "fim" {
      if (NR < at) { frames = $2; line = NR }
      else if (!after) { after = NR; last = $2 }
    }
    END { printf "difere nos quadros %d a %d (linhas %d a %d da fita)", frames, last, line ? line : 5, after }
  ' "$tape"
}

run() { "$program" --replay "$work/t.fita" --verify "$example" >"$work/out" 2>"$work/err"; }

run_original() { "$program" --replay "$tape" --verify "$example" >"$work/out" 2>"$work/err"; }
run_original
expect "a fita sem mudanca" 0 $? all '[ "$(cat "$work/out")" = reproduz ]' 'empty "$work/err"'

last_checkpoint=$(grep -n '^conferencia ' "$tape" | tail -1 | cut -d: -f1)
first_key=$(awk '$1 == "tecla" && $2 != 97 && $2 != 113 { print NR; exit }' "$tape")
last_key=$(awk -v from="$last_checkpoint" 'NR > from && $1 == "tecla" && $2 != 97 && $2 != 113 { print NR; exit }' "$tape")
middle_key=$(awk -v from="$first_key" -v to="$last_checkpoint" \
  'NR > from + 20 && NR < to && $1 == "tecla" && $2 != 97 && $2 != 113 { print NR; exit }' "$tape")
for line in "$first_key" "$middle_key" "$last_key"; do
  [ -n "$line" ] || { echo "FALHOU: a fita de exemplo nao tem as teclas que o teste muda"; exit 1; }
  # The key becomes an a: 5 m per step faster from there on.
  sed "${line}s/^tecla .*/tecla 97/" "$tape" >"$work/t.fita"
  wanted="$(around "$line"): as naves"
  run
  expect "tecla da linha $line trocada por a" 1 $? all '[ "$(cat "$work/out")" = "$wanted" ]' 'empty "$work/err"'
  "$program" --replay "$work/t.fita" --no-window "$example" >"$work/out" 2>"$work/err"
  expect "tecla da linha $line trocada por a, sem janela" 1 $? all \
    '[ "$(cat "$work/err")" = "aviso: a reproducao difere da gravacao ${wanted#difere }" ]'
done

[ "$failures" -eq 0 ]
