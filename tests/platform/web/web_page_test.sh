#!/usr/bin/env bash
# The web build's test: builds the page (scripts/build-web.sh into BUILD_DIR), starts the time
# server for it, and plays it in headless Chromium (page_test.mjs). Skipped (exit 77) with the
# reason when Emscripten, Chromium or playwright-core is missing; scripts/setup.sh installs them.
# Then replay_test.mjs plays recordings between the page and the desktop game (GAME).
#   web_page_test.sh SOURCE_DIR BUILD_DIR MAKE_ICONS GAME
set -euo pipefail
src=$1 build=$2 icons=$3 game=$4
skip() {
  echo "SKIPPED: $* (scripts/setup.sh installs it)"
  exit 77
}
command -v emcmake >/dev/null || skip "Emscripten is not installed"
[[ -x /usr/bin/chromium ]] || skip "Chromium is not installed"
[[ -f $src/tools/web/node_modules/playwright-core/package.json ]] || skip "playwright-core is not installed in tools/web"

WD_WEB_BUILD=$build WD_MAKE_ICONS=$icons bash "$src/scripts/build-web.sh"

out=$build/test
mkdir -p "$out"
info=$out/time-server.json
python3 "$src/tools/timeserver/time_server.py" --quiet --cert-dir "$out/time-cert" --allow-origin '*' >"$info" &
server=$!
trap 'kill $server 2>/dev/null; wait $server 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  [[ -s $info ]] && break
  sleep 0.1
done
url=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["url"])' "$info")
node "$src/tests/platform/web/page_test.mjs" "$build/page" "$out" "$url"
node "$src/tests/platform/web/replay_test.mjs" "$build/page" "$out" "$url" "$game"
