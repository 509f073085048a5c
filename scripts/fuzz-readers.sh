#!/usr/bin/env bash
# Builds the fuzzers of the readers of what comes from outside (clang, preset "fuzz") and runs
# each for a given time: the scene and template reader, the animator controllers, the settings
# file, the stored reward date and the console's line reader (the save reader has its own
# script, scripts/fuzz-nrbf.sh).
#   scripts/fuzz-readers.sh [seconds per target] [target ...]   default 60, every target
# Targets: scene anim settings fecha console. Environment: WD_FUZZ_BUILD build folder (default
# build/fuzz), WD_FUZZ_WORKERS parallel processes per target (default 1). Each target's seeds
# are the game's own files; new inputs are kept in <build>/fuzz/<target>/corpus between runs,
# findings land in <build>/fuzz/<target>/artifacts, and one line of figures per target ends it.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-60}"
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || ((seconds == 0)); then
  echo "usage: $0 [seconds > 0] [scene|anim|settings|fecha|console ...]" >&2
  exit 2
fi
shift || true
targets=("$@")
((${#targets[@]})) || targets=(scene anim settings fecha console)
build="${WD_FUZZ_BUILD:-build/fuzz}"
workers="${WD_FUZZ_WORKERS:-1}"

if ! command -v clang++ >/dev/null; then
  echo "clang++ is missing: run WD_SETUP_EXTRAS=1 scripts/setup.sh" >&2
  exit 1
fi

for t in "${targets[@]}"; do
  case "$t" in scene | anim | settings | fecha | console) ;; *) echo "unknown target '$t'" >&2; exit 2 ;; esac
done

cmake --preset fuzz -B "$build" >/dev/null
cmake --build "$build" -j8 --target "${targets[@]/%/_fuzz}"

# The seeds: every file of its kind the game ships, and its own examples.
seed() {
  local t="$1" dir="$2"
  rm -rf "$dir"
  mkdir -p "$dir"
  case "$t" in
    scene) find assets/scenes assets/templates -name '*.json' -exec cp --backup=numbered -t "$dir" {} + ;;
    anim) cp assets/anim/*.json "$dir/" ;;
    settings)
      cp assets/settings.json "$dir/shipped.json"
      printf '{"timeServiceUrl": "https://127.0.0.1:8443/", "timeServiceCaFile": "/tmp/cert.pem"}' >"$dir/service.json"
      printf '{"storeHost": "store.example.org", "packageId": "a.b_c", "autoplay": {"reactionMin": 1, "reactionMax": 0.5}}' >"$dir/odd.json"
      ;;
    fecha)
      printf '24/12/2026 18:00:00' >"$dir/one"
      printf '01/12/2026 18:00:00\n02/12/2026 17:59:59' >"$dir/two"
      printf '29/02/2028 23:59:59 \n31/12/9999 00:00:00' >"$dir/edges"
      ;;
    console)
      local n=0
      while IFS= read -r line; do
        printf '%s' "$line" >"$dir/line$((n++))"
      done < <(cat scripts/smoke.console tests/menu/*.console docs/screenshots/*.console | grep -v '^#' | grep . | sort -u)
      ;;
  esac
}

summary=()
for t in "${targets[@]}"; do
  work="$build/fuzz/$t"
  mkdir -p "$work/corpus" "$work/artifacts"
  seed "$t" "$work/seeds"
  args=(-max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048
        -artifact_prefix="$work/artifacts/" -print_final_stats=1)
  case "$t" in scene | anim | settings) args+=(-dict=fuzz/json.dict) ;; esac
  [[ "$t" == fecha || "$t" == console ]] && args+=(-max_len=4096)
  ((workers > 1)) && args+=(-fork="$workers")
  echo "== $t: $seconds s" >&2
  log="$work/last-run.txt"
  status=0
  "$build/fuzz/${t}_fuzz" "${args[@]}" "$work/corpus" "$work/seeds" 2>"$log" || status=$?
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -1)
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*')
  corpus=$(find "$work/corpus" -type f | wc -l)
  found=$(find "$work/artifacts" -type f | wc -l)
  summary+=("$t: runs=${runs:-?} cov=${cov:-?} corpus=$corpus artifacts=$found exit=$status")
  tail -n 3 "$log" >&2
done
printf '%s\n' "${summary[@]}"
