#!/usr/bin/env python3
"""The game's time service, for tests and for anyone who hosts it.

Answers HTTPS GET /TimerForGames.php with the current date and time as
"dd/MM/yyyy HH:mm:ss" (UTC unless --local). Serves loopback only, with a
certificate it makes for itself (openssl) for localhost and 127.0.0.1; the game
trusts it with --time-ca CERT (the certificate stays verified).

On start it prints one line of JSON on standard output, then serves until it is
stopped (SIGTERM or Ctrl+C):
    {"port": 40123, "cert": "/tmp/wd-time/cert.pem", "url": "https://127.0.0.1:40123"}

Misbehaviour for tests (one at a time): --late S, --garbage, --huge MIB,
--drip S, --status CODE, --redirect URL, --hang-up. --offset S and --at TEXT
change the time answered. --allow-origin ORIGIN lets the web build's page read it.
"""
import argparse
import datetime
import fcntl
import http.server
import json
import os
import signal
import ssl
import subprocess
import sys
import threading
import time

PATH = "/TimerForGames.php"


def make_certificate(folder):
    """cert.pem and key.pem in `folder`, made once (again when a week old); returns their paths.

    Servers started side by side share the folder: a lock keeps them from mixing two pairs.
    """
    os.makedirs(folder, exist_ok=True)
    cert = os.path.join(folder, "cert.pem")
    key = os.path.join(folder, "key.pem")
    with open(os.path.join(folder, "lock"), "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        fresh = os.path.exists(cert) and os.path.exists(key) and time.time() - os.path.getmtime(cert) < 7 * 86400
        if not fresh:
            subprocess.run(
                ["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                 "-keyout", key, "-out", cert, "-days", "30", "-subj", "/CN=localhost",
                 "-addext", "subjectAltName=DNS:localhost,IP:127.0.0.1"],
                check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return cert, key


def answer_text(args):
    if args.at is not None:
        return args.at
    now = datetime.datetime.now() if args.local else datetime.datetime.now(datetime.timezone.utc)
    now += datetime.timedelta(seconds=args.offset)
    return now.strftime("%d/%m/%Y %H:%M:%S")


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "WesternDefenseTime/1"
    args = None

    def log_message(self, fmt, *values):
        if not self.args.quiet:
            sys.stderr.write("time server: %s\n" % (fmt % values))

    def send_body(self, status, body, content_type="text/plain; charset=utf-8", length=None):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body) if length is None else length))
        self.send_header("Connection", "close")
        self.allow_origin()
        self.end_headers()
        self.wfile.write(body)

    def allow_origin(self):
        # A web page of the game (another origin) may read the answer only when we say so.
        if self.args.allow_origin:
            self.send_header("Access-Control-Allow-Origin", self.args.allow_origin)

    def do_GET(self):
        a = self.args
        if self.path != PATH:
            self.send_body(404, b"not found\n")
            return
        if a.hang_up:
            self.close_connection = True
            return
        if a.late:
            time.sleep(a.late)
        if a.status:
            self.send_body(a.status, b"failed on purpose\n")
        elif a.redirect:
            self.send_response(302)
            self.send_header("Location", a.redirect)
            self.send_header("Content-Length", "0")
            self.send_header("Connection", "close")
            self.allow_origin()
            self.end_headers()
        elif a.garbage:
            self.send_body(200, b"<html>\x00\xff not a date \x1b[31m</html>")
        elif a.huge:
            self.send_huge(a.huge * 1024 * 1024)
        elif a.drip:
            self.send_drip(a.drip)
        elif a.endless_headers:
            self.send_endless(trailers=False)
        elif a.endless_trailers:
            self.send_endless(trailers=True)
        else:
            self.send_body(200, answer_text(a).encode("ascii"))

    def send_huge(self, size):
        # No Content-Length: the client must stop reading by itself.
        self.send_response(200)
        self.send_header("Content-Type", "text/plain")
        self.send_header("Connection", "close")
        self.allow_origin()
        self.end_headers()
        chunk = b"24/12/2026 18:00:00 " * 3277
        sent = 0
        try:
            while sent < size:
                self.wfile.write(chunk)
                sent += len(chunk)
        except OSError:
            pass  # the client gave up, as it should

    def send_drip(self, every):
        text = answer_text(self.args).encode("ascii")
        self.send_response(200)
        self.send_header("Content-Type", "text/plain")
        self.send_header("Content-Length", str(len(text)))
        self.send_header("Connection", "close")
        self.allow_origin()
        self.end_headers()
        try:
            for byte in text:
                self.wfile.write(bytes([byte]))
                self.wfile.flush()
                time.sleep(every)
        except OSError:
            pass


    def send_endless(self, trailers):
        # Header lines that never end: before the body, or as trailers after a whole chunked
        # body (which a client hands to its header callback). The client must stop by itself.
        self.send_response(200)
        self.send_header("Content-Type", "text/plain")
        self.send_header("Connection", "close")
        self.allow_origin()
        line = b"X-Padding: " + b"x" * 64 + b"\r\n"
        try:
            if trailers:
                text = answer_text(self.args).encode("ascii")
                self.send_header("Transfer-Encoding", "chunked")
                self.send_header("Trailer", "X-Padding")
                self.end_headers()
                self.wfile.write(b"%x\r\n%s\r\n0\r\n" % (len(text), text))
            else:
                self.flush_headers()
            block = line * 64
            while True:
                self.wfile.write(block)
        except OSError:
            pass  # the client gave up, as it should


