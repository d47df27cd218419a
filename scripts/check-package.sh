#!/usr/bin/env bash
# Builds the Debian package, checks it with lintian (no error allowed), and installs it on a fresh
# Debian 12 made with debootstrap, where both programs must start from /usr/bin. Needs root and
# the network: it downloads a Debian base system (about 150 MB), so it is not part of
# scripts/test.sh.
#   PINPLOT_BUILD_DIR   the build (default build)
#   PINPLOT_DEB12_ROOT  where the fresh system is made (default: a temporary folder, removed at
#                       the end); a folder that already holds one is used as it is
#   PINPLOT_DEB_MIRROR  the Debian mirror (default http://deb.debian.org/debian)
set -euo pipefail
cd "$(dirname "$0")/.."

build=${PINPLOT_BUILD_DIR:-build}
mirror=${PINPLOT_DEB_MIRROR:-http://deb.debian.org/debian}
for tool in cpack lintian debootstrap chroot; do
  command -v "$tool" > /dev/null || { echo "check-package: $tool is missing (apt install $tool)" >&2; exit 1; }
done

cmake --build "$build" --target pinplot pinfetch pinplot_package_files
(cd "$build" && cpack -G DEB)
deb=$(ls -t "$build"/pinplot_*.deb | head -n 1)
echo "check-package: lintian $deb"
lintian --fail-on error "$deb"

root=${PINPLOT_DEB12_ROOT:-}
made_root=no
if [ -z "$root" ]; then
  root=$(mktemp -d /tmp/pinplot-deb12.XXXXXX)
  made_root=yes
fi
cleanup() {
  if mountpoint -q "$root/proc"; then umount "$root/proc"; fi
  if [ "$made_root" = yes ]; then rm -rf --one-file-system "$root"; fi
}
trap cleanup EXIT

if [ ! -x "$root/usr/bin/apt-get" ]; then
  debootstrap --variant=minbase bookworm "$root" "$mirror"
fi
mount -t proc proc "$root/proc"
cp /etc/resolv.conf "$root/etc/resolv.conf"
cp "$deb" "$root/tmp/pinplot.deb"
in_root() { chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root DEBIAN_FRONTEND=noninteractive "$@"; }
in_root apt-get update
in_root apt-get install -y --no-install-recommends /tmp/pinplot.deb

# Both programs start from /usr/bin, and pinplot replays the demo file headless.
in_root /usr/bin/pinplot --version
in_root /usr/bin/pinfetch --version
in_root test -f /usr/share/man/man1/pinplot.1.gz
in_root test -f /usr/share/applications/pinplot.desktop
rm -rf "$root/tmp/pinplot-demo"
mkdir -p "$root/tmp/pinplot-demo"
cp demo/pinplot.imp "$root/tmp/pinplot-demo/"
in_root /usr/bin/pinplot --headless --workdir /tmp/pinplot-demo import
ls "$root/tmp/pinplot-demo"
# The window opens too (on Qt's off-screen platform, there being no display): the program is still
# running when timeout ends it.
status=0
in_root env QT_QPA_PLATFORM=offscreen timeout 5 /usr/bin/pinplot --workdir /tmp/pinplot-demo || status=$?
if [ "$status" -ne 124 ]; then
  echo "check-package: the windowed pinplot ended by itself with status $status" >&2
  exit 1
fi
# An installation of the package's is left to the package manager: offered a newer version by a
# loopback update server (on this machine, which the chroot shares the network with), the update
# check says so and replaces nothing.
site=$(mktemp -d /tmp/pinplot-site.XXXXXX)
server_pid=
stop_server() {
  if [ -n "$server_pid" ]; then kill "$server_pid"; wait "$server_pid" || true; fi
  rm -rf "$site"
  cleanup
}
trap stop_server EXIT
export PINPLOT_BUILD_DIR="$build"
cmake --build "$build" --target pinplot-publish
key=$(scripts/publish-update --new-key "$site/publisher.key" | head -n 1)
mkdir "$site/www"
printf '#!/bin/sh\necho newer pinplot\n' > "$site/www/pinplot"
python3 tests/updater/update_server.py "$site/www" > "$site/port" &
server_pid=$!
for _ in $(seq 50); do grep -q '^port ' "$site/port" && break; sleep 0.1; done
port=$(sed -n 's/^port //p' "$site/port")
scripts/publish-update --key "$site/publisher.key" "$site/www" 2.22.0 "http://127.0.0.1:$port/"
work="$root/tmp/pinplot-update"
rm -rf "$work"
mkdir -p "$work"
sed -e "s|^\"UPDATEURL\",.*|\"UPDATEURL\",\"http://127.0.0.1:$port/pinfetchinstructions.txt\"\r|" \
    tests/data/config/initial_settings.cfg > "$work/pinplot.cfg"
# The publisher's key belongs to the installation, beside pinfetch (the test publisher's here).
printf '%s\n' "$key" > "$root/usr/bin/update-key.pub"
before=$(sha256sum "$root/usr/bin/pinplot")
in_root /usr/bin/pinplot --headless --workdir /tmp/pinplot-update --check-for-updates 2> "$site/check.err"
grep "UPDATE AVAILABLE" "$site/check.err"
grep -q "installed by the system's package manager" "$site/check.err"
[ "$(sha256sum "$root/usr/bin/pinplot")" = "$before" ]

echo "check-package: $deb installs and runs on a fresh Debian 12; lintian reports no error"
