#!/usr/bin/env python3
"""A day of a busy command post in a few minutes, through the real program (not part of the tests).

pinplot runs headless as a service with the status board on 127.0.0.1 while
  - a loopback APRS-IS server sends it LINES/2 lines of a real capture as fast as it takes them,
    and drops the connection (cleanly, at a line's end) every DROP_EVERY lines;
  - a loopback KISS TNC over TCP sends it LINES/2 UI frames of the same capture, with the same drops;
  - PAGES board pages (from 127.0.0.2 ... 127.0.0.21, ten an address, as tablets would be) come
    and go the whole time: each opens the page's WebSocket, reads its pushes for a while, closes,
    and opens again; every tenth asks /board.json and a page file in between.
At the end the program is told to stop; its journal's "counts" line must hold every line sent,
none lost, and its memory (sampled each second) is compared with what it held once warmed up.

  bench/board_soak.py [BUILD_DIR]      (LINES=8000000 PAGES=200 DROP_EVERY=500000 by default)

Prints the figures and exits 1 when a line was lost, a page never got a picture, or memory grew
by more than 10 % over its warmed-up size.
"""
import os
import random
import re
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
BUILD = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "build")
LINES = int(os.environ.get("LINES", "8000000"))
PAGES = int(os.environ.get("PAGES", "200"))
DROP_EVERY = int(os.environ.get("DROP_EVERY", "500000"))
SAMPLE = os.environ.get("SAMPLE", "/work/shared/data/aprs-is-sample-2014.txt")
# Memory is compared with what the program holds once its tracks, records and pages are in full
# swing: a quarter of the way in.
WARM_LINES = LINES // 4


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def capture():
    with open(SAMPLE, "rb") as f:
        return [l.rstrip(b"\r\n") for l in f if b">" in l and b":" in l]


# AX.25 UI frame of SRC>DEST:info, as a TNC hands it over KISS (no FCS).
def address(call, last):
    call = call.upper()
    base, _, ssid = call.partition(b"-")
    base = bytes(c for c in base if chr(c).isalnum())[:6] or b"N0CALL"
    number = int(ssid) if ssid.isdigit() and int(ssid) < 16 else 0
    return bytes(c << 1 for c in base.ljust(6)) + bytes([0x60 | (number << 1) | (1 if last else 0)])


def kiss_frame(line):
    header, _, info = line.partition(b":")
    source = header.split(b">")[0]
    frame = address(b"APRS", False) + address(source, True) + b"\x03\xf0" + info
    frame = frame.replace(b"\xdb", b"\xdb\xdd").replace(b"\xc0", b"\xdb\xdc")
    return b"\xc0\x00" + frame + b"\xc0"


class Feed(threading.Thread):
    """One source: serves `total` items (lines or frames) to whoever connects, dropping every
    DROP_EVERY; counts what it sent, comment lines included."""

    def __init__(self, items, total, greeting=None, login=False):
        super().__init__(daemon=True)
        self.items, self.total, self.greeting, self.login = items, total, greeting, login
        self.listener = socket.socket()
        self.listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.listener.bind(("127.0.0.1", 0))
        self.listener.listen(1)
        self.port = self.listener.getsockname()[1]
        self.sent = 0          # items of the capture
        self.comments = 0      # the server's own lines
        self.drops = 0
        self.done = threading.Event()

    def run(self):
        i = 0
        while i < self.total:
            peer, _ = self.listener.accept()
            if self.greeting:
                peer.sendall(self.greeting(0))
                self.comments += 1
            if self.login:
                got = b""
                while b"\n" not in got:
                    got += peer.recv(4096)
                peer.sendall(self.greeting(1))
                self.comments += 1
            until = min(self.total, i + DROP_EVERY)
            while i < until:
                n = min(until - i, 2000)
                peer.sendall(b"".join(self.items[(i + k) % len(self.items)] for k in range(n)))
                i += n
                self.sent += n
            # A clean drop: all that was sent arrives, then the end.
            peer.shutdown(socket.SHUT_WR)
            peer.settimeout(30)
            try:
                while peer.recv(65536):
                    pass
            except OSError:
                pass
            peer.close()
            self.drops += 1
        self.done.set()


def greeting(kind):
    return b"# aprsc 2.1.14 SOAK\r\n" if kind == 0 else b"# logresp N0CALL verified, server SOAK\r\n"


