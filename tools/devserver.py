#!/usr/bin/env python3
"""A small local web server for trying the game's remote content and for tests.

Serves the files of a folder (tests/fixtures/remote/ by default) on 127.0.0.1
only, on a free port unless --port is given, and prints "port N" (and, with
--https, "cert FILE") on standard output once it listens. It stops after
--lifetime seconds, on SIGTERM, and with --watch-stdin also when its standard
input closes (so a test that dies cannot leave it behind).

In .xml files "@BASE@" stands for this server's own address
("http://127.0.0.1:N"), so documents can name pictures it serves.

Faults, for every request by switch or for one request by query parameter
(the switch name without dashes, e.g. /gameconfigs.xml?delay=2&type=image/png):

  --delay S          wait S seconds before answering
  --drop             send the headers (with the full length) and close
  --size N           answer with N bytes of text (CR/LF lines) instead of the file
  --chunked          send the body without a length (chunked)
  --type T           declare content type T
  --redirect-file    answer with a redirect to file:///etc/passwd
  --redirects N      answer with N redirects in a row before the file
  --status N         answer with status N (and the file as body)
  --https            serve HTTPS with a self-signed certificate made at start

  python3 tools/devserver.py --root tests/fixtures/remote
  ./build/t/stuntyard --set LoadXML.configURL=http://127.0.0.1:PORT/gameconfigs.xml
"""

import argparse
import http.server
import os
import shutil
import signal
import socketserver
import ssl
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse

TYPES = {".xml": "text/xml", ".png": "image/png", ".jpg": "image/jpeg", ".jpeg": "image/jpeg",
         ".txt": "text/plain", ".html": "text/html"}


