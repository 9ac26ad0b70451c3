#!/usr/bin/env bash
# Builds the RTF reader's libFuzzer target with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer) in build-fuzz/ and runs it for SECONDS seconds
# (default 300), starting from the seed documents. Crashing inputs land in
# build-fuzz/artifacts/; copy them to tests/fuzz/regressions/ so that
# rtf_reader_tests reads them on every run.
set -euo pipefail
seconds=${1:-300}
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$root/build-fuzz"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKELVORA_GUI=ON -DKELVORA_TESTS=ON -DKELVORA_BENCH=OFF -DKELVORA_FUZZ=ON >/dev/null
cmake --build "$build" --target rtf_fuzz
mkdir -p "$build/corpus" "$build/artifacts"
cp -n "$root"/tests/fuzz/seeds/* "$build/corpus/" 2>/dev/null || true
cd "$build"
ASAN_OPTIONS=detect_leaks=0 ./tests/content/rtf_fuzz -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -max_len=65536 -dict="$root/tests/fuzz/rtf.dict" -artifact_prefix="$build/artifacts/" \
  -print_final_stats=1 "$build/corpus"
