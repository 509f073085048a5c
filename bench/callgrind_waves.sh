#!/bin/sh
# Instructions per logic step at given waves, counted by callgrind (deterministic run to run).
# The regression run's player (every shop upgrade, bench/upgrades.console) plays by autoplay
# from wave 1 until the battle reaches wave W, then SHORT frames more in one run and LONG frames
# more in another; both runs are the same game up to there, so
#   (instructions of the long run - those of the short run) / (LONG - SHORT)
# is the cost of one step of wave W, without start-up, loading or the waves before. The time
# service is off: how fast a network answer comes would differ between the two runs.
#   bench/callgrind_waves.sh [BUILD_DIR] [SEED] [WAVES] [SHORT] [LONG] [JOBS]
#   (defaults: build/ci 4 "1 8 16 32 64 65" 300 900 4)
# Prints one line per wave. CALLGRIND_KEEP=DIR keeps both profiles of each wave there
# (DIR/wave-65-900.out ...); bench/callgrind_step_profile.py DIR/wave-65-300.out
# DIR/wave-65-900.out 600 then shows where one step's instructions go.
set -e
build=${1:-build/ci}
seed=${2:-4}
waves=${3:-"1 8 16 32 64 65"}
short=${4:-300}
long=${5:-900}
jobs=${6:-4}
game="$build/game/westerndefense"
[ -x "$game" ] || { echo "no game binary at $game" >&2; exit 2; }
command -v valgrind >/dev/null || { echo "valgrind is not installed" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The upgraded player's saves, made once and copied for every run.
mkdir "$work/data"
"$game" --headless --data-dir "$work/data" --log-level off --script "$(dirname "$0")/upgrades.console" >/dev/null

# One run: wave, frame count -> the total instruction count in $work/W-F.ir
run() {
  w=$1 f=$2
  d="$work/data-$w-$f"
  cp -r "$work/data" "$d"
  printf 'waitfor 21600 GameCtrl GameCtrl waveActual %s\nstep %s\n' "$w" "$f" >"$work/$w-$f.console"
  valgrind --tool=callgrind --callgrind-out-file="$work/$w-$f.out" \
    "$game" --headless --autoplay --seed "$seed" --data-dir "$d" --log-level off --time-service off \
    --script "$work/$w-$f.console" >"$work/$w-$f.answers" 2>"$work/$w-$f.log" || true
  if ! grep -q '"cmd":"step","ok":true' "$work/$w-$f.answers"; then
    echo "wave $w, $f frames: the run did not reach the wave (seed $seed); see its answers:" >&2
    cat "$work/$w-$f.answers" >&2
    echo fail >"$work/$w-$f.ir"
    return
  fi
  sed -n 's/^summary: *\([0-9]*\).*/\1/p; s/^totals: *\([0-9]*\).*/\1/p' "$work/$w-$f.out" | head -1 >"$work/$w-$f.ir"
  if [ -n "$CALLGRIND_KEEP" ]; then
    mkdir -p "$CALLGRIND_KEEP" && cp "$work/$w-$f.out" "$CALLGRIND_KEEP/wave-$w-$f.out"
  fi
}

n=0
for w in $waves; do
  for f in "$short" "$long"; do
    run "$w" "$f" &
    n=$((n + 1))
    if [ "$n" -ge "$jobs" ]; then wait; n=0; fi
  done
done
wait

status=0
echo "seed=$seed frames=$short,$long"
for w in $waves; do
  a=$(cat "$work/$w-$short.ir") b=$(cat "$work/$w-$long.ir")
  if [ "$a" = fail ] || [ "$b" = fail ] || [ -z "$a" ] || [ -z "$b" ]; then
    echo "wave=$w instructions_per_step=unknown"
    status=1
    continue
  fi
  echo "wave=$w instructions_per_step=$(( (b - a) / (long - short) )) total_short=$a total_long=$b"
done
exit $status
