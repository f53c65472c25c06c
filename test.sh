#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer and
# runs every test. TABULON_JOBS limits the parallel jobs of build and tests.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install_deps.sh
BUILD=build/test
if [ ! -f "$BUILD/build.ninja" ]; then
  cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTABULON_SANITIZE=ON \
    -DTABULON_BUILD_BENCH=ON >/dev/null
fi
cmake --build "$BUILD" ${TABULON_JOBS:+-j "$TABULON_JOBS"}
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
ctest --test-dir "$BUILD" --output-on-failure -j "${TABULON_JOBS:-$(nproc)}" "$@"
