#!/bin/sh
# Side by side in one run: the floors (inflating the parts only; inflate +
# pugixml DOM of every part), the whole load into the model (xlsx_read and
# `tabulon info`), and the peers reading the same file - liborcus's
# orcus-xlsx (load only, no output), Gnumeric's ssconvert (to CSV, the
# closest it has to "load only") and openpyxl (a full load_workbook touching
# every value). Each line gives wall time, CPU time and peak memory; the
# memory of the loads is also given per cell beyond the empty process.
#   bench/xlsx_read_compare.sh BUILD_DIR [FILE.xlsx]
# Without FILE the 100,000 x 10 input is generated first (XlsxWriter).
# Peers that are not installed are skipped (liborcus-bin, gnumeric,
# python3-openpyxl).
set -e
BIN="$1/bin"
FILE="${2:-/tmp/tabulon_xlsx_large.xlsx}"
if [ ! -f "$FILE" ]; then
  /usr/bin/python3 "$(dirname "$0")/xlsx_generate_large.py" "$FILE"
fi
FMT="%e s wall, %U+%S s CPU, peak %M KB"
CELLS=$("$BIN/xlsx_read" "$FILE" | sed -n 's/.*s, \([0-9]*\) cells.*/\1/p')
EMPTY=$(/usr/bin/time -f "%M" "$BIN/tabulon" --version 2>&1 >/dev/null | tail -1)
# Runs a command, prints its line and the bytes per cell beyond the empty
# process.
measure() {
  name="$1"
  shift
  line=$(/usr/bin/time -f "$FMT" "$@" 2>&1 >/dev/null | tail -1)
  peak=$(echo "$line" | sed -n 's/.*peak \([0-9]*\) KB/\1/p')
  per=$(awk -v p="$peak" -v e="$EMPTY" -v c="$CELLS" \
    'BEGIN { if (c > 0) printf "%.1f", (p - e) * 1024 / c; else print "-" }')
  echo "$name: $line ($per bytes/cell beyond the empty process)"
}
echo "$CELLS cells; empty process peak $EMPTY KB"
/usr/bin/time -f "inflate floor: $FMT" "$BIN/xlsx_floor" --inflate "$FILE"
/usr/bin/time -f "DOM floor: $FMT" "$BIN/xlsx_floor" "$FILE"
measure "xlsx_read" "$BIN/xlsx_read" "$FILE"
measure "tabulon info" "$BIN/tabulon" info "$FILE"
if command -v orcus-xlsx >/dev/null 2>&1; then
  measure "orcus-xlsx" orcus-xlsx -f none "$FILE"
fi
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
