#!/bin/sh
# The converter as a user runs it: its defaults for each kind of file against
# the terrain files written out by hand beside them, its help and version,
# wrong use named in one line, heights that do not fit, an output that cannot
# be created, the mode of what it writes, a large image refused or reduced,
# and a scenario folder.
set -u
. "$(dirname "$0")/../support/expect.sh"
converter=$1
fixtures=$2

run() { "$converter" "$@" >"$work/out" 2>"$work/err"; }
starts_with() { head -1 "$1" | grep -q "^$2"; }
is_line() { [ "$(cat "$1")" = "$2" ] && [ "$(wc -l <"$1")" -eq 1 ]; }
missing() { [ ! -e "$1" ]; }

run "$fixtures/small.pgm" "$work/terreno.txt"
expect "padroes" 0 $? cmp -s "$fixtures/small_expected.txt" "$work/terreno.txt"

# A new file gets the mode of any new file, 0666 less the umask; a file
# replaced keeps its own.
(umask 027 && run "$fixtures/small.pgm" "$work/modo.txt")
expect "arquivo novo no modo do umask" 0 $? all '[ "$(stat -c %a "$work/modo.txt")" = 640 ]'
chmod 604 "$work/modo.txt"
run "$fixtures/small.pgm" "$work/modo.txt"
expect "arquivo substituido mantem o modo" 0 $? all '[ "$(stat -c %a "$work/modo.txt")" = 604 ]'

run --help
expect "--help" 0 $? all 'starts_with "$work/out" "uso: pgm2terrain"' 'contains "$work/out" "padrao 60"' \
  'contains "$work/out" "padrao -10"' 'contains "$work/out" "--size N"' 'contains "$work/out" "--scenario PASTA"' \
  'empty "$work/err"'

run "$fixtures/gray8.png" "$work/png.txt"
expect "padroes de PNG" 0 $? cmp -s "$fixtures/gray8_expected.txt" "$work/png.txt"

run "$fixtures/grid.asc" "$work/grade.txt"
expect "grade ESRI em metros" 0 $? cmp -s "$fixtures/grid_expected.txt" "$work/grade.txt"

run --version
expect "--version" 0 $? all 'grep -qx "pgm2terrain [0-9]*\.[0-9]*\.[0-9]*" "$work/out"' 'empty "$work/err"'
"$converter" --version >/dev/full 2>"$work/err"
expect "--version num disco cheio" 1 $? all 'printf "erro: saida padrao: nao foi possivel gravar: disco cheio\\n" | cmp -s - "$work/err"'

