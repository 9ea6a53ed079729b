#!/usr/bin/env bash
# Installs what is missing (Debian packages, npm packages) and builds web, service and native.
set -euo pipefail
ROOT="${BREVANTO_ROOT:-$(cd "$(dirname "$0")/.." && pwd)}"
cd "$ROOT"
log() { printf '\033[1m[setup]\033[0m %s\n' "$*"; }

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; elif command -v sudo >/dev/null; then sudo "$@"; else
    echo "[setup] need root to install Debian packages: $*" >&2; exit 1; fi
}

install_debian_packages() {
  local wanted missing=()
  wanted=$(grep -vE '^\s*(#|$)' scripts/debian-packages.txt)
  command -v node >/dev/null || wanted="$wanted nodejs npm"
  for p in $wanted; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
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
    (cd "$dir" && npm ci --no-audit --no-fund)
    cp "$dir/package-lock.json" "$stamp"
  fi
}

install_debian_packages
npm_install service
npm_install web

# One set of addresses for both builds; the defaults point at the local substitute service.
API_BASE_URL="${BREVANTO_API_BASE_URL:-http://127.0.0.1:8002}"
STATIC_BASE_URL="${BREVANTO_STATIC_BASE_URL:-$API_BASE_URL}"

log "building web (service: $API_BASE_URL)"
(cd web && VITE_API_BASE_URL="$API_BASE_URL" VITE_STATIC_BASE_URL="$STATIC_BASE_URL" npm run --silent build)
# The browser tests and the benchmark serve the test build (development pages included) and point
# its fixed default service address at their own instance, so it keeps the default addresses.
log "building the web test build"
(cd web && npx --no-install vite build --mode test --logLevel warn)

log "building native"
BUILD_TYPE="${BREVANTO_BUILD_TYPE:-RelWithDebInfo}"
cmake -S native -B native/build -DCMAKE_BUILD_TYPE="$BUILD_TYPE" -DBREVANTO_WEB_DIST="$ROOT/web/dist" \
  -DBREVANTO_API_BASE_URL="$API_BASE_URL" -DBREVANTO_STATIC_BASE_URL="$STATIC_BASE_URL" >/dev/null
cmake --build native/build -j"$(nproc)"
log "ready"
