#!/bin/sh
# The headline figure: "tabulon convert big.xlsx big.csv" on 1,000,000 cells,
# time and peak memory, beside ssconvert and soffice on the same file when
# they are installed.
#
#   bench/csv_convert_bench.sh BUILD_DIR [ROWS]
#
# BUILD_DIR must be a release build with benchmarks on (it holds bin/tabulon
# and bin/csv_convert).
set -eu
BUILD=${1:?usage: csv_convert_bench.sh BUILD_DIR [ROWS]}
ROWS=${2:-100000}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

"$BUILD/bin/csv_convert" "$WORK/big.xlsx" "$ROWS"
ls -l "$WORK/big.xlsx"

measure() {
  label=$1
  shift
  if /usr/bin/time -v "$@" >"$WORK/out.log" 2>"$WORK/time.log"; then
    wall=$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$WORK/time.log")
    rss=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$WORK/time.log")
    printf '%-10s wall %-9s peak RSS %6d MB\n' "$label" "$wall" $((rss / 1024))
  else
    printf '%-10s failed\n' "$label"
    tail -5 "$WORK/time.log"
  fi
}

measure tabulon "$BUILD/bin/tabulon" convert "$WORK/big.xlsx" "$WORK/big.csv"
wc -l "$WORK/big.csv"
if command -v ssconvert >/dev/null 2>&1; then
  measure ssconvert ssconvert "$WORK/big.xlsx" "$WORK/big_ss.csv"
fi
if command -v soffice >/dev/null 2>&1; then
  mkdir -p "$WORK/lo"
  measure soffice soffice --headless -env:UserInstallation=file://$WORK/lo_profile \
    --convert-to csv --outdir "$WORK/lo" "$WORK/big.xlsx"
fi
