#!/usr/bin/env bash
# Builds the save file reader's fuzzer with clang (preset "fuzz") and runs it.
#   scripts/fuzz-nrbf.sh [seconds]      default 60
# Environment: WD_FUZZ_BUILD build folder (default build/fuzz), WD_FUZZ_WORKERS parallel
# fuzzing processes (default 1). The seed corpus is the two real formatter samples of the
# save tests plus the hand-built streams of the tests; findings land in <build>/fuzz/artifacts.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-60}"
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || ((seconds == 0)); then
  echo "usage: $0 [seconds > 0]" >&2
  exit 2
fi
build="${WD_FUZZ_BUILD:-build/fuzz}"
workers="${WD_FUZZ_WORKERS:-1}"

if ! command -v clang++ >/dev/null; then
  echo "clang++ is missing: run WD_SETUP_EXTRAS=1 scripts/setup.sh" >&2
  exit 1
fi

cmake --preset fuzz -B "$build" >/dev/null
cmake --build "$build" -j8 --target nrbf_fuzz nrbf_seeds

work="$build/fuzz"
rm -rf "$work/seeds"
mkdir -p "$work/seeds" "$work/corpus" "$work/artifacts"
cp tests/core/save/fixtures/*.dat "$work/seeds/"
"$work/nrbf_seeds" "$work/seeds"

# New inputs go to the first folder (kept between runs); the seeds are read only.
args=(-max_total_time="$seconds" -dict=fuzz/nrbf.dict -max_len=4096 -timeout=10 -rss_limit_mb=2048
      -artifact_prefix="$work/artifacts/" -print_final_stats=1)
if ((workers > 1)); then
  args+=(-fork="$workers")
fi
"$work/nrbf_fuzz" "${args[@]}" "$work/corpus" "$work/seeds"
