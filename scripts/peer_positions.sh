#!/bin/sh
# Regenerates tests/data/decode/peer_positions_2014.txt: the peer parser's position for every
# compressed-position, object and item line of the 2014 APRS-IS sample, which the decoder tests
# compare ours with. Needs npm (CI does not run it); the peer parser is installed outside the
# tree, in /tmp/peer unless PEER_DIR says otherwise.
#   scripts/peer_positions.sh [capture]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
sample=${1:-$here/../../shared/data/aprs-is-sample-2014.txt}
[ -f "$sample" ] || sample=/work/shared/data/aprs-is-sample-2014.txt
peer=${PEER_DIR:-/tmp/peer}
if [ ! -d "$peer/node_modules/js-aprs-fap" ]; then
  mkdir -p "$peer"
  (cd "$peer" && npm install --no-save --no-audit --no-fund js-aprs-fap@1.3.2 > /dev/null)
fi
out=$here/../tests/data/decode/peer_positions_2014.txt
NODE_PATH="$peer/node_modules" node "$here/peer_positions.js" "$sample" > "$out.new"
mv "$out.new" "$out"
echo "$(wc -l < "$out") lines in $out, $(grep -c '^rejected' "$out" || true) rejected by the peer"
