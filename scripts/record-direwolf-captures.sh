#!/usr/bin/env bash
# Records the two Dire Wolf captures of the golden replays from real frames: the lines below are
# made into AFSK audio by gen_packets, sent to a direwolf that listens on UDP with a null audio
# output (it never transmits), and what direwolf serves over KISS is taken by Dire Wolf's kissutil,
# which prints each frame's bytes and the frame as a text TNC's monitor shows it, time-stamped:
#   tests/data/replay/direwolf-kiss.kiss      every KISS frame as hex, one a line
#   tests/data/replay/direwolf-monitor.imp    the monitor lines, "[0 14:30:05] KF7ABC-9>APRS,...:..."
# Run it from the top of the tree; it needs the direwolf package and python3.
#   scripts/record-direwolf-captures.sh
set -euo pipefail
cd "$(dirname "$0")/.."
out=tests/data/replay
scratch=$(mktemp -d)
audio_port=$((20000 + RANDOM % 20000))
kiss_port=$((audio_port + 1))
cleanup() {
  [ -n "${direwolf_pid:-}" ] && kill "$direwolf_pid" 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT

# The units of a search: a station moving, a Mic-E unit, an NMEA tracker, a bus with a time stamp,
# an object placed by net control, the first station calling for help.
lines=(
  'KF7ABC-9>APRS,WIDE2-1:!4531.20N/12240.80W>Team 1'
  'KF7XYZ-7>TUSPSP,WIDE2-1:`2Cll!>/]"4T}='
  'W7GPS-1>GPSLK,WIDE1-1:$GPGGA,143105,4529.400,N,12242.000,W,1,08,0.9,52.0,M,-19.6,M,,*4E'
  'KG7BUS-9>APRS,WIDE1-1:@151431z4530.60N/12240.20W>Shuttle bus'
  'NETCTL>APRS:;LEADER   *151431z4531.50N/12239.75W>Search lead'
  'KF7ABC-9>APRS,WIDE2-1:!4531.25N/12240.73W>Team 1'
  'KF7XYZ-7>TUSPRV,WIDE2-1:`2Byll!>/]"4T}='
  'W7GPS-1>GPSLK,WIDE1-1:$GPRMC,143205,A,4529.460,N,12242.024,W,003.1,084.4,151226,015.6,E*67'
  'KF7ABC-9>APRS,WIDE2-1:!4531.31N/12240.67W>Team 1'
  'KF7ABC-9>322U6T,WIDE2-1:`(_fn}Oj/'
  'KF7ABC-9>APRS,WIDE2-1:!4531.31N/12240.67W>Team 1'
)

cat > "$scratch/direwolf.conf" <<EOF
ADEVICE UDP:$audio_port null
ARATE 22050
ACHANNELS 1
MODEM 1200
KISSPORT $kiss_port
AGWPORT 0
EOF
(cd "$scratch" && exec direwolf -c direwolf.conf -t 0 > direwolf.log 2>&1) &
direwolf_pid=$!
for _ in $(seq 100); do grep -q "port $kiss_port" "$scratch/direwolf.log" 2>/dev/null && break; sleep 0.1; done

# kissutil ends when its input does: it is kept open while the audio is sent.
(sleep $((${#lines[@]} * 3 + 4)) | stdbuf -oL kissutil -h 127.0.0.1 -p "$kiss_port" -T "%H:%M:%S" -v \
  > "$scratch/kissutil.out" 2>&1) &
kissutil_pid=$!
sleep 1
for i in "${!lines[@]}"; do
  # gen_packets keeps a line's end as part of the information field: each line in a file alone.
  printf '%s' "${lines[$i]}" > "$scratch/p$i.txt"
  gen_packets -r 22050 -o "$scratch/p$i.wav" "$scratch/p$i.txt" > /dev/null 2>&1
done
python3 - "$audio_port" "$scratch"/p*.wav <<'EOF'
import socket, sys, time, wave
port, names = int(sys.argv[1]), sorted(sys.argv[2:], key=lambda n: int(n.rsplit('p', 1)[1].split('.')[0]))
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
for name in names:
    w = wave.open(name, 'rb')
    data = b'\0' * 22050 + w.readframes(w.getnframes()) + b'\0' * 22050  # a second between stations
    for at in range(0, len(data), 1024):  # direwolf reads at most 2000 bytes a datagram
        s.sendto(data[at:at + 1024], ('127.0.0.1', port))
        time.sleep(1024 / 44100)  # as a sound card delivers it
EOF
wait "$kissutil_pid" || true

header() {
  echo "# Capture: recorded from $(grep -m1 -o 'Dire Wolf version [0-9.]*' "$scratch/direwolf.log") with"
  echo "# scripts/record-direwolf-captures.sh: AFSK audio made by gen_packets, demodulated by direwolf,"
  echo "# $1"
  echo "# Shows the units of a search: a moving station, Mic-E, NMEA, an object, and an emergency."
}
{
  header "each KISS frame it sent, as kissutil received it (hex, one frame a line)."
  python3 - "$scratch/kissutil.out" <<'EOF'
import re, sys
frame = []
for line in open(sys.argv[1], encoding='latin-1'):
    m = re.match(r'\s+[0-9a-f]{3}:  ((?:[0-9a-f]{2} )+)', line)
    if m:
        frame += m.group(1).split()
    elif frame:
        print(' '.join(frame))
        frame = []
if frame:
    print(' '.join(frame))
EOF
} > "$out/direwolf-kiss.kiss"
{
  header "each frame as a text TNC's monitor shows it: channel and time, then the packet."
  grep -a '^\[0 ' "$scratch/kissutil.out"
} | sed 's/$/\r/' > "$out/direwolf-monitor.imp"
echo "recorded $(grep -vc '^#' "$out/direwolf-kiss.kiss") frames of ${#lines[@]} packets"
