#!/usr/bin/env bash
# Retakes the screen tour: every menu and battle screen in both languages on a 16:9 screen
# (1280x720) and a 20:9 phone (2400x1080), and the turn-your-phone notice upright (1080x2400).
# Usage: bash docs/screenshots/take_tour.sh [path/to/westerndefense]   (default: the ci build)
set -euo pipefail
cd "$(dirname "$0")/../.."
bin=${1:-build/ci/game/westerndefense}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for size in 1280x720 2400x1080; do
  mkdir -p "docs/screenshots/$size"
  for lang in en es; do
    "$bin" --headless --size "$size" --seed 3 --lang "$lang" --time-service off --log-level warn \
      --data-dir "$scratch/tour-$size-$lang" --out-dir "docs/screenshots/$size" \
      --script "docs/screenshots/tour_$lang.console" >/dev/null
  done
done
mkdir -p docs/screenshots/1080x2400
for lang in en es; do
  "$bin" --headless --size 1080x2400 --seed 1 --lang "$lang" --time-service off --log-level warn \
    --data-dir "$scratch/portrait-$lang" --out-dir docs/screenshots/1080x2400 \
    --script "docs/screenshots/portrait_$lang.console" >/dev/null
done
