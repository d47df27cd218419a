#!/usr/bin/env bash
# Builds Pinplot with its tests and benchmarks, warnings counted as errors, and runs every test;
# then builds the fuzz targets and runs each on its corpus for a while, so a target that no
# longer builds or that fails on its seeds fails the run.
#   PINPLOT_BUILD_DIR     the build (default build)
#   PINPLOT_FUZZ_BUILD_DIR the fuzz build (default build-fuzz)
#   PINPLOT_JOBS          parallel jobs (default: every core)
#   PINPLOT_FUZZ_SECONDS  how long each target runs (default 15: thirteen targets keep the whole run under 20 minutes on 2 cores)
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-packages.sh
build=${PINPLOT_BUILD_DIR:-build}
export PINPLOT_JOBS=${PINPLOT_JOBS:-$(nproc)}
export PINPLOT_WERROR=ON
launcher=()
if command -v ccache > /dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPINPLOT_WERROR=ON "${launcher[@]}" \
  -DPINPLOT_BUILD_GUI=ON -DPINPLOT_BUILD_TESTS=ON -DPINPLOT_BUILD_BENCH=ON -DPINPLOT_BUILD_FUZZ=OFF
cmake --build "$build" --parallel "$PINPLOT_JOBS"
# Tests that need a display get a virtual one.
xvfb-run -a -s "-screen 0 1280x1024x24" ctest --test-dir "$build" --output-on-failure --no-tests=error \
  --parallel "$PINPLOT_JOBS"

for source in fuzz/*_fuzz.cpp; do
  scripts/fuzz.sh "$(basename "$source" _fuzz.cpp)" "${PINPLOT_FUZZ_SECONDS:-15}"
done
