#!/bin/sh
# Builds the libFuzzer targets with clang (AddressSanitizer and UBSan on) and
# runs each one for a given number of seconds, niced. The committed corpus
# (tests/fuzz/corpus/<target>/) seeds each run and is left as it is; new
# inputs collect in build/fuzz/work/<target>/ and crashes in
# build/fuzz/artifacts/<target>/ (copy a fixed one's reproducer into the
# committed corpus, which the regression test replays).
#
#   scripts/run_fuzzers.sh [SECONDS_PER_TARGET] [TARGET...]
#
# The default is 600 s per target. JOBS sets the build parallelism; PARALLEL=N
# runs up to N targets at once (default 1: one after another). Each target's
# line reports its executions and the CPU time it really had, which is what
# counts on a loaded machine.
set -eu
cd "$(dirname "$0")/.."
SECONDS_PER_TARGET=${1:-600}
[ $# -gt 0 ] && shift
BUILD=build/fuzz
JOBS=${JOBS:-2}
PARALLEL=${PARALLEL:-1}

if [ ! -f "$BUILD/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTABULON_SANITIZE=ON -DTABULON_BUILD_FUZZERS=ON -DTABULON_BUILD_VIEWER=OFF \
    -DTABULON_BUILD_BENCH=OFF -DTABULON_BUILD_TESTS=OFF \
    -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link
fi

TARGETS=${*:-$(cd tests/fuzz && ls fuzz_*.cpp | sed 's/\.cpp$//')}
nice cmake --build "$BUILD" -j"$JOBS" --target $TARGETS

# Runs one target; writes its summary line to $BUILD/<target>.summary and
# exits non-zero when the fuzzer found something.
run_one() {
  t=$1
  name=${t#fuzz_}
  corpus=tests/fuzz/corpus/$name
  work=$BUILD/work/$name
  artifacts=$BUILD/artifacts/$name
  mkdir -p "$corpus" "$work" "$artifacts"
  start=$(date +%s)
  result=ok
  if ! ASAN_OPTIONS=detect_leaks=0 nice /usr/bin/env time -f '%U %S' -o "$BUILD/$t.cpu" \
      "$BUILD/bin/$t" "$work" "$corpus" \
      -max_total_time="$SECONDS_PER_TARGET" -rss_limit_mb=2048 -timeout=20 \
      -artifact_prefix="$artifacts/" -print_final_stats=1 >"$BUILD/$t.log" 2>&1; then
    result="FOUND a problem: see $BUILD/$t.log and $artifacts/"
  fi
  cpu=$(awk '/^[0-9.]+ [0-9.]+$/ { printf "%.0f", $1 + $2 }' "$BUILD/$t.cpu" 2>/dev/null || true)
  execs=$(grep -aE '^stat::number_of_executed_units' "$BUILD/$t.log" | tail -1 | awk '{print $2}')
  echo "$t: ${execs:-?} executions, ${cpu:-?} s CPU in $(( $(date +%s) - start )) s: $result" \
    >"$BUILD/$t.summary"
  cat "$BUILD/$t.summary"

}

running=0
for t in $TARGETS; do
  echo "== $t: $SECONDS_PER_TARGET s"
  rm -f "$BUILD/$t.summary"
  run_one "$t" &
  running=$((running + 1))
  if [ "$running" -ge "$PARALLEL" ]; then
    wait
    running=0
  fi
done
wait
status=0
for t in $TARGETS; do
  grep -q ': ok$' "$BUILD/$t.summary" 2>/dev/null || status=1
done
exit $status
