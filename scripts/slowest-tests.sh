#!/usr/bin/env bash
# Prints the ten slowest tests of a ctest run, from the output ctest printed for it, so the
# cost of the suite stays in sight.  awk reads all of sort's output (no head): with pipefail, a
# reader that stops early fails the run with SIGPIPE.  Usage: slowest-tests.sh <ctest output file> <title>
set -euo pipefail
log="$1"
echo "Ten slowest tests ($2):"
sed -n 's/^ *[0-9]*\/[0-9]* Test *#[0-9]*: \([^ ]*\) \.*.* \([0-9.]*\) sec$/\2 \1/p' "$log" |
  sort -rn | awk 'NR <= 10 { printf "  %8.2f s  %s\n", $1, $2 }'
