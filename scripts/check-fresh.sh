#!/usr/bin/env bash
# Follows the README on a fresh Debian 12 system, as a new player would, and checks that every
# line does what it says:
#   - the first apt line (git and the certificate store) on a system with no package lists;
#   - a user without sudo, and a user sudo refuses: nothing installed, the administrator's line;
#   - ./scripts/play.sh --help and --version without a display; as root it installs only what
#     playing needs (no test, browser or web tools) and builds the game alone;
#   - the server advice (xvfb-run, after installing xvfb) and a headless game;
#   - the install into ~/.local: the game starts by name, its manual names the data folder.
# Prints the packages, download and disk each step cost, and the time it took.
# The clone lives under a path with a space, as the README promises works.
#   scripts/check-fresh.sh           needs root, debootstrap and Debian's archive (deb.debian.org,
#                                    or WD_DEB_MIRROR); about 5 minutes
#   --from-suite                     (the ctest) runs only with WD_FRESH_SYSTEM_TEST=1, as test.sh sets
#   WD_FRESH_KEEP=1                  keeps the root file system afterwards (build/fresh/root)
#   WD_FRESH_FULL=1                  also ./scripts/test.sh in that system (the developer's set-up,
#                                    about 2.4 GB, and the whole suite: 30 minutes or more)
# Exits 77 (skipped) with the reason when root, debootstrap or the archive is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)
mirror="${WD_DEB_MIRROR:-http://deb.debian.org/debian}"
work="$(realpath -m "${WD_FRESH_DIR:-build/fresh}")"

skip() { echo "check-fresh: skipped: $*"; exit 77; }
if [[ "${1:-}" == --from-suite && "${WD_FRESH_SYSTEM_TEST:-0}" != 1 ]]; then
  skip "it takes minutes: scripts/test.sh runs it (WD_FRESH_SYSTEM_TEST=1), or run scripts/check-fresh.sh"
fi
[[ $(id -u) -eq 0 ]] || skip "needs root (debootstrap, chroot, mount)"
command -v debootstrap >/dev/null || skip "debootstrap is missing (WD_SETUP_PACKAGING=1 scripts/setup.sh play)"
command -v git >/dev/null || skip "git is missing"
host="${mirror#*://}"
host="${host%%/*}"
timeout 10 bash -c "exec 3<>/dev/tcp/$host/80" 2>/dev/null || skip "Debian's archive ($host) cannot be reached"

fail() { echo "check-fresh: FAIL: $*" >&2; exit 1; }
t0=$SECONDS
step() { echo "== [$((SECONDS - t0)) s] $*"; }

# A pristine base, made once and kept as a tarball; every run starts from a new copy of it.
base="$work/bookworm-minbase.tar"
root="$work/root"
mkdir -p "$work"
if [[ ! -s "$base" ]]; then
  step "debootstrap bookworm (once; kept in $base)"
  rm -rf "$work/base"
  debootstrap --variant=minbase bookworm "$work/base" "$mirror" >"$work/debootstrap.log" 2>&1 \
    || { tail -20 "$work/debootstrap.log"; fail "debootstrap"; }
  # A fresh machine has no package lists: the README's first line must fetch them.
  rm -rf "$work/base/var/lib/apt/lists/"*
  tar -C "$work/base" -cf "$base" .
  rm -rf "$work/base"
fi

mounted=()
# The root file system goes when the check ends (about 2 GB); WD_FRESH_KEEP=1 keeps it to look at.
cleanup() {
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount -l "${mounted[i]}" 2>/dev/null || true; done
  [[ "${WD_FRESH_KEEP:-0}" == 1 ]] && return
  local fs
  for fs in proc sys dev/pts dev; do
    mountpoint -q "$root/$fs" && return  # never remove through a mount still there (/dev is the host's)
  done
  rm -rf --one-file-system "$root"
}
trap cleanup EXIT
rm -rf "$root"
mkdir -p "$root"
tar -C "$root" -xf "$base"
for fs in proc sys dev dev/pts; do
  case "$fs" in
    proc) mount -t proc proc "$root/proc" ;;
    sys) mount -t sysfs sys "$root/sys" ;;
    dev) mount --bind /dev "$root/dev" ;;
    dev/pts) mount --bind /dev/pts "$root/dev/pts" ;;
  esac
  mounted+=("$root/$fs")
