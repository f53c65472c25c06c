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
# runs up to N targets at once (default 1: one after another); KEEP_GOING=1
# goes on after a finding (see run_one); RSS_MB is each run's memory limit
# (default 2048; lower it when many run at once). Each target's line reports
# its executions and the CPU time it really had, which is what counts on a
# loaded machine.
set -eu
cd "$(dirname "$0")/.."
SECONDS_PER_TARGET=${1:-600}
[ $# -gt 0 ] && shift
BUILD=build/fuzz
JOBS=${JOBS:-2}
PARALLEL=${PARALLEL:-1}
RSS_MB=${RSS_MB:-2048}

if [ ! -f "$BUILD/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTABULON_SANITIZE=ON -DTABULON_BUILD_FUZZERS=ON -DTABULON_BUILD_VIEWER=OFF \
    -DTABULON_BUILD_BENCH=OFF -DTABULON_BUILD_TESTS=OFF \
    -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link
fi

TARGETS=${*:-$(cd tests/fuzz && ls fuzz_*.cpp | sed 's/\.cpp$//')}
nice cmake --build "$BUILD" -j"$JOBS" --target $TARGETS

# Runs one target; writes its summary line to $BUILD/<target>.summary and
# exits non-zero when the fuzzer found something. With KEEP_GOING=1 a run
# that stops at a finding starts again (from the grown corpus) until the
# target's time is used up, so that one known fault does not end its share;
# the summary adds up the runs and counts the findings.
run_one() {
  t=$1
  name=${t#fuzz_}
  corpus=tests/fuzz/corpus/$name
  work=$BUILD/work/$name
  artifacts=$BUILD/artifacts/$name
  mkdir -p "$corpus" "$work" "$artifacts"
  start=$(date +%s)
  findings=0
  execs=0
  cpu=0
  : >"$BUILD/$t.log"
  while :; do
    left=$((SECONDS_PER_TARGET - ($(date +%s) - start)))
    [ "$left" -gt 5 ] || break
    if ! ASAN_OPTIONS=detect_leaks=0 nice /usr/bin/env time -f '%U %S' -o "$BUILD/$t.cpu" \
        "$BUILD/bin/$t" "$work" "$corpus" \
        -max_total_time="$left" -rss_limit_mb="$RSS_MB" -timeout=20 \
        -artifact_prefix="$artifacts/" -print_final_stats=1 >"$BUILD/$t.run.log" 2>&1; then
      findings=$((findings + 1))
      # An input of the grown corpus that fails would stop every new run at
      # its start: the artifact (named by the input's SHA-1) leaves the corpus.
      for a in "$artifacts"/*-*; do
        [ -e "$a" ] && rm -f "$work/${a##*-}"
      done
    fi
    cat "$BUILD/$t.run.log" >>"$BUILD/$t.log"
    run_cpu=$(awk '/^[0-9.]+ [0-9.]+$/ { printf "%.0f", $1 + $2 }' "$BUILD/$t.cpu" 2>/dev/null)
    run_execs=$(grep -aE '^stat::number_of_executed_units' "$BUILD/$t.run.log" | tail -1 |
      awk '{print $2}')
    cpu=$((cpu + ${run_cpu:-0}))
    execs=$((execs + ${run_execs:-0}))
    [ "${KEEP_GOING:-0}" = 1 ] && [ "$findings" -gt 0 ] || break
  done
  result=ok
  [ "$findings" -eq 0 ] || result="FOUND $findings problem(s): see $BUILD/$t.log and $artifacts/"
  echo "$t: $execs executions, $cpu s CPU in $(( $(date +%s) - start )) s: $result" \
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
