// Moving and copying selected cells by an offset.
#include "selection_move.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

namespace {

struct SelectionMoveMerged : SelectionMove {
  std::vector<TsCellRange> Merges() {
    std::vector<TsCellRange> all;
    for (const TsCellRange* r : Sheet->MergedCells.GetEnumerator()) all.push_back(*r);
    return all;
  }
  static TsCellRange R(uint32_t ARow1, uint32_t ACol1, uint32_t ARow2, uint32_t ACol2) {
    return TsCellRange{ARow1, ACol1, ARow2, ACol2};
  }
};

TEST_F(SelectionMoveMerged, MergedRangesTravelWithTheirCells) {
  struct Case {
    bool Copy;
    int64_t DRow, DCol;
    std::vector<TsCellRange> Expected;
  };
  // B2:C3 merged, holding "m"; the selection is A2:C3.
  const std::vector<Case> cases = {
      {false, 3, 0, {R(4, 1, 5, 2)}},                // moved down, away from itself
      {false, 0, 1, {R(1, 2, 2, 3)}},                // moved onto part of itself
      {true, 3, 0, {R(1, 1, 2, 2), R(4, 1, 5, 2)}},  // copied: both merged
  };
  int n = 0;
  for (const Case& c : cases) {
    Sheet = Book.AddWorksheet("Case" + std::to_string(++n));
    Sheet->WriteText(1, 0, "a");
    Sheet->WriteText(1, 1, "m");
    Sheet->MergeCells(1, 1, 2, 2);
    ASSERT_TRUE(MoveSelectedCells(*Sheet, {R(1, 0, 2, 2)}, c.DRow, c.DCol, c.Copy));
    EXPECT_EQ(Merges(), c.Expected) << c.Copy << c.DRow << c.DCol;
    const uint32_t baseRow = static_cast<uint32_t>(1 + c.DRow);
    const uint32_t baseCol = static_cast<uint32_t>(1 + c.DCol);
    EXPECT_EQ(Sheet->ReadAsText(baseRow, baseCol), "m");
    EXPECT_TRUE(Sheet->IsMergeBase(Sheet->FindCell(baseRow, baseCol)));
    if (!c.Copy && c.DRow != 0) {
      EXPECT_EQ(Sheet->FindCell(1, 1), nullptr) << "nothing left";
    }
  }
}

TEST_F(SelectionMoveMerged, MergeReachingBeyondTheSelectionMovesWhole) {
  Sheet->WriteText(0, 0, "wide");
  Sheet->MergeCells(0, 0, 0, 2);  // A1:C1, only A1 selected
  ASSERT_TRUE(MoveSelectedCells(*Sheet, {R(0, 0, 0, 0)}, 2, 0, false));
  EXPECT_EQ(Merges(), std::vector<TsCellRange>{R(2, 0, 2, 2)});
  EXPECT_EQ(Sheet->ReadAsText(2, 0), "wide");
}

TEST_F(SelectionMoveMerged, DropOnPartOfAnotherMergeIsRefusedOnAllOfItUnmergesIt) {
  Sheet->WriteText(0, 0, "x");
  Sheet->WriteText(4, 1, "other");
  Sheet->MergeCells(4, 1, 5, 2);  // B5:C6
  // A1 to B5 would land on a corner of B5:C6 only: refused, nothing changes.
  EXPECT_FALSE(MoveSelectedCells(*Sheet, {R(0, 0, 0, 0)}, 4, 1, false));
  EXPECT_EQ(Sheet->ReadAsText(0, 0), "x");
  EXPECT_EQ(Merges(), std::vector<TsCellRange>{R(4, 1, 5, 2)});
  // A merge landing half over another one is refused as well, also copied.
  Sheet->WriteText(0, 4, "m");
  Sheet->MergeCells(0, 4, 1, 5);  // E1:F2
  EXPECT_FALSE(MoveSelectedCells(*Sheet, {R(0, 4, 1, 5)}, 4, -4, true));
  EXPECT_FALSE(MoveSelectedCells(*Sheet, {R(0, 4, 0, 4)}, 0, -1, true)) << "onto itself in part";
  // A 2 x 2 block dropped over the whole of B5:C6 overwrites and unmerges it.
  Sheet->WriteText(0, 1, "y");
  ASSERT_TRUE(MoveSelectedCells(*Sheet, {R(0, 0, 1, 1)}, 4, 1, true));
  EXPECT_EQ(Merges(), std::vector<TsCellRange>{R(0, 4, 1, 5)});
  EXPECT_EQ(Sheet->ReadAsText(4, 1), "x");
  EXPECT_EQ(Sheet->ReadAsText(4, 2), "y");
  EXPECT_FALSE(TsWorksheet::IsMerged(Sheet->FindCell(4, 1)));
}

TEST_F(SelectionMoveMerged, ProtectionStillChecksTheWholeCarriedRange) {
  Sheet->WriteText(0, 0, "m");
  Sheet->MergeCells(0, 0, 0, 1);
  // Every destination position of the merge is locked (missing cells are).
  Sheet->Protect(true);
  EXPECT_FALSE(MoveSelectedCells(*Sheet, {R(0, 0, 0, 0)}, 3, 0, true));
  EXPECT_EQ(Merges(), std::vector<TsCellRange>{R(0, 0, 0, 1)});
  EXPECT_EQ(Sheet->FindCell(3, 0), nullptr);
}

}  // namespace

namespace {

TEST_F(SelectionMove, AMovedFormulaKeepsItsReferencesExceptToCellsThatMovedWithIt) {
  Sheet->WriteNumber(0, 0, 5);           // A1
  Sheet->WriteNumber(1, 1, 7);           // B2
  Sheet->WriteFormula(1, 2, "A1+B2*2");  // C2: A1 stays behind, B2 moves along
  ASSERT_TRUE(MoveSelectedCells(*Sheet, {TsCellRange{1, 1, 1, 2}}, 3, 1, false));  // B2:C2
  EXPECT_EQ(Sheet->ReadFormula(Sheet->FindCell(4, 3)), "A1+C5*2");
  Sheet->CalcFormulas();
  EXPECT_EQ(Sheet->ReadAsText(4, 3), "19");
  // A copy moves every relative reference, as before.
  ASSERT_TRUE(MoveSelectedCells(*Sheet, {TsCellRange{4, 3, 4, 3}}, 1, 0, true));
  EXPECT_EQ(Sheet->ReadFormula(Sheet->FindCell(5, 3)), "A2+C6*2");
}

}  // namespace
