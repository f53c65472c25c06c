#!/bin/sh
# Side by side in one run: the floor (inflate + pugixml DOM of every part), the
# whole load into the model, and the peers reading the same file - Gnumeric's
# ssconvert (to CSV, the closest it has to "load only") and openpyxl (a full
# load_workbook touching every value). Each line gives wall time, CPU time and
# peak memory.
#   bench/xlsx_read_compare.sh BUILD_DIR [FILE.xlsx]
# Without FILE the 100,000 x 10 input is generated first (XlsxWriter).
# Peers that are not installed are skipped (scripts/install_fixture_tools.sh).
set -e
BIN="$1/bin"
FILE="${2:-/tmp/tabulon_xlsx_large.xlsx}"
if [ ! -f "$FILE" ]; then
  /usr/bin/python3 "$(dirname "$0")/xlsx_generate_large.py" "$FILE"
fi
FMT="%e s wall, %U+%S s CPU, peak %M KB"
for prog in xlsx_floor xlsx_read; do
  /usr/bin/time -f "$prog: $FMT" "$BIN/$prog" "$FILE"
done
if command -v ssconvert >/dev/null 2>&1; then
  OUT=$(mktemp --suffix=.csv)
  /usr/bin/time -f "ssconvert: $FMT" ssconvert "$FILE" "$OUT" 2>&1 | grep '^ssconvert:'
  rm -f "$OUT"
fi
if /usr/bin/python3 -c 'import openpyxl' 2>/dev/null; then
  /usr/bin/time -f "openpyxl: $FMT" /usr/bin/python3 -c '
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
n = sum(1 for ws in wb.worksheets for row in ws.iter_rows(values_only=True) for v in row if v is not None)
print("openpyxl: %d values" % n)' "$FILE"
fi
