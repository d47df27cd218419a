#!/bin/sh
# Whole-process throughput and memory: replays a capture through the real program
# (pinplot --headless import) and reports lines per second and peak RSS, then the peak RSS of a
# 2,000,000-line replay against a 20,000-line one (memory must stay flat: ratio <= 1.2), and the
# peer parser js-aprs-fap on the same lines in the same run.
#   [RUNS=3] bench/whole_process.sh [build-dir] [fap-node_modules]
# The peer parser is installed outside the tree: mkdir /tmp/fap && cd /tmp/fap &&
# npm install js-aprs-fap@1.3.2
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
fap_modules=${2:-/tmp/fap/node_modules}
sample=${SAMPLE:-/work/shared/data/aprs-is-sample-2014.txt}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# A capture of `count` lines: the sample repeated, lines ended by CR LF.
capture() {
  awk -v n="$1" 'BEGIN { ORS = "\r\n" } { sub(/\r$/, ""); l[NR] = $0 } END { for (i = 0; i < n; i++) print l[i % NR + 1] }' \
    "$sample" > "$2"
}

# Runs one import of `count` lines; prints "seconds peak_kb processor_seconds".
replay() {
  dir="$scratch/work$1"
  rm -rf "$dir" && mkdir -p "$dir"
  capture "$1" "$dir/pinplot.imp"
  # The program's journal (standard error) goes to a file of its own, as a service's would, apart
  # from time's figures. The elapsed time is read from the clock around the run (time gives it in
  # hundredths, too coarse for a run of a quarter of a second); time's own start counts against
  # the program.
  started=$(date +%s%N)
  /usr/bin/time -v -o "$scratch/time$1" "$build/bin/pinplot" --headless --workdir "$dir" import \
    2> "$scratch/journal$1" > /dev/null
  ended=$(date +%s%N)
  rm -f "$scratch/journal$1"
  peak=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$scratch/time$1")
  user=$(sed -n 's/.*User time (seconds): //p' "$scratch/time$1")
  system=$(sed -n 's/.*System time (seconds): //p' "$scratch/time$1")
  awk -v ns="$((ended - started))" -v peak="$peak" -v user="$user" -v sys="$system" \
    'BEGIN { printf "%.3f %s %.2f\n", ns / 1e9, peak, user + sys }'
}

# Each side runs RUNS times (default 3) and its best run counts: on a shared machine the slow runs
# measure the neighbours. The two sides take turns, so a slow spell of the machine falls on both
# alike. The processor time (whole process, start-up included) says more than the elapsed time
# there; both are printed, for the peer too.
runs=${RUNS:-3}
capture 221000 "$scratch/fap.txt"
best_s=; best_cpu=; fap_s=; fap_cpu=
for run in $(seq "$runs"); do
  set -- $(replay 221000)
  echo "pinplot import: 221000 lines in $1 s = $(awk -v s="$1" 'BEGIN { printf "%d", 221000 / s }') lines/s," \
    "$3 s of processor time = $(awk -v s="$3" 'BEGIN { printf "%d", 221000 / s }') lines/s, peak RSS $2 kB"
  best_s=$(awk -v a="$1" -v b="${best_s:-$1}" 'BEGIN { print (a < b ? a : b) }')
  best_cpu=$(awk -v a="$3" -v b="${best_cpu:-$3}" 'BEGIN { print (a < b ? a : b) }')
  out=$(NODE_PATH="$fap_modules" node "$here/fap_parse.js" "$scratch/fap.txt")
  echo "$out"
  s=$(echo "$out" | sed -n 's/.* lines in \([0-9.]*\) s = .*/\1/p')
  cpu=$(echo "$out" | sed -n 's/.* \([0-9.]*\) s of processor time.*/\1/p')
  fap_s=$(awk -v a="$s" -v b="${fap_s:-$s}" 'BEGIN { print (a < b ? a : b) }')
  fap_cpu=$(awk -v a="$cpu" -v b="${fap_cpu:-$cpu}" 'BEGIN { print (a < b ? a : b) }')
done
echo "best of $runs: pinplot $best_s s ($best_cpu s processor), js-aprs-fap $fap_s s ($fap_cpu s processor);" \
  "pinplot's lines/s over the peer's: $(awk -v a="$fap_s" -v b="$best_s" 'BEGIN { printf "%.2f", a / b }') elapsed," \
  "$(awk -v a="$fap_cpu" -v b="$best_cpu" 'BEGIN { printf "%.2f", a / b }') processor"

set -- $(replay 20000)
small=$2
set -- $(replay 2000000)
large=$2
echo "peak RSS: 20000 lines $small kB, 2000000 lines $large kB, ratio $(awk -v a="$large" -v b="$small" 'BEGIN { printf "%.3f", a / b }') (limit 1.2)"
