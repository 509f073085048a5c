#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the window need, if any is missing.
# Runs apt-get as root, or through sudo for a normal user; without sudo it prints the command
# an administrator should run and stops.
#   WD_SETUP_EXTRAS=1     also clang, for the fuzz target, and valgrind, whose callgrind counts
#                         bench/perf_figures' instructions per step
#   WD_SETUP_PACKAGING=1  also the tools that check the .deb (lintian, debootstrap)
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libsdl2-dev nlohmann-json3-dev zlib1g-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libcurl4-openssl-dev
  python3 openssl
  xvfb xauth
  emscripten chromium
)
# Xvfb lets the window tests run on a machine without a display. python3 and openssl run the
# time server the daily reward's tests talk to (tools/timeserver). Emscripten builds the web
# page and Chromium plays it in the web build's test (docs/web.md); npm (with Node, which
# Emscripten needs anyway) installs playwright-core, which drives Chromium, into tools/web.
if ! command -v npm >/dev/null; then
  packages+=(npm)
fi
if [[ "${WD_SETUP_EXTRAS:-0}" == 1 ]]; then
  packages+=(clang libclang-rt-dev valgrind)
fi
if [[ "${WD_SETUP_PACKAGING:-0}" == 1 ]]; then
  packages+=(lintian debootstrap)
fi

# The browser test's npm package, at the version tools/web/package-lock.json names (nothing is
# fetched when it is already there).
web_packages() {
  local here=.
  [[ "${BASH_SOURCE[0]}" == */* ]] && here="${BASH_SOURCE[0]%/*}"
  local web="$here/../tools/web"
  [[ -f "$web/node_modules/playwright-core/package.json" ]] && return 0
  if ! command -v npm >/dev/null; then
    echo "npm is missing: the web build's browser test will be skipped" >&2
    return 0
  fi
  echo "Installing playwright-core into tools/web (npm ci)" >&2
  npm ci --prefix "$web" --no-audit --no-fund --loglevel=error >&2
}

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]} == 0)); then
  web_packages
  exit 0
fi

# sudo's env_reset drops DEBIAN_FRONTEND, so it goes to apt-get through env.
apt=(env DEBIAN_FRONTEND=noninteractive apt-get)
if [[ $(id -u) -eq 0 ]]; then
  sudo=()
elif command -v sudo >/dev/null; then
  sudo=(sudo)
else
  cat >&2 <<MSG
These Debian packages are missing: ${missing[*]}
Installing them needs root, and sudo is not installed. Ask an administrator to run:

  apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends ${missing[*]}

then run this again.
MSG
  exit 1
fi
echo "Installing: ${missing[*]}" >&2
"${sudo[@]}" "${apt[@]}" update -qq
"${sudo[@]}" "${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}"
web_packages
