#!/usr/bin/env bash
# The native unit tests once more, built with AddressSanitizer and UndefinedBehaviorSanitizer
# (clang) in a build folder of their own. Any report fails the run: the sanitizers stop at the
# first error, and a leak fails the test that made it.
set -euo pipefail
ROOT="${BREVANTO_ROOT:-$(cd "$(dirname "$0")/.." && pwd)}"
cd "$ROOT/native"
build=build-asan
flags="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
export ASAN_OPTIONS="detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1"
export LSAN_OPTIONS="suppressions=$ROOT/native/sanitizers/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
mkdir -p "$build"
# Line tables only: a report still names file and line, at a fraction of full debug information's
# compile time.
if ! CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=None -DCMAKE_C_FLAGS="$flags -O1 -gline-tables-only" \
  -DCMAKE_CXX_FLAGS="$flags -O1 -gline-tables-only" -DBREVANTO_WEB_DIST="$ROOT/web/dist" >"$build/configure.log" 2>&1; then
  cat "$build/configure.log" >&2
  exit 1
fi
# Only the unit-test programs: the desktop program and its tools are not run here.
mapfile -t targets < <(cmake --build "$build" --target help | sed -n 's/^\.\.\. \(brevanto_[a-z_]*_tests\)$/\1/p')
if ! cmake --build "$build" -j"${BREVANTO_BUILD_JOBS:-$(nproc)}" --target "${targets[@]}" >"$build/build.log" 2>&1; then
  tail -n 100 "$build/build.log" >&2
  exit 1
fi
ctest --test-dir "$build" --output-on-failure -j"${BREVANTO_BUILD_JOBS:-$(nproc)}"
