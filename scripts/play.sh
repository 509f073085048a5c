#!/usr/bin/env bash
# Builds the game (Release) and starts it in a window. Extra arguments go to the game,
# e.g. ./scripts/play.sh --lang en
set -euo pipefail
cd "$(dirname "$0")/.."
# Said before a first build of several minutes rather than after it (the game says it too).
if [[ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}${SDL_VIDEODRIVER:-}" && " $* " != *" --headless "* ]]; then
  echo "play.sh: no display (DISPLAY and WAYLAND_DISPLAY are unset). Start it from a graphical" >&2
  echo "session, under a virtual display (xvfb-run -a $0), or without a window:" >&2
  echo "  $0 --headless --autoplay --frames 600" >&2
  exit 1
fi
bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target westerndefense
exec ./build/release/game/westerndefense "$@"
