#!/usr/bin/env bash
# Desktop end-to-end tests: a private X display with a window manager, a D-Bus session, and
# WebKitWebDriver driving the real host binary.
#   run.sh [FILES]                    the tests (all *.test.mjs by default)
#   run.sh --program FILE [ARGS]      a program such as a benchmark, under the same display
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
self="$here/$(basename "$0")"
cd "$here"

if [ -z "${BREVANTO_E2E_INNER:-}" ]; then
  # Pick a free display and start Xvfb on it.
  Xvfb -displayfd 5 -screen 0 "${BREVANTO_E2E_SCREEN:-1920x1080x24}" -nolisten tcp 5>/tmp/brevanto-xvfb.$$ >/dev/null 2>&1 &
  xvfb=$!
  trap 'kill $xvfb 2>/dev/null || true; rm -f /tmp/brevanto-xvfb.$$' EXIT
  for _ in $(seq 1 100); do [ -s /tmp/brevanto-xvfb.$$ ] && break; sleep 0.05; done
  display=":$(head -n1 /tmp/brevanto-xvfb.$$)"
  BREVANTO_E2E_INNER=1 DISPLAY="$display" dbus-run-session -- "$self" "$@"
  exit $?
fi

openbox >/dev/null 2>&1 &
wm=$!
# A keyring for the sign-in token, unlocked with a throw-away password, in a home of its own.
keyring_home="$(mktemp -d)"
printf 'e2e-keyring' | HOME="$keyring_home" XDG_DATA_HOME="$keyring_home/data" \
  gnome-keyring-daemon --foreground --components=secrets --unlock >/dev/null 2>&1 &
keyring=$!
trap 'kill $wm $keyring 2>/dev/null || true; rm -rf "$keyring_home"' EXIT
for _ in $(seq 1 50); do wmctrl -m >/dev/null 2>&1 && break; sleep 0.1; done
# `run.sh --program FILE [ARGS]` runs a plain program (a benchmark) in the same environment.
if [ "${1:-}" = "--program" ]; then
  shift
  node "$@"
  exit $?
fi
files=("$@")
[ ${#files[@]} -gt 0 ] || files=(*.test.mjs)
node --test --test-concurrency=1 "${files[@]}"
