#!/bin/sh
# Regenerates the peer parser's positions that the decoder tests compare ours with:
#   tests/data/decode/peer_positions_2014.txt   every compressed-position, object and item line
#                                               of the 2014 APRS-IS sample
#   tests/data/decode/peer_positions_edges.txt  the hand-made lines of peer_edge_lines.txt, where
#                                               we differ from the peer on purpose
# Needs npm (CI does not run it); the peer parser is installed outside the tree, in /tmp/peer
# unless PEER_DIR says otherwise.
#   scripts/peer_positions.sh [capture]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
data=$here/../tests/data/decode
sample=${1:-$here/../../shared/data/aprs-is-sample-2014.txt}
[ -f "$sample" ] || sample=/work/shared/data/aprs-is-sample-2014.txt
peer=${PEER_DIR:-/tmp/peer}
if [ ! -d "$peer/node_modules/js-aprs-fap" ]; then
  mkdir -p "$peer"
  (cd "$peer" && npm install --no-save --no-audit --no-fund js-aprs-fap@1.3.2 > /dev/null)
fi

# peer_positions INPUT OUTPUT
peer_positions() {
  NODE_PATH="$peer/node_modules" node "$here/peer_positions.js" "$1" > "$2.new"
  mv "$2.new" "$2"
  echo "$(wc -l < "$2") lines in $2, $(grep -c '^rejected' "$2" || true) rejected by the peer"
}
peer_positions "$sample" "$data/peer_positions_2014.txt"
peer_positions "$data/peer_edge_lines.txt" "$data/peer_positions_edges.txt"
