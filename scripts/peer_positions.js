// Writes, for every compressed-position, object and item line of an APRS-IS capture, the position
// the peer parser js-aprs-fap gives it, one line each:
//   <latitude> TAB <longitude> TAB <line>     signed degrees as the peer prints them
//   rejected TAB <peer's result code> TAB <line>
// The lines are chosen by their information field (the text after the header's first ":"):
// ";" objects, ")" items, and the "!" "=" "@" "/" forms whose position begins with a symbol
// table character ("/", "\", A-Z, a-j) instead of a latitude digit. Run by peer_positions.sh.
//   NODE_PATH=/tmp/peer/node_modules node scripts/peer_positions.js capture.txt > out.txt
'use strict';
const fs = require('fs');
const { aprsParser } = require('js-aprs-fap');

const isTable = (c) => c !== undefined && /^[\/\\A-Za-j]$/.test(c);

function isChosen(line) {
  const colon = line.indexOf(':');
  if (colon < 0) return false;
  const info = line.substring(colon + 1);
  const type = info.charAt(0);
  if (type === ';' || type === ')') return true;
  if (type === '!' || type === '=') return isTable(info[1]);
  if (type === '@' || type === '/') return isTable(info[8]);
  return false;
}

const lines = fs.readFileSync(process.argv[2], 'latin1').split(/\r?\n/).filter((l) => l.length > 0);
const parser = new aprsParser();
const out = [];
for (const line of lines.filter(isChosen)) {
  const packet = parser.parseaprs(line);
  const placed = packet && !packet.resultCode && packet.latitude !== undefined && packet.longitude !== undefined;
  if (placed) out.push(`${packet.latitude}\t${packet.longitude}\t${line}`);
  else out.push(`rejected\t${packet ? packet.resultCode : 'none'}\t${line}`);
}
process.stdout.write(out.map((l) => l + '\n').join(''), 'latin1');
