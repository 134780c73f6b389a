#!/usr/bin/env bash
# Every section the README had before its manual moved to docs/ is still a
# section somewhere: each heading of that README (commit 3189acb), written
# out here once, is a heading of a document in docs/, or, for the title and
# the quick start, of the README itself.
#   old_headings.sh REPOSITORY
set -u
root=$1
in_docs=(
  "Starting the program" "Installing" "Controls" "The instrument overlay"
  "The scenario file \`input.txt\`" "Checking a scenario" "The terrain height file"
  "Making a terrain from a heightmap" "Flight tapes" "Watching a tape, taking it over, filming it"
  "Messages" "In a browser" "Links, watching a tape and writing a scenario in the page"
  "A larger picture" "On a touch screen" "Without a network, and as an app"
  "Building and testing by hand" "Reference frames" "Benchmark" "The page's first frame" "Layout"
)
in_readme=("flightsim" "Quick start")

# has_heading TITLE FILE...: TITLE is a Markdown heading, of any level, of one of FILEs.
has_heading() {
  local title=$1
  shift
  grep -qxF -e "# $title" -e "## $title" -e "### $title" "$@"
}

missing=0
for title in "${in_docs[@]}"; do
  has_heading "$title" "$root"/docs/*.md || { echo "falta em docs/: \"$title\""; missing=1; }
done
for title in "${in_readme[@]}"; do
  has_heading "$title" "$root/README.md" || { echo "falta no README.md: \"$title\""; missing=1; }
done
exit $missing
