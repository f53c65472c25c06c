#!/bin/sh
# Side by side: the floor (inflate + pugixml DOM of every part) and the whole
# load into the model, each with its peak memory.
#   bench/xlsx_read_compare.sh BUILD_DIR [FILE.xlsx]
# Without FILE the 100,000 x 10 input is generated first (XlsxWriter).
set -e
BIN="$1/bin"
FILE="${2:-/tmp/tabulon_xlsx_large.xlsx}"
if [ ! -f "$FILE" ]; then
  /usr/bin/python3 "$(dirname "$0")/xlsx_generate_large.py" "$FILE"
fi
for prog in xlsx_floor xlsx_read; do
  /usr/bin/time -f "$prog: %e s wall, peak %M KB" "$BIN/$prog" "$FILE"
done
