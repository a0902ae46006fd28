#!/usr/bin/env python3
"""Serves the browser build's site on this machine only, as a static host would.

  serve.py SITE [PORT]     (PORT 0 or left out: a free one)

Prints "serving SITE at http://127.0.0.1:PORT/" once it listens. A file is sent as its .br or
.gz beside it when the browser accepts that encoding; a request with ?v= (a file's version)
may be kept by the browser for good, the page itself is asked for again each visit (and
answered "not modified" while it is the same). Each request is logged on stderr with the bytes
sent, so a benchmark can count them.
"""
import email.utils
import http.server
import os
import sys
import urllib.parse

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript",
    ".wasm": "application/wasm",
    ".json": "application/json",
    ".png": "image/png",
    ".jpg": "image/jpeg",
    ".ttf": "font/ttf",
    ".txt": "text/plain; charset=utf-8",
}


class SiteHandler(http.server.BaseHTTPRequestHandler):
    site = "."
    protocol_version = "HTTP/1.1"

    def do_GET(self):
        self.send_file(with_body=True)

    def do_HEAD(self):
        self.send_file(with_body=False)

    def send_file(self, with_body):
        url = urllib.parse.urlsplit(self.path)
        relative = urllib.parse.unquote(url.path).lstrip("/") or "index.html"
        root = os.path.realpath(self.site)
        path = os.path.realpath(os.path.join(root, relative))
        # Only files inside the site: no "..", no links out of it.
        if not path.startswith(root + os.sep) or not os.path.isfile(path):
            self.send_error(404)
            return
        accepted = [part.split(";")[0].strip() for part in
                    self.headers.get("Accept-Encoding", "").split(",")]
        encoding = None
        sent = path
        for name, suffix in (("br", ".br"), ("gzip", ".gz")):
            if name in accepted and os.path.isfile(path + suffix):
                encoding, sent = name, path + suffix
                break
        stamp = os.stat(sent)
        tag = '"%x-%x%s"' % (int(stamp.st_mtime_ns), stamp.st_size, "-" + encoding if encoding else "")
        self.send_response_only(304 if self.headers.get("If-None-Match") == tag else 200)
        self.send_header("Content-Type", TYPES.get(os.path.splitext(path)[1],
                                                   "application/octet-stream"))
        versioned = "v=" in url.query
        self.send_header("Cache-Control",
                         "public, max-age=31536000, immutable" if versioned else "no-cache")
        self.send_header("ETag", tag)
        self.send_header("Last-Modified", email.utils.formatdate(stamp.st_mtime, usegmt=True))
        self.send_header("Vary", "Accept-Encoding")
        if encoding:
            self.send_header("Content-Encoding", encoding)
        if self.headers.get("If-None-Match") == tag:
            self.send_header("Content-Length", "0")
            self.end_headers()
            self.log_message('"%s" 304 0', self.requestline)
            return
        self.send_header("Content-Length", str(stamp.st_size))
        self.end_headers()
        if with_body:
            with open(sent, "rb") as f:
                self.wfile.write(f.read())
        self.log_message('"%s" 200 %d %s', self.requestline, stamp.st_size, encoding or "identity")

    def log_request(self, code="-", size="-"):
        pass  # send_file logs each answer with its size

    def log_message(self, format, *args):
        sys.stderr.write("serve: " + (format % args) + "\n")


def main():
    if len(sys.argv) < 2:
        sys.exit("usage: serve.py SITE [PORT]")
    SiteHandler.site = sys.argv[1]
    port = int(sys.argv[2]) if len(sys.argv) > 2 else 0
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), SiteHandler)
    print("serving %s at http://127.0.0.1:%d/" % (os.path.abspath(sys.argv[1]),
                                                  server.server_address[1]), flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
