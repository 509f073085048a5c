#!/usr/bin/env bash
# Builds the game (Release, without the tests and benchmarks) and starts it in a window.
# Installs only what building and playing needs (scripts/setup.sh play). Extra arguments go to
# the game, e.g. ./scripts/play.sh --lang en
set -euo pipefail
cd "$(dirname "$0")/.."
# Said before a first build of several minutes rather than after it (the game says it too).
# --help and --version need no window.
needs_window=1
for arg in "$@"; do
  case "$arg" in --headless | --help | -h | --version) needs_window=0 ;; esac
done
if ((needs_window)) && [[ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}${SDL_VIDEODRIVER:-}" ]]; then
  echo "play.sh: no display (DISPLAY and WAYLAND_DISPLAY are unset). Start it from a graphical" >&2
  echo "session, under a virtual display (apt-get install xvfb xauth, then xvfb-run -a $0)," >&2
  echo "or without a window:" >&2
  echo "  $0 --headless --autoplay --frames 600" >&2
  exit 1
fi
bash scripts/setup.sh play
cmake --preset release >/dev/null
cmake --build --preset release --target westerndefense
exec ./build/release/game/westerndefense "$@"
