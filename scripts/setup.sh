#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the window need, if any is missing.
# Runs apt-get as root, or through sudo for a normal user; without sudo it prints the command
# an administrator should run and stops.
#   WD_SETUP_EXTRAS=1     also clang, for the fuzz target
#   WD_SETUP_PACKAGING=1  also the tools that check the .deb (lintian, debootstrap)
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libsdl2-dev nlohmann-json3-dev zlib1g-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libcurl4-openssl-dev
  python3 openssl
  xvfb xauth
)
# Xvfb lets the window tests run on a machine without a display. python3 and openssl run the
# time server the daily reward's tests talk to (tools/timeserver).
if [[ "${WD_SETUP_EXTRAS:-0}" == 1 ]]; then
  packages+=(clang libclang-rt-dev)
fi
if [[ "${WD_SETUP_PACKAGING:-0}" == 1 ]]; then
  packages+=(lintian debootstrap)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]} == 0)); then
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
