#!/bin/sh
# flightsim --check as a user runs it: with no X server, on the examples, on a
# scenario with one typo (in a folder given and in the working one), on notes
# only, on a folder without input.txt and on a folder that does not exist.
set -u
. "$(dirname "$0")/../support/expect.sh"
program=$1
examples=$2
unset DISPLAY

run() { "$program" "$@" >"$work/out" 2>"$work/err"; }
same() { printf '%s\n' "$2" | cmp -s - "$1"; }

for example in island valley; do
  run --check "$examples/$example"
  expect "exemplo $example" 0 $? all 'same "$work/out" "resumo: 0 erros, 0 notas"' 'empty "$work/err"'
done

mkdir "$work/typo"
printf -- '-400 500\n-400 abc\n0 100\n0 100\nterreno.txt\n2\n50 -220 75 90 0 0 0.25\n35 -60 60 90 0 -10 0.2\n' \
  >"$work/typo/input.txt"
typo_report='input.txt:2:6: Yocmax: "abc" onde se espera um numero inteiro; Yocmax a Ytemax ficam 0, nome do arquivo do terreno recebe "abc" (2:6), quantidade de naves recebe 0 (3:1); o resto do arquivo, de 3:3 em diante, nao e lido
resumo: 1 erro, 0 notas'
run --check "$work/typo"
expect "erro de digitacao, pasta dada" 1 $? all 'same "$work/out" "$typo_report"' 'empty "$work/err"'
(cd "$work/typo" && "$program" --check >"$work/out" 2>"$work/err")
expect "erro de digitacao, pasta atual" 1 $? all 'same "$work/out" "$typo_report"' 'empty "$work/err"'

mkdir "$work/notes"
printf -- '-400 500\n-400 500\n0 0\n0 0\nnada.txt\n0\n' >"$work/notes/input.txt"
run --check "$work/notes"
expect "so notas" 0 $? all 'contains "$work/out" "^resumo: 0 erros, 3 notas$"' 'empty "$work/err"'

mkdir "$work/none"
run --check "$work/none"
expect "sem input.txt" 1 $? all \
  'same "$work/out" "input.txt: nao foi possivel abrir em $work/none: arquivo nao encontrado; o programa le um cenario vazio, sem naves
resumo: 1 erro, 0 notas"' 'empty "$work/err"'

# Special files as the scenario or the terrain: read as empty with one line
# saying what they are, never waited on nor read forever (the timeout turns
# a hang into a failure).
mkdir "$work/special"
naming() { printf -- '-9 9\n-9 9\n0 2\n0 2\n%s\n1\n1 2 3 90 0 0 4\n' "$1" >input.txt; }
while IFS='|' read -r what setup line; do
  (cd "$work/special" && rm -rf input.txt terra && eval "$setup")
  timeout --foreground 20 "$program" --check "$work/special" >"$work/out" 2>"$work/err"
  expect "$what" 1 $? all 'same "$work/out" "$(eval echo "\"$line\"")
resumo: 1 erro, 0 notas"' 'empty "$work/err"'
done <<'EOF'
input.txt FIFO|mkfifo input.txt|input.txt: nao foi possivel abrir em $work/special: e um FIFO (pipe nomeado), nao um arquivo comum; o programa le um cenario vazio, sem naves
input.txt ligado a /dev/zero|ln -s /dev/zero input.txt|input.txt: nao foi possivel abrir em $work/special: e um dispositivo de caracteres, nao um arquivo comum; o programa le um cenario vazio, sem naves
input.txt pasta|mkdir input.txt|input.txt: nao foi possivel abrir em $work/special: e uma pasta; o programa le um cenario vazio, sem naves
terreno FIFO|mkfifo terra; naming terra|input.txt:5:1: nome do arquivo do terreno: nao foi possivel abrir \"terra\": e um FIFO (pipe nomeado), nao um arquivo comum; o terreno fica plano, na altura 0
terreno /dev/zero|naming /dev/zero|input.txt:5:1: nome do arquivo do terreno: nao foi possivel abrir \"/dev/zero\": e um dispositivo de caracteres, nao um arquivo comum; o terreno fica plano, na altura 0
EOF

