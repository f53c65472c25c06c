#!/bin/sh
# Peak memory of reading a CSV file that is one huge field (plain, and quoted
# with a doubled quote so that it is unescaped), against the file's size.
# Reading should cost about twice the size: the text and the cell.
#
#   bench/csv_huge_field_bench.sh BUILD_DIR [MEGABYTES]
#
# BUILD_DIR is a release build holding bin/tabulon.
set -eu
BUILD=${1:?usage: csv_huge_field_bench.sh BUILD_DIR [MEGABYTES]}
MB=${2:-200}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

python3 - "$WORK" "$MB" <<'PY'
import sys
work, mb = sys.argv[1], int(sys.argv[2])
half = mb * 1000 * 1000 // 2
with open(f"{work}/plain.csv", "w") as f:
    f.write("x," + "a" * (2 * half) + ",y\n1,2,3\n")
with open(f"{work}/quoted.csv", "w") as f:
    f.write('x,"' + "a" * half + '""' + "b" * half + '",y\n1,2,3\n')
PY

for kind in plain quoted; do
  file="$WORK/$kind.csv"
  size=$(wc -c <"$file")
  /usr/bin/time -f '%M %e' -o "$WORK/time" "$BUILD/bin/tabulon" info "$file" >/dev/null
  read -r rss wall <"$WORK/time"
  awk -v k="$kind" -v s="$size" -v r="$rss" -v w="$wall" 'BEGIN {
    printf "%-7s %5d MB file: peak RSS %5d MB (%.2fx), %s s\n", k, s / 1e6, r / 1024, r * 1024 / s, w }'
done
