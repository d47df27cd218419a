#!/usr/bin/env bash
# Takes the pictures of the README, the help pages and the AppStream metainfo from the current
# build: the program replays the demo data on a private X server and each picture is saved in
# docs/help/:
#   main-window-96dpi.png         the window as the replay ends (with its notice)
#   main-window-144dpi.png        the same at 144 dots per inch (QT_SCALE_FACTOR 1.5)
#   unit-plot-window.png          the Unit Plot, opened by its shortcut (Ctrl+U)
#   main-window-high-contrast.png Window -> High contrast and Text size 150 %, chosen by keys
#   status-board.png              the status board the program serves, in headless chromium
# Needs a built build/bin/pinplot; scrot, xdotool and chromium are installed when missing. The
# program, ended by SIGTERM once the pictures are taken, exits with 143.
#   scripts/screenshots.sh [OUTDIR]
set -euo pipefail
cd "$(dirname "$0")/.."
command -v scrot >/dev/null && command -v xdotool >/dev/null && command -v chromium >/dev/null &&
  command -v xvfb-run >/dev/null || {
  sudo_cmd=""; [ "$(id -u)" -ne 0 ] && sudo_cmd=sudo
  $sudo_cmd apt-get install -y --no-install-recommends scrot xdotool chromium xvfb xauth
}
outdir="$(realpath -m "${1:-docs/help}")"
mkdir -p "$outdir"
binary="$PWD/build/bin/pinplot"
wait_s="${PINPLOT_SHOT_WAIT:-6}"

# The window at a scale factor, on a screen of a size, saved as a file; more pictures at 1.
shoot() {
  local scale=$1 screen=$2 file=$3 workdir
  workdir=$(mktemp -d)
  cp demo/pinplot.imp "$workdir/"
  QT_SCALE_FACTOR=$scale PINPLOT_OUT="$outdir" PINPLOT_FILE="$file" PINPLOT_MORE=$([ "$scale" = 1 ] && echo yes || echo no) \
  PINPLOT_WAIT="$wait_s" xvfb-run -a -s "-screen 0 ${screen}x24" bash -c '
    board_port=$((20000 + RANDOM % 20000))
    "$0" --workdir "$1" --status-board "127.0.0.1:$board_port" import & pid=$!
    sleep "$PINPLOT_WAIT"
    scrot -o "$PINPLOT_OUT/$PINPLOT_FILE"
    if [ "$PINPLOT_MORE" = yes ]; then
      # The replay ends with its notice: OK it, then the Unit Plot by its shortcut. With no
      # window manager the keys go where the input focus is put.
      notice=$(xdotool search --sync --name "IMPORT NOTICE" | head -n 1)
      xdotool windowfocus --sync "$notice" key Return
      sleep 1
      main=$(xdotool search --sync --name "^PINPLOT .*Version" | head -n 1)
      xdotool windowfocus --sync "$main" key ctrl+u
      plot=$(xdotool search --sync --name "Unit Plot" | head -n 1)
      xdotool windowsize --sync "$plot" 900 700 windowfocus --sync "$plot"
      sleep 2
      scrot -u -o "$PINPLOT_OUT/unit-plot-window.png"
      chromium --headless --no-sandbox --disable-gpu --hide-scrollbars --window-size=1200,760 \
        --virtual-time-budget=4000 --screenshot="$PINPLOT_OUT/status-board.png" \
        "http://127.0.0.1:$board_port/" 2>/dev/null
      # High contrast and 150 %, through the Window menu, by keys as an operator chooses them.
      xdotool windowfocus --sync "$main" key alt+w h
      sleep 0.5
      xdotool windowfocus --sync "$main" key alt+w t 5
      sleep 2
      scrot -o "$PINPLOT_OUT/main-window-high-contrast.png"
    fi
    kill "$pid"; wait "$pid" || [ $? -eq 143 ]' "$binary" "$workdir"
  rm -rf "$workdir"
  echo "$outdir/$file"
}

shoot 1 1600x1000 main-window-96dpi.png
shoot 1.5 2400x1500 main-window-144dpi.png
