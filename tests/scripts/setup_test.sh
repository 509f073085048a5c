#!/usr/bin/env bash
# scripts/setup.sh against stand-ins for dpkg-query, id, sudo and apt-get on a PATH of their
# own: what it does as root, as a user with sudo (whose env_reset drops the environment) and
# as a user without sudo.
#   setup_test.sh path/to/setup.sh
set -euo pipefail
setup="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# Tools the script really needs, and stand-ins for the rest.
mkdir -p "$work/bin"
for tool in bash grep env cat timeout; do ln -s "$(command -v "$tool")" "$work/bin/$tool"; done
cat > "$work/bin/dpkg-query" <<'STUB'
#!/bin/sh
# Only cmake is installed.
[ "$3" = cmake ] && printf 'install ok installed'
exit 0
STUB
cat > "$work/bin/apt-get" <<'STUB'
#!/bin/sh
echo "apt-get $* frontend=${DEBIAN_FRONTEND:-unset}" >> "$WD_TEST_LOG"
STUB
printf '#!/bin/sh\necho "$WD_TEST_UID"\n' > "$work/bin/id"
# sudo with env_reset: nothing of the caller's environment survives but PATH and the log.
# `sudo -v` answers as WD_TEST_SUDOER says (1: this user is in the sudoers file).
cat > "$work/sudo" <<'STUB'
#!/bin/sh
if [ "$1" = -v ]; then
  [ "$WD_TEST_SUDOER" = 1 ] && exit 0
  echo "bob is not in the sudoers file." >&2
  exit 1
fi
exec env -i PATH="$PATH" WD_TEST_LOG="$WD_TEST_LOG" "$@"
STUB
chmod +x "$work/bin/"* "$work/sudo"

run() {  # uid, sudo (0: none, 1: a sudoer, 2: installed but not for this user), [mode] -> exit code;
         # output in $work/out, apt-get calls in $work/log
  rm -f "$work/log" "$work/bin/sudo"
  [[ "$2" != 0 ]] && cp "$work/sudo" "$work/bin/sudo"
  local sudoer=0
  [[ "$2" == 1 ]] && sudoer=1
  set +e
  env -i PATH="$work/bin" WD_TEST_UID="$1" WD_TEST_SUDOER="$sudoer" WD_TEST_LOG="$work/log" \
    "$work/bin/bash" "$setup" ${3:-} > "$work/out" 2>&1
  local code=$?
  set -e
  touch "$work/log"
  return $code
}

# Root: apt-get directly, non-interactive, only the missing packages.
run 0 0 || fail "as root: exit $? $(cat "$work/out")"
grep -q "^apt-get update -q frontend=noninteractive$" "$work/log" || fail "as root: $(cat "$work/log")"
grep -q "^apt-get install -y --no-install-recommends build-essential pkg-config libsdl2-dev .*emscripten chromium.*frontend=noninteractive$" "$work/log" \
  || fail "as root: $(cat "$work/log")"
grep -q " cmake " "$work/log" && fail "an installed package is installed again: $(cat "$work/log")"
grep -q "libpng" "$work/log" && fail "libpng-dev has no user: $(cat "$work/log")"

# A user with sudo: the frontend survives env_reset.
run 1000 1 || fail "with sudo: exit $? $(cat "$work/out")"
[[ $(grep -c "frontend=noninteractive" "$work/log") == 2 ]] || fail "with sudo: $(cat "$work/log")"

# A player gets only what building and playing needs: no test, browser or web tools.
run 0 0 play || fail "play, as root: exit $? $(cat "$work/out")"
grep -q "^apt-get install -y --no-install-recommends build-essential pkg-config libsdl2-dev .*libcurl4-openssl-dev frontend" "$work/log" \
  || fail "play: $(cat "$work/log")"
grep -qE "gtest|benchmark|emscripten|chromium|npm|xvfb" "$work/log" && fail "play installs developer tools: $(cat "$work/log")"
grep -q "npm ci" "$work/out" && fail "play runs npm: $(cat "$work/out")"

# A user who has sudo but may not use it: nothing runs, exit 1, the administrator's line.
if run 1000 2; then fail "a user not in the sudoers file succeeded"; fi
[[ ! -s "$work/log" ]] || fail "not a sudoer, yet apt-get ran: $(cat "$work/log")"
grep -q "you may not use sudo here" "$work/out" || fail "not a sudoer: no reason given: $(cat "$work/out")"
grep -q "^  apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends build-essential pkg-config" "$work/out" \
  || fail "not a sudoer: no command for an administrator: $(cat "$work/out")"

# A user without sudo: nothing runs, exit 1, and the exact command for an administrator.
if run 1000 0; then fail "without sudo the script succeeded"; fi
[[ ! -s "$work/log" ]] || fail "without sudo apt-get ran: $(cat "$work/log")"
grep -q "sudo is not installed" "$work/out" || fail "no reason given: $(cat "$work/out")"
grep -q "^  apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends build-essential pkg-config" "$work/out" \
  || fail "no command for an administrator: $(cat "$work/out")"

# Everything installed: nothing to do.
cat > "$work/bin/dpkg-query" <<'STUB'
#!/bin/sh
printf 'install ok installed'
STUB
run 1000 0 || fail "all installed: exit $? $(cat "$work/out")"
[[ ! -s "$work/log" && ! -s "$work/out" ]] || fail "all installed, yet: $(cat "$work/out" "$work/log")"
echo "setup.sh: root, sudo, a user sudo refuses, no sudo, a player's install and nothing missing all behave"
