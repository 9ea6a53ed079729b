#!/usr/bin/env bash
# Installs what is missing (Debian packages, npm packages) and builds web, service and native.
# A build whose inputs and settings are unchanged since its last success is skipped, so a second
# `./brevanto run` starts at once. Build output goes to logs and is shown only when a step fails.
set -euo pipefail
ROOT="${BREVANTO_ROOT:-$(cd "$(dirname "$0")/.." && pwd)}"
cd "$ROOT"
log() { printf '\033[1m[setup]\033[0m %s\n' "$*"; }
LOG_DIR="$ROOT/.data/build-logs"
mkdir -p "$LOG_DIR"

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; elif command -v sudo >/dev/null; then sudo "$@"; else
    echo "[setup] need root to install Debian packages: $*" >&2; exit 1; fi
}

# Runs a step with its output in a log; on failure prints the end of the log and stops.
quietly() {
  local name="$1" file="$LOG_DIR/$1.log"
  shift
  if ! "$@" >"$file" 2>&1; then
    echo "[setup] $name failed; the last lines of $file:" >&2
    tail -n 200 "$file" >&2
    exit 1
  fi
}

install_debian_packages() {
  local wanted missing=() line
  wanted=$(grep -vE '^\s*(#|$)' scripts/debian-packages.txt)
  command -v node >/dev/null || wanted="$wanted nodejs npm"
  # One query for the whole list: asking package by package costs a second on every start.
  declare -A installed=()
  while IFS= read -r line; do installed["$line"]=1; done < <(
    # shellcheck disable=SC2086
    dpkg-query -W -f='${Package} ${db:Status-Abbrev}\n' $wanted 2>/dev/null | awk '$2 == "ii" { print $1 }' || true)
  for p in $wanted; do [ -n "${installed[$p]:-}" ] || missing+=("$p"); done
  if [ ${#missing[@]} -gt 0 ]; then
    log "installing Debian packages: ${missing[*]}"
    as_root apt-get update
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
  fi
  local major
  major=$(node -p 'process.versions.node.split(".")[0]')
  if [ "$major" -lt 20 ]; then
    echo "[setup] Node.js 20 or later is needed (found $(node --version))." >&2; exit 1
  fi
}

# npm ci only when the lock file changed since the last install.
npm_install() {
  local dir="$1" stamp="$1/node_modules/.brevanto-lock"
  if [ ! -f "$stamp" ] || ! cmp -s "$dir/package-lock.json" "$stamp"; then
    log "npm ci in $dir"
    quietly "npm-ci-$dir" bash -c "cd '$dir' && npm ci --no-audit --no-fund"
    cp "$dir/package-lock.json" "$stamp"
  fi
}

# A digest of every file under a folder (names and contents), leaving out the sub-folders that match
# the given patterns.
tree_digest() {
  local dir="$1"
  shift
  local prune=()
  for skip in "$@"; do prune+=(-path "$dir/$skip" -prune -o); done
  find "$dir" "${prune[@]}" -type f -print0 | sort -z | xargs -0 -r sha256sum | sha256sum | cut -d' ' -f1
}

# True when the stamp holds exactly this key, i.e. the last build from these inputs succeeded.
is_current() { [ -f "$1" ] && [ "$(cat "$1")" = "$2" ]; }

install_debian_packages
npm_install service
npm_install web

# One set of addresses for both builds; the defaults point at the local substitute service.
API_BASE_URL="${BREVANTO_API_BASE_URL:-http://127.0.0.1:8002}"
STATIC_BASE_URL="${BREVANTO_STATIC_BASE_URL:-$API_BASE_URL}"
# Where phone-sync links send a phone: the web app as the phone reaches it.
APP_BASE_URL="${BREVANTO_APP_BASE_URL:-http://127.0.0.1:4173}"
BUILD_TYPE="${BREVANTO_BUILD_TYPE:-RelWithDebInfo}"
# The public half of the release key updates must be signed with; empty keeps the build's default.
UPDATE_PUBKEY="${BREVANTO_UPDATE_PUBKEY:-}"
JOBS="${BREVANTO_BUILD_JOBS:-$(nproc)}"

# The mock interview's side video is made here rather than kept in the repository; it is one of
# the web build's inputs, so it is made before they are digested.
[ -s web/public/media/interviewer.webm ] || quietly interviewer-video scripts/make-interviewer-video.sh

# The web sources: everything under web/ that a build reads (tests included: the build type-checks them).
WEB_SOURCES="$(tree_digest web node_modules dist dist-test e2e bench test-results playwright-report)"

# build_web NAME OUT COMMAND...: runs the build command in web/ unless the sources, the settings (the
# command itself and every VITE_ variable, all of which reach the bundle) and the output folder are
# what they were after its last success; an output folder changed or removed since is rebuilt too.
build_web() {
  local name="$1" out="web/$2" stamp="web/node_modules/.brevanto-$1" inputs
  shift 2
  inputs="$({ echo "node $(node --version) $*"; env | grep '^VITE_' | sort || true; echo "$WEB_SOURCES"; } | sha256sum | cut -d' ' -f1)"
  if [ -d "$out" ] && is_current "$stamp" "$inputs $(tree_digest "$out")"; then
    log "$name is up to date"
    return
  fi
  log "building $name"
  rm -f "$stamp"
  quietly "$name" env -C web "$@"
  echo "$inputs $(tree_digest "$out")" >"$stamp"
}

build_web web dist VITE_API_BASE_URL="$API_BASE_URL" VITE_STATIC_BASE_URL="$STATIC_BASE_URL" VITE_APP_BASE_URL="$APP_BASE_URL" npm run --silent build
# The browser tests and the benchmark serve the test build (development pages included) and point
# its fixed default service address at their own instance, so it keeps the default addresses.
build_web web-test dist-test npx --no-install vite build --mode test --logLevel warn

# The native build: its sources, the embedded web files, the settings and the built programs.
native_key() {
  {
    echo "type $BUILD_TYPE api $API_BASE_URL static $STATIC_BASE_URL dist $ROOT/web/dist update-key $UPDATE_PUBKEY"
    cmake --version | head -n1
    tree_digest native "build*" e2e
    tree_digest web/dist
    tree_digest web/dist-test
    find native/build -maxdepth 1 -type f -perm -u+x -printf '%f %s %T@\n' 2>/dev/null | sort
  } | sha256sum | cut -d' ' -f1
}
native_stamp="native/build/.brevanto-native-build"
if [ -x native/build/brevanto ] && is_current "$native_stamp" "$(native_key)"; then
  log "native host is up to date"
else
  log "building native"
  rm -f "$native_stamp"
  quietly native-configure cmake -S native -B native/build -DCMAKE_BUILD_TYPE="$BUILD_TYPE" -DBREVANTO_WEB_DIST="$ROOT/web/dist" \
    -DBREVANTO_API_BASE_URL="$API_BASE_URL" -DBREVANTO_STATIC_BASE_URL="$STATIC_BASE_URL" \
    ${UPDATE_PUBKEY:+-DBREVANTO_UPDATE_PUBKEY="$UPDATE_PUBKEY"}
  quietly native-build cmake --build native/build -j"$JOBS"
  native_key >"$native_stamp"
fi
log "ready"
