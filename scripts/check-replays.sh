#!/usr/bin/env bash
# Replays the checked-in recordings (tests/replays/*.wdr) with the built game: each must end
# on its recorded hash. A drift names the first frame where the replay parts from the recording.
#   scripts/check-replays.sh GAME
set -uo pipefail
cd "$(dirname "$0")/.."
game=$1
status=0
for file in tests/replays/*.wdr; do
  log=$(mktemp)
  out=$("$game" --headless --replay "$file" 2>"$log")
  code=$?
  echo "$file: $out"
  if [[ $code -ne 0 ]]; then
    grep -E '^\[(error|warn)\] replay' "$log" | sed 's/^/  /'
    status=1
  fi
  rm -f "$log"
done
if [[ $status -ne 0 ]]; then
  echo "A checked-in recording no longer replays the same. If the game's behaviour changed on purpose,"
  echo "run scripts/record-replays.sh and commit tests/replays/ with the change (docs/replay.md)."
fi
exit $status
