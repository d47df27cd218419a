#!/usr/bin/env bash
# Takes the window's screenshots for the README and the help pages: the program replays the demo
# data on a private X server at 96 and at 144 dots per inch (QT_SCALE_FACTOR 1.5), and each
# picture is saved in docs/help/ (main-window-96dpi.png, main-window-144dpi.png). Needs a built
# build/bin/pinplot; the program, ended by SIGTERM once the picture is taken, exits with 143.
#   scripts/screenshots.sh [OUTDIR]
set -euo pipefail
cd "$(dirname "$0")/.."
command -v scrot >/dev/null && command -v xvfb-run >/dev/null || {
  sudo_cmd=""; [ "$(id -u)" -ne 0 ] && sudo_cmd=sudo
  $sudo_cmd apt-get install -y --no-install-recommends scrot xvfb xauth
}
outdir="${1:-docs/help}"
mkdir -p "$outdir"
binary="$PWD/build/bin/pinplot"

# One picture: $1 the scale factor, $2 the screen size, $3 the file name.
shoot() {
  local scale=$1 screen=$2 file=$3 workdir
  workdir=$(mktemp -d)
  cp demo/pinplot.imp "$workdir/"
  QT_SCALE_FACTOR=$scale PINPLOT_SCREENSHOT="$outdir/$file" xvfb-run -a -s "-screen 0 ${screen}x24" \
    bash -c '"$0" --workdir "$1" import & pid=$!
             sleep "${PINPLOT_SHOT_WAIT:-6}"
             scrot -o "$PINPLOT_SCREENSHOT"
             kill "$pid"; wait "$pid" || [ $? -eq 143 ]' "$binary" "$workdir"
  rm -rf "$workdir"
  echo "$outdir/$file"
}

shoot 1 1600x1000 main-window-96dpi.png
shoot 1.5 2400x1500 main-window-144dpi.png
