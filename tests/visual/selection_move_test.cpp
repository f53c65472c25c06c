// Moving and copying selected cells by an offset.
#include "selection_move.h"

#include <gtest/gtest.h>

#include <string>

#include "model/workbook.h"
#include "model/worksheet.h"
#include "protected_sheet.h"
#include "qt_test_app.h"

using namespace tabulon;

namespace {

struct SelectionMove : ::testing::Test {
  TsWorkbook Book;
  TsWorksheet* Sheet = nullptr;
  void SetUp() override {
    TestApp();
    Sheet = Book.AddWorksheet("Sheet1");
  }
  std::string Row0() {
    std::string s;
    for (uint32_t c = 0; c < 6; ++c)
      s += (Sheet->FindCell(0, c) ? Sheet->ReadAsText(0, c) : std::string("_")) + ",";
    return s;
  }
};

TEST_F(SelectionMove, OverlappingMovesKeepEverySource) {
  struct Case {
    int64_t DCol;
    bool Copy;
    std::string Expected;
  };
  const Case cases[] = {
      {1, false, "_,a,b,c,_,_,"},  // right onto itself
      {2, false, "_,_,a,b,c,_,"},
      {1, true, "a,a,b,c,_,_,"},
      {-1, false, "a,b,c,_,_,_,"},  // from B1:D1 below
  };
  int index = 0;
  for (const Case& c : cases) {
    Sheet = Book.AddWorksheet("Case" + std::to_string(++index));
    const uint32_t start = c.DCol < 0 ? 1 : 0;
    Sheet->WriteText(0, start, "a");
    Sheet->WriteText(0, start + 1, "b");
    Sheet->WriteText(0, start + 2, "c");
    ASSERT_TRUE(
        MoveSelectedCells(*Sheet, {TsCellRange{0, start, 0, start + 2}}, 0, c.DCol, c.Copy));
    EXPECT_EQ(Row0(), c.Expected) << c.DCol << " " << c.Copy;
  }
}

TEST_F(SelectionMove, EmptySourcePositionsClearTheirDestinations) {
  Sheet->WriteText(0, 0, "a");
  Sheet->WriteText(0, 3, "old");
  Sheet->WriteText(0, 4, "keep");
  // A1:B1 (B1 empty) moved three columns right: D1 gets "a", E1 is cleared.
  ASSERT_TRUE(MoveSelectedCells(*Sheet, {TsCellRange{0, 0, 0, 1}}, 0, 3, false));
  EXPECT_EQ(Row0(), "_,_,_,a,_,_,");
}

TEST_F(SelectionMove, CellsLeavingTheSheetAreDroppedNotWrapped) {
  Sheet->WriteText(0, 0, "a");
  Sheet->WriteText(0, 1, "b");
  ASSERT_TRUE(MoveSelectedCells(*Sheet, {TsCellRange{0, 0, 0, 1}}, 0, -1, false));
  EXPECT_EQ(Row0(), "b,_,_,_,_,_,");
  EXPECT_EQ(Sheet->FindCell(0, MAX_SHEET_COL_COUNT - 1), nullptr);
}

TEST_F(SelectionMove, ProtectionChecksEveryAffectedCell) {
  MakeProtectedLockedAndOpen(*Sheet);
  // A locked source is never moved, even with an unlocked cell beside it.
  EXPECT_FALSE(MoveSelectedCells(*Sheet, {TsCellRange{0, 0, 0, 1}}, 1, 0, false));
  EXPECT_EQ(Row0(), "locked,open,_,_,_,_,");
  // Empty destinations are locked by default.
  EXPECT_FALSE(MoveSelectedCells(*Sheet, {TsCellRange{0, 1, 0, 1}}, 5, 0, true));
}

}  // namespace
