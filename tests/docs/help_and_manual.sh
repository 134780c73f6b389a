#!/usr/bin/env bash
# A program's --help and its manual page name the same options: every long
# option one of them names, the other names too.
#   help_and_manual.sh PROGRAM MANUAL_PAGE
set -u
program=$1 page=$2
options() { grep -oE -- '--[a-z][a-z-]*[a-z]' | sort -u; }
help=$("$program" --help | options)
manual=$(sed 's/\\-/-/g' "$page" | options)
only_help=$(comm -23 <(echo "$help") <(echo "$manual"))
only_manual=$(comm -13 <(echo "$help") <(echo "$manual"))
[ -z "$only_help" ] || echo "$(basename "$program") --help nomeia e o manual $page nao:" $only_help
[ -z "$only_manual" ] || echo "o manual $page nomeia e $(basename "$program") --help nao:" $only_manual
[ -z "$only_help$only_manual" ] && echo "as mesmas opcoes:" $help
[ -z "$only_help$only_manual" ]
