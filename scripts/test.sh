#!/usr/bin/env bash
# Builds everything with warnings as errors and runs the whole test suite, then builds the
# same again under the address and undefined-behaviour sanitizers and runs the suite once more.
# Both halves run whatever the first one gave; the summary at the end names each, and the exit
# status is 0 only when both passed.
set -uo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh || exit 1
# Without a display the window tests run on a virtual one.
run() {
  if [[ -z "${DISPLAY:-}" ]] && command -v xvfb-run >/dev/null; then
    xvfb-run -a -s "-screen 0 1280x720x24" "$@"
  else
    "$@"
  fi
}
step_start=0
step() { step_start=$SECONDS; echo "== $1" >&2; }
took() { echo "== $1: $2 in $((SECONDS - step_start)) s" >&2; }

# One half: configure, build, the suite; then the browser test on its own, so its steps show
# as it goes (it takes a couple of minutes, most of it the web build). Fails on the first
# failing stage of the half.
half() {
  local preset=$1
  step "$preset: configure and build"
  cmake --preset "$preset" >/dev/null && cmake --build --preset "$preset" || { took "$preset build" FAILED; return 1; }
  took "$preset build" done
  step "$preset: tests"
  local suite=passed browser=passed
  run ctest --preset "$preset" -LE web || suite=FAILED
  took "$preset tests" $suite
  step "$preset: the browser test (its steps as they come)"
  run ctest --preset "$preset" -L web --verbose --no-tests=ignore || browser=FAILED
  took "$preset browser test" $browser
  [[ $suite == passed && $browser == passed ]]
}

# The ci half also follows the README on a fresh Debian 12 root file system where root and
# Debian's archive are there (ctest fresh_system, scripts/check-fresh.sh; a few minutes).
export WD_FRESH_SYSTEM_TEST=1
half ci
ci=$?
unset WD_FRESH_SYSTEM_TEST
# The sanitizer run leaves the benchmarks out (the preset does). The only leaks forgiven are
# the system D-Bus library's own, reached through SDL's start-up: scripts/lsan.supp. Its
# windows draw with SDL's software renderer: Mesa's GL driver keeps a block when it is unloaded
# at exit, and once unloaded no suppression can name it.
(
  export SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0
  export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
  half asan
)
asan=$?

verdict() { (($1 == 0)) && echo passed || echo FAILED; }
echo "== test.sh: ci $(verdict $ci), asan $(verdict $asan)" >&2
((ci == 0 && asan == 0))
