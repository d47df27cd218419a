// The status board page: the slots table and the map, drawn from the pictures the program pushes
// over its WebSocket (/live). The page asks /board.json once on load, then follows the pushes,
// and connects again by itself whenever the connection ends (the program restarted or the
// network came back). The map keeps every unit in view as they move until the operator pans or
// zooms it; its "Fit all" button brings the units back into view and the following back on.
'use strict';

const rows = document.getElementById('slot-rows');
const connection = document.getElementById('connection');
const map = L.map('map', { zoomControl: true, attributionControl: false }).setView([0, 0], 2);
const layers = L.layerGroup().addTo(map);
let tileLayer = null;
let following = true;
let fitting = false;
let lastBounds = [];
let retryMs = 500;
// While the operation is replayed the page shows the moment chosen, not the pushes.
let replaying = false;
const replayOn = document.getElementById('replay-on');
const replayTime = document.getElementById('replay-time');
const replayShown = document.getElementById('replay-shown');

// Whether the map follows the units; the button shows when it does not.
function follow(on) {
  following = on;
  document.body.dataset.following = on ? 'yes' : 'no';
  if (on) fitAll();
}

function fitAll() {
  if (lastBounds.length === 0) return;
  fitting = true;
  map.fitBounds(lastBounds, { padding: [30, 30], maxZoom: 15, animate: false });
  fitting = false;
}

// The operator's own pan or zoom ends the following; the page's fit does not.
map.on('dragstart', () => follow(false));
map.on('zoomstart', () => { if (!fitting) follow(false); });

const FitControl = L.Control.extend({
  onAdd() {
    const button = L.DomUtil.create('button', 'fit-all');
    button.id = 'fit-all';
    button.type = 'button';
    button.textContent = 'Fit all';
    button.title = 'Show every unit and follow them again';
    L.DomEvent.disableClickPropagation(button);
    L.DomEvent.on(button, 'click', () => follow(true));
    return button;
  },
});
new FitControl({ position: 'topright' }).addTo(map);
document.body.dataset.following = 'yes';

function cell(text, className) {
  const td = document.createElement('td');
  td.textContent = text;
  if (className) td.className = className;
  return td;
}

function slotRow(slot) {
  const tr = document.createElement('tr');
  tr.id = 'slot-' + slot.slot;
  tr.dataset.state = slot.state;
  if (slot.emergency) tr.className = 'emergency';
  const letter = cell(slot.letter, 'letter');
  letter.style.background = slot.colour;
  tr.appendChild(letter);
  const call = cell(slot.callsign, 'callsign');
  if (slot.emergency) {
    const mark = document.createElement('span');
    mark.className = 'emergency-mark';
    mark.textContent = 'EMERGENCY';
    call.appendChild(mark);
  }
  tr.appendChild(call);
  tr.appendChild(cell(slot.tactical, 'tactical'));
  tr.appendChild(cell(slot.lastHeard, 'last-heard'));
  tr.appendChild(cell(slot.minutesSince === null ? '' : String(slot.minutesSince), 'minutes'));
  const state = cell(slot.state, 'state');
  state.style.background = slot.stateColour;
  tr.appendChild(state);
  tr.appendChild(cell(slot.message || '', 'message'));
  return tr;
}

function drawTable(slots) {
  const sorted = slots.slice().sort((a, b) => a.slot - b.slot);
  rows.replaceChildren(...sorted.map(slotRow));
}

// Leaflet takes a tooltip's string as markup: a name from the air goes in as a text node.
function textLabel(text) {
  const label = document.createElement('span');
  label.textContent = text;
  return label;
}

