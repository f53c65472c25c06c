#!/bin/sh
# Side by side: the same sheet of 100,000 formulas (a chain, SUMs over large
# ranges, IF/MATCH lookups) built and calculated by tabulon and by
# HyperFormula, in one run.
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
"$BUILD/bin/formula_compare" "$SHEET"
NODE_PATH="$HF_DIR/node_modules" node "$HERE/formula_compare.js" "$SHEET"
