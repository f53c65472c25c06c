#!/bin/sh
# Builds the libFuzzer targets with clang (AddressSanitizer and UBSan on) and
# runs each one for a given number of seconds, niced, one after another.
# The committed corpus (tests/fuzz/corpus/<target>/) seeds each run and is
# left as it is; new inputs collect in build/fuzz/work/<target>/ and crashes
# in build/fuzz/artifacts/<target>/ (copy a fixed one's reproducer into the
# committed corpus, which the regression test replays).
#
#   scripts/run_fuzzers.sh [SECONDS_PER_TARGET] [TARGET...]
#
# The default is 600 s per target. Set JOBS to change the build parallelism.
set -eu
cd "$(dirname "$0")/.."
SECONDS_PER_TARGET=${1:-600}
[ $# -gt 0 ] && shift
BUILD=build/fuzz
JOBS=${JOBS:-2}

if [ ! -f "$BUILD/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTABULON_SANITIZE=ON -DTABULON_BUILD_FUZZERS=ON -DTABULON_BUILD_VIEWER=OFF \
    -DTABULON_BUILD_BENCH=OFF -DTABULON_BUILD_TESTS=OFF \
    -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link
fi

TARGETS=${*:-$(cd tests/fuzz && ls fuzz_*.cpp | sed 's/\.cpp$//')}
nice cmake --build "$BUILD" -j"$JOBS" --target $TARGETS

status=0
for t in $TARGETS; do
  name=${t#fuzz_}
  corpus=tests/fuzz/corpus/$name
  work=$BUILD/work/$name
  artifacts=$BUILD/artifacts/$name
  mkdir -p "$corpus" "$work" "$artifacts"
  echo "== $t: $SECONDS_PER_TARGET s"
  start=$(date +%s)
  if ! ASAN_OPTIONS=detect_leaks=0 nice "$BUILD/bin/$t" "$work" "$corpus" \
      -max_total_time="$SECONDS_PER_TARGET" -rss_limit_mb=2048 -timeout=20 \
      -artifact_prefix="$artifacts/" -print_final_stats=1 >"$BUILD/$t.log" 2>&1; then
    echo "   FOUND a problem: see $BUILD/$t.log and $artifacts/"
    status=1
  fi
  echo "   $(grep -E '^stat::number_of_executed_units' "$BUILD/$t.log" | tail -1) in $(( $(date +%s) - start )) s"
done
exit $status
