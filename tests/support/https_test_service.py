#!/usr/bin/env python3
"""A loopback HTTPS service for the network tests.

Serves the files of --root and a failure mode per path under /mode/ (the
mode's name is the second path part, so an origin ending in /mode/NAME/
fails every request in that way). With a recorded exchange corpus under
--root (kor-edit/corpus.json) it also answers the exchange's search and
download-count forms, searching and paging the corpus. Prints
the chosen port on its first line of output, logs each request (method,
path, body) as one JSON line to --log, and ends on SIGTERM or when its
standard input closes.
"""
import argparse
import http.server
import json
import os
import signal
import ssl
import sys
import threading
import time
import urllib.parse

# Which corpus keys each search field code looks in (0: all of them).
SEARCH_FIELDS = {
    1: ("name",),
    2: ("description",),
    3: ("author",),
    4: ("artist", "song"),
    5: ("genre",),
}
ALL_FIELDS = ("name", "description", "author", "artist", "song", "genre", "cabtype")


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def setup(self):
        # The handshake runs in the connection's own thread: run by accept, one
        # slow or abandoned client would hold every later connection behind it.
        self.request.do_handshake()
        super().setup()

    def log_message(self, *args):
        pass

    def record(self, body):
        if self.server.log_path:
            with self.server.log_lock, open(self.server.log_path, "a", encoding="utf-8") as log:
                log.write(json.dumps({"method": self.command, "path": self.path,
                                      "body": body.decode("latin-1")}) + "\n")

    def reply(self, status, body, content_type="application/json", length=True):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        if length:
            self.send_header("Content-Length", str(len(body)))
        else:
            self.send_header("Connection", "close")
        self.end_headers()
        self.wfile.write(body)
        self.wfile.flush()
        if not length:
            self.close_connection = True

    def do_GET(self):
        self.record(b"")
        self.posted = b""
        self.answer()

    def do_POST(self):
        size = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(size) if size > 0 else b""
        self.record(body)
        self.posted = body
        self.answer()

    def answer(self):
        path = self.path.split("?", 1)[0]
        parts = [p for p in path.split("/") if p]
        if len(parts) >= 2 and parts[0] == "redirect":
            # /redirect/N ends at /ok; /redirect/N/<path> ends at /<path>.
            left = int(parts[1])
            rest = "/" + "/".join(parts[2:]) if len(parts) > 2 else ""
            target = "/redirect/%d%s" % (left - 1, rest) if left > 1 else (rest or "/ok")
            self.send_response(302)
            self.send_header("Location", target)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        if path == "/ok":
            return self.reply(200, b'{"ok":true}')
        if len(parts) >= 2 and parts[0] == "mode":
            # Anything after the mode only names the file (/mode/stall/a.deb).
            return self.mode(parts[1])
        if len(parts) >= 2 and parts[0] in ("nolength", "slow"):
            return self.serve_file("/" + "/".join(parts[1:]), parts[0])
        if self.command == "POST" and path == "/kor-edit/search2.php":
            return self.search()
        if self.command == "POST" and path == "/kor-edit/dl-count.php":
            return self.reply(200, b'{"success":true,"message":"Download counted"}')
        return self.serve_file(urllib.parse.unquote(path))

    def corpus(self):
        root = self.server.root
        name = os.path.join(root, "kor-edit", "corpus.json") if root else ""
        if not name or not os.path.isfile(name):
            return None
        with open(name, encoding="utf-8") as f:
            return json.load(f)

    def search(self):
        corpus = self.corpus()
        if corpus is None:
            return self.reply(404, b'{"error":"no corpus"}')
        form = dict(urllib.parse.parse_qsl(self.posted.decode("utf-8"), keep_blank_values=True))
        kind = "cabs" if form.get("searchType") == "cab" else "presets"
        rows = corpus[kind]
        terms = form.get("terms", "").lower()
        if terms:
            keys = SEARCH_FIELDS.get(int(form.get("field", "0") or 0), ALL_FIELDS)
            rows = [r for r in rows if any(terms in str(r.get(k, "")).lower() for k in keys)]
        if kind == "presets":
            setup = int(form.get("setup", "0") or 0)
            product = int(form.get("product", "0") or 0)
            if setup:
                rows = [r for r in rows if r.get("setup") == setup]
            if product:
                rows = [r for r in rows if r.get("product") == product]
        text = form.get("filterText", "").lower()
        if text:
            rows = [r for r in rows if any(text in str(r.get(k, "")).lower() for k in ALL_FIELDS)]
        if form.get("sortBy"):
            key = form["sortBy"]
            rows = sorted(rows, key=lambda r: r.get(key, ""),
                          reverse=form.get("isSortedForwards") != "1")
        per_page = int(form.get("itemsPerPage", "15") or 0)
        page = max(1, int(form.get("pageNumber", "1") or 1))
        total = len(rows)
        if per_page > 0:
            pages = (total + per_page - 1) // per_page
            rows = rows[(page - 1) * per_page: page * per_page]
        else:
            pages = 1
        keys = ("id", "author", "name", "date", "downloads", "echoprint", "description", "filename")
        keys += ("cabtype", "finepoint", "live") if kind == "cabs" else ("fw", "genre", "artist", "song", "instrument")
        results = [{k: r[k] for k in keys if k in r} for r in rows]
        body = json.dumps({"totalPages": pages, "totalResults": total, "results": results})
        return self.reply(200, body.encode("utf-8"))

    def mode(self, name):
        big = self.server.big_size
        if name == "404":
            return self.reply(404, b'{"error":"not found"}')
        if name == "cut":
            self.send_response(200)
            self.send_header("Content-Type", "application/json")
            self.send_header("Content-Length", "100000")
            self.end_headers()
            self.wfile.write(b'{"truncated":"')
            self.wfile.flush()
            self.close_connection = True
            return
        if name == "nolength":
            # No announced length: the cap has to hold while the bytes arrive.
            self.send_response(200)
            self.send_header("Content-Type", "application/octet-stream")
            self.send_header("Connection", "close")
            self.end_headers()
            block = b"x" * 65536
            sent = 0
            try:
                while sent < big:
                    self.wfile.write(block)
                    sent += len(block)
            except (BrokenPipeError, ConnectionResetError, ssl.SSLError):
                pass
            self.close_connection = True
            return
        if name == "oversize":
            return self.reply(200, b"y" * big, "application/octet-stream")
        if name == "stall":
            self.send_response(200)
            self.send_header("Content-Type", "application/json")
            self.send_header("Content-Length", "1000")
            self.end_headers()
            self.wfile.write(b"{")
            self.wfile.flush()
            self.server.stop.wait(60)
            self.close_connection = True
            return
        if name == "html":
            return self.reply(200, b"<!DOCTYPE html><html><body>Maintenance</body></html>", "text/html")
        if name == "badjson":
            return self.reply(200, b'{"results": [1, 2,')
        if name == "deepjson":
            return self.reply(200, b"[" * 5000 + b"]" * 5000)
        if name == "deepobject":
            return self.reply(200, b'{"totalResults":1,"results":' + b"[" * 5000 + b"]" * 5000 + b"}")
        if name == "notobject":
            return self.reply(200, b'[{"totalResults":3}]')
        if name == "redirect-http":
            self.send_response(302)
            self.send_header("Location", "http://127.0.0.1:%d/ok" % self.server.server_address[1])
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        return self.reply(404, b'{"error":"no such mode"}')

    def serve_file(self, path, manner=""):
        root = self.server.root
        if not root:
            return self.reply(404, b'{"error":"not found"}')
        full = os.path.realpath(os.path.join(root, path.lstrip("/")))
        if not full.startswith(os.path.realpath(root) + os.sep) or not os.path.isfile(full):
            return self.reply(404, b'{"error":"not found"}')
        with open(full, "rb") as f:
            data = f.read()
        kind = "application/json" if full.endswith(".json") else "application/octet-stream"
        if manner == "nolength":
            return self.reply(200, data, kind, length=False)
        if manner == "slow":
            # A file with its length, in small pieces with pauses between them.
            self.send_response(200)
            self.send_header("Content-Type", kind)
            self.send_header("Content-Length", str(len(data)))
            self.end_headers()
            try:
                for at in range(0, len(data), 4096):
                    self.wfile.write(data[at:at + 4096])
                    self.wfile.flush()
                    if self.server.stop.wait(0.05):
                        break
            except (BrokenPipeError, ConnectionResetError, ssl.SSLError):
                pass
            self.close_connection = True
            return
        return self.reply(200, data, kind)


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        # A client that hangs up on a capped or refused body is expected.
        if not isinstance(sys.exc_info()[1], (ConnectionError, ssl.SSLError)):
            super().handle_error(request, client_address)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cert", required=True)
    parser.add_argument("--key", required=True)
    parser.add_argument("--root", default="")
    parser.add_argument("--log", default="")
    parser.add_argument("--big-size", type=int, default=9 * 1024 * 1024)
    args = parser.parse_args()

    server = Server(("127.0.0.1", 0), Handler)
    server.root = args.root
    server.log_path = args.log
    server.log_lock = threading.Lock()
    server.big_size = args.big_size
    server.stop = threading.Event()
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(args.cert, args.key)
    server.socket = context.wrap_socket(server.socket, server_side=True, do_handshake_on_connect=False)

    def finish(*_):
        server.stop.set()
        threading.Thread(target=server.shutdown, daemon=True).start()

    signal.signal(signal.SIGTERM, finish)
    threading.Thread(target=lambda: (sys.stdin.read(), finish()), daemon=True).start()

    print(server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
