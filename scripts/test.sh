#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds everything and runs every test:
# the normal build (unit, end-to-end and asset checks), the unit tests again
# under AddressSanitizer and UndefinedBehaviorSanitizer, and each fuzzer over
# a fixed set of inputs when clang is there.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
jobs=$(nproc 2>/dev/null || echo 2)

"$root/scripts/setup.sh"

echo "== build"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs"

echo "== tests"
(cd build && ctest --output-on-failure -j"$jobs" --timeout 300)

if [ "${ZANDERLY_SKIP_SANITIZE:-0}" != 1 ]; then
  echo "== sanitizer build"
  # The end-to-end tests need the generated art, which this build skips.
  cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DZANDERLY_SANITIZE=ON \
        -DZANDERLY_BENCH=OFF -DZANDERLY_ASSETS=OFF -DZANDERLY_E2E=OFF >/dev/null
  cmake --build build-asan -j"$jobs"
  (cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
     ctest --output-on-failure -j"$jobs" --timeout 600 -L unit)
fi

if [ "${ZANDERLY_SKIP_FUZZ:-0}" != 1 ] && command -v clang++ >/dev/null; then
  echo "== fuzzers"
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZANDERLY_FUZZ=ON \
        -DZANDERLY_TESTS=OFF -DZANDERLY_BENCH=OFF -DZANDERLY_ASSETS=OFF >/dev/null
  cmake --build build-fuzz -j"$jobs"
  "$root/scripts/run-fuzzers.sh" build-fuzz "${ZANDERLY_FUZZ_SECONDS:-30}" "${ZANDERLY_FUZZ_RUNS:-30000}"
fi
echo "== all tests passed"
