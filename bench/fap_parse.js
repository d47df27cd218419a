// Parses every line of a capture with js-aprs-fap's parseaprs and reports lines per second:
// the peer figure the whole-process benchmark compares pinplot's import with.
//   NODE_PATH=/tmp/fap/node_modules node bench/fap_parse.js capture.txt
'use strict';
const fs = require('fs');
const { aprsParser } = require('js-aprs-fap');

const lines = fs.readFileSync(process.argv[2], 'latin1').split(/\r?\n/).filter((l) => l.length > 0);
const parser = new aprsParser();
const start = process.hrtime.bigint();
const cpuStart = process.cpuUsage();
let parsed = 0;
for (const line of lines) {
  const packet = parser.parseaprs(line);
  if (packet && !packet.resultCode) parsed += 1;
}
const seconds = Number(process.hrtime.bigint() - start) / 1e9;
const cpu = process.cpuUsage(cpuStart);
const cpuSeconds = (cpu.user + cpu.system) / 1e6;
console.log(`js-aprs-fap: ${lines.length} lines in ${seconds.toFixed(3)} s = ${Math.round(lines.length / seconds)} lines/s, ` +
            `${cpuSeconds.toFixed(3)} s of processor time = ${Math.round(lines.length / cpuSeconds)} lines/s ` +
            `(${parsed} without a result code)`);
