#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time.
#   native/fuzz/run.sh [seconds per target]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
web_dist="${BREVANTO_WEB_DIST:-$(pwd)/../web/dist}"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DBREVANTO_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DBREVANTO_WEB_DIST="$web_dist" >/dev/null
cmake --build build-fuzz -j"$(nproc)" --target brevanto_args_fuzz brevanto_path_fuzz
for target in args path; do
  corpus="build-fuzz/corpus-$target"
  mkdir -p "$corpus"
  echo "== $target: ${seconds}s"
  "build-fuzz/brevanto_${target}_fuzz" -max_total_time="$seconds" -print_final_stats=1 "$corpus" 2>&1 |
    grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb|#[0-9]+ *DONE)|ERROR|SUMMARY' || true
done
