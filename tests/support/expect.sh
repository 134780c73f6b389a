# Shared by the command-line tests; sourced, never run. Gives a scratch
# folder `work` (removed at the end), a failure count, and checks of a
# command's status, standard output ($work/out) and standard error ($work/err).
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
contains() { grep -q -- "$2" "$1"; }
empty() { [ ! -s "$1" ]; }
all() { for check in "$@"; do eval "$check" || return 1; done; }
