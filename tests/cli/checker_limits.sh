#!/bin/bash
# flightsim --check at each of its limits and one past it, with no X server:
# the status (1 when the program would use a value other than the file says,
# 0 for notes only), the summary, and the line of the finding, its place
# (file:line:column), the value's name and what was read (a whole number
# beyond a 64-bit long saturates at 2^63 - 1 or -2^63, then the program uses
# its low 32 bits). Then a start
# without a display, which says the first three findings as aviso: lines and
# how many more.
set -u
. "$(dirname "$0")/../support/expect.sh"
program=$1
unset DISPLAY

# scenario NAVES_ANNOUNCED NAVES_GIVEN [Z] [XTEMAX] [YTEMAX] [NAME]: input.txt
# over a 2 x 2 terrain (or the extent given), the aircraft at height Z.
scenario() {
  local announced=$1 given=$2 z=${3:-3} xmax=${4:-2} ymax=${5:-2} name=${6:-t.txt}
  printf -- '-10 10\n-10 10\n0 %s\n0 %s\n%s\n%s\n' "$xmax" "$ymax" "$name" "$announced" >input.txt
  for _ in $(seq "$given"); do echo "1 2 $z 90 0 0 1" >>input.txt; done
}
# heights COLUMNS ROWS [VALUE]: a terrain file of COLUMNS lines of ROWS heights.
heights() {
  local row
  row=$(for _ in $(seq "$2"); do printf '%s ' "${3:-5}"; done)
  for _ in $(seq "$1"); do echo "$row"; done >"${4:-t.txt}"
}
name31=nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn
name32=${name31}n

# What | set-up | status | summary | the finding's first words ("" for none)
while IFS='|' read -r what setup status summary finding; do
  rm -rf "$work/c" && mkdir "$work/c" && (cd "$work/c" && eval "$setup")
  "$program" --check "$work/c" >"$work/out" 2>"$work/err"
  got=$?
  # shellcheck disable=SC2016 # expanded by expect's eval
  expect "$what" "$status" "$got" all '[ "$(tail -1 "$work/out")" = "$summary" ]' 'empty "$work/err"' \
    '[ -z "$finding" ] && [ "$(wc -l <"$work/out")" -eq 1 ] || grep -qF -- "$finding" "$work/out"'
