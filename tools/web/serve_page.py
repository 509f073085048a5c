#!/usr/bin/env python3
"""Serves the web page (scripts/build-web.sh) as a host should (scripts/serve-web.sh runs it).

    serve_page.py PAGE_DIR PORT [--bind ADDRESS]

- A file with a .br or .gz copy beside it is sent as that copy with `Content-Encoding: br` or
  `gzip` when the browser accepts it (br first), `Vary: Accept-Encoding` always.
- Names that carry a content hash (westerndefense.<hash>.wasm) are cached for a year and never
  asked again (`immutable`); everything else (index.html, sw.js, settings.json, the manifest and
  icons) is asked again each time (`no-cache`), so a new build is seen at the next start.
- Only files inside PAGE_DIR, only GET and HEAD; loopback unless told otherwise.
"""
import argparse
import hashlib
import http.server
import os
import re
import sys
from pathlib import Path

TYPES = {
    '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.wasm': 'application/wasm',
    '.json': 'application/json', '.png': 'image/png', '.webmanifest': 'application/manifest+json',
    '.data': 'application/octet-stream',
}
HASHED = re.compile(r'\.[0-9a-f]{16}\.')


def encodings(header: str) -> set:
    accepted = set()
    for part in header.split(','):
        token, _, params = part.strip().partition(';')
        if params.strip().replace(' ', '') in ('q=0', 'q=0.0', 'q=0.00', 'q=0.000'):
            continue
        accepted.add(token.strip().lower())
    return accepted


def handler_for(root: Path):
    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = 'HTTP/1.1'
        server_version = 'westerndefense-page'

        def log_message(self, fmt, *args):  # one line per request on stderr
            sys.stderr.write('serve-web: ' + (fmt % args) + '\n')

        def do_HEAD(self):
            self.respond(head=True)

        def do_GET(self):
            self.respond(head=False)

        def respond(self, head):
            name = self.path.split('?', 1)[0].split('#', 1)[0]
            name = name.lstrip('/') or 'index.html'
            file = (root / name).resolve()
            if root not in file.parents or not file.is_file():
                return self.send_error(404)
            accepted = encodings(self.headers.get('Accept-Encoding', ''))
            sent, encoding = file, None
            for token, ext in (('br', '.br'), ('gzip', '.gz')):
                copy = Path(str(file) + ext)
                if token in accepted and copy.is_file():
                    sent, encoding = copy, token
                    break
            body = sent.read_bytes()
            # What is asked again each time is answered "not modified" while it is the same.
            tag = '"' + hashlib.sha256(body).hexdigest()[:16] + (encoding or '') + '"'
            status = 304 if self.headers.get('If-None-Match') == tag else 200
            self.send_response(status)
            self.send_header('ETag', tag)
            self.send_header('Content-Type', TYPES.get(file.suffix, 'application/octet-stream'))
            self.send_header('Content-Length', str(len(body) if status == 200 else 0))
            self.send_header('Vary', 'Accept-Encoding')
            if encoding:
                self.send_header('Content-Encoding', encoding)
            immutable = HASHED.search(file.name) is not None
            self.send_header('Cache-Control', 'public, max-age=31536000, immutable' if immutable else 'no-cache')
            self.end_headers()
            if not head and status == 200:
                self.wfile.write(body)

    return Handler


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('page')
    parser.add_argument('port', type=int)
    parser.add_argument('--bind', default='127.0.0.1')
    args = parser.parse_args()
    root = Path(args.page).resolve()
    server = http.server.ThreadingHTTPServer((args.bind, args.port), handler_for(root))
    print(f'serve-web: http://{args.bind}:{server.server_address[1]}/ (Ctrl+C stops)', file=sys.stderr, flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == '__main__':
    sys.exit(main())