function drawMap(slots) {
  layers.clearLayers();
  const bounds = [];
  for (const slot of slots) {
    if (slot.track.length > 1) {
      L.polyline(slot.track, { color: slot.colour, weight: 3, opacity: 0.8 }).addTo(layers);
    }
    if (!slot.last) continue;
    bounds.push(slot.last, ...slot.track);
    const name = slot.tactical || slot.callsign;
    if (slot.emergency) emergencyMarker(slot, name).addTo(layers);
    L.circleMarker(slot.last, { radius: 8, color: '#000', weight: 1, fillColor: slot.colour, fillOpacity: 1 })
      // The state in words beside the name: the marker's colour is the slot's, not its state's.
      .bindTooltip(textLabel(slot.letter + ' ' + name + (slot.state ? ' (' + slot.state + ')' : '')),
                   { permanent: true, direction: 'right', className: 'unit-label' })
      .addTo(layers);
  }
  lastBounds = bounds;
  if (following) fitAll();
}

// A unit asking for help: a large red ring that pulses under its marker, and the word beside it.
function emergencyMarker(slot, name) {
  const icon = L.divIcon({ className: 'emergency-marker', iconSize: [56, 56], iconAnchor: [28, 28],
                           html: '<span class="emergency-ring"></span><span class="emergency-word">EMERGENCY ' +
                                 slot.letter + '</span>' });
  return L.marker(slot.last, { icon, title: 'EMERGENCY: ' + slot.letter + ' ' + name, zIndexOffset: 1000,
                               keyboard: false });
}

function showBoard(board) {
  drawTable(board.slots);
  drawMap(board.slots);
  // A replayed moment names no base map: the live one stays.
  if ('baseMapMaxZoom' in board) useBaseMap(board.baseMapMaxZoom);
  document.body.dataset.updates = String(Number(document.body.dataset.updates || 0) + 1);
}

// The program's base map, its top level scaled up past it (it holds no finer tiles); none while the
// program has none open.
function useBaseMap(maxZoom) {
  const wanted = typeof maxZoom === 'number' ? maxZoom : null;
  if (tileLayer && (wanted === null || tileLayer.options.maxNativeZoom !== wanted)) {
    map.removeLayer(tileLayer);
    tileLayer = null;
  }
  if (wanted !== null && !tileLayer) {
    tileLayer = L.tileLayer('/tiles/{z}/{x}/{y}' + location.search, { maxZoom: 19, maxNativeZoom: wanted }).addTo(map);
  }
}

function setOnline(online) {
  connection.textContent = online ? 'live' : 'reconnecting';
  connection.className = online ? 'online' : 'offline';
}

function connect() {
  const scheme = location.protocol === 'https:' ? 'wss://' : 'ws://';
  const socket = new WebSocket(scheme + location.host + '/live' + location.search);
  socket.onopen = () => { retryMs = 500; setOnline(true); };
  socket.onmessage = (event) => {
    const message = JSON.parse(event.data);
    // A program started again serves its tiles again: those that failed meanwhile are asked anew.
    if (message.hello && tileLayer) tileLayer.redraw();
    if (message.slots && !replaying) showBoard(message);
  };
  socket.onclose = () => {
    setOnline(false);
    setTimeout(connect, retryMs);
    retryMs = Math.min(retryMs * 2, 5000);
  };
}

// The query the page was opened with (its token) and more pairs after it.
function withQuery(path, pairs) {
  const own = location.search ? location.search.substring(1) : '';
  const all = [own, pairs].filter((part) => part).join('&');
  return path + (all ? '?' + all : '');
}

function showMoment(at) {
  fetch(withQuery('/replay.json', at === undefined ? '' : 'at=' + at))
    .then((answer) => answer.json())
    .then((message) => {
      if (!replaying) return;
      replayTime.min = String(message.replay.first);
      replayTime.max = String(message.replay.last);
      replayTime.value = String(message.replay.at);
      replayShown.textContent = message.replay.shown;
      showBoard(message);
    })
    .catch(() => {});
}

replayOn.addEventListener('change', () => {
  replaying = replayOn.checked;
  replayTime.disabled = !replaying;
  if (replaying) {
    showMoment(undefined);
    return;
  }
  replayShown.textContent = 'live';
  fetch(withQuery('/board.json', '')).then((answer) => answer.json()).then(showBoard).catch(() => {});
});
replayTime.addEventListener('input', () => showMoment(replayTime.value));

fetch('/board.json' + location.search).then((answer) => answer.json()).then(showBoard).catch(() => {});
connect();
