#!/usr/bin/env bash
# Runs every benchmark of bench/ once in its short mode (--short: about a
# second a measurement), so that none can stop unnoticed: each must end with
# status 0 and print every table it names. A benchmark is a script
# bench/NAME.sh that takes --short and names, in comment lines at its top,
# the test stage it belongs to ("# stage: build" or "# stage: web") and a
# text of each table it prints ("# table: TEXT", found anywhere in its
# output). Nothing is timed here: the figures are only printed.
#   bench/short.sh STAGE
set -euo pipefail
source "$(dirname "$0")/../scripts/lib.sh"
[ $# -eq 1 ] || { echo "uso: $0 ETAPA" >&2; exit 2; }
stage=$1
found=0 failed=()
for script in "$root"/bench/*.sh; do
  [ "$script" = "$root/bench/short.sh" ] && continue
  grep -qx "# stage: $stage" "$script" || continue
  found=$((found + 1))
  name=$(basename "$script")
  echo "== bench/$name --short"
  output=$(mktemp)
  status=0
  "$script" --short >"$output" || status=$?
  cat "$output"
  missing=()
  while IFS= read -r table; do
    grep -qF -- "$table" "$output" || missing+=("$table")
  done < <(sed -n 's/^# table: //p' "$script")
  rm -f "$output"
  if [ "$status" -ne 0 ]; then
    failed+=("$name: status $status")
  elif [ ${#missing[@]} -gt 0 ]; then
    failed+=("$name: sem as tabelas: ${missing[*]}")
  fi
  echo "== bench/$name: status $status, ${#missing[@]} tabelas faltando"
done
[ "$found" -gt 0 ] || { echo "bench: nenhum benchmark da etapa $stage" >&2; exit 1; }
if [ ${#failed[@]} -gt 0 ]; then
  printf 'bench: FALHA %s\n' "${failed[@]}" >&2
  exit 1
fi
echo "bench: os $found benchmarks da etapa $stage acabaram com todas as tabelas"
