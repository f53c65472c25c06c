// Sorting rows that hold formulas: a moved formula reads relative to its new
// place (a row's total keeps adding up its own row), absolute references and
// references from outside the block stay where they point.
#include <gtest/gtest.h>

#include "formula_test_support.h"

namespace tabulon {
namespace {

struct SortFormulas : FormulaFixture {
  std::string F(uint32_t ARow, uint32_t ACol) {
    return sheet->ReadFormula(sheet->FindCell(ARow, ACol));
  }
};

TEST_F(SortFormulas, RowFormulasFollowTheirRows) {
  const char* names[] = {"b", "c", "a"};
  for (uint32_t r = 0; r < 3; ++r) {
    sheet->WriteText(r, 0, names[r]);
    sheet->WriteNumber(r, 1, 10 * (r + 1));                              // B: 10 20 30
    sheet->WriteFormula(r, 2, "B" + std::to_string(r + 1) + "*2+$B$1");  // C: own row
  }
  sheet->WriteFormula(5, 0, "C1");  // outside the block: keeps its cell
  sheet->Sort(InitSortParams(true, 1), 0, 0, 2, 2);
  EXPECT_EQ(sheet->ReadAsText(0, 0), "a");
  EXPECT_EQ(F(0, 2), "B1*2+$B$1");
  EXPECT_EQ(F(1, 2), "B2*2+$B$1");
  EXPECT_EQ(F(2, 2), "B3*2+$B$1");
  EXPECT_EQ(F(5, 0), "C1");
  sheet->CalcFormulas();
  // $B$1 holds the sorted first row's 30 now.
  EXPECT_EQ(Shown(sheet->FindCell(0, 2)), "90");
  EXPECT_EQ(Shown(sheet->FindCell(1, 2)), "50");
  EXPECT_EQ(Shown(sheet->FindCell(5, 0)), "90");
}

}  // namespace
}  // namespace tabulon