class Page(threading.Thread):
    """A tablet's page: its WebSocket opened again and again, each read for a while."""

    def __init__(self, number, port, stop):
        super().__init__(daemon=True)
        self.source = "127.0.0.%d" % (2 + number // 10)
        self.port, self.stop, self.number = port, stop, number
        self.pictures = self.opened = self.refused = 0
        self.why = ""

    def connect(self):
        s = socket.socket()
        s.bind((self.source, 0))
        s.settimeout(10)
        s.connect(("127.0.0.1", self.port))
        return s

    def ask(self, target):
        s = self.connect()
        s.sendall(("GET %s HTTP/1.1\r\nHost: 127.0.0.1:%d\r\nConnection: close\r\n\r\n" % (target, self.port)).encode())
        # The server keeps the connection for more requests: the answer ends where its length says.
        got = b""
        while b"\r\n\r\n" not in got:
            more = s.recv(65536)
            if not more:
                break
            got += more
        head, _, body = got.partition(b"\r\n\r\n")
        length = re.search(rb"Content-Length: (\d+)", head)
        while length and len(body) < int(length.group(1)):
            more = s.recv(65536)
            if not more:
                break
            body += more
        s.close()

    def visit(self):
        s = self.connect()
        s.sendall(("GET /live HTTP/1.1\r\nHost: 127.0.0.1:%d\r\nOrigin: http://127.0.0.1:%d\r\nUpgrade: websocket\r\n"
                   "Connection: Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n"
                   % (self.port, self.port)).encode())
        try:
            got = s.recv(65536)
        except socket.timeout:
            self.refused += 1
            self.why = "no answer to the upgrade within 10 s"
            s.close()
            return
        if not got.startswith(b"HTTP/1.1 101"):
            self.refused += 1
            self.why = got[:40].decode("latin-1")
            s.close()
            return
        self.opened += 1
        end = time.time() + random.uniform(1, 5)
        while time.time() < end and not self.stop.is_set():
            try:
                data = s.recv(262144)
            except socket.timeout:
                continue
            if not data:
                break
            self.pictures += data.count(b'{"slots"')
        s.close()

    def run(self):
        while not self.stop.is_set():
            try:
                self.visit()
                if self.number % 10 == 0:
                    self.ask("/board.json")
                    self.ask("/board.js")
            except OSError as error:
                self.refused += 1
                self.why = str(error)
                time.sleep(0.2)


def resident_kb(pid):
    with open("/proc/%d/status" % pid) as f:
        return int(re.search(r"VmRSS:\s+(\d+)", f.read()).group(1))


def settings(kiss_port, board_port):
    lines = ["PINPLOT CONFIGURATION SETTINGS. Do not change unless you know what you are doing!", "2.0", "0", "",
             "CALL ID-1", "CALL ID-2", "CALL ID-3", "CALL ID-4", " 1 ", " 1 ", " 1 ", " 1 ", " 1 ", "60", "",
             "NEW_CONFIG_FORMAT_BELOW"]
    lines += ['"TRACKCALLID%d",1' % n for n in range(5, 9)]
    lines += ['"KISSTCPADDRESS","127.0.0.1:%d"' % kiss_port, '"STATUSBOARD","127.0.0.1:%d"' % board_port]
    return "\r\n".join(lines) + "\r\n"


def main():
    sample = capture()
    aprs = Feed([l + b"\r\n" for l in sample], LINES // 2, greeting, login=True)
    kiss = Feed([kiss_frame(l) for l in sample], LINES - LINES // 2)
    board_port = free_port()
    work = tempfile.mkdtemp(prefix="pinplot-soak-")
    with open(os.path.join(work, "pinplot.cfg"), "w", newline="") as f:
        f.write(settings(kiss.port, board_port))
    env = dict(os.environ, PINPLOT_TELNET_SERVER="127.0.0.1:%d" % aprs.port, PINPLOT_TELNET_LOGIN="N0CALL",
               PINPLOT_TELNET_PASSWORD="12345", PINPLOT_TELNET_COMMAND="filter r/45.5/-122.6/50",
               PINPLOT_TELNET_RETRY_MS="200", PINPLOT_TELNET_RETRY_LIMIT_MS="800",
               PINPLOT_KISS_RETRY_MS="200", PINPLOT_KISS_RETRY_LIMIT_MS="800")
    env.pop("DISPLAY", None)
    journal = open(os.path.join(work, "journal.txt"), "wb")
    aprs.start()
    kiss.start()
    started = time.time()
    program = subprocess.Popen([os.path.join(BUILD, "bin", "pinplot"), "--headless", "--workdir", work, "t"],
                               stdout=subprocess.DEVNULL, stderr=journal, env=env)
    time.sleep(1)
    stop = threading.Event()
    pages = [Page(n, board_port, stop) for n in range(PAGES)]
    for p in pages:
        p.start()
    samples, warm = [], None
    while not (aprs.done.is_set() and kiss.done.is_set()):
        time.sleep(1)
        if program.poll() is not None:
            break
        kb = resident_kb(program.pid)
        samples.append(kb)
        if warm is None and aprs.sent + kiss.sent >= WARM_LINES:
            warm = kb
    fed = time.time() - started
    time.sleep(3)  # what is in flight is taken
    kb_end = resident_kb(program.pid) if program.poll() is None else -1
    stop.set()
    for p in pages:
        p.join(10)
    program.send_signal(signal.SIGTERM)
    status = program.wait(30)
    journal.close()
    with open(os.path.join(work, "journal.txt"), "rb") as f:
        text = f.read().decode("latin-1")
    counts = re.search(r"counts: (\d+) lines read, (\d+) reports of slot stations, (\d+) undecodable", text)
    read = int(counts.group(1)) if counts else -1
    sent = aprs.sent + kiss.sent + aprs.comments + kiss.comments
    warm = warm or (samples[0] if samples else -1)
    most = max(samples[len(samples) // 4:] or [-1])
    print("lines sent %d (APRS-IS %d + %d server lines, KISS %d), drops %d + %d" %
          (sent, aprs.sent, aprs.comments, kiss.sent, aprs.drops, kiss.drops))
    print("lines read %d, lost %d, in %.1f s (%.0f lines/s)" % (read, sent - read, fed, sent / fed))
    print("pages: %d visits, %d refused, %d pictures; every page got one: %s" %
          (sum(p.opened for p in pages), sum(p.refused for p in pages), sum(p.pictures for p in pages),
           all(p.pictures > 0 for p in pages)))
    print("memory every 10 s (kB):", " ".join(str(kb) for kb in samples[::10]))
    print("memory: %d kB warmed up, %d kB at most after, %d kB at the end (%+.1f %%), exit status %d" %
          (warm, most, kb_end, 100.0 * (most - warm) / warm, status))
    print("why refused:", sorted(set(p.why for p in pages if p.why))[:5])
    ok = read == sent and all(p.pictures > 0 for p in pages) and most <= warm * 1.10 and status == 0
    print("PASS" if ok else "FAIL")
    sys.exit(0 if ok else 1)


if __name__ == "__main__":
    main()