done
cp /etc/resolv.conf "$root/etc/resolv.conf"
# Where HTTPS goes through a proxy of this network, its certificate authority comes along
# (npm, for the full run).
for ca in /usr/local/share/ca-certificates/*.crt; do
  [[ -f "$ca" ]] && mkdir -p "$root/usr/local/share/ca-certificates" && cp "$ca" "$root/usr/local/share/ca-certificates/"
done

env_path=PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin:/usr/games
as_root() { chroot "$root" /usr/bin/env -i HOME=/root LANG=C.UTF-8 "$env_path" bash -c "$1"; }
as_user() {  # user, command (a login shell, as a terminal gives)
  chroot --userspec="$1:$1" "$root" /usr/bin/env -i HOME="/home/$1" USER="$1" LANG=C.UTF-8 "$env_path" \
    bash -lc "$2"
}
packages() { chroot "$root" dpkg-query -W -f='${Status}\n' | grep -c "install ok installed"; }
usage() { du -sxm "$root" 2>/dev/null | cut -f1; }  # -x: not into the mounted /proc, /sys and /dev
has() { chroot "$root" dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }

step "the README's first line, as root"
as_root "apt-get update && apt-get install -y git ca-certificates" >"$work/first-line.log" 2>&1 \
  || { tail -20 "$work/first-line.log"; fail "apt-get update && apt-get install git ca-certificates"; }
before_packages=$(packages)
before_mb=$(usage)
echo "   a fresh system with git: $before_packages packages, $before_mb MB"

# The clone, for root and for each user, under a folder whose name holds a space.
git -C "$repo" bundle create "$work/repo.bundle" HEAD >/dev/null 2>&1
cp "$work/repo.bundle" "$root/tmp/westerndefense.bundle"
as_root "useradd --create-home player && useradd --create-home bob"
clone() {  # user
  as_user "$1" "mkdir -p ~/'my games' && cd ~/'my games' && git -c advice.detachedHead=false clone -q /tmp/westerndefense.bundle westerndefense"
}
clone bob

step "a user without sudo: ./scripts/play.sh --version"
set +e
out=$(as_user bob "cd ~/'my games'/westerndefense && ./scripts/play.sh --version" 2>&1)
code=$?
set -e
[[ $code -eq 1 ]] || fail "without sudo: exit $code: $out"
grep -q "sudo is not installed" <<<"$out" || fail "without sudo, no reason: $out"
grep -q "^  apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends .*libsdl2-dev" <<<"$out" \
  || fail "without sudo, no administrator's line: $out"
echo "   exit 1, the administrator's line given"

step "a user sudo refuses: ./scripts/play.sh --version"
as_root "apt-get install -y -q sudo" >"$work/sudo.log" 2>&1 || { tail "$work/sudo.log"; fail "installing sudo"; }
set +e
out=$(as_user bob "cd ~/'my games'/westerndefense && ./scripts/play.sh --version </dev/null" 2>&1)
code=$?
set -e
[[ $code -eq 1 ]] || fail "a user sudo refuses: exit $code: $out"
grep -q "you may not use sudo here" <<<"$out" || fail "a user sudo refuses, no reason: $out"
grep -q "^  apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install" <<<"$out" \
  || fail "a user sudo refuses, no administrator's line: $out"
echo "   exit 1, the administrator's line given"
base_packages=$(packages)
base_mb=$(usage)

step "as root: ./scripts/play.sh --version (the player's set-up and build)"
as_root "mkdir -p '/root/my games' && cd '/root/my games' && git -c advice.detachedHead=false clone -q /tmp/westerndefense.bundle westerndefense"
start=$SECONDS
as_root "cd '/root/my games/westerndefense' && ./scripts/play.sh --version" >"$work/play.log" 2>&1 \
  || { tail -30 "$work/play.log"; fail "play.sh --version as root"; }
play_s=$((SECONDS - start))
version=$(tail -n 1 "$work/play.log")
[[ "$version" == "westerndefense "* ]] || fail "play.sh --version printed: $version"
download=$(grep -m1 "^Need to get" "$work/play.log" | sed 's/^Need to get \([^ ]* [^ ]*\).*/\1/' || true)
for p in emscripten chromium npm libgtest-dev libbenchmark-dev xvfb nodejs; do
  has "$p" && fail "a player's set-up installed $p"
