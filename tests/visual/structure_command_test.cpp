// Rows, columns and cells inserted or deleted as undo steps: undo gives back
// the identical workbook (cells, formulas that broke, names, merged ranges,
// notes, links, sizes, tables, conditional formats), redo the changed one.
#include <gtest/gtest.h>

#include <string>

#include "editing_commands.h"
#include "model/workbook.h"
#include "model/worksheet.h"
#include "undo_fixture.h"
#include "workbook_fingerprint.h"

using namespace tabulon;

namespace {

// The block B2:C3 holds numbers, a formula, a percentage format and a note, and a defined name and
// a conditional format refer to it, while a link, a merged range and a table lie below it in the
// same two columns. A shift or deletion there therefore has to carry, and undo has to restore,
// each of these.
class StructureCommand : public UndoFixture {
 protected:
  void SetUp() override {
    UndoFixture::SetUp();
    TsWorkbook& book = *Source.Workbook();
    Other = book.AddWorksheet("Other");
    // Each number spells its zero-based row and column, so B2 holds 11 and C4 holds 32.
    for (uint32_t r = 0; r < 8; ++r)
      for (uint32_t c = 0; c < 4; ++c) Sheet->WriteNumber(r, c, 10 * r + c);
    Sheet->WriteFormula(0, 5, "SUM(B2:C3)+B2+C4");  // F1
    Sheet->WriteFormula(2, 2, "A1*2");              // C3: inside the blocks
    Sheet->WriteNumberFormat(Sheet->FindCell(1, 1), nfPercentage);
    Sheet->WriteComment(2, 1, "note");
    Sheet->WriteHyperlink(3, 2, "https://example.com");
    Sheet->MergeCells(5, 1, 5, 2);  // B6:C6
    Sheet->WriteRowHeight(2, 30, suPoints);
    Sheet->WriteColWidth(2, 20, suChars);
    Other->WriteFormula(0, 0, "Sheet1!B2+SUM(Sheet1!B1:C8)");
    TsDefinedName name;
    name.Name = "Block";
    name.RefersTo = "Sheet1!$B$2:$C$3";
    book.GetDefinedNames().Add(name);
    TsConditionalFormat cf;
    cf.Ranges = {{1, 1, 2, 2}};
    Sheet->ConditionalFormats.Add(cf);
    TsTableDef t;
    t.Name = "T";
    t.Sheet = Sheet;
    t.Range = {10, 1, 12, 2};  // B11:C13
    t.ColumnNames = {"x", "y"};
    book.GetTables().Add(t);
    Sheet->CalcFormulas();
  }
  TsWorksheet* Other = nullptr;
};

TEST_F(StructureCommand, UndoGivesBackTheIdenticalWorkbookAndRedoTheChangedOne) {
  struct TCase {
    const char* What;
    TsCellRange Range;
    bool Insert, Right;
  };
  // Ranges list first row, first column, last row and last column, zero-based, so {1, 1, 2, 2} is
  // B2:C3. Its columns match those of the merged range B6:C6 and the table B11:C13, so a vertical
  // shift takes both along whole.
  const TCase cases[] = {
      {"insert cells, shift down", {1, 1, 2, 2}, true, false},
      {"insert cells, shift right", {1, 1, 2, 2}, true, true},
      {"delete cells, shift up", {1, 1, 2, 2}, false, false},
      {"delete cells, shift left", {1, 1, 2, 2}, false, true},
      {"delete whole rows", {1, 0, 2, MAX_SHEET_COL_COUNT - 1}, false, false},
      {"delete whole columns", {0, 1, MAX_SHEET_ROW_COUNT - 1, 2}, false, true},
      {"insert whole rows", {1, 0, 2, MAX_SHEET_COL_COUNT - 1}, true, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    TsWorkbook& book = *Source.Workbook();
    // Taken anew in each round; the closing undo puts the workbook back, so the cases do not build
    // on one another.
    const std::string before = Fingerprint(book);
    Source.RecordCommand(
        TsRowColStructureCommand::RunCells(c.What, *Sheet, c.Range, c.Insert, c.Right));
    const std::string after = Fingerprint(book);
    EXPECT_NE(after, before);
    ASSERT_TRUE(Source.Undo());
    EXPECT_EQ(Fingerprint(book), before);
    ASSERT_TRUE(Source.Redo());
    EXPECT_EQ(Fingerprint(book), after);
    // A second undo shows that a redone step can be taken back as exactly as a fresh one.
    ASSERT_TRUE(Source.Undo());
    EXPECT_EQ(Fingerprint(book), before);
  }
}

TEST_F(StructureCommand, DeletedCellsBreakTheirReferencesUntilTheUndo) {
  Source.RecordCommand(
      TsRowColStructureCommand::RunCells("Delete Cells", *Sheet, {1, 1, 1, 2}, false, false));
  // B2:C2 deleted: what was below moved up, and the references with it.
  EXPECT_EQ(Other->ReadFormula(Other->FindCell(0, 0)), "#REF!+SUM(Sheet1!B1:C7)");
  // F1 was SUM(B2:C3)+B2+C4: the range loses a row, the single reference to a deleted cell breaks,
  // and C4 follows its cell up to C3.
  EXPECT_EQ(Sheet->ReadFormula(Sheet->FindCell(0, 5)), "SUM(B2:C2)+#REF!+C3");
  EXPECT_EQ(Other->ReadAsText(0, 0), "#REF!");
  ASSERT_TRUE(Source.Undo());
  EXPECT_EQ(Other->ReadFormula(Other->FindCell(0, 0)), "Sheet1!B2+SUM(Sheet1!B1:C8)");
  // B2 is 11 and B1:C8 adds up to 562, with C3 counting as 0 because its formula doubles A1, which
  // is 0.
  EXPECT_EQ(Other->ReadAsText(0, 0), "573");
}

TEST_F(StructureCommand, ARefusedMoveRecordsNothing) {
  const std::string before = Fingerprint(*Source.Workbook());
  // The merged range B6:C6 sticks out of column B.
  EXPECT_THROW(
      TsRowColStructureCommand::RunCells("Insert Cells", *Sheet, {1, 1, 1, 1}, true, false),
      ETabulon);
  // A throw halfway through the shift would show up here as a different fingerprint.
  EXPECT_EQ(Fingerprint(*Source.Workbook()), before);
  EXPECT_FALSE(Source.History().CanUndo());
}

}  // namespace
