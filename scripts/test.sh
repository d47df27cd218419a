#!/usr/bin/env bash
# Builds Pinplot with its tests and benchmarks, then runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-packages.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DPINPLOT_BUILD_GUI=ON -DPINPLOT_BUILD_TESTS=ON -DPINPLOT_BUILD_BENCH=ON -DPINPLOT_BUILD_FUZZ=OFF
cmake --build build --parallel "$(nproc)"
# Tests that need a display get a virtual one.
xvfb-run -a -s "-screen 0 1280x1024x24" ctest --test-dir build --output-on-failure --no-tests=error --parallel "$(nproc)"
