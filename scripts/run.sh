#!/usr/bin/env bash
# Starts the substitute service and the desktop program (or, with no display, the web app).
set -euo pipefail
ROOT="${BREVANTO_ROOT:-$(cd "$(dirname "$0")/.." && pwd)}"
cd "$ROOT"
DATA_DIR="${BREVANTO_DATA_DIR:-$ROOT/.data}"
mkdir -p "$DATA_DIR"

# Phone sync on the local network: the phone opens the web app at this address and calls the
# service from there, so the web app is served on it and its origin may call the service.
APP_BASE_URL="${BREVANTO_APP_BASE_URL:-}"
if [ -n "$APP_BASE_URL" ]; then
  app_origin="$(node -e 'console.log(new URL(process.argv[1]).origin)' "$APP_BASE_URL")"
  app_port="$(node -e 'const u = new URL(process.argv[1]); console.log(u.port || (u.protocol === "https:" ? 443 : 80))' "$APP_BASE_URL")"
  export BREVANTO_ALLOWED_ORIGINS="${BREVANTO_ALLOWED_ORIGINS:+$BREVANTO_ALLOWED_ORIGINS,}$app_origin"
fi

pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; }
trap cleanup EXIT INT TERM

if curl -fsS -m 2 http://127.0.0.1:8002/health >/dev/null 2>&1; then
  echo "[run] a service already answers on 127.0.0.1:8002; using it"
else
  # Started as node itself (not through npx) so that stopping this script stops the service too.
  (cd service && BREVANTO_DATA_DIR="$DATA_DIR" exec node --import tsx src/main.ts) &
  pids+=($!)
  for _ in $(seq 1 50); do curl -fsS -m 1 http://127.0.0.1:8002/health >/dev/null 2>&1 && break; sleep 0.2; done
fi

if [ -n "$APP_BASE_URL" ]; then
  echo "[run] serving the web app for phones at $APP_BASE_URL"
  (cd web && exec node node_modules/vite/bin/vite.js preview --host 0.0.0.0 --port "$app_port" --strictPort) &
  pids+=($!)
fi

if [ -n "${DISPLAY:-}" ] && command -v xdpyinfo >/dev/null && xdpyinfo >/dev/null 2>&1; then
  echo "[run] starting the desktop program"
  native/build/brevanto "$@" &
  pids+=($!)
  wait "${pids[-1]}"
else
  echo "[run] No X display found (DISPLAY is '${DISPLAY:-}'), so the desktop program cannot start here."
  if [ -n "$APP_BASE_URL" ]; then
    echo "[run] The web app is served instead: open $APP_BASE_URL in a browser (Ctrl+C to stop)."
  else
    echo "[run] The web app is served instead: open http://127.0.0.1:4173/ in a browser (Ctrl+C to stop)."
    (cd web && exec node node_modules/vite/bin/vite.js preview --host 127.0.0.1 --port 4173 --strictPort) &
    pids+=($!)
  fi
  wait "${pids[-1]}"
fi
