#!/usr/bin/env bash
# Runs one libFuzzer target for a number of seconds, or until it has run RUNS inputs if that
# comes first:
#   scripts/fuzz.sh TARGET SECONDS [RUNS]   (TARGET: intake for fuzz/intake_fuzz.cpp, ...)
# Configures and builds the fuzz build (clang, sanitizers, no Qt) in build-fuzz/ when it is not
# up to date, then fuzzes the corpus fuzz-corpus/TARGET/, which starts from fuzz/seeds/TARGET/
# and keeps what the runs find. A crash, a hang or a sanitizer finding fails the script and
# leaves the input that caused it in fuzz-artifacts/TARGET/.
#
# PINPLOT_FUZZ_BUILD_DIR (default build-fuzz), PINPLOT_JOBS (default: every core) and
# PINPLOT_WERROR (ON or OFF, default OFF) set the build.
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
  echo "usage: scripts/fuzz.sh TARGET SECONDS [RUNS], TARGET one of:" $(ls fuzz/*_fuzz.cpp | sed 's|fuzz/||; s|_fuzz\.cpp||') >&2
  exit 2
}
[ $# -eq 2 ] || [ $# -eq 3 ] || usage
target=$1
seconds=$2
runs=${3:--1}
[ -f "fuzz/${target}_fuzz.cpp" ] || usage
[[ $seconds =~ ^[1-9][0-9]*$ ]] || usage
[[ $runs =~ ^(-1|[1-9][0-9]*)$ ]] || usage
if [ ! -d "fuzz/seeds/$target" ]; then
  echo "fuzz.sh: no seed corpus fuzz/seeds/$target" >&2
  exit 1
fi

build=${PINPLOT_FUZZ_BUILD_DIR:-build-fuzz}
launcher=()
if command -v ccache > /dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DPINPLOT_BUILD_FUZZ=ON -DPINPLOT_BUILD_GUI=OFF -DPINPLOT_BUILD_BENCH=OFF -DPINPLOT_BUILD_TESTS=ON \
  -DPINPLOT_WERROR="${PINPLOT_WERROR:-OFF}" "${launcher[@]}" > /dev/null
cmake --build "$build" --parallel "${PINPLOT_JOBS:-$(nproc)}" --target "pinplot_${target}_fuzz"

corpus=fuzz-corpus/$target
artifacts=fuzz-artifacts/$target
mkdir -p "$corpus" "$artifacts"
log=$artifacts/fuzz.log
# The targets write their files in a temporary working directory: in memory where there is one.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi
# AddressSanitizer keeps the last 16 MB freed out of use (a use after free within an input is
# still caught; the default 256 MB only sends each input's allocations to fresh pages) and marks
# the first 256 bytes of each new block (not the whole of large buffers). ASAN_OPTIONS, when set,
# comes after these and wins.
export ASAN_OPTIONS="quarantine_size_mb=16:max_malloc_fill_size=256${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
# The longest input: one report line for the decoders (an APRS packet is at most 512 bytes), a
# burst of a dozen lines for the intake; the others take libFuzzer's default.
case $target in
  decoders) max_len=(-max_len=512) ;;
  intake) max_len=(-max_len=1024) ;;
  *) max_len=() ;;
esac
echo "Fuzzing $target for ${seconds}s$([ "$runs" = -1 ] || echo " or $runs runs") on $corpus (seeds: fuzz/seeds/$target)"
# New inputs go to the first corpus folder; the seeds are read from the second.
if ! "$build/bin/pinplot_${target}_fuzz" -max_total_time="$seconds" -runs="$runs" -timeout=60 -print_final_stats=1 \
    -reload=0 "${max_len[@]}" -artifact_prefix="$artifacts/" "$corpus" "fuzz/seeds/$target" > "$log" 2>&1; then
  tail -n 80 "$log" >&2
  echo "fuzz.sh: $target failed; the input is in $artifacts/, the whole run in $log" >&2
  exit 1
fi
sed -n -E '/^(Done|stat::number_of_executed_units|stat::new_units_added)/p' "$log"
