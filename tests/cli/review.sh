#!/bin/bash
# The telemetry and the review of many tapes as a user runs them: --replay
# TAPE --telemetry FILE and its refusals, then --verify and --telemetry
# FOLDER over a table of tapes of one scenario (good, differing, cut,
# refused), each one's line and the worst status, the CSVs equal to those of
# one tape at a time, and a disk that fills. No X server.
set -u
. "$(dirname "$0")/../support/expect.sh"
program=$1
example=$2   # the island example's folder, with its voo.fita
unset DISPLAY
same() { [ "$(cat "$1")" = "$2" ]; }
no_temporaries() { [ -z "$(find "$work" -name '.*.??????' -o -name '.*.csv.*')" ]; }

cp -r "$example" "$work/sc"
tape=$work/sc/voo.fita
run() { (cd "$work" && "$program" "$@" >"$work/out" 2>"$work/err"); }

# One tape. --no-window prints the console as it does alone.
run --replay sc/voo.fita --telemetry voo.csv sc
expect "--telemetry" 0 $? all 'empty "$work/out"' 'empty "$work/err"' 'contains "$work/voo.csv" "^quadro,tempo_s,nave,"'
"$program" --replay "$tape" --no-window "$work/sc" >"$work/printed" 2>/dev/null
run --replay sc/voo.fita --telemetry voo2.csv --no-window sc
expect "--telemetry --no-window" 0 $? all 'cmp -s "$work/out" "$work/printed"' 'cmp -s "$work/voo.csv" "$work/voo2.csv"'
run --replay sc/voo.fita --telemetry voo3.csv --verify sc
expect "--telemetry --verify" 0 $? all 'same "$work/out" reproduz' 'cmp -s "$work/voo.csv" "$work/voo3.csv"'

# Refused, with nothing created or changed.
echo antigo >"$work/antigo.csv"
mkdir "$work/pasta"
while IFS='|' read -r message file force; do
  before=$(ls -A "$work" "$work/sc" | md5sum)
  # shellcheck disable=SC2086 # --force or nothing
  run --replay sc/voo.fita --telemetry "$file" $force sc
  expect "telemetria recusada: $file $force" 2 $? all 'same "$work/err" "erro: $message"' 'empty "$work/out"' \
    '[ "$before" = "$(ls -A "$work" "$work/sc" | md5sum)" ]' no_temporaries 'same "$work/antigo.csv" antigo'
done <<EOF2
nao foi possivel gravar a telemetria "antigo.csv": ja existe (use --force para substituir)|antigo.csv|
nao foi possivel gravar a telemetria "sc/voo.fita": e a fita que se reproduz: grave em outro arquivo|sc/voo.fita|--force
a telemetria "sc/input.txt" e o arquivo "input.txt" do cenario: grave em outro lugar|sc/input.txt|--force
a telemetria "sc/terreno.txt" e o arquivo "terreno.txt" do cenario: grave em outro lugar|sc/terreno.txt|--force
nao foi possivel gravar a telemetria "pasta": e uma pasta|pasta|--force
nao foi possivel gravar a telemetria "": o nome do arquivo esta vazio||
EOF2
run --replay sc/voo.fita --telemetry antigo.csv --force sc
expect "--force substitui" 0 $? cmp -s "$work/voo.csv" "$work/antigo.csv"

# A disk that fills (a file size limit: the write fails as on a full disk).
(cd "$work" && ulimit -f 40 && trap '' XFSZ && "$program" --replay sc/voo.fita --telemetry cheio.csv sc \
  >"$work/out" 2>"$work/err")
expect "disco cheio sob a telemetria" 1 $? all \
  'contains "$work/err" "^erro: nao foi possivel gravar a telemetria: $work/cheio.csv: erro ao gravar: "' \
  '[ "$(wc -l <"$work/err")" = 1 ]' '[ ! -e "$work/cheio.csv" ]' no_temporaries

