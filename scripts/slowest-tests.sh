#!/usr/bin/env bash
# Prints the ten slowest test cases of a run, and the cases that skipped themselves, from
# the reports each test process writes (tests/results/*.json in the build folder), so the
# cost of the suite stays in sight. awk reads all of sort's output (no head): with pipefail,
# a reader that stops early fails the run with SIGPIPE.
# Usage: slowest-tests.sh <build folder> <title>
set -euo pipefail
results="$1/tests/results"
shopt -s nullglob
reports=("$results"/*.json)
if [ ${#reports[@]} -eq 0 ]; then
  echo "No test reports in $results"
  exit 0
fi
# A case's object lists its name, then its result and time, then its suite (classname).
cases() {
  awk '
    /^ *"name": /      { name = $0; sub(/^ *"name": "/, "", name); sub(/",?$/, "", name) }
    /^ *"result": /    { result = $0; sub(/^ *"result": "/, "", result); sub(/",?$/, "", result) }
    /^ *"time": /      { time = $0; sub(/^ *"time": "/, "", time); sub(/s",?$/, "", time) }
    /^ *"classname": / { suite = $0; sub(/^ *"classname": "/, "", suite); sub(/",?$/, "", suite)
                         gsub(/\\\//, "/", suite); gsub(/\\\//, "/", name)
                         print time, result, suite "." name }
  ' "${reports[@]}"
}
echo "Ten slowest tests ($2):"
cases | sort -rn | awk 'NR <= 10 { printf "  %8.2f s  %s\n", $1, $3 }'
cases | awk '$2 == "SKIPPED" { print "  skipped: " $3 }'
