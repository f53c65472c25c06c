// Worksheet formulas through the formula-engine seam: storing, parse errors
// (logged while reading, raised otherwise), the delete lock, copying.
#include <gtest/gtest.h>

#include <stdexcept>

#include "model/formula_engine.h"
#include "model/workbook.h"
#include "model/worksheet.h"

namespace tabulon {
namespace {

// Accepts any text except one containing "?", which it rejects as a parser would.
class FakeEngine : public TsFormulaEngine {
 public:
  // The text is stored just as it arrives, so tests see what the worksheet passed on. The
  // exception comes before AddFormula, so a rejected text leaves no entry.
  void StoreFormula(TsWorksheet& ASheet, TCell& ACell, const std::string& AFormula, bool,
                    bool) override {
    if (AFormula.find('?') != std::string::npos) throw std::runtime_error("Unexpected \"?\"");
    ASheet.Formulas.AddFormula(ACell.Row, ACell.Col, AFormula);
  }
  // The source formula is looked up on the sheet the source cell belongs to. The added apostrophe
  // shows in the result that the copy went through the engine.
  void CopyFormula(TsWorksheet& ATarget, const TCell& AFromCell, TCell& AToCell) override {
    ++copies;
    const auto* src = dynamic_cast<const TsWorksheet*>(AFromCell.Worksheet.Get());
    TsFormula* f = ATarget.Formulas.AddFormula(AToCell.Row, AToCell.Col,
                                               src->Formulas.FindFormula(&AFromCell)->Text + "'");
    ATarget.UseFormulaInCell(&AToCell, f);
  }
  std::string PrintFormula(const TsFormula&, bool) override { return "printed"; }
  bool Has3DLinks(const TsFormula&) override { return false; }
  void CalcFormula(TsWorksheet&, TsFormula&) override {}
  void CalcFormulas(TsWorkbook&) override {}
  void RebuildFormulas(TsWorkbook&) override {}
  int copies = 0;
};

// The engine is registered through a plain pointer, so TearDown must unregister it before the
// fixture, and the engine with it, is destroyed.
struct WorksheetFormulas : ::testing::Test {
  FakeEngine engine;
  TsWorkbook book;
  TsWorksheet* sheet = book.AddWorksheet("Data");
  void SetUp() override { RegisterFormulaEngine(&engine); }
  void TearDown() override { RegisterFormulaEngine(nullptr); }
};

TEST_F(WorksheetFormulas, StoreWithoutLeadingEqualSign) {
  TCell* cell = sheet->WriteFormula(0, 0, "=A2+1");
  EXPECT_TRUE(HasFormula(cell));
  EXPECT_EQ(cell->ContentType, cctFormula);
  // The fake engine does not alter the text, so it is WriteFormula that takes off the "=".
  EXPECT_EQ(sheet->ReadFormula(cell), "A2+1");
  // An empty text removes both the mark on the cell and the stored formula.
  sheet->WriteFormula(cell, "");
  EXPECT_FALSE(HasFormula(cell));
  EXPECT_TRUE(sheet->Formulas.Empty());
}

TEST_F(WorksheetFormulas, ParseErrorIsLoggedWhileReadingAndRaisedOtherwise) {
  EXPECT_THROW(sheet->WriteFormula(1, 1, "=1+?"), std::runtime_error);
  book.SetReadWriteFlag(rwfRead);
  // While reading, the cell is still returned, but without a formula. Row 2, column 1 is B3 in the
  // log.
  TCell* cell = sheet->WriteFormula(2, 1, "=1+?");
  book.SetReadWriteFlag(rwfNormal);
  EXPECT_FALSE(HasFormula(cell));
  // One entry, so the error raised by the first call was not logged as well.
  ASSERT_EQ(book.Log.size(), 1u);
  EXPECT_EQ(book.Log[0], "Formula error in cell \"Data!B3\": Unexpected \"?\"");
}

TEST_F(WorksheetFormulas, DeleteLockKeepsFormula) {
  TCell* cell = sheet->WriteFormula(0, 0, "=1");
  book.LockFormulas();
  // Writing a value normally deletes the cell's formula; the lock prevents that, so the result and
  // its formula stand side by side.
  sheet->WriteNumber(cell, 1);  // as calculation writes a result
  book.UnlockFormulas();
  EXPECT_TRUE(HasFormula(cell));
  EXPECT_EQ(cell->NumberValue, 1);
  sheet->WriteNumber(cell, 2);
  EXPECT_FALSE(HasFormula(cell));
}

TEST_F(WorksheetFormulas, CopyCellCopiesFormulaThroughEngine) {
  TCell* src = sheet->WriteFormula(0, 0, "=B1");
  TCell* dst = sheet->GetCell(3, 0);
  sheet->CopyCell(src, dst);
  EXPECT_EQ(engine.copies, 1);
  EXPECT_TRUE(HasFormula(dst));
  EXPECT_EQ(sheet->ReadFormula(dst), "B1'");
  // A target that had a formula of its own and receives a plain value keeps
  // none.
  TCell* plain = sheet->WriteNumber(9, 9, 5);
  // The old formula must leave the sheet's list as well as the cell, or an entry without an owner
  // would remain at (3, 0).
  sheet->CopyCell(plain, dst);
  EXPECT_FALSE(HasFormula(dst));
  EXPECT_EQ(sheet->Formulas.FindFormula(3, 0), nullptr);
  EXPECT_EQ(dst->NumberValue, 5);
}

TEST_F(WorksheetFormulas, IgnoreFormulasStoresAndMarksNothing) {
  book.Options += boIgnoreFormulas;
  // The cell is still created and returned, so callers can go on using the pointer.
  TCell* cell = sheet->WriteFormula(0, 0, "=1");
  EXPECT_FALSE(HasFormula(cell));
  EXPECT_NE(cell->ContentType, cctFormula);
  EXPECT_TRUE(sheet->Formulas.Empty());
  EXPECT_EQ(sheet->ReadFormula(cell), "");
}

}  // namespace
}  // namespace tabulon
