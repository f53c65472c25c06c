// Moving a formula together with a block of cells (a drag or cut of
// cells): its references to cells that moved with it follow them, the
// others keep pointing where they pointed, as a moved formula does in the
// applications (a copied one moves every relative reference instead).
#include "formula/expression_parser.h"
#include "model/worksheet.h"

namespace tabulon {

bool TsExpressionParser::MoveBlockReferences(int32_t ASheetIndex,
                                             const std::vector<TsCellRange>& ABlocks, int64_t ADRow,
                                             int64_t ADCol) {
  auto inBlock = [&](uint32_t ARow1, uint32_t ACol1, uint32_t ARow2, uint32_t ACol2) {
    for (const TsCellRange& b : ABlocks)
      if (ARow1 >= b.Row1 && ARow2 <= b.Row2 && ACol1 >= b.Col1 && ACol2 <= b.Col2) return true;
    return false;
  };
  auto moved = [](uint32_t AValue, int64_t ADelta, uint32_t ALimit, uint32_t& AResult) {
    const int64_t v = int64_t{AValue} + ADelta;
    if (v < 0 || v >= ALimit) return false;
    AResult = static_cast<uint32_t>(v);
    return true;
  };
  bool changed = false;
  for (TsExprNode& n : FTree.MutableNodes()) {
    if ((n.Kind != enkCell && n.Kind != enkRange) || n.Error != errOK) continue;
    if (n.Has3DLink && (n.Sheet1 != ASheetIndex || n.Sheet2 != ASheetIndex)) continue;
    const bool range = n.Kind == enkRange;
    if (!inBlock(n.Row1, n.Col1, range ? n.Row2 : n.Row1, range ? n.Col2 : n.Col1)) continue;
    uint32_t r1, c1, r2 = 0, c2 = 0;
    bool ok = moved(n.Row1, ADRow, MAX_SHEET_ROW_COUNT, r1) &&
              moved(n.Col1, ADCol, MAX_SHEET_COL_COUNT, c1);
    if (range)
      ok = ok && moved(n.Row2, ADRow, MAX_SHEET_ROW_COUNT, r2) &&
           moved(n.Col2, ADCol, MAX_SHEET_COL_COUNT, c2);
    if (!ok) continue;  // the cells left the sheet: nothing to follow
    n.Row1 = r1;
    n.Col1 = c1;
    if (range) {
      n.Row2 = r2;
      n.Col2 = c2;
    }
    changed = true;
  }
  if (changed) FExpression.clear();
  return changed;
}

}  // namespace tabulon