def make_certificate(folder):
    key = os.path.join(folder, "key.pem")
    cert = os.path.join(folder, "cert.pem")
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", cert,
                    "-days", "1", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return key, cert


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "devserver"

    def log_message(self, fmt, *args):
        if self.server.verbose:
            sys.stderr.write("devserver: " + (fmt % args) + "\n")

    def option(self, query, name, kind=str):
        if name in query:
            value = query[name][-1]
        else:
            value = getattr(self.server.faults, name.replace("-", "_"))
        if kind is bool:
            return value not in (None, False, "0", "false")
        if value is None:
            return None
        return kind(value)

    def do_GET(self):
        url = urllib.parse.urlsplit(self.path)
        query = urllib.parse.parse_qs(url.query)
        delay = self.option(query, "delay", float)
        if delay:
            time.sleep(delay)
        if self.option(query, "redirect-file", bool):
            return self.redirect("file:///etc/passwd")
        redirects = self.option(query, "redirects", int)
        if redirects:
            rest = dict(query)
            rest["redirects"] = [str(redirects - 1)]
            return self.redirect(url.path + "?" + urllib.parse.urlencode(rest, doseq=True))

        size = self.option(query, "size", int)
        if size is not None:
            body, ctype = None, "text/xml"
        else:
            body, ctype = self.read_file(url.path)
            if body is None:
                return self.answer(404, b"not found\n", "text/plain")
        ctype = self.option(query, "type") or ctype
        status = self.option(query, "status", int) or 200
        if self.option(query, "drop", bool):
            self.send_response(status)
            self.send_header("Content-Type", ctype)
            self.send_header("Content-Length", str(len(body) if body is not None else size))
            self.end_headers()
            self.wfile.flush()
            self.close_connection = True
            return
        if size is not None:
            return self.stream(status, size, ctype, self.option(query, "chunked", bool))
        if self.option(query, "chunked", bool):
            return self.stream(status, None, ctype, True, body)
        self.answer(status, body, ctype)

    def read_file(self, path):
        root = os.path.realpath(self.server.root)
        target = os.path.realpath(os.path.join(root, urllib.parse.unquote(path).lstrip("/")))
        if not target.startswith(root + os.sep) or not os.path.isfile(target):
            return None, None
        with open(target, "rb") as f:
            data = f.read()
        if target.endswith(".xml"):
            # Documents name the server's own pictures; the port is only known now.
            data = data.replace(b"@BASE@", self.server.base.encode())
        return data, TYPES.get(os.path.splitext(target)[1].lower(), "application/octet-stream")

    def redirect(self, location):
        self.send_response(302)
        self.send_header("Location", location)
        self.send_header("Content-Length", "0")
        self.end_headers()

    def answer(self, status, body, ctype):
        self.send_response(status)
        self.send_header("Content-Type", ctype)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def stream(self, status, size, ctype, chunked, body=None):
        self.send_response(status)
        self.send_header("Content-Type", ctype)
        if chunked:
            self.send_header("Transfer-Encoding", "chunked")
        else:
            self.send_header("Content-Length", str(size))
        self.end_headers()
        # Lines that would pass for the game's own log lines if logged raw.
        line = b"[frame 1] error: forged line\r\n"
        block = (line * (65536 // len(line) + 1))[:65536]
        left = size if body is None else len(body)
        try:
            while left > 0:
                piece = block[:min(left, len(block))] if body is None else body[len(body) - left:][:65536]
                if chunked:
                    self.wfile.write(b"%x\r\n" % len(piece) + piece + b"\r\n")
                else:
                    self.wfile.write(piece)
                left -= len(piece)
            if chunked:
                self.wfile.write(b"0\r\n\r\n")
        except (BrokenPipeError, ConnectionResetError):
            self.close_connection = True  # the client stopped reading, as it should past its cap


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True

    def handle_error(self, request, client_address):
        # Clients that hang up early (past their size cap, on a refused
        # certificate) are what the faults are for, not news.
        if self.verbose:
            super().handle_error(request, client_address)


def watch_stdin(server):
    try:
        while sys.stdin.buffer.read(4096):
            pass
    except (OSError, ValueError):
        pass
    os.kill(os.getpid(), signal.SIGTERM)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--root", default=os.path.join(here, "..", "tests", "fixtures", "remote"))
    p.add_argument("--port", type=int, default=0)
    p.add_argument("--lifetime", type=float, default=600.0, help="stop after this many seconds")
    p.add_argument("--watch-stdin", action="store_true", help="stop when standard input closes")
    p.add_argument("--verbose", action="store_true")
    p.add_argument("--https", action="store_true")
    p.add_argument("--delay", type=float)
    p.add_argument("--drop", action="store_true")
    p.add_argument("--size", type=int)
    p.add_argument("--chunked", action="store_true")
    p.add_argument("--type")
    p.add_argument("--redirect-file", action="store_true")
    p.add_argument("--redirects", type=int)
    p.add_argument("--status", type=int)
    args = p.parse_args()

    server = Server(("127.0.0.1", args.port), Handler)
    server.root = args.root
    server.faults = args
    server.verbose = args.verbose
    certdir = None
    if args.https:
        certdir = tempfile.mkdtemp(prefix="devserver-")
        key, cert = make_certificate(certdir)
        ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        ctx.load_cert_chain(cert, key)
        server.socket = ctx.wrap_socket(server.socket, server_side=True)
        print("cert " + cert)
    server.base = "%s://127.0.0.1:%d" % ("https" if args.https else "http", server.server_address[1])
    print("port %d" % server.server_address[1], flush=True)

    def stop(*_):
        threading.Thread(target=server.shutdown, daemon=True).start()

    signal.signal(signal.SIGTERM, stop)
    signal.signal(signal.SIGINT, stop)
    threading.Timer(args.lifetime, stop).start()
    if args.watch_stdin:
        threading.Thread(target=watch_stdin, args=(server,), daemon=True).start()
    try:
        server.serve_forever(poll_interval=0.1)
    finally:
        server.server_close()
        if certdir:
            shutil.rmtree(certdir, ignore_errors=True)
    os._exit(0)


if __name__ == "__main__":
    main()
