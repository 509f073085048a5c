#!/usr/bin/env bash
# Builds the game (Release) and starts it in a window. Extra arguments go to the game,
# e.g. ./scripts/play.sh --lang en
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target westerndefense
exec ./build/release/game/westerndefense "$@"
