#!/usr/bin/env bash
# Builds everything with warnings as errors and runs the whole test suite, then builds the
# same again under the address and undefined-behaviour sanitizers and runs the suite once more.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
# Without a display the window tests run on a virtual one.
run() {
  if [[ -z "${DISPLAY:-}" ]] && command -v xvfb-run >/dev/null; then
    xvfb-run -a -s "-screen 0 1280x720x24" "$@"
  else
    "$@"
  fi
}
cmake --preset ci >/dev/null
cmake --build --preset ci
run ctest --preset ci
# The sanitizer run leaves the benchmarks out (the preset does). The only leaks forgiven are
# the system D-Bus library's own, reached through SDL's start-up: scripts/lsan.supp. Its
# windows draw with SDL's software renderer: Mesa's GL driver keeps a block when it is unloaded
# at exit, and once unloaded no suppression can name it.
cmake --preset asan >/dev/null
cmake --build --preset asan
SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0 \
  LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0" run ctest --preset asan