done
grep -q "npm" "$work/play.log" && fail "a player's set-up ran npm: $(grep npm "$work/play.log")"
play_packages=$(($(packages) - base_packages))
play_mb=$(($(usage) - base_mb))
echo "   $version in $play_s s: $play_packages packages (${download:-?} to download), $play_mb MB more on disk (the clone and its build included)"
grep -qE ":[0-9]+:[0-9]+: warning:" "$work/play.log" && fail "the release build warns: $(grep -m3 -E ":[0-9]+:[0-9]+: warning:" "$work/play.log")"

step "./scripts/play.sh --help without a display"
as_root "cd '/root/my games/westerndefense' && ./scripts/play.sh --help" >"$work/help.log" 2>&1 \
  || { tail "$work/help.log"; fail "play.sh --help"; }
grep -q -- "--headless" "$work/help.log" || fail "play.sh --help: $(tail -5 "$work/help.log")"

step "without a display the window is refused with advice"
set +e
out=$(as_root "cd '/root/my games/westerndefense' && ./scripts/play.sh" 2>&1)
code=$?
set -e
[[ $code -eq 1 && "$out" == *"xvfb"* && "$out" == *"--headless"* ]] || fail "no display: exit $code: $out"

step "a headless game, as the README's advice has it"
as_root "cd '/root/my games/westerndefense' && ./build/release/game/westerndefense --headless --autoplay --frames 600" \
  >"$work/headless.log" 2>&1 || { tail "$work/headless.log"; fail "headless autoplay"; }
grep -q "^autoplay: frames=600 " "$work/headless.log" || fail "headless autoplay: $(tail -3 "$work/headless.log")"

step "the server advice: apt-get install xvfb xauth, then xvfb-run -a ./scripts/play.sh"
as_root "apt-get install -y -q --no-install-recommends xvfb xauth" >"$work/xvfb.log" 2>&1 \
  || { tail "$work/xvfb.log"; fail "installing xvfb"; }
as_root "cd '/root/my games/westerndefense' && SDL_AUDIODRIVER=dummy xvfb-run -a ./scripts/play.sh --frames 120" \
  >"$work/window.log" 2>&1 || { tail -20 "$work/window.log"; fail "xvfb-run -a ./scripts/play.sh"; }
grep -q "stopped after 120 frames" "$work/window.log" || fail "the window run: $(tail -5 "$work/window.log")"
grep -qE "^ALSA lib|XDG_RUNTIME_DIR" "$work/window.log" && fail "library noise: $(grep -m3 -E "ALSA|XDG" "$work/window.log")"

step "as a user: the README's install into ~/.local, then the game by name"
clone player
as_user player "cd ~/'my games'/westerndefense && cmake --preset release >/dev/null && cmake --build --preset release -j\$(nproc) >/dev/null && cmake --install build/release --prefix ~/.local >/dev/null" \
  >"$work/install.log" 2>&1 || { tail -20 "$work/install.log"; fail "the README's install"; }
out=$(as_user player "cd / && westerndefense --version" 2>&1) || fail "westerndefense by name after the install: $out"
[[ "$out" == "$version" ]] || fail "westerndefense --version by name: $out"
man=$(as_root "gzip -dc /home/player/.local/share/man/man6/westerndefense.6.gz")
grep -q "^\.I /home/player/.local/share/games/westerndefense" <<<"$man" || fail "the manual's data folder: $(grep -A1 '^\.TP' <<<"$man" | tail -4)"
as_user player "cd /tmp && westerndefense --headless --autoplay --frames 300 >/dev/null 2>&1"
[[ -s "$root/home/player/.local/share/westerndefense/datos.dat" ]] || fail "the installed game saved nothing"
echo "   found on PATH (~/.local/bin), its manual names ~/.local/share/games/westerndefense, saves written"

if [[ "${WD_FRESH_FULL:-0}" == 1 ]]; then
  step "as root: ./scripts/test.sh (the developer's set-up and the whole suite)"
  before=$(usage)
  start=$SECONDS
  as_root "cd '/root/my games/westerndefense' && ./scripts/test.sh" >"$work/test.log" 2>&1 \
    || { tail -40 "$work/test.log"; fail "test.sh"; }
  echo "   test.sh passed in $((SECONDS - start)) s; $(($(usage) - before)) MB more on disk"
fi

echo "check-fresh: every README step held on a fresh Debian 12 ($((SECONDS - t0)) s); a player's set-up:" \
  "$play_packages packages, ${download:-?} to download, $play_mb MB on disk with the clone, first play.sh $play_s s"
