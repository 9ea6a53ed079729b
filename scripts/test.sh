#!/usr/bin/env bash
# Runs every test: native unit tests, service contract tests, web unit tests, browser and desktop
# end-to-end tests. Assumes scripts/setup.sh has run.
set -euo pipefail
ROOT="${BREVANTO_ROOT:-$(cd "$(dirname "$0")/.." && pwd)}"
cd "$ROOT"
step() { printf '\n\033[1m==> %s\033[0m\n' "$*"; }

step "native unit tests"
ctest --test-dir native/build --output-on-failure -j"$(nproc)"

step "native unit tests under AddressSanitizer + UndefinedBehaviorSanitizer"
scripts/native-sanitized-tests.sh

step "native fuzz targets (10 s each)"
native/fuzz/run.sh 10

step "service tests"
(cd service && npm run --silent typecheck && npm test)

step "web unit tests"
(cd web && npx --no-install vitest run)

step "browser tests (Chromium)"
(cd web && node --test --test-concurrency=1 e2e/)

step "desktop end-to-end tests"
native/e2e/run.sh

echo
echo "all tests passed"