def main():
    p = argparse.ArgumentParser(description="HTTPS time service of Western Defense (loopback).")
    p.add_argument("--port", type=int, default=0, help="port to listen on (0: a free one)")
    p.add_argument("--cert-dir", default=os.path.join(os.environ.get("TMPDIR", "/tmp"), "wd-time-server"),
                   help="where cert.pem and key.pem are made and kept")
    p.add_argument("--local", action="store_true", help="answer local time instead of UTC")
    p.add_argument("--offset", type=float, default=0, help="seconds added to the time answered")
    p.add_argument("--at", help="answer this text instead of the time")
    p.add_argument("--late", type=float, default=0, help="wait S seconds before answering")
    p.add_argument("--garbage", action="store_true", help="answer bytes that are no date")
    p.add_argument("--huge", type=int, default=0, metavar="MIB", help="answer MIB mebibytes")
    p.add_argument("--drip", type=float, default=0, metavar="S", help="send one byte every S seconds")
    p.add_argument("--status", type=int, default=0, help="answer this HTTP status (an error)")
    p.add_argument("--redirect", help="answer 302 to this address")
    p.add_argument("--hang-up", action="store_true", help="close the connection without an answer")
    p.add_argument("--endless-headers", action="store_true", help="send header lines for ever")
    p.add_argument("--endless-trailers", action="store_true",
                   help="send the time as a chunked body, then trailer lines for ever")
    p.add_argument("--quiet", action="store_true", help="no line per request on standard error")
    p.add_argument("--allow-origin", metavar="ORIGIN",
                   help="let pages from ORIGIN read the answers (CORS), e.g. http://127.0.0.1:8080 for the web build")
    args = p.parse_args()

    cert, key = make_certificate(args.cert_dir)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    Handler.args = args
    server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port), Handler)
    server.daemon_threads = True
    server.socket = context.wrap_socket(server.socket, server_side=True)
    port = server.server_address[1]
    print(json.dumps({"port": port, "cert": cert, "url": "https://127.0.0.1:%d" % port}), flush=True)

    def stop(*_):
        threading.Thread(target=server.shutdown, daemon=True).start()
    signal.signal(signal.SIGTERM, stop)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    server.server_close()


if __name__ == "__main__":
    main()