# Many tapes: good, cut (no end line), differing (a key changed), not a
# tape, another scenario's, missing.
mkdir "$work/fitas"
cp "$tape" "$work/fitas/boa.fita"
head -60 "$tape" >"$work/fitas/cortada.fita"
key=$(awk '$1 == "tecla" && $2 == 98 { print NR; exit }' "$tape")
sed "${key}s/^tecla .*/tecla 97/" "$tape" >"$work/fitas/difere.fita"
echo nada >"$work/fitas/nada.fita"
sed 's/^cenario .*/cenario 0123456789abcdef/' "$tape" >"$work/fitas/outra.fita"
# Where the changed key differs: the checkpoints around its line.
differs=$(awk -v at="$key" '$1 == "conferencia" { if (NR < at) { f = $2; l = NR } else if (!a) { a = NR; t = $2 } }
  END { printf "difere nos quadros %d a %d (linhas %d a %d da fita): as naves", f, t, l, a }' "$tape")
cut=$("$program" --replay "$work/fitas/cortada.fita" --verify "$work/sc" 2>/dev/null)
tapes="fitas/boa.fita fitas/cortada.fita fitas/difere.fita fitas/nada.fita fitas/outra.fita fitas/falta.fita"
lines="fitas/boa.fita: reproduz
fitas/cortada.fita: $cut
fitas/difere.fita: $differs
fitas/nada.fita: recusada: fitas/nada.fita:1: falta o cabecalho \"flightsim-fita 2\": nao e uma fita do flightsim
fitas/outra.fita: recusada: \"input.txt\" nao e o arquivo com que a fita foi gravada (o resumo difere); --force reproduz assim mesmo
fitas/falta.fita: recusada: nao foi possivel ler a fita \"fitas/falta.fita\": arquivo nao encontrado"
# shellcheck disable=SC2086 # the names are split on purpose
run --verify $tapes sc
expect "--verify de seis fitas" 2 $? all 'same "$work/out" "$lines
6 fitas: reproduzem 1, sem a linha fim 1, diferem 1, recusadas 3; a pior: recusada (status 2)"' 'empty "$work/err"'
while IFS='|' read -r status last names; do
  # shellcheck disable=SC2086
  run --verify $names sc
  expect "--verify $names" "$status" $? all 'same "$work/out" "$(echo "$lines" | grep -F "$(echo $names | sed "s/ /:\n/g"):" ; echo "$last")"'
done <<EOF2
0|1 fita: reproduzem 1; a pior: reproduz (status 0)|fitas/boa.fita
3|2 fitas: reproduzem 1, sem a linha fim 1; a pior: sem a linha fim (status 3)|fitas/boa.fita fitas/cortada.fita
1|3 fitas: reproduzem 1, sem a linha fim 1, diferem 1; a pior: difere (status 1)|fitas/boa.fita fitas/cortada.fita fitas/difere.fita
EOF2

# The same tapes exported: each CSV the one --replay TAPE --telemetry writes.
# shellcheck disable=SC2086
run --telemetry csv $tapes sc
expect "--telemetry de seis fitas" 2 $? all 'empty "$work/err"' \
  '[ "$(ls "$work/csv" | tr "\n" " ")" = "boa.csv cortada.csv difere.csv " ]' no_temporaries
for name in boa cortada difere; do
  "$program" --replay "$work/fitas/$name.fita" --telemetry "$work/$name-one.csv" "$work/sc" 2>/dev/null
  expect "a telemetria de $name.fita" 0 0 cmp -s "$work/csv/$name.csv" "$work/$name-one.csv"
done
# With --verify too, a tape that differs is exported whole all the same.
run --replay fitas/difere.fita --telemetry difere-conferida.csv --verify sc
expect "--telemetry --verify de uma fita que difere" 1 $? all 'same "$work/out" "$differs"' \
  'cmp -s "$work/difere-conferida.csv" "$work/difere-one.csv"'

# --force: a tape of another scenario's digests replayed on this one, and on
# a folder without input.txt, where it differs before its first frame.
mkdir "$work/vazia"
run --verify --force fitas/outra.fita sc
expect "--verify --force de outro cenario" 0 $? same "$work/out" "fitas/outra.fita: reproduz
1 fita: reproduzem 1; a pior: reproduz (status 0)"
run --verify fitas/boa.fita vazia
expect "--verify sem input.txt" 2 $? all 'empty "$work/out"' \
  'same "$work/err" "erro: nao ha input.txt em \"$work/vazia\", a pasta procurada: de a pasta do cenario com que as fitas foram gravadas (flightsim --verify FITA... PASTA)"'
run --verify --force fitas/boa.fita vazia
expect "--verify --force sem input.txt" 1 $? all 'empty "$work/err"' \
  'same "$work/out" "fitas/boa.fita: difere antes do primeiro quadro (linha 6 da fita): o console e as naves
1 fita: diferem 1; a pior: difere (status 1)"'
# shellcheck disable=SC2086
run --telemetry csv fitas/boa.fita sc
expect "pasta que nao esta vazia" 2 $? same "$work/err" \
  'erro: nao foi possivel gravar a telemetria em "csv": a pasta nao esta vazia (use --force para gravar nela assim mesmo)'
mkdir "$work/outra"
cp "$tape" "$work/outra/boa.fita"
# The root as the CSVs' folder is named as given, / (and refused, as it is not empty).
run --telemetry / fitas/boa.fita sc
expect "a raiz como pasta" 2 $? all 'empty "$work/out"' \
  'same "$work/err" "erro: nao foi possivel gravar a telemetria em \"/\": a pasta nao esta vazia (use --force para gravar nela assim mesmo)"'
run --telemetry csv/ --force fitas/boa.fita outra/boa.fita sc
expect "dois CSV de mesmo nome" 2 $? same "$work/out" "fitas/boa.fita: reproduz
outra/boa.fita: recusada: a telemetria \"csv/boa.csv\" seria tambem a da fita \"fitas/boa.fita\"
2 fitas: reproduzem 1, recusadas 1; a pior: recusada (status 2)"
run --telemetry fitas --force fitas/boa.fita sc
expect "--telemetry com a pasta das fitas" 0 $? all 'cmp -s "$work/fitas/boa.csv" "$work/csv/boa.csv"' \
  'cmp -s "$work/fitas/boa.fita" "$tape"'
(cd "$work" && ulimit -f 40 && trap '' XFSZ && "$program" --telemetry cheia fitas/boa.fita fitas/difere.fita sc \
  >"$work/out" 2>"$work/err")
expect "disco cheio sob varias fitas" 2 $? all 'empty "$work/err"' no_temporaries '[ -z "$(ls "$work/cheia")" ]' \
  'contains "$work/out" "^fitas/boa.fita: reproduz; a telemetria nao foi gravada: $work/cheia/boa.csv: erro ao gravar: "' \
  'contains "$work/out" "^2 fitas: nao gravadas 2; a pior: nao gravada (status 2)$"'

# Ctrl-C while exporting: 130, and no CSV nor any part of one left. A tape of
# twenty hours (its checkpoints made up: a replay that differs plays on), the
# signal sent once the temporary file is there.
{
  head -5 "$tape"
  echo "janela 400 300"
  awk 'BEGIN { for (k = 1; k <= 72000; ++k) printf "tique-quadro 100\nconferencia %d 0 0\n", k * 100 }'
} >"$work/longa.fita"
temporary() { [ -n "$(find "$work" -name '.*.csv.??????')" ]; }
interrupt() {
  (cd "$work" && exec "$program" "$@" >"$work/out" 2>"$work/err") &
  local pid=$!
  while kill -0 "$pid" 2>/dev/null && ! temporary; do sleep 0.01; done
  kill -INT "$pid"
  wait "$pid"
}
interrupt --replay longa.fita --telemetry longa.csv sc
expect "Ctrl-C sob --telemetry" 130 $? all '[ ! -e "$work/longa.csv" ]' no_temporaries
interrupt --telemetry longas longa.fita sc
expect "Ctrl-C sob --telemetry PASTA" 130 $? all '[ -z "$(ls "$work/longas")" ]' no_temporaries 'empty "$work/out"'

# Each tape's line reaches a pipe as soon as it and those before it are
# done: the first is read while the twenty hours still play, and Ctrl-C
# then ends the run with nothing more said.
mkfifo "$work/linhas"
(cd "$work" && exec "$program" --telemetry lista fitas/boa.fita longa.fita sc >"$work/linhas" 2>"$work/err") &
pid=$!
exec 3<"$work/linhas"
IFS= read -r first <&3
kill -INT "$pid"
wait "$pid"
status=$?
cat <&3 >"$work/out"
exec 3<&-
expect "cada linha no cano assim que sai" 130 $status all '[ "$first" = "fitas/boa.fita: reproduz" ]' 'empty "$work/out"'

[ "$failures" -eq 0 ] || { echo "$failures falha(s)"; exit 1; }
echo "telemetria e revisao de varias fitas como esperado"
