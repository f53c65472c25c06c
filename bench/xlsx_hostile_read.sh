#!/bin/sh
# Reading time and peak memory of "tabulon info" on the hostile packages that
# once had quadratic paths (overlapping and tall merged ranges, tens of
# thousands of sheet entries), at half, full and double size: the time of a
# linear path doubles with the size. Also "cat --sheet" of one sheet among
# 40,000, which reads only that sheet's part.
#
#   bench/xlsx_hostile_read.sh BUILD_DIR
#
# BUILD_DIR must be a release build (it holds bin/tabulon).
set -eu
BUILD=${1:?usage: xlsx_hostile_read.sh BUILD_DIR}
HERE=$(dirname "$0")
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

for scale in 0.5 1 2; do
  mkdir "$WORK/$scale"
  /usr/bin/python3 "$HERE/../tests/fixtures/hostile/generate.py" --large "$WORK/$scale" "$scale"
done

measure() {
  label=$1
  shift
  if /usr/bin/time -f '%e %M' -o "$WORK/time.log" "$@" >/dev/null 2>&1; then
    read -r wall rss <"$WORK/time.log"
    printf '%-40s %7s s  peak RSS %5d MB\n' "$label" "$wall" $((rss / 1024))
  else
    printf '%-40s failed\n' "$label"
  fi
}

for file in "$WORK"/1/*.xlsx; do
  name=$(basename "$file")
  for scale in 0.5 1 2; do measure "info $name x$scale" "$BUILD/bin/tabulon" info "$WORK/$scale/$name"; done
done
measure "cat --sheet 20000 sheets_own_parts.xlsx" \
  "$BUILD/bin/tabulon" cat "$WORK/1/sheets_own_parts.xlsx" --sheet 20000
