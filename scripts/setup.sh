#!/usr/bin/env bash
# Installs the Debian packages that are missing for what you are about to do:
#   scripts/setup.sh play    building and playing the game (scripts/play.sh, the install, the .deb)
#   scripts/setup.sh         (or `dev`) that, plus the tests, the web page and its browser test
#                            (scripts/test.sh, scripts/build-web.sh)
# Runs apt-get as root, or through sudo for a user who may use it; otherwise it installs
# nothing, prints the exact command an administrator should run, and exits with 1.
#   WD_SETUP_EXTRAS=1     also clang, for the fuzz targets, valgrind, whose callgrind counts
#                         bench/perf_figures' instructions per step, and Mono with the time zone
#                         database, which remake the date table of tools/culture_dates by hand
#   WD_SETUP_PACKAGING=1  also the tools that build and check the .deb (file, lintian,
#                         debootstrap, mmdebstrap)
set -euo pipefail

mode="${1:-dev}"
case "$mode" in
  play | dev) ;;
  *) echo "usage: $0 [play|dev]" >&2; exit 2 ;;
esac

# What building and running the game needs: about 200 packages, 630 MB on disk.
packages=(
  build-essential cmake pkg-config
  libsdl2-dev nlohmann-json3-dev zlib1g-dev libcurl4-openssl-dev
)
# What only the developer needs: GoogleTest and Google Benchmark; python3 and openssl run the
# time server the daily reward's tests talk to (tools/timeserver); python3-matplotlib draws
# bench/difficulty's survival curves and python3-pil runs tools/colour_blind.py (developers'
# tools: the game itself never needs them); Xvfb lets the window tests
# run without a display; Emscripten builds the web page, Chromium plays it in the browser test
# (docs/web.md), brotli writes the page's compressed copies, and npm installs playwright-core,
# which drives Chromium, into tools/web. clang-format (14 in Debian 12) checks the code's style
# (scripts/check_format.sh).
if [[ "$mode" == dev ]]; then
  packages+=(
    libgtest-dev libgmock-dev libbenchmark-dev
    python3 openssl python3-matplotlib python3-pil
    xvfb xauth
    emscripten chromium
    brotli  # the web page's compressed copies (scripts/build-web.sh)
    clang-format
  )
  command -v npm >/dev/null || packages+=(npm)
fi
if [[ "${WD_SETUP_EXTRAS:-0}" == 1 ]]; then
  packages+=(clang libclang-rt-dev valgrind mono-mcs mono-runtime tzdata)
fi
if [[ "${WD_SETUP_PACKAGING:-0}" == 1 ]]; then
  # dpkg-buildflags and dpkg-shlibdeps come with build-essential (dpkg-dev); CPack's DEB
  # generator runs `file` on what it packs.
  packages+=(file lintian debootstrap mmdebstrap)
fi

# The browser test's npm package, at the version tools/web/package-lock.json names (nothing is
# fetched when it is already there). A registry that cannot be reached costs the browser test,
# not the rest: it is skipped with the reason, and the next run tries again.
web_packages() {
  [[ "$mode" == dev ]] || return 0
  local here=.
  [[ "${BASH_SOURCE[0]}" == */* ]] && here="${BASH_SOURCE[0]%/*}"
  local web="$here/../tools/web"
  [[ -f "$web/node_modules/playwright-core/package.json" ]] && return 0
  if ! command -v npm >/dev/null; then
    echo "setup: npm is missing: the web build's browser test will be skipped" >&2
    return 0
  fi
  echo "setup: installing playwright-core into tools/web (npm ci, at most 3 minutes)" >&2
  if ! timeout 180 npm ci --prefix "$web" --no-audit --no-fund --loglevel=error \
      --fetch-retries=1 --fetch-timeout=30000 >&2; then
    echo "setup: npm ci failed (is the npm registry reachable?): the browser test will be skipped" >&2
  fi
}

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]} == 0)); then
  web_packages
  exit 0
fi

admin_line() {
  cat >&2 <<MSG
These Debian packages are missing: ${missing[*]}
$1 Ask an administrator to run:

  apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends ${missing[*]}

then run this again.
MSG
  exit 1
}

# sudo's env_reset drops DEBIAN_FRONTEND, so it goes to apt-get through env.
apt=(env DEBIAN_FRONTEND=noninteractive apt-get)
if [[ $(id -u) -eq 0 ]]; then
  sudo=()
elif ! command -v sudo >/dev/null; then
  admin_line "Installing them needs root, and sudo is not installed."
else
  sudo=(sudo)
  # Asks for the password once, here, and finds out whether this user may use sudo at all
  # (sudo's own refusal names no package).
  echo "setup: installing the missing packages needs sudo" >&2
  sudo -v 2>/dev/null || admin_line "Installing them needs root, and you may not use sudo here."
fi
echo "setup: installing ${#missing[@]} packages: ${missing[*]}" >&2
"${sudo[@]}" "${apt[@]}" update -q
# Without -q apt says how much it downloads and shows each package as it comes.
"${sudo[@]}" "${apt[@]}" install -y --no-install-recommends "${missing[@]}"
web_packages
