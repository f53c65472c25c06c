#!/usr/bin/env bash
# Runs libFuzzer targets from a fuzz build, at most JOBS at a time, each for
# SECONDS of wall time under nice -n 19, so that a shared machine stays usable.
#   tests/fuzz/run_fuzzers.sh BUILD_DIR SECONDS JOBS target...
# Each target grows a working corpus in BUILD_DIR/work/<target> (seeded from
# the committed corpus), logs into BUILD_DIR/logs/<target>-<time>.log (the
# final lines give executions and peak memory) and leaves
# crash, timeout and out-of-memory inputs as BUILD_DIR/logs/<target>-*; copy
# those into tests/fuzz/corpus/<target>/ once fixed.
set -uo pipefail
build=$1 seconds=$2 jobs=$3
shift 3
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$build/logs" "$build/work"
run_one() {
  local t=$1
  mkdir -p "$build/work/$t"
  cp -n "$here/corpus/$t/"* "$build/work/$t/" 2>/dev/null || true
  local start=$(date +%s)
  local log="$build/logs/$t-$(date +%H%M%S).log"
  nice -n 19 "$build/bin/fuzz_$t" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 \
    -max_len=65536 -print_final_stats=1 -artifact_prefix="$build/logs/$t-" \
    "$build/work/$t" >"$log" 2>&1
  local rc=$?
  echo "$t exit $rc after $(( $(date +%s) - start )) s, $(grep -a 'stat::number_of_executed_units' "$log" | tr -s ' ' | cut -d' ' -f2) runs" >>"$build/logs/summary.txt"
}
# JOBS bounds the fuzzers of this build folder as a whole, also when several
# runs of this script share it: a slot is taken under a lock.
running() { pgrep -fc "^nice -n 19 $build/bin/fuzz_|^$build/bin/fuzz_" || true; }
for t in "$@"; do
  exec 9>"$build/logs/.slots.lock"
  while :; do
    flock 9
    if [ "$(running)" -lt "$jobs" ]; then
      run_one "$t" &
      sleep 2  # until the new fuzzer shows in the process list
      flock -u 9
      break
    fi
    flock -u 9
    sleep 10
  done
done
wait
