// A TAK peer for Pinplot's tests, on @tak-ps/node-cot: it reads every CoT event Pinplot sends
// with CoTParser.from_xml and to_geojson, and makes the position reports it sends with
// CoTParser.from_geojson. One JSON line on standard output for each event read:
//   {"n":1,"uid":"APRS.N0CALL-1","type":"a-f-G-U-C","callsign":"Team 1","lat":45.5,"lon":-122.6,
//    "start":"...","stale":"...","how":"m-g","remarks":"...","course":0,"speed":5.1}
//
//   node tak_peer.mjs mesh-listen GROUP PORT COUNT     joins GROUP on the loopback interface
//   node tak_peer.mjs mesh-send GROUP PORT CALLSIGN LAT LON [CALLSIGN LAT LON ...]
//   node tak_peer.mjs tls-server PORT SERVERCERT SERVERKEY CA
//        connection 1: TLS with a client certificate required; reads, then sends two PLI
//                      (BRAVO-1, BRAVO-2), then garbage, then closes
//        connection 2: never answers the TLS handshake (a stalled server)
//        connection 3: TLS again; reads
import dgram from 'node:dgram';
import fs from 'node:fs';
import net from 'node:net';
import tls from 'node:tls';
import { CoTParser } from '@tak-ps/node-cot';

let read = 0;
const say = (line) => process.stdout.write(line + '\n');

async function report(xml) {
  try {
    const cot = await CoTParser.from_xml(xml);
    const feature = await CoTParser.to_geojson(cot);
    const p = feature.properties;
    const [lon, lat] = feature.geometry.coordinates;
    say(JSON.stringify({ n: ++read, uid: feature.id, type: p.type, callsign: p.callsign, lat, lon, how: p.how,
      time: p.time, start: p.start, stale: p.stale, remarks: p.remarks, course: p.course, speed: p.speed,
      group: p.group ? p.group.name : undefined, emergency: cot.raw.event.detail?.emergency?._text }));
  } catch (e) {
    say(JSON.stringify({ n: ++read, error: String(e.message || e), xml }));
  }
}

async function pli(callsign, lat, lon) {
  const now = Date.now();
  const cot = await CoTParser.from_geojson({
    id: 'NODE-COT-' + callsign, type: 'Feature',
    properties: { callsign, type: 'a-f-G-U-C', how: 'm-g', time: new Date(now).toISOString(),
      start: new Date(now).toISOString(), stale: new Date(now + 300000).toISOString() },
    geometry: { type: 'Point', coordinates: [Number(lon), Number(lat), 0] },
  });
  return CoTParser.to_xml(cot);
}

// Events one after another on a stream, split after each </event>.
function splitter(onEvent) {
  let pending = '';
  return (chunk) => {
    pending += chunk.toString('utf8');
    for (let end = pending.indexOf('</event>'); end >= 0; end = pending.indexOf('</event>')) {
      onEvent(pending.slice(0, end + 8).trim());
      pending = pending.slice(end + 8);
    }
  };
}

async function meshListen(group, port, count) {
  const socket = dgram.createSocket({ type: 'udp4', reuseAddr: true });
  let left = Number(count);
  const queue = [];
  socket.on('message', (msg) => {
    queue.push(report(msg.toString('utf8')).then(() => { if (--left === 0) process.exit(0); }));
  });
  socket.bind(Number(port), () => {
    socket.addMembership(group, '127.0.0.1');
    say('ready');
  });
}

async function meshSend(group, port, triples) {
  const socket = dgram.createSocket('udp4');
  socket.bind(() => {
    socket.setMulticastInterface('127.0.0.1');
    socket.setMulticastLoopback(true);
  });
  await new Promise((r) => socket.on('listening', r));
  for (let i = 0; i < triples.length; i += 3) {
    const xml = await pli(triples[i], triples[i + 1], triples[i + 2]);
    await new Promise((r) => socket.send(xml, Number(port), group, r));
  }
  say('sent');
  socket.close();
}

// The TLS server checks the client's certificate against the CA (a connection without one, or
// with one the CA did not sign, never gets to 'secureConnection'). The plain front hands each
// connection to it but the second, which it holds without a word.
function tlsServer(port, cert, key, ca) {
  const secure = tls.createServer({ cert: fs.readFileSync(cert), key: fs.readFileSync(key), ca: fs.readFileSync(ca),
    requestCert: true, rejectUnauthorized: true });
  let connections = 0;
  secure.on('tlsClientError', (e) => say(JSON.stringify({ refused: e.message })));
  secure.on('secureConnection', (socket) => {
    const n = connections;
    const peer = socket.getPeerCertificate();
    say(JSON.stringify({ connection: n, authorized: socket.authorized, client: peer && peer.subject ? peer.subject.CN : null }));
    socket.on('error', (e) => say(JSON.stringify({ connection: n, error: e.message })));
    let answered = false;
    socket.on('data', splitter(async (xml) => {
      await report(xml);
      if (n !== 1 || answered) return;
      answered = true;
      socket.write(await pli('BRAVO-1', '45.51', '-122.61'));
      socket.write(await pli('BRAVO-2', '45.52', '-122.62'));
      socket.write('<<<garbage that is no event>>></event>');
      setTimeout(() => socket.destroy(), 300);
    }));
  });
  const front = net.createServer((raw) => {
    const n = ++connections;
    say(JSON.stringify({ connection: n }));
    if (n !== 2) secure.emit('connection', raw);
  });
  front.listen(Number(port), '127.0.0.1', () => say('listening'));
}

const [mode, ...args] = process.argv.slice(2);
if (mode === 'mesh-listen') meshListen(args[0], args[1], args[2]);
else if (mode === 'mesh-send') meshSend(args[0], args[1], args.slice(2));
else if (mode === 'tls-server') tlsServer(...args);
else { console.error('unknown mode ' + mode); process.exit(2); }