done <<'EOF'
20 naves|scenario 20 20; heights 2 2|0|resumo: 0 erros, 0 notas|
21 naves|scenario 21 21; heights 2 2|1|resumo: 1 erro, 0 notas|input.txt:6:1: quantidade de naves: 21 naves anunciadas, mas cabem no maximo 20
20 anunciadas, 19 no arquivo|scenario 20 19; heights 2 2|1|resumo: 1 erro, 0 notas|input.txt:6:1: quantidade de naves: anuncia mais naves do que o arquivo traz
nenhuma nave|scenario 0 0; heights 2 2|0|resumo: 0 erros, 1 nota|input.txt:6:1: quantidade de naves: 0;
-1 naves|scenario -1 0; heights 2 2|1|resumo: 1 erro, 0 notas|input.txt:6:1: quantidade de naves: -1 naves anunciadas
nome de 31 caracteres|scenario 1 1 3 2 2 $name31; heights 2 2 5 $name31|0|resumo: 0 erros, 0 notas|
nome de 32 caracteres|scenario 1 1 3 2 2 $name32; heights 2 2 5 $name31|1|resumo: 1 erro, 0 notas|input.txt:5:1: nome do arquivo do terreno: nome com mais de 31 caracteres (32)
terreno de 100 x 100|scenario 1 1 3 100 100; heights 100 100|0|resumo: 0 erros, 0 notas|
terreno de 101 x 100|scenario 1 1 3 101 100; heights 101 100|1|resumo: 1 erro, 0 notas|input.txt:3:1: Xtemin a Ytemax: terreno de 101 x 100 amostras excede a grade de 100 x 100
terreno de 100 x 101|scenario 1 1 3 100 101; heights 100 101|1|resumo: 1 erro, 0 notas|input.txt:3:1: Xtemin a Ytemax: terreno de 100 x 101 amostras excede a grade de 100 x 100
o maior float|scenario 1 1 3.4028235e38; heights 2 2|0|resumo: 0 erros, 0 notas|
alem do maior float|scenario 1 1 3.4028236e38; heights 2 2|1|resumo: 1 erro, 0 notas|input.txt:7:5: nave 1, posicao z: 3.4028236e38 nao cabe num float
alem do menor float|scenario 1 1 -3.4028236e38; heights 2 2|1|resumo: 1 erro, 0 notas|input.txt:7:5: nave 1, posicao z: -3.4028236e38 nao cabe num float
o maior inteiro|scenario 1 1; heights 2 2 2147483647|0|resumo: 0 erros, 0 notas|
alem do maior inteiro|scenario 1 1; heights 2 2 2147483648|1|resumo: 1 erro, 0 notas|t.txt:1:1: altura em (0, 0): 2147483648 nao cabe num inteiro
o menor inteiro|scenario 1 1; heights 2 2 -2147483648|0|resumo: 0 erros, 0 notas|
alem do menor inteiro|scenario 1 1; heights 2 2 -2147483649|1|resumo: 1 erro, 0 notas|t.txt:1:1: altura em (0, 0): -2147483649 nao cabe num inteiro
2^63 - 2|scenario 1 1; heights 2 2 9223372036854775806|1|resumo: 1 erro, 0 notas|t.txt:1:1: altura em (0, 0): 9223372036854775806 nao cabe num inteiro; o programa usa -2
2^63 - 1, o maior long|scenario 1 1; heights 2 2 9223372036854775807|1|resumo: 1 erro, 0 notas|t.txt:1:1: altura em (0, 0): 9223372036854775807 nao cabe num inteiro; o programa usa -1
2^63, saturado|scenario 1 1; heights 2 2 9223372036854775808|1|resumo: 1 erro, 0 notas|t.txt:1:1: altura em (0, 0): 9223372036854775808 nao cabe num inteiro; o programa usa -1
2^63 + 1, saturado|scenario 1 1; heights 2 2 9223372036854775809|1|resumo: 1 erro, 0 notas|t.txt:1:1: altura em (0, 0): 9223372036854775809 nao cabe num inteiro; o programa usa -1
-(2^63 - 1)|scenario 1 1; heights 2 2 -9223372036854775807|1|resumo: 1 erro, 0 notas|t.txt:1:1: altura em (0, 0): -9223372036854775807 nao cabe num inteiro; o programa usa 1
-2^63, o menor long|scenario 1 1; heights 2 2 -9223372036854775808|1|resumo: 1 erro, 0 notas|t.txt:1:1: altura em (0, 0): -9223372036854775808 nao cabe num inteiro; o programa usa 0
-(2^63 + 1), saturado|scenario 1 1; heights 2 2 -9223372036854775809|1|resumo: 1 erro, 0 notas|t.txt:1:1: altura em (0, 0): -9223372036854775809 nao cabe num inteiro; o programa usa 0
2^63 como quantidade de naves|scenario 9223372036854775808 0; heights 2 2|1|resumo: 2 erros, 0 notas|input.txt:6:1: quantidade de naves: 9223372036854775808 nao cabe num inteiro; o programa usa -1
alturas que bastam|scenario 1 1; printf '1 1\n1 1\n' >t.txt|0|resumo: 0 erros, 0 notas|
uma altura a menos|scenario 1 1; printf '1 1\n1\n' >t.txt|1|resumo: 1 erro, 0 notas|t.txt:3:1: alturas: o arquivo acaba depois de 3 das 2 x 2 alturas
uma altura a mais|scenario 1 1; printf '1 1\n1 1 9\n' >t.txt|0|resumo: 0 erros, 1 nota|t.txt:2:5:
EOF

# A start says the first three findings and then how many more: exactly
# three, then four.
for count in 3 4; do
  rm -rf "$work/c" && mkdir "$work/c" && (cd "$work/c" && scenario "$count" "$count" 3e39 && heights 2 2)
  "$program" "$work/c" >"$work/out" 2>"$work/err"
  got=$?
  {
    for k in 1 2 3; do echo "aviso: input.txt:$((6 + k)):5: nave $k, posicao z: 3e39 nao cabe num float; o programa usa inf"; done
    [ "$count" -eq 4 ] && echo "aviso: e mais 1; veja todos com flightsim --check $work/c"
    echo "erro: nenhum display X (DISPLAY nao definido): defina DISPLAY, ou rode sob um servidor X virtual (por exemplo xvfb-run flightsim PASTA)"
  } >"$work/expected"
  expect "uma partida com $count achados" 2 "$got" cmp -s "$work/expected" "$work/err"
done

[ "$failures" -eq 0 ]
