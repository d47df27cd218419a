#!/usr/bin/env bash
# Installs the Debian 12 packages Pinplot builds and tests with, where they are missing.
set -euo pipefail

# clang and its libFuzzer runtime build the fuzz targets; openbox is the window manager of the
# keystroke tests (they start their own Xvfb with it); gpsbabel and xmllint read the GPX and KML
# files back in their tests; direwolf (with its gen_packets) is the software TNC of the KISS tests;
# dunst on its own D-Bus session (dbus-daemon from dbus, dbus-launch from dbus-x11) receives the
# desktop notifications in their tests, libnotify-bin's notify-send being the hand check.
# The Unit Plot's base map is read with SQLite itself (libsqlite3-dev), which bounds each query's
# time; the tests make their MBTiles files through Qt SQL's SQLite driver (libqt6sql6-sqlite) and
# sqlite3; its WebP tiles are decoded by qt6-image-formats-plugins.
# The status board is served with Qt's HTTP server and WebSockets and carries Debian's Leaflet;
# its tests load the page in chromium, headless. The operation's PDF logs are read back with
# poppler-utils (pdftotext, pdftoppm); they are laid out in DejaVu Sans (fonts-dejavu-core).
# The screen-reader test walks the window over AT-SPI (at-spi2-core's bus, python3-pyatspi) and
# presses real keys with xdotool; the package's AppStream metainfo and desktop entry are checked
# with appstreamcli (appstream) and desktop-file-validate (desktop-file-utils), the .deb with
# lintian; scrot takes the help pages' screenshots.
# The window shows the board's address as a QR code made with libqrencode; its test reads the code
# back with zbar-tools' zbarimg, as a phone would.
packages=(cmake ninja-build g++ pkg-config qt6-base-dev libqt6serialport6-dev libsodium-dev libxdo-dev
          libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth clang libclang-rt-14-dev
          libx11-dev openbox gpsbabel libxml2-utils direwolf dunst dbus dbus-x11 libnotify-bin
          libsqlite3-dev libqt6sql6-sqlite qt6-image-formats-plugins sqlite3 qt6-httpserver-dev qt6-websockets-dev
          libjs-leaflet chromium poppler-utils fonts-dejavu-core nodejs openssl at-spi2-core python3-pyatspi
          xdotool appstream desktop-file-utils lintian scrot libqrencode-dev zbar-tools)
# The TAK tests read and make CoT events with npm's @tak-ps/node-cot, run by node, installed from
# the committed package-lock.json into tests/tak/node-cot/node_modules (never committed).
node_cot=$(cd "$(dirname "$0")/.." && pwd)/tests/tak/node-cot
install_node_cot() {
  [ -d "$node_cot/node_modules/@tak-ps/node-cot" ] && return 0
  (cd "$node_cot" && npm ci --no-audit --no-fund --loglevel=error)
}
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  install_node_cot
  exit 0
fi

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
install_node_cot
