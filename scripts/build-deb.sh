#!/usr/bin/env bash
# Builds the Debian package of the game: a Release build with Debian's hardening flags
# (dpkg-buildflags), installed under /usr and packed by CPack, its dependencies computed from
# the binary by dpkg-shlibdeps. Prints the path of the .deb on its last line.
#   scripts/build-deb.sh            build folder build/deb (WD_DEB_BUILD overrides)
set -euo pipefail
cd "$(dirname "$0")/.."
WD_SETUP_PACKAGING=1 bash scripts/setup.sh play
build="${WD_DEB_BUILD:-build/deb}"

# Given on the command line, not through CXXFLAGS, so a kept build folder follows them too.
export DEB_BUILD_MAINT_OPTIONS="hardening=+all"
cxxflags="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
ldflags="$(dpkg-buildflags --get LDFLAGS)"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
      -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" \
      -DWD_TESTS=OFF -DWD_BENCH=OFF -DWD_WERROR=ON -DWD_INSTALL_BIN_LINK=OFF >/dev/null
cmake --build "$build" -j"$(nproc)"
rm -f "$build"/westerndefense_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb="$(ls "$build"/westerndefense_*.deb)"
echo "$deb"
