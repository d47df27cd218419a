#!/usr/bin/env bash
# The real "pinplot export" commands over an operation of a week (8 units every 10 s for 7 days:
# 483,840 track points, 2,000 messages), each timed with its peak memory (GNU time's maximum
# resident set size). Run after a build:
#   bench/operation_export.sh [build]
set -euo pipefail
build=${1:-build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bin/pinplot_operation_export_bench" --write-operation "$work/op"
echo "record: $(du -h "$work/op/pinplotoperation.txt" | cut -f1) ($(wc -l < "$work/op/pinplotoperation.txt") lines)"
run() {
  local what=$1 target=$2
  /usr/bin/time -f "export $what $(basename "$target"): %e s elapsed, %M KB peak" \
    "$build/bin/pinplot" --headless --workdir "$work/op" export "$what" "$target" > /dev/null
}
run ics309 "$work/ics309.pdf"
run ics309 "$work/ics309.csv"
run ics214 "$work/ics214.pdf"
run ics214 "$work/ics214.csv"
run tracks "$work/tracks"
echo "ics309.pdf: $(pdfinfo "$work/ics309.pdf" | grep Pages)"
echo "tracks: $(du -sh "$work/tracks" | cut -f1) in $(ls "$work/tracks" | wc -l) files"
