#!/usr/bin/env bash
# Takes the README's picture of the Unit Plot over a base map: a made-up MBTiles file
# (scripts/make_base_map.py), the demo data replayed, the Unit Plot opened by its shortcut
# (Ctrl+U) on a private X server, and its window saved. Needs a built build/bin/pinplot, and
# xdotool and ImageMagick's import (installed when missing).
#   scripts/base_map_screenshot.sh [OUT.png]     (default: docs/unit-plot-base-map.png)
set -euo pipefail
cd "$(dirname "$0")/.."
command -v xdotool >/dev/null && command -v import >/dev/null && command -v xvfb-run >/dev/null || {
  sudo_cmd=""; [ "$(id -u)" -ne 0 ] && sudo_cmd=sudo
  $sudo_cmd apt-get install -y --no-install-recommends xdotool imagemagick xvfb xauth
}
out="$(realpath -m "${1:-docs/unit-plot-base-map.png}")"
binary="$PWD/build/bin/pinplot"
workdir=$(mktemp -d)
trap 'rm -rf "$workdir"' EXIT
# The demo's reports around Portland, where the made-up map lies.
grep -E '^#|45(29|3[0-9])\.[0-9]{2}N/122' demo/pinplot.imp > "$workdir/pinplot.imp"
# PINPLOT_SHOT_MAP names a map made before, to save making one (a minute or so).
if [ -n "${PINPLOT_SHOT_MAP:-}" ]; then cp "$PINPLOT_SHOT_MAP" "$workdir/streets.mbtiles"
else scripts/make_base_map.py "$workdir/streets.mbtiles"; fi

PINPLOT_SHOT="$out" xvfb-run -a -s "-screen 0 1600x1000x24" bash -c '
  "$0" --workdir "$1" --base-map "$1/streets.mbtiles" import & pid=$!
  sleep "${PINPLOT_SHOT_WAIT:-6}"
  # The replay ends with its notice; OK it, then open the Unit Plot by its shortcut. With no
  # window manager the keys go where the input focus is put.
  notice=$(xdotool search --sync --name "IMPORT NOTICE" | head -n 1)
  xdotool windowfocus --sync "$notice" key Return
  sleep 1
  main=$(xdotool search --sync --name "^PINPLOT .*Version" | head -n 1)
  xdotool windowfocus --sync "$main" key ctrl+u
  plot=$(xdotool search --sync --name "Unit Plot" | head -n 1)
  xdotool windowsize --sync "$plot" 900 700
  sleep 2
  import -window "$plot" "$PINPLOT_SHOT"
  kill "$pid"; wait "$pid" || [ $? -eq 143 ]' "$binary" "$workdir"
echo "$out"
