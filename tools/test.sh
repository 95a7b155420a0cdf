#!/usr/bin/env bash
# Builds and runs every test: the plain build, then AddressSanitizer with
# UndefinedBehaviorSanitizer, then ThreadSanitizer, then the fuzz targets for
# a short run each. Set ORDWELL_QUICK=1 to run the plain build only.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

build() {  # name, cmake options...; $TARGET, if set, is all that is built
  local dir="build/$1"; shift
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" -j "$jobs" ${TARGET:+--target "$TARGET"}
}

build plain
if [ "${ORDWELL_QUICK:-0}" != 1 ]; then
  build asan -DORDWELL_SANITIZE=address,undefined -DORDWELL_QT=OFF -DORDWELL_BENCH=OFF
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build/asan --output-on-failure -j "$jobs" -LE e2e
  build tsan -DORDWELL_SANITIZE=thread -DORDWELL_QT=OFF -DORDWELL_BENCH=OFF
  TSAN_OPTIONS=halt_on_error=1 \
    ctest --test-dir build/tsan --output-on-failure -j "$jobs" -L threads
  TARGET=fuzz_targets build fuzz -DORDWELL_FUZZ=ON -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DORDWELL_QT=OFF -DORDWELL_BENCH=OFF
  ctest --test-dir build/fuzz --output-on-failure -L fuzz
fi
# Last, so the output ends with the runner's summary of the whole suite and
# the figures of the end-to-end runs (label e2e), which it holds once, each
# booting its machine alone.
ctest --test-dir build/plain --output-on-failure -j "$jobs"
# What the end-to-end runs measured on the real kernel, if they ran.
grep -h -E "^e2e: .*(ratio|arrival:)" \
  build/plain/Testing/Temporary/LastTest.log 2>/dev/null || true
