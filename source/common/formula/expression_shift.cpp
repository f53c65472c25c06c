// Moving a tree's references when rows or columns of a sheet are inserted
// or deleted.
#include "formula/expression_parser.h"

namespace tabulon {

// Edits the references of a parsed formula in place, when lines of a sheet move or when sheets are
// renumbered. Both methods walk the flat node list, skip nodes that already hold an error, and
// turn a reference whose target is lost into an errIllegalRef constant. Once a node has changed
// they clear FExpression, which no longer matches the tree, and return true.
bool TsExpressionParser::MoveReferences(int32_t ASheetIndex, bool AOwnSheet,
                                        const TsLineMove& AMove) {
  bool changed = false;
  for (TsExprNode& n : FTree.MutableNodes()) {
    if ((n.Kind != enkCell && n.Kind != enkRange) || n.Error != errOK) continue;
    // A linked reference follows only if both its sheets are the moved one, so a span over several
    // sheets stays put.
    if (n.Has3DLink ? (n.Sheet1 != ASheetIndex || n.Sheet2 != ASheetIndex) : !AOwnSheet) continue;
    bool ok;
    uint32_t r1 = n.Row1, c1 = n.Col1, r2 = n.Row2, c2 = n.Col2;
    if (n.Kind == enkCell) {
      ok = AMove.Columns ? MoveLine(AMove, c1, c1) : MoveLine(AMove, r1, r1);
    } else {
      ok = AMove.Columns ? MoveSpan(AMove, c1, c2) : MoveSpan(AMove, r1, r2);
    }
    if (!ok) {
      // Overwriting the node in its slot keeps the count and positions of the nodes.
      TsExprNode error;
      error.Kind = enkConstant;
      error.ConstType = rtError;
      error.Error = errIllegalRef;
      n = error;
      changed = true;
      continue;
    }
    if (n.Kind == enkCell) {
      changed |= r1 != n.Row1 || c1 != n.Col1;
      n.Row1 = r1;
      n.Col1 = c1;
    } else {
      changed |= r1 != n.Row1 || c1 != n.Col1 || r2 != n.Row2 || c2 != n.Col2;
      n.Row1 = r1;
      n.Col1 = c1;
      n.Row2 = r2;
      n.Col2 = c2;
    }
  }
  if (FArrayFormula && AOwnSheet) {
    // MoveSpan writes through r; a lost range ends the array formula instead of leaving an error
    // node.
    TsCellRange& r = FArrayRange;
    bool ok = AMove.Columns ? MoveSpan(AMove, r.Col1, r.Col2) : MoveSpan(AMove, r.Row1, r.Row2);
    if (!ok) FArrayFormula = false;
  }
  if (changed) FExpression.clear();
  return changed;
}

// With AOldToNew {0, -1, 1}, sheet 2 becomes 1, sheet 1 maps to -2 and so to an error, and sheet
// 5, outside the table, stays 5.
bool TsExpressionParser::RemapSheets(const std::vector<int32_t>& AOldToNew) {
  auto mapped = [&](int32_t AIndex) {
    if (AIndex < 0 || static_cast<size_t>(AIndex) >= AOldToNew.size()) return AIndex;
    return AOldToNew[static_cast<size_t>(AIndex)] < 0 ? -2 : AOldToNew[static_cast<size_t>(AIndex)];
  };
  bool changed = false;
  for (TsExprNode& n : FTree.MutableNodes()) {
    const bool sheetRef = n.Kind == enkCell || n.Kind == enkRange || n.Kind == enkName;
    if (!sheetRef || !n.Has3DLink || n.Error != errOK) continue;
    const int32_t s1 = mapped(n.Sheet1);
    // A name uses Sheet1 alone; its Sheet2 is neither looked up nor written.
    const int32_t s2 = n.Kind == enkName ? s1 : mapped(n.Sheet2);
    if (s1 == -2 || s2 == -2) {
      TsExprNode error;
      error.Kind = enkConstant;
      error.ConstType = rtError;
      error.Error = errIllegalRef;
      n = error;
      changed = true;
      continue;
    }
    if (s1 == n.Sheet1 && (n.Kind == enkName || s2 == n.Sheet2)) continue;
    n.Sheet1 = s1;
    if (n.Kind != enkName) n.Sheet2 = s2;
    changed = true;
  }
  if (changed) FExpression.clear();
  return changed;
}

}  // namespace tabulon
