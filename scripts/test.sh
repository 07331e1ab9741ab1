#!/usr/bin/env bash
# Installs what is missing, builds everything (program, tools, tests, benchmarks) and runs
# all tests headless. A second pass builds with AddressSanitizer and UBSan, leak checking on.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"
bash scripts/setup.sh
bash scripts/check-layers.sh
python3 scripts/long-functions.py

jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs"
rm -rf build/tests/results
ctest --test-dir build --output-on-failure -j "$jobs" | tee build/ctest-output.txt
bash scripts/slowest-tests.sh build "normal build"

if [ "${QZN_SKIP_SANITIZERS:-0}" != "1" ]; then
  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQZN_SANITIZE=ON -DQZN_BUILD_BENCH=OFF >/dev/null
  cmake --build build-asan -j "$jobs"
  rm -rf build-asan/tests/results
  ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS="suppressions=$here/scripts/lsan.supp" \
    ctest --test-dir build-asan --output-on-failure -j "$jobs" | tee build-asan/ctest-output.txt
  bash scripts/slowest-tests.sh build-asan "sanitizer build"
fi
