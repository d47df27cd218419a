#!/usr/bin/env python3
"""A loopback web server for the updater tests.

Serves the files below ROOT, and these kinds of misbehaving answer:
  /redirect/CODE?to=URL   answers CODE with "Location: URL" (URL is everything after "to=", as is)
  /stall/ANYTHING         reads the request and never answers
  /tamper/PATH            serves the file PATH with its first byte changed
  /endless/ANYTHING       answers 200 with no length and bytes without end, as fast as they go
  /huge/ANYTHING          the same, announced with a Content-Length of 2 GB
  /trickle/ANYTHING       answers 200 with no length and 100 bytes a second without end

Prints "port N" on standard output once it listens (port 0 picks a free one), then serves until it
is killed. With --tls CERT KEY it speaks HTTPS.
"""
import argparse
import http.server
import os
import socketserver
import ssl
import sys
import threading
import time


class Handler(http.server.BaseHTTPRequestHandler):
    root = "."
    stalled = threading.Event()  # never set: stalled requests wait for the process to end

    def log_message(self, format, *args):
        pass

    def do_GET(self):
        path, _, query = self.path.partition("?")
        if path.startswith("/redirect/"):
            return self.redirect(int(path[len("/redirect/"):]), query)
        if path.startswith("/stall/"):
            self.stalled.wait()
            return
        if path.startswith("/endless/"):
            return self.endless(None, 65536, 0)
        if path.startswith("/huge/"):
            return self.endless(2 * 1024 ** 3, 65536, 0)
        if path.startswith("/trickle/"):
            return self.endless(None, 10, 0.1)
        if path.startswith("/tamper/"):
            return self.serve(path[len("/tamper"):], tamper=True)
        return self.serve(path, tamper=False)

    def redirect(self, code, query):
        target = query[len("to="):] if query.startswith("to=") else ""
        self.send_response(code)
        self.send_header("Location", target)
        self.send_header("Content-Length", "0")
        self.end_headers()

    def endless(self, announced, piece, pause):
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        if announced is not None:
            self.send_header("Content-Length", str(announced))
        self.end_headers()
        chunk = b"x" * piece
        try:
            while True:
                self.wfile.write(chunk)
                self.wfile.flush()
                if pause:
                    time.sleep(pause)
        except (BrokenPipeError, ConnectionResetError, ssl.SSLError):
            pass  # the client hung up, as it should

    def serve(self, path, tamper):
        local = os.path.normpath(os.path.join(self.root, path.lstrip("/")))
        if not local.startswith(os.path.abspath(self.root)) or not os.path.isfile(local):
            self.send_error(404)
            return
        with open(local, "rb") as f:
            body = f.read()
        if tamper and body:
            body = bytes([body[0] ^ 0x01]) + body[1:]
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("root")
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--tls", nargs=2, metavar=("CERT", "KEY"))
    args = parser.parse_args()
    Handler.root = os.path.abspath(args.root)
    server = Server(("127.0.0.1", args.port), Handler)
    if args.tls:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.tls[0], args.tls[1])
        server.socket = context.wrap_socket(server.socket, server_side=True)
    print("port", server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    sys.exit(main())
