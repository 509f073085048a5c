#!/bin/sh
# The regression run: a player with every shop upgrade bought (set through the console) plays
# from wave 1 by autoplay, headless, until wave 65, the lost game or 6 h of game time, and
# prints one line of figures (game_s, wall_s, wave reached ...). docs/performance.md names the
# seed that reaches wave 65.
#   bench/regression_run.sh [BUILD_DIR] [SEED]       (defaults: build/ci, 4)
set -e
build=${1:-build/ci}
seed=${2:-4}
game="$build/game/westerndefense"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
"$game" --headless --data-dir "$data" --log-level off --script bench/upgrades.console >/dev/null
"$game" --headless --autoplay --seed "$seed" --until-wave 65 --seconds 21600 --data-dir "$data" --log-level off