# Wrong use: one line naming the argument, not the usage.
for case in \
  "falta o arquivo TERRENO.txt a gravar (ou --scenario PASTA)|$fixtures/small.pgm" \
  "falta a IMAGEM, o mapa de alturas a converter|" \
  "ESCALA \"abc\" nao e um numero|$fixtures/small.pgm $work/t.txt abc" \
  "DESLOCAMENTO \"1,5\" nao e um numero|$fixtures/small.pgm $work/t.txt 10 1,5" \
  "argumento a mais \"9\"|$fixtures/small.pgm $work/t.txt 10 1 9" \
  "opcao desconhecida \"--tamanho\"|$fixtures/small.pgm $work/t.txt --tamanho 5" \
  "--size \"cem\" nao e um numero inteiro|$fixtures/small.pgm $work/t.txt --size cem" \
  "--size 101 fica fora de 1 a 100|$fixtures/small.pgm $work/t.txt --size=101" \
  "--size sem o N|$fixtures/small.pgm $work/t.txt --size" \
  "--scenario sem a PASTA|$fixtures/small.pgm --scenario" \
  "--scenario sem a PASTA|$fixtures/small.pgm --scenario=" \
  "a opcao --force nao leva valor|$fixtures/small.pgm --scenario $work/v --force=sim" \
  "opcao desconhecida \"-z\"|$fixtures/small.pgm $work/t.txt -z" \
  "argumento a mais \"--force\"|$fixtures/small.pgm $work/t.txt 10 1 -- --force" \
  "ESCALA \"t.txt\" nao e um numero (com --scenario o terreno e PASTA/terreno.txt)|$fixtures/small.pgm t.txt --scenario $work/v"; do
  message=${case%%|*}
  # shellcheck disable=SC2086 # the arguments are split on purpose
  run ${case#*|}
  expect "$message" 2 $? all 'is_line "$work/err" "erro: $message; veja pgm2terrain --help"' \
    'empty "$work/out"' 'missing "$work/t.txt"' 'missing "$work/v"'
done

# A file's fault: the file, the place in it and why.
printf 'P2 3 2 255\n1 2 3\n4 5 x\n' >"$work/x.pgm"
run "$work/x.pgm" "$work/t.txt"
expect "valor que nao e numero" 1 $? all \
  'is_line "$work/err" "erro: $work/x.pgm: linha 3, coluna 5: \"x\" nao e um numero"' 'missing "$work/t.txt"'


# 101 x 2 pixels, all white: refused without --size, 50 x 1 cells of 50 m with --size 50.
{ echo "P2 101 2 255"; for _ in $(seq 202); do echo 255; done; } >"$work/largo.pgm"
run "$work/largo.pgm" "$work/largo.txt"
expect "imagem grande sem --size" 1 $? all 'contains "$work/err" "imagem de 101 x 2 pixels; cabem no maximo 100 x 100: reduza com --size 100"' \
  'missing "$work/largo.txt"'
run "$work/largo.pgm" "$work/largo.txt" --size 50
for _ in $(seq 50); do echo "50 "; done >"$work/largo_esperado.txt"
expect "imagem grande com --size 50" 0 $? all 'cmp -s "$work/largo_esperado.txt" "$work/largo.txt"' \
  'contains "$work/out" "50 x 1 amostras, pela media de 101 x 2"'

# A ready folder: made when missing, never overwritten without --force.
# hill.png is 20 x 16, its brightest pixel 61292 of 65535, so its top is
# round(-10 + 60 * 61292 / 65535) = 46 m; the aircraft flies 15 m above that,
# 2 * 20 + 40 m south of the terrain, and the ocean reaches twice as far.
printf '%s\n' "-160 180" "-160 176" "0 20" "0 16" "terreno.txt" "1" "9.5 -80 61 90 0 0 0.25" >"$work/cenario_esperado.txt"
run "$fixtures/hill.png" --scenario "$work/voo"
expect "--scenario" 0 $? all 'cmp -s "$work/cenario_esperado.txt" "$work/voo/input.txt"' \
  '[ "$(wc -l <"$work/voo/terreno.txt")" -eq 20 ]' 'contains "$work/out" "voe com: flightsim $work/voo"'
run "$fixtures/small.pgm" --scenario "$work/voo"
expect "--scenario sobre cenario existente" 1 $? all \
  'is_line "$work/err" "erro: $work/voo/input.txt ja existe; use --force para substituir"' \
  'cmp -s "$work/cenario_esperado.txt" "$work/voo/input.txt"'
rm "$work/voo/input.txt"
run "$fixtures/small.pgm" --scenario "$work/voo"
expect "--scenario sobre terreno existente" 1 $? all \
  'is_line "$work/err" "erro: $work/voo/terreno.txt ja existe; use --force para substituir"' \
  'missing "$work/voo/input.txt"'
run "$fixtures/small.pgm" --force --scenario "$work/voo"
expect "--scenario --force" 0 $? all 'cmp -s "$fixtures/small_expected.txt" "$work/voo/terreno.txt"' \
  'contains "$work/voo/input.txt" "^0 3$"'
run "$fixtures/small.pgm" --scenario "$work/barra/"
expect "--scenario com barra no fim" 0 $? all 'contains "$work/out" "^$work/barra/terreno.txt: 3 x 2"' \
  'contains "$work/out" "voe com: flightsim $work/barra$"' 'cmp -s "$fixtures/small_expected.txt" "$work/barra/terreno.txt"'
run "$fixtures/small.pgm" --scenario "$fixtures/small.pgm"
expect "--scenario sobre um arquivo" 1 $? is_line "$work/err" "erro: \"$fixtures/small.pgm\" nao e uma pasta"
run "$fixtures/small.pgm" --scenario "$work/nova/sub/voo"
expect "--scenario faz as pastas que faltam" 0 $? all 'cmp -s "$fixtures/small_expected.txt" "$work/nova/sub/voo/terreno.txt"' \
  'contains "$work/nova/sub/voo/input.txt" "^0 3$"'

run "$fixtures/small.pgm" "$work/grande.txt" 1e40
expect "escala 1e40" 2 $? all 'contains "$work/err" "fora do que o terreno guarda"' 'missing "$work/grande.txt"'

run "$fixtures/small.pgm" "$work/baixo.txt" 10 -2147483649
expect "deslocamento abaixo de int" 2 $? all 'contains "$work/err" "fora do que"' 'missing "$work/baixo.txt"'

run "$fixtures/small.pgm" "$work/nao/existe/t.txt"
expect "pasta de saida inexistente" 1 $? contains "$work/err" "$work/nao/existe/t.txt: nao foi possivel criar o arquivo: a pasta \"$work/nao\" nao existe"

run --help
expect "--help nomeia o manual desta arvore" 0 $? contains "$work/out" "^Manual: man -l .*/docs/pgm2terrain\.1$"

# --option=value, and "--" before a name that starts with "-".
run "$work/largo.pgm" --size=50 --scenario="$work/igual"
expect "--size=50 --scenario=PASTA" 0 $? all 'cmp -s "$work/largo_esperado.txt" "$work/igual/terreno.txt"' \
  'contains "$work/igual/input.txt" "^0 50$"'
cp "$fixtures/small.pgm" "$work/-menos.pgm"
(cd "$work" && "$converter" -- -menos.pgm -t.txt 60 -10 >"$work/out" 2>"$work/err")
expect "-- antes de nomes com -" 0 $? cmp -s "$fixtures/small_expected.txt" "$work/-t.txt"

# Faults. Each row: what it is, its set-up in the folder $f, the arguments,
# the status and the one line expected. The files of $f and of the full
# disk keep their bytes (checksums before and after), and no temporary file
# is left.
f=$work/falhas
full=$work/cheio
state() {
  for folder in "$f" "$full"; do (cd "$folder" && find . | sort | while read -r name; do
    if [ -L "$name" ]; then echo "$name -> $(readlink "$name")"
    elif [ -f "$name" ]; then echo "$name $(cksum <"$name")"
    else echo "$name $(stat -c %F "$name")"; fi; done); done
}
# A disk that fills: a small tmpfs where one can be mounted, else a limit on
# the size of a file.
mkdir "$full"
if mount -t tmpfs -o size=8k tmpfs "$full" 2>/dev/null; then
  trap 'umount "$full"; rm -rf "$work"' EXIT
  full_reason="disco cheio" full_limit=unlimited
else
  full_reason="arquivo grande demais: passa do limite de tamanho de arquivo (ulimit -f) ou do sistema de arquivos" full_limit=16
fi
printf 'velho\n' >"$full/t.txt"
printf 'velho\n' >"$full/terreno.txt"
{ echo "P2 100 100 255"; for _ in $(seq 10000); do echo 255; done; } >"$work/cheia.pgm"
{ printf 'P2 '; head -c 10000000 /dev/zero | tr '\0' x; } >"$work/sem-fim.pgm"
x40=xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx
while IFS='|' read -r what setup arguments status line; do
  rm -rf "$f" && mkdir "$f" && (cd "$f" && eval "$setup")
  before=$(state)
  # shellcheck disable=SC2086 # the arguments are split on purpose
  (ulimit -f "$full_limit"; cd "$f" && eval exec "\"\$converter\"" $arguments) >"$work/out" 2>"$work/err"
  got=$?
  line=$(eval echo "\"$line\"")
  expect "$what" "$status" $got all 'is_line "$work/err" "$line"' '[ "$(state)" = "$before" ]' 'empty "$work/out"'
done <<'EOF'
saida ligada a /dev/full|ln -s /dev/full t.txt|$fixtures/small.pgm t.txt|1|erro: t.txt: e um dispositivo de caracteres, nao um arquivo comum
saida e uma pasta|mkdir t.txt|$fixtures/small.pgm t.txt|1|erro: t.txt: e uma pasta
disco cheio, o terreno antigo fica|:|$work/cheia.pgm $full/t.txt|1|erro: $full/t.txt: erro ao gravar: $full_reason
disco cheio pelo link, o terreno antigo fica|ln -s $full/t.txt t.txt|$work/cheia.pgm t.txt|1|erro: t.txt: erro ao gravar: $full_reason
--scenario com input.txt pasta: nenhum dos dois|mkdir voo voo/input.txt; echo velho >voo/terreno.txt|$fixtures/small.pgm --scenario voo --force|1|erro: voo/input.txt: e uma pasta
--scenario no disco cheio: nenhum dos dois|:|$work/cheia.pgm --scenario $full --force|1|erro: $full/terreno.txt: erro ao gravar: $full_reason
imagem FIFO|mkfifo img|img t.txt|2|erro: img: e um FIFO (pipe nomeado), nao um arquivo comum
imagem /dev/zero|:|/dev/zero t.txt|2|erro: /dev/zero: e um dispositivo de caracteres, nao um arquivo comum
imagem pasta|mkdir img|img t.txt|2|erro: img: e uma pasta
imagem inexistente|:|nada.png t.txt|2|erro: nada.png: arquivo nao encontrado
palavra sem fim num arquivo de 10 MB|:|$work/sem-fim.pgm t.txt|1|erro: $work/sem-fim.pgm: linha 1, coluna 4: largura \"$x40...\" nao e um numero inteiro
EOF

[ "$failures" -eq 0 ]
