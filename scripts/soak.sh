#!/usr/bin/env bash
# The long soak: the game plays itself headless, game after game (autoplay --games), for a
# wall-clock time, optionally under the address and undefined-behaviour sanitizers. It prints,
# as it goes, the process's memory and the message bus's live and dead observer entries, and
# fails if memory grew past a bound between the first minutes (once warm) and the end, or if
# the dead entries grew, or if the game ended badly (a sanitizer report is an error exit).
#   scripts/soak.sh [minutes] [--asan | --release]   default 10 minutes, the ci build (a build of
#   its own for a soak that runs beside work on the ci build)
# Environment: WD_SOAK_MAX_GROWTH_KIB (default 8192), WD_SOAK_SEED (default 1), WD_SOAK_OUT (a file
# that receives every game's line of figures).
set -euo pipefail
cd "$(dirname "$0")/.."

minutes=10
preset=ci
for arg in "$@"; do
  case "$arg" in
    --asan) preset=asan ;;
    --release) preset=release ;;
    *) minutes="$arg" ;;
  esac
done
if ! [[ "$minutes" =~ ^[0-9]+$ ]] || ((minutes == 0)); then
  echo "usage: $0 [minutes > 0] [--asan | --release]" >&2
  exit 2
fi
max_growth="${WD_SOAK_MAX_GROWTH_KIB:-8192}"
seed="${WD_SOAK_SEED:-1}"

cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j5 --target westerndefense
binary="build/$preset/game/westerndefense"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# A small quarantine keeps ASan's own memory from looking like growth of the game's.
export ASAN_OPTIONS="${ASAN_OPTIONS:-quarantine_size_mb=16:malloc_context_size=10:detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

"$binary" --headless --autoplay --games 100000000 --seed "$seed" --log-level warn \
  --data-dir "$work/data" >"$work/out.txt" 2>"$work/log.txt" &
game=$!
end=$((SECONDS + minutes * 60))
printf '%8s %7s %10s %10s %6s %6s %6s %8s %10s %9s %6s %8s\n' minutes games rss_kib heap_kib names live dead objects components routines calls interned
last_report=-60
while ((SECONDS < end)) && kill -0 "$game" 2>/dev/null; do
  sleep 5
  if ((SECONDS - last_report >= 60)); then
    last_report=$SECONDS
    line="$(grep '^autoplay-game:' "$work/out.txt" | tail -1 || true)"
    [[ -z "$line" ]] && continue
    get() { sed -n "s/.* $1=\([0-9.]*\).*/\1/p" <<<"$line"; }
    printf '%8.1f %7s %10s %10s %6s %6s %6s %8s %10s %9s %6s %8s\n' "$(awk -v s="$SECONDS" 'BEGIN { print s / 60 }')" \
      "$(get game)" "$(get rss_kib)" "$(get heap_kib)" "$(get bus_names)" "$(get observers_live)" \
      "$(get observers_dead)" "$(get objects)" "$(get components)" "$(get routines)" "$(get delayed_calls)" "$(get names)"
  fi
done
status=0
if kill -0 "$game" 2>/dev/null; then
  kill -TERM "$game"
  wait "$game" || status=$?
else
  wait "$game" || status=$?
  echo "soak: the game ended before the time was up (exit $status)" >&2
  ((status == 0)) && status=1
fi
grep -E 'ERROR: AddressSanitizer|runtime error|LeakSanitizer' "$work/log.txt" >&2 && status=1

[[ -n "${WD_SOAK_OUT:-}" ]] && grep '^autoplay-game:' "$work/out.txt" >"$WD_SOAK_OUT"
games=$(grep -c '^autoplay-game:' "$work/out.txt" || true)
tail -1 "$work/out.txt"
if ((games < 4)); then
  echo "soak: only $games games finished; too few to judge memory" >&2
  exit 1
fi
# Warm: the second tenth of the games; end: the last tenth. Their mean memory (resident and heap
# in use) and dead entries.
read -r early late early_heap late_heap early_dead late_dead < <(grep '^autoplay-game:' "$work/out.txt" | awk -v n="$games" '
  { for (i = 1; i <= NF; i++) { split($i, kv, "="); v[kv[1]] = kv[2] } }
  NR > n / 10 && NR <= 2 * n / 10 + 1 { e += v["rss_kib"]; eh += v["heap_kib"]; ed += v["observers_dead"]; ec++ }
  NR > n - n / 10 - 1 { l += v["rss_kib"]; lh += v["heap_kib"]; ld += v["observers_dead"]; lc++ }
  END { printf "%d %d %d %d %d %d\n", e / ec, l / lc, eh / ec, lh / lc, ed / ec, ld / lc }')
growth=$((late - early))
echo "soak: $games games in $minutes min ($preset); memory ${early} KiB warm -> ${late} KiB at the end" \
  "(${growth} KiB, bound ${max_growth}); heap in use ${early_heap} -> ${late_heap} KiB;" \
  "dead bus entries ${early_dead} -> ${late_dead}"
if ((growth > max_growth)); then
  echo "soak: memory grew by ${growth} KiB, more than ${max_growth}" >&2
  status=1
fi
if ((late_dead > early_dead * 2 + 200)); then
  echo "soak: the bus's dead entries grew from ${early_dead} to ${late_dead}" >&2
  status=1
fi
exit "$status"
