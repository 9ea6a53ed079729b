#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time, starting from the
# committed seeds (fuzz/seeds/<target>) plus whatever earlier runs here found. Fails when a target
# finds a crash, a leak, undefined behaviour or a broken property; the input is kept in
# build-fuzz/crash-<target>-*.
#   native/fuzz/run.sh [seconds per target] [target...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
shift || true
all=(args path single_instance accelerator url_allow_list audio region minisign)
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=("${all[@]}")
web_dist="${BREVANTO_WEB_DIST:-$(pwd)/../web/dist}"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DBREVANTO_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DBREVANTO_WEB_DIST="$web_dist" >/dev/null
# shellcheck disable=SC2046
if ! cmake --build build-fuzz -j"$(nproc)" --target $(printf 'brevanto_%s_fuzz ' "${targets[@]}") >build-fuzz/build.log 2>&1; then
  tail -n 100 build-fuzz/build.log >&2
  exit 1
fi
failed=()
for target in "${targets[@]}"; do
  corpus="build-fuzz/corpus-$target"
  seeds="fuzz/seeds/$target"
  mkdir -p "$corpus" "$seeds"
  log="build-fuzz/fuzz-$target.log"
  status=0
  "build-fuzz/brevanto_${target}_fuzz" -max_total_time="$seconds" -print_final_stats=1 -max_len=4096 \
    -artifact_prefix="build-fuzz/crash-$target-" "$corpus" "$seeds" >"$log" 2>&1 || status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  if [ "$status" -ne 0 ]; then
    echo "$target: FAILED after ${runs:-?} runs (exit $status)"
    grep -E 'ERROR|SUMMARY|runtime error|Test unit written' "$log" | head -n 20 || true
    failed+=("$target")
  else
    echo "$target: ${seconds}s, ${runs:-?} runs, no crash"
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz targets that failed: ${failed[*]}" >&2
  exit 1
fi
