// Moving a tree's references when cells are inserted or deleted with a
// shift: only the cells of the band move, so a reference follows only when
// it lies in the band, and a range only when the band holds its whole width
// across the move (a range that sticks out of the band is left alone, since
// part of it would have to move and part stay).
#include "formula/expression_parser.h"

namespace tabulon {

bool TsExpressionParser::MoveBandReferences(int32_t ASheetIndex, bool AOwnSheet,
                                            const TsLineMove& AMove, const TsBand& ABand) {
  bool changed = false;
  for (TsExprNode& n : FTree.MutableNodes()) {
    if ((n.Kind != enkCell && n.Kind != enkRange) || n.Error != errOK) continue;
    if (n.Has3DLink ? (n.Sheet1 != ASheetIndex || n.Sheet2 != ASheetIndex) : !AOwnSheet) continue;
    // Across the move: the columns of a shift down, the rows of a shift right.
    const uint32_t across1 = AMove.Columns ? n.Row1 : n.Col1;
    const uint32_t across2 = n.Kind == enkCell ? across1 : (AMove.Columns ? n.Row2 : n.Col2);
    if (!ABand.HoldsSpan(across1, across2)) continue;
    uint32_t first = AMove.Columns ? n.Col1 : n.Row1;
    uint32_t last = n.Kind == enkCell ? first : (AMove.Columns ? n.Col2 : n.Row2);
    const bool kept =
        n.Kind == enkCell ? MoveLine(AMove, first, first) : MoveSpan(AMove, first, last);
    if (!kept) {
      TsExprNode error;
      error.Kind = enkConstant;
      error.ConstType = rtError;
      error.Error = errIllegalRef;
      n = error;
      changed = true;
      continue;
    }
    uint32_t& first0 = AMove.Columns ? n.Col1 : n.Row1;
    uint32_t& last0 = AMove.Columns ? n.Col2 : n.Row2;
    changed |= first != first0 || (n.Kind == enkRange && last != last0);
    first0 = first;
    if (n.Kind == enkRange) last0 = last;
  }
  if (FArrayFormula && AOwnSheet) {
    TsCellRange& r = FArrayRange;
    if (AMove.Columns ? ABand.HoldsSpan(r.Row1, r.Row2) : ABand.HoldsSpan(r.Col1, r.Col2)) {
      const bool kept =
          AMove.Columns ? MoveSpan(AMove, r.Col1, r.Col2) : MoveSpan(AMove, r.Row1, r.Row2);
      if (!kept) FArrayFormula = false;
    }
  }
  if (changed) FExpression.clear();
  return changed;
}

}  // namespace tabulon