# A tape's check digests the scenario's files: a FIFO as the terrain is
# digested as the empty file it reads as, and never waited on.
mkdir "$work/fifo-island"
cp "$examples/island/input.txt" "$work/fifo-island/"
mkfifo "$work/fifo-island/terreno.txt"
timeout --foreground 20 "$program" --replay "$examples/island/voo.fita" --verify "$work/fifo-island" >"$work/out" 2>"$work/err"
expect "--verify com o terreno num FIFO" 2 $? all 'empty "$work/out"' \
  'same "$work/err" "erro: \"terreno.txt\" nao e o arquivo com que a fita foi gravada (o resumo difere); --force reproduz assim mesmo"'

run --check "$work/nao-existe"
expect "pasta inexistente" 2 $? all 'contains "$work/err" "^erro: a pasta do cenario"' 'empty "$work/out"'

# The GNU command line: "--" before the folder, --option=value, a value
# given to an option that takes none, and each refusal's status 2.
run --check -- "$work/typo"
expect "--check -- PASTA" 1 $? all 'same "$work/out" "$typo_report"' 'empty "$work/err"'
tape=$examples/island/voo.fita
run --replay="$tape" --verify -- "$examples/island"
expect "--replay=FITA --verify -- PASTA" 0 $? all 'same "$work/out" "reproduz"' 'empty "$work/err"'
run --replay "$tape" --no-window "$examples/island"
cp "$work/out" "$work/printed"
run --no-window --replay="$tape" "$examples/island"
expect "--replay=FITA --no-window" 0 $? all 'cmp -s "$work/printed" "$work/out"' 'contains "$work/out" "^Oceano $"'
# "-" alone is a name, never an option: the folder "-" of the working one,
# with or without "--" before it, and refused as any missing folder.
mkdir "$work/dash" "$work/no-dash"
cp -r "$examples/island" "$work/dash/-"
while IFS='|' read -r what status wanted arguments; do
  # shellcheck disable=SC2086 # the arguments are split on purpose
  (cd "$work/dash" && run $arguments)
  expect "$what" "$status" $? all 'same "$work/out" "$wanted"' 'empty "$work/err"'
done <<EOF
--check -|0|resumo: 0 erros, 0 notas|--check -
--check -- -|0|resumo: 0 erros, 0 notas|--check -- -
--replay FITA --verify -|0|reproduz|--replay -/voo.fita --verify -
EOF
(cd "$work/dash" && run --replay -/voo.fita --no-window -)
expect "--replay FITA --no-window -" 0 $? all 'cmp -s "$work/printed" "$work/out"'
(cd "$work/no-dash" && run --check -)
expect "--check - sem a pasta" 2 $? all 'same "$work/err" "erro: a pasta do cenario \"-\" nao existe; veja flightsim --help"' \
  'empty "$work/out"'
while IFS='|' read -r line arguments; do
  # shellcheck disable=SC2086 # the arguments are split on purpose
  run $arguments
  expect "$line" 2 $? all 'same "$work/err" "erro: $line; veja flightsim --help"' 'empty "$work/out"'
done <<EOF
a opcao --check nao leva valor|--check=sim $work/typo
a opcao --verify nao leva valor|--replay $tape --verify=1
a opcao --help nao leva valor|--help=x
a opcao --version nao leva valor|--version=1
--speed precisa de um numero de 0.25 a 8, nao "9"|--replay=$tape --speed=9
--replay precisa do nome da fita|--replay
opcao desconhecida "--velocidade=2"|--velocidade=2
a pasta do cenario "--check" nao existe|-- --check
mais de uma pasta de cenario: "$work/typo" e "$work/notes"|--check -- $work/typo $work/notes
EOF

# Standard output on a full disk: one erro line and a failing status, 2
# where 1 is the run's verdict (the same runs to a file end 0 above).
to_full() { "$program" "$@" >/dev/full 2>"$work/err"; }
full='erro: saida padrao: nao foi possivel gravar: disco cheio'
while IFS='|' read -r what status line arguments; do
  # shellcheck disable=SC2086 # the arguments are split on purpose
  to_full $arguments
  expect "saida cheia: $what" "$status" $? all 'same "$work/err" "$line"'
done <<EOF
--check|2|$full|--check $examples/island
--verify|2|$full|--replay $tape --verify $examples/island
--replay --no-window|1|$full|--replay $tape --no-window $examples/island
--verify FITA FITA|2|$full|--verify $tape $tape $examples/island
--version|1|$full|--version
EOF

run --help
expect "--help" 0 $? all 'contains "$work/out" "flightsim --check \[PASTA\]"' 'contains "$work/out" "^  --check "'

[ "$failures" -eq 0 ]
