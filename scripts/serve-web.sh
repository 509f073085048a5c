#!/usr/bin/env bash
# Serves the web build (scripts/build-web.sh) on this machine only: http://127.0.0.1:PORT/
#   serve-web.sh [PORT]   (8080 by default)
set -euo pipefail
cd "$(dirname "$0")/.."
page=build/web/page
if [[ ! -f "$page/index.html" ]]; then
  echo "serve-web: no page yet; run scripts/build-web.sh first" >&2
  exit 1
fi
port=${1:-8080}
echo "serve-web: http://127.0.0.1:$port/ (Ctrl+C stops)" >&2
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$page"
