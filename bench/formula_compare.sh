#!/bin/sh
# Side by side, in one run: the recalculation workbook (bench_sheets.h: a
# 50,000-cell chain, 25,000 sliding SUM windows, 25,000 IF/& cells) built and
# calculated by tabulon and by HyperFormula, then single changes (the chain's
# head, a cell nothing reads, a cell inside the windows), each followed by
# the engine's recalculation.
#   bench/formula_compare.sh BUILD_DIR
# BUILD_DIR is a Release build with -DTABULON_BUILD_BENCH=ON (formula_compare
# is built there if needed). HyperFormula is installed with npm into
# BUILD_DIR/hyperformula on first use (never into the source tree).
set -e
HERE="$(cd "$(dirname "$0")" && pwd)"
BUILD="$(cd "$1" && pwd)"
HF_VERSION=3.5.0
HF_DIR="$BUILD/hyperformula"
if [ ! -d "$HF_DIR/node_modules/hyperformula" ]; then
  mkdir -p "$HF_DIR"
  (cd "$HF_DIR" && npm install --no-save --no-audit --no-fund "hyperformula@$HF_VERSION" >/dev/null)
fi
cmake --build "$BUILD" --target formula_compare >/dev/null
SHEET="$BUILD/formula_compare_sheet.tsv"
"$BUILD/bin/formula_compare" --sheet "$SHEET"
"$BUILD/bin/formula_compare" "$SHEET" "$BUILD/formula_compare_sheet.xlsx"
NODE_PATH="$HF_DIR/node_modules" node "$HERE/formula_compare.js" "$SHEET"
