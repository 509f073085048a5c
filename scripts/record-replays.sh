#!/usr/bin/env bash
# Records again the games the suite replays (tests/replays/*.wdr, checked by the test
# replay_recordings): run it when the game's behaviour changes on purpose, look at the diff of
# the recordings' checks if you like, and commit them with the change. docs/replay.md.
#   scripts/record-replays.sh [GAME]     GAME: the built game (default build/ci/game/westerndefense)
set -euo pipefail
cd "$(dirname "$0")/.."
game=${1:-build/ci/game/westerndefense}
[[ -x $game ]] || { echo "record-replays: no game at $game (build it first)" >&2; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# A console game: taps from the title into a battle (tests/replays/battle.console).
"$game" --headless --seed 28 --lang en --time-service off --data-dir "$tmp/console" \
  --script tests/replays/battle.console --record tests/replays/console-battle.wdr 2>/dev/null | grep '^record:'
# The autoplay: a minute of the game playing itself, from the title.
"$game" --headless --seed 2801 --lang es --time-service off --data-dir "$tmp/autoplay" \
  --autoplay --seconds 60 --record tests/replays/autoplay.wdr 2>/dev/null | grep '^record:'
