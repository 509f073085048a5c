#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the window need, if any is missing.
# Runs apt-get as root, or through sudo for a normal user.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libsdl2-dev nlohmann-json3-dev zlib1g-dev libpng-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libcurl4-openssl-dev
  xvfb xauth
)
# Xvfb lets the window tests run on a machine without a display.
# Optional extra: clang for the fuzz target.
if [[ "${WD_SETUP_EXTRAS:-0}" == 1 ]]; then
  packages+=(clang libclang-rt-dev)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]} == 0)); then
  exit 0
fi

echo "Installing: ${missing[*]}" >&2
if [[ $(id -u) -eq 0 ]]; then
  sudo=()
else
  sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
