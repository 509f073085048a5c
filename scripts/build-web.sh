#!/usr/bin/env bash
# Builds the web page of the game with Debian's Emscripten: build/web/page holds everything a
# web server needs (index.html, the service worker, the manifest and icons, settings.json, the
# game's script, wasm and data package under names with their content's hash, and .br and .gz
# copies of them). Serve it with scripts/serve-web.sh for a try on this machine.
#   WD_WEB_BUILD=dir     the build folder (default build/web)
#   WD_MAKE_ICONS=path   the desktop build's make_icons, to draw the page's icons (else one is
#                        built in build/host-tools)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
out=${WD_WEB_BUILD:-build/web}
if ! command -v emcmake >/dev/null; then
  echo "build-web: Emscripten is missing (apt-get install emscripten, or scripts/setup.sh)" >&2
  exit 1
fi
# Debian's emcc needs Node to find its JavaScript modules (acorn) at -O1 and above.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
jobs=${WD_JOBS:-5}

# Warnings are errors in the desktop build, which compiles the same code with the same flags;
# here clang's 32-bit target (size_t of 32 bits) adds conversion warnings of its own, shown but
# not fatal.
emcmake cmake -S . -B "$out" -DCMAKE_BUILD_TYPE=Release -DWD_WERROR=OFF >/dev/null
cmake --build "$out" -j"$jobs"

# The icons: the same drawing of the cowboy's badge as the desktop's menu icons.
icons=${WD_MAKE_ICONS:-}
if [[ -z "$icons" ]]; then
  cmake -S . -B build/host-tools -DCMAKE_BUILD_TYPE=Release -DWD_TESTS=OFF -DWD_BENCH=OFF >/dev/null
  cmake --build build/host-tools --target make_icons -j"$jobs" >/dev/null
  icons=build/host-tools/make_icons
fi
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$icons" assets/sprites/player/portrait0.spr assets/sprites/palette.pal "$tmp" 192 512
"$icons" --maskable 3a2414 assets/sprites/player/portrait0.spr assets/sprites/palette.pal "$tmp" 512
cp "$tmp/192x192/westerndefense.png" "$out/parts/icon-192.png"
cp "$tmp/512x512/westerndefense.png" "$out/parts/icon-512.png"
cp "$tmp/512x512/westerndefense-maskable.png" "$out/parts/icon-maskable-512.png"

# The page: hashed names, the service worker's list, compressed copies.
python3 tools/web/finish_page.py "$out/parts" platform/web/page "$out/page"

echo "build-web: $out/page ($(du -sh "$out/page" | cut -f1))"
