// Helpers on expression nodes.
#include "formula/expression_nodes.h"

#include <utility>

namespace tabulon {

namespace {
void SwapFlags(TsRelFlags& AFlags, TsRelFlag A, TsRelFlag B) {
  // Both flags are read before either is written; otherwise the second would copy the first one's
  // new value.
  bool a = AFlags.Contains(A), b = AFlags.Contains(B);
  if (b)
    AFlags += A;
  else
    AFlags -= A;
  if (a)
    AFlags += B;
  else
    AFlags -= B;
}
}  // namespace

void OrderRangeCorners(TsExprNode& ANode) {
  if (ANode.Row2 < ANode.Row1) {
    std::swap(ANode.Row1, ANode.Row2);
    SwapFlags(ANode.Flags, rfRelRow, rfRelRow2);
  }
  // Rows and columns are ordered independently: B1:A5 becomes A1:B5 by exchanging just the
  // columns.
  if (ANode.Col2 < ANode.Col1) {
    std::swap(ANode.Col1, ANode.Col2);
    SwapFlags(ANode.Flags, rfRelCol, rfRelCol2);
  }
}

}  // namespace tabulon
