#!/usr/bin/env bash
# The long crash run: the game binary killed (SIGKILL) in the middle of its saves, again and
# again; after every kill the save must decode and no value may go backwards. The suite runs
# the same test with a few dozen kills.
#   scripts/crash-saves.sh [kills]      default 1000
set -euo pipefail
cd "$(dirname "$0")/.."
kills="${1:-1000}"
if ! [[ "$kills" =~ ^[0-9]+$ ]] || ((kills == 0)); then
  echo "usage: $0 [kills > 0]" >&2
  exit 2
fi
cmake --preset ci >/dev/null
cmake --build --preset ci --target westerndefense game_tests
start=$SECONDS
WD_CRASH_KILLS="$kills" build/ci/game/game_tests --gtest_filter='SaveSafety.KillsDuringSaves*'
echo "crash-saves: $kills kills in $((SECONDS - start)) s, every file whole, no value went backwards"
