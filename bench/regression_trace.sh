#!/bin/sh
# The regression run's trace: the same player (every shop upgrade bought) plays by autoplay from
# wave 1, headless, with every notification posted on the bus printed in order, a marker line
# each half second of game time and the whole game state each 30 s, for 6000 game seconds or
# until the run ends. Two builds that behave the same print the same file for the same seed.
#   bench/regression_trace.sh [BUILD_DIR] [SEED] > trace.txt     (defaults: build/ci, 4)
# Compare: cmp before.txt after.txt (or diff, to see the first notification that differs).
set -e
build=${1:-build/ci}
seed=${2:-4}
game="$build/game/westerndefense"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
{
  echo "trace on"
  i=0
  while [ $i -lt 12000 ]; do
    echo "wait 0.5"
    i=$((i + 1))
    [ $((i % 60)) -eq 0 ] && echo "state"
  done
  echo "state"
  echo "trace off"
} > "$work/trace.console"
mkdir "$work/data"
"$game" --headless --data-dir "$work/data" --log-level off --script bench/upgrades.console >/dev/null
# The save's own path (a fresh folder each run) is the one field that differs between runs.
"$game" --headless --autoplay --seed "$seed" --data-dir "$work/data" --log-level off --script "$work/trace.console" |
  sed 's/"rutaArchivo":"[^"]*"//'
