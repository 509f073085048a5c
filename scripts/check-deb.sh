#!/usr/bin/env bash
# Checks the game's .deb as a fresh Debian 12 machine sees it:
#   1. builds it (scripts/build-deb.sh), lists it (dpkg-deb -I, -c), runs lintian: any error fails;
#   2. makes a Debian 12 root file system with debootstrap (kept between runs) and installs the
#      package there with apt, which fetches its dependencies from Debian's archive;
#   3. as a new user of that system, starts the game from its menu entry's Exec line: without a
#      display (it must refuse and say how to run headless), headless playing itself for 600
#      frames (both saves must appear in the user's data folder), and in a window on Xvfb;
#   4. removes the package and checks nothing of it is left.
# Needs root and Debian's archive (deb.debian.org, or WD_DEB_MIRROR); the first run downloads
# about 150 MB and takes several minutes.
#   scripts/check-deb.sh [package.deb]     WD_DEB_ROOT: the root file system (build/deb-root)
set -euo pipefail
cd "$(dirname "$0")/.."
if [[ $(id -u) -ne 0 ]]; then
  echo "check-deb.sh needs root (debootstrap, chroot, mount): run it with sudo" >&2
  exit 1
fi
WD_SETUP_PACKAGING=1 bash scripts/setup.sh play

deb="${1:-}"
if [[ -z "$deb" ]]; then
  deb="$(bash scripts/build-deb.sh | tail -n 1)"
fi
deb="$(realpath "$deb")"
echo "== $deb"
dpkg-deb -I "$deb"
dpkg-deb -c "$deb"
echo "== lintian"
lintian --fail-on error --display-info "$deb"

root="$(realpath -m "${WD_DEB_ROOT:-build/deb-root}")"
mirror="${WD_DEB_MIRROR:-http://deb.debian.org/debian}"
if [[ ! -x "$root/usr/bin/apt-get" ]]; then
  echo "== debootstrap bookworm into $root"
  debootstrap --variant=minbase bookworm "$root" "$mirror"
fi
mounted=()
cleanup() {
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount -l "${mounted[i]}" 2>/dev/null || true; done
}
trap cleanup EXIT
for fs in proc sys dev dev/pts; do
  if ! mountpoint -q "$root/$fs"; then
    case "$fs" in
      proc) mount -t proc proc "$root/proc" ;;
      sys) mount -t sysfs sys "$root/sys" ;;
      dev) mount --bind /dev "$root/dev" ;;
      dev/pts) mount --bind /dev/pts "$root/dev/pts" ;;
    esac
    mounted+=("$root/$fs")
  fi
done
cp /etc/resolv.conf "$root/etc/resolv.conf"
in_root() { chroot "$root" /usr/bin/env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
            DEBIAN_FRONTEND=noninteractive "$@"; }

echo "== install with apt"
cp "$deb" "$root/tmp/westerndefense.deb"
in_root apt-get update -qq
in_root apt-get install -y -qq --no-install-recommends /tmp/westerndefense.deb
in_root dpkg -s westerndefense | grep -E '^(Version|Depends):'
# Xvfb for the window check; not a dependency of the game.
in_root apt-get install -y -qq --no-install-recommends xvfb xauth

desktop=/usr/share/applications/com.westerndefense.game.desktop
exec_line="$(sed -n 's/^Exec=//p' "$root$desktop")"
echo "== the menu entry starts: $exec_line"
[[ -x "$root$exec_line" ]] || { echo "FAIL: $exec_line is not installed" >&2; exit 1; }
in_root sh -c 'id player >/dev/null 2>&1 || useradd --create-home player'
as_player() {
  chroot --userspec=player:player "$root" /usr/bin/env -i HOME=/home/player LANG=C.UTF-8 \
    PATH=/usr/local/bin:/usr/bin:/bin:/usr/games SDL_AUDIODRIVER=dummy "$@"
}
in_root rm -rf /home/player/.local/share/westerndefense

set +e
out="$(as_player sh -c "cd /tmp && $exec_line --frames 60" 2>&1)"
code=$?
set -e
echo "$out" | tail -n 3
[[ $code -eq 1 && "$out" == *"--headless"* ]] || { echo "FAIL: without a display: exit $code" >&2; exit 1; }

played="$(as_player sh -c "cd /tmp && $exec_line --headless --autoplay --frames 600")"
echo "$played"
grep -q "^autoplay: frames=600 " <<< "$played" || { echo "FAIL: the headless run did not play 600 frames" >&2; exit 1; }
for save in datos.dat quest.dat; do
  [[ -s "$root/home/player/.local/share/westerndefense/$save" ]] || { echo "FAIL: no $save" >&2; exit 1; }
done
echo "saves: $(ls "$root/home/player/.local/share/westerndefense" | tr '\n' ' ')"

as_player sh -c "cd /tmp && xvfb-run -a $exec_line --frames 120 --log-level warn"
echo "window run: exit 0"
as_player "$exec_line" --version

echo "== remove"
files="$(in_root dpkg -L westerndefense | grep -v '^/usr/share/doc' || true)"
in_root apt-get purge -y -qq westerndefense
left=0
while IFS= read -r f; do
  [[ -z "$f" || -d "$root$f" ]] && continue
  if [[ -e "$root$f" ]]; then echo "left behind: $f" >&2; left=1; fi
done <<< "$files"
[[ ! -e "$root/usr/share/games/westerndefense" ]] || { echo "left behind: /usr/share/games/westerndefense" >&2; left=1; }
((left == 0)) || exit 1
echo "== $deb: built, lintian clean of errors, installed, started from its menu entry, removed"
