#!/usr/bin/env bash
# Serves the web build (scripts/build-web.sh) on this machine only: http://127.0.0.1:PORT/
# with its compressed copies (Content-Encoding br or gzip) and the cache headers a host should
# send (tools/web/serve_page.py; docs/web.md, "Serving the page").
#   serve-web.sh [PORT]   (8080 by default)
set -euo pipefail
cd "$(dirname "$0")/.."
page=build/web/page
if [[ ! -f "$page/index.html" ]]; then
  echo "serve-web: no page yet; run scripts/build-web.sh first" >&2
  exit 1
fi
port=${1:-8080}
exec python3 tools/web/serve_page.py "$page" "$port"
