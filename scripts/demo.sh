#!/usr/bin/env bash
# Builds Pinplot and starts it on the bundled demo data: a fresh working directory gets the
# demo's pinplot.imp and the program replays it. With a display the window opens; without one
# the replay runs headless and the files it wrote are listed.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-packages.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPINPLOT_BUILD_GUI=ON -DPINPLOT_BUILD_FUZZ=OFF
cmake --build build --parallel "$(nproc)" --target pinplot

workdir="${PINPLOT_DEMO_DIR:-$PWD/demo-run}"
rm -rf "$workdir"
mkdir -p "$workdir"
cp demo/pinplot.imp "$workdir/"

if [ -n "${DISPLAY:-}" ]; then
  exec build/bin/pinplot --workdir "$workdir" import
fi

build/bin/pinplot --headless --workdir "$workdir" import
echo
echo "Replayed demo/pinplot.imp headless in $workdir. Files written there:"
for f in "$workdir"/*; do
  [ "$(basename "$f")" = pinplot.imp ] && continue
  printf '  %-28s %8s bytes  %6s lines\n' "$(basename "$f")" "$(stat -c %s "$f")" "$(wc -l < "$f")"
done
