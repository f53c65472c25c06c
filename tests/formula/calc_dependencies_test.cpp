// Recalculation that follows dependencies: a change calculates what reads
// it, transitively, and nothing else; the results always equal those of a
// full calculation.
#include "formula/calc_dependencies.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/streams.h"
#include "formula_test_support.h"
#include "model/workbook_lock.h"
#include "xlsx/xlsx_format.h"

namespace tabulon {
namespace {

// Most tests here store formulas, run a full CalcFormulas as the baseline, then edit cells and
// check both the new values and how many formulas the incremental pass ran.
struct CalcDependencies : FormulaFixture {
  TsCalcDependencies& Deps() { return TsCalcDependencies::Of(book); }
  // LastCalculated describes the latest pass, so Recalculate has to come first. Tests with
  // boAutoCalc read LastCalculated directly, because the write itself has already calculated.
  size_t Recalculated() {
    book.Recalculate();
    return Deps().LastCalculated();
  }
  // A missing cell, text or an error comes back as -999, so a wrong content type fails the
  // comparison instead of dereferencing null. A test must not expect -999 as a real result.
  double Number(TsWorksheet* ASheet, uint32_t ARow, uint32_t ACol) {
    const TCell* c = ASheet->FindCell(ARow, ACol);
    return c != nullptr && c->ContentType == cctNumber ? c->NumberValue : -999;
  }
};

TEST_F(CalcDependencies, AChangeCalculatesItsReadersTransitivelyAndNothingElse) {
  sheet->WriteNumber(0, 0, 1);              // A1
  sheet->WriteFormula(0, 1, "A1+1");        // B1
  sheet->WriteFormula(1, 1, "B1*10");       // B2
  sheet->WriteFormula(2, 1, "SUM(B1:B2)");  // B3
  sheet->WriteFormula(0, 2, "Z100+1");      // C1, reads nothing that changes
  book.GetWorksheetByIndex(1)->WriteFormula(0, 0, "Sheet1!B3/2");
  book.CalcFormulas();
  EXPECT_EQ(Number(sheet, 2, 1), 22);

  sheet->WriteNumber(0, 0, 2);
  // With A1 at 2, B1 is 3, B2 is 30, B3 is 33 and Sheet2!A1 is 16.5. C1 stays out of the count
  // because Z100 did not change.
  EXPECT_EQ(Recalculated(), 4u);  // B1, B2, B3, Sheet2!A1
  EXPECT_EQ(Number(sheet, 2, 1), 33);
  EXPECT_EQ(Number(book.GetWorksheetByIndex(1), 0, 0), 16.5);

  sheet->WriteNumber(50, 5, 7);  // read by nothing
  EXPECT_EQ(Recalculated(), 0u);
  sheet->WriteNumber(99, 25, 3);  // Z100: C1 only
  EXPECT_EQ(Recalculated(), 1u);
  EXPECT_EQ(Number(sheet, 0, 2), 4);
}

TEST_F(CalcDependencies, ARangeIsOneEntryHoweverLarge) {
  sheet->WriteFormula(0, 1, "SUM(A1:A2)");
  // Measured with one formula already stored, so the difference below is the cost of the two large
  // ranges alone.
  size_t small = Deps().MemoryBytes();
  sheet->WriteFormula(0, 2, "SUM(A1:A1048576)");
  // The range starts in row 2, below the formulas in row 1, so this formula does not read itself.
  sheet->WriteFormula(0, 3, "SUM(A2:XFD1048576)");
  // An index that kept an entry for each covered cell would need millions of them, far beyond 512
  // bytes. The subtraction is unsigned, so a shrinking index would wrap round and fail as well.
  EXPECT_LT(Deps().MemoryBytes() - small, 512u);
  book.CalcFormulas();
  // Row 700000 from zero is A700001, which lies in both large ranges but outside A1:A2. B1 is
  // therefore not among the readers and keeps its sum of 0.
  std::vector<TsDepFormula> readers = Deps().Dependents(*sheet, 700000, 0);
  ASSERT_EQ(readers.size(), 2u);
  sheet->WriteNumber(700000, 0, 5);
  EXPECT_EQ(Recalculated(), 2u);
  EXPECT_EQ(Number(sheet, 0, 2), 5);
  EXPECT_EQ(Number(sheet, 0, 3), 5);
  EXPECT_EQ(Number(sheet, 0, 1), 0);
}

TEST_F(CalcDependencies, ReplacedAndDeletedFormulasLeaveTheIndex) {
  sheet->WriteNumber(0, 0, 1);
  sheet->WriteFormula(0, 1, "A1*2");
  book.CalcFormulas();
  sheet->WriteFormula(0, 1, "C1*2");  // no longer reads A1
  book.Recalculate();
  EXPECT_TRUE(Deps().Dependents(*sheet, 0, 0).empty());
  EXPECT_EQ(Deps().Dependents(*sheet, 0, 2).size(), 1u);
  // Writing a plain value over the formula has to drop its entry at once: the next check asks for
  // the readers of C1 with no recalculation in between.
  sheet->WriteNumber(0, 1, 5);  // the formula is gone
  EXPECT_TRUE(Deps().Dependents(*sheet, 0, 2).empty());
  EXPECT_TRUE(Deps().Valid());
}

TEST_F(CalcDependencies, VolatileFormulasRunOnEveryRecalculation) {
  sheet->WriteNumber(0, 0, 1);
  sheet->WriteFormula(0, 1, "RAND()");
  sheet->WriteFormula(1, 1, "B1*0+A1");  // reads the volatile one
  sheet->WriteFormula(2, 1, "A1*2");
  book.CalcFormulas();
  double before = Number(sheet, 0, 1);
  sheet->WriteNumber(5, 5, 1);  // read by nothing
  // B1 runs because it is volatile and B2 because it reads B1. B3 reads just A1, which did not
  // change. The second call below expects the same two although nothing was edited.
  EXPECT_EQ(Recalculated(), 2u);
  EXPECT_NE(Number(sheet, 0, 1), before);
  EXPECT_EQ(Recalculated(), 2u);
}

// A formula whose references are known only when it runs sees every change.
TEST_F(CalcDependencies, IndirectAndOffsetSeeEveryChange) {
  // The identifiers are looked up first, so the test is skipped rather than failed where these
  // functions are not registered.
  if (BuiltinIdentifiers().FindIdentifier("INDIRECT") == nullptr ||
      BuiltinIdentifiers().FindIdentifier("OFFSET") == nullptr)
    GTEST_SKIP() << "INDIRECT and OFFSET are not built in";
  sheet->WriteNumber(0, 0, 1);
  sheet->WriteNumber(1, 0, 10);
  sheet->WriteText(0, 3, "A2");
  sheet->WriteFormula(0, 1, "INDIRECT(D1)+1");
  sheet->WriteFormula(1, 1, "B1*2");
  sheet->WriteFormula(2, 1, "OFFSET(A1,1,0)");
  book.CalcFormulas();
  // D1 names A2, so B1 is 10+1 and B2 is 22. Changing A2 to 20 gives 21 and 42, though no formula
  // text mentions A2. Pointing D1 at A1 then gives 1+1 and 4.
  EXPECT_EQ(Number(sheet, 1, 1), 22);
  sheet->WriteNumber(1, 0, 20);
  book.Recalculate();
  EXPECT_EQ(Number(sheet, 1, 1), 42);
  EXPECT_EQ(Number(sheet, 2, 1), 20);
  sheet->WriteText(0, 3, "A1");
  book.Recalculate();
  EXPECT_EQ(Number(sheet, 1, 1), 4);
  // The target is a formula calculated later in row order, and what reads
  // the INDIRECT comes before both.
  sheet->WriteFormula(0, 5, "B9+1");              // F1
  // The target is hidden in a string, so the need for C9 to be calculated first shows up only
  // while B9 runs. F1 is right only if the order is corrected then: C9 is 100, B9 is 100 and F1 is
  // 101.
  sheet->WriteFormula(8, 1, "INDIRECT(\"C9\")");  // B9
  sheet->WriteFormula(8, 2, "A1*100");            // C9
  book.CalcFormulas();
  EXPECT_EQ(Number(sheet, 0, 5), 101);
  sheet->WriteNumber(0, 0, 3);
  book.Recalculate();
  EXPECT_EQ(Number(sheet, 8, 1), 300);
  EXPECT_EQ(Number(sheet, 0, 5), 301);
}

TEST_F(CalcDependencies, ACycleGetsTheErrorValueWhenItsInputChanges) {
  sheet->WriteNumber(0, 0, 1);
  sheet->WriteFormula(0, 1, "A1+C1");  // B1
  sheet->WriteFormula(0, 2, "B1");     // C1
  sheet->WriteFormula(0, 3, "A1*3");   // D1, outside the cycle
  book.CalcFormulas();
  // Drops whatever the full calculation logged, so the single message expected below comes from
  // the incremental pass. Two cells form the cycle, yet it is reported once.
  book.Log.clear();
  sheet->WriteNumber(0, 0, 2);
  book.Recalculate();
  EXPECT_EQ(sheet->FindCell(0, 1)->ContentType, cctError);
  EXPECT_EQ(sheet->FindCell(0, 2)->ContentType, cctError);
  EXPECT_EQ(Number(sheet, 0, 3), 6);
  ASSERT_EQ(book.Log.size(), 1u);
  EXPECT_NE(book.Log[0].find("Circular reference"), std::string::npos);
}

TEST_F(CalcDependencies, AutomaticCalculationFollowsEveryChangeAndBatchesOnce) {
  book.Options += boAutoCalc;
  sheet->WriteNumber(0, 0, 1);
  sheet->WriteFormula(0, 1, "A1+1");
  // Builds a chain in which each cell adds 1 to the one above it, so B100 is A1+100: 101 for 1 and
  // 111 for 11. A single edit of A1 has to run all 100 formulas in order.
  for (uint32_t r = 1; r < 100; ++r) sheet->WriteFormula(r, 1, "B" + std::to_string(r) + "+1");
  EXPECT_EQ(Number(sheet, 99, 1), 101);
  sheet->WriteNumber(0, 0, 11);
  EXPECT_EQ(Number(sheet, 99, 1), 111);
  EXPECT_EQ(Deps().LastCalculated(), 100u);
  {
    // The lock holds calculation back until the block ends, so B100 still shows the value from
    // before the ten writes.
    TsWorkbookLock batch(&book, {wcCalc});
    for (int i = 0; i < 10; ++i) sheet->WriteNumber(0, 0, i);
    EXPECT_EQ(Number(sheet, 99, 1), 111);  // not yet
  }
  book.Recalculate();
  // The last write left 9 in A1, so B100 is 109. The count covers each formula once, not once per
  // write.
  EXPECT_EQ(Number(sheet, 99, 1), 109);
  EXPECT_EQ(Deps().LastCalculated(), 100u);
}

TEST_F(CalcDependencies, AFileReadIsIndexedOnceAndRecalculatesIncrementally) {
  RegisterXlsxFormat();
  sheet->WriteNumber(0, 0, 1);
  for (uint32_t r = 0; r < 50; ++r)
    sheet->WriteFormula(r, 1, r == 0 ? "A1+1" : "B" + std::to_string(r) + "+1");
  sheet->WriteFormula(0, 2, "SUM(B1:B50)");
  sheet->WriteFormula(0, 3, "Sheet2!A1*2");  // a sheet read after this one
  book.GetWorksheetByIndex(1)->WriteNumber(0, 0, 4);
  book.CalcFormulas();
  TMemoryStream stream;
  book.WriteToStream(&stream, sfOOXML);
  TsWorkbook read;
  // The options are set before reading, so the formulas are loaded and later writes calculate
  // without a call to Recalculate.
  read.Options += boReadFormulas;
  read.Options += boAutoCalc;
  read.ReadFromStream(&stream, sfOOXML);
  TsWorksheet* s = read.GetWorksheetByIndex(0);
  ASSERT_EQ(s->Formulas.Count(), 52u);
  EXPECT_TRUE(TsCalcDependencies::Of(read).Valid());
  s->WriteNumber(0, 0, 2);
  EXPECT_EQ(TsCalcDependencies::Of(read).LastCalculated(), 51u);
  // With A1 at 1, B1:B50 holds 2 to 51, which sums to 1325. Raising A1 by one raises each of the
  // 50 cells by one. The pass ran those 50 and the SUM, but not D1, which reads Sheet2.
  EXPECT_EQ(s->FindCell(0, 2)->NumberValue, 1325.0 + 50);
  read.GetWorksheetByIndex(1)->WriteNumber(0, 0, 5);
  EXPECT_EQ(TsCalcDependencies::Of(read).LastCalculated(), 1u);
  EXPECT_EQ(s->FindCell(0, 3)->NumberValue, 10);
}

TEST_F(CalcDependencies, ArrayFormulasAndNamesReachTheirReaders) {
  sheet->WriteNumber(0, 0, 1);
  sheet->WriteNumber(1, 0, 2);
  sheet->WriteNumber(2, 0, 3);
  sheet->WriteFormula(0, 1, "A1:A3*2");  // fills B1:B3
  // Turns the formula just stored in B1 into an array formula over rows 0 to 2 of column 1. It has
  // to exist first, since it is looked up by its cell.
  GetFormulaEngine()->SetArrayFormula(*sheet->Formulas.FindFormula(0, 1), {0, 1, 2, 1});
  sheet->WriteFormula(5, 2, "B2+1");  // reads a cell the array fills
  TsDefinedName data;
  data.Name = "Data";
  data.RefersTo = "Sheet1!$A$1:$A$3";
  book.GetDefinedNames().Add(data);
  sheet->WriteFormula(6, 2, "SUM(Data)");
  book.CalcFormulas();
  EXPECT_EQ(Number(sheet, 5, 2), 5);
  EXPECT_EQ(Number(sheet, 6, 2), 6);
  sheet->WriteNumber(1, 0, 10);
  book.Recalculate();
  // B2 has no WriteFormula of its own, so C6 must be tied to the array formula anchored in B1. A2
  // at 10 makes B2 20 and C6 21, and the named range sums to 1+10+3.
  EXPECT_EQ(Number(sheet, 1, 1), 20);
  EXPECT_EQ(Number(sheet, 5, 2), 21);
  EXPECT_EQ(Number(sheet, 6, 2), 14);
}

// Names and tables are followed to the blocks they stand for; redefining
// them finds the dependencies again; a name that calls a volatile function
// is volatile.
TEST_F(CalcDependencies, NamesAndTablesAreEntriesOfTheGraph) {
  // Also used further down to redefine "Data" by adding a second definition under the same name.
  auto name = [&](const char* AName, const char* AText) {
    TsDefinedName n;
    n.Name = AName;
    n.RefersTo = AText;
    book.GetDefinedNames().Add(n);
  };
  name("Data", "Sheet1!$A$1:$A$3");
  name("Now", "NOW()*0");
  TsTableDef table;
  table.Name = "Sales";
  table.Sheet = sheet;
  table.Range = {9, 0, 12, 1};  // A10:B13, header row 10
  table.ColumnNames = {"Qty", "Price"};
  book.GetTables().Add(table);
  for (uint32_t r = 0; r < 3; ++r) sheet->WriteNumber(r, 0, r + 1);
  // Fills A11:A13, the data rows below the header, with 100, 110 and 120, hence the 330 for
  // Sales[Qty].
  for (uint32_t r = 10; r < 13; ++r) sheet->WriteNumber(r, 0, 10 * r);
  sheet->WriteFormula(0, 3, "SUM(Data)");        // D1
  sheet->WriteFormula(1, 3, "SUM(Sales[Qty])");  // D2
  // The volatile call is hidden behind the name Now, so D3 is counted in each pass below even when
  // A20 stays untouched.
  sheet->WriteFormula(2, 3, "Now+A20");          // D3
  book.CalcFormulas();
  EXPECT_EQ(Number(sheet, 0, 3), 6);
  EXPECT_EQ(Number(sheet, 1, 3), 330);
  sheet->WriteNumber(1, 0, 10);  // A2: D1, and D3 as it is volatile
  EXPECT_EQ(Recalculated(), 2u);
  EXPECT_EQ(Number(sheet, 0, 3), 14);
  sheet->WriteNumber(11, 0, 0);  // A12: D2 and D3
  EXPECT_EQ(Recalculated(), 2u);
  EXPECT_EQ(Number(sheet, 1, 3), 220);
  // The block shrinks to A1:A2, so the sum becomes 1+10 and the 100 written to A3 is left out. The
  // Recalculate that follows absorbs the redefinition, so the last count shows the effect of the
  // second A3 write alone.
  name("Data", "Sheet1!$A$1:$A$2");
  sheet->WriteNumber(2, 0, 100);  // A3 is no longer read
  book.Recalculate();
  EXPECT_EQ(Number(sheet, 0, 3), 11);
  sheet->WriteNumber(2, 0, 200);
  EXPECT_EQ(Recalculated(), 1u);  // D3 only
}

// ---------------------------------------------------------------------------
// Random edits, pastes, sorts and moves: after every few steps the
// incremental results equal a full calculation's.

std::string Snapshot(TsWorkbook& ABook) {
  // Turns the workbook into text so that two states can be compared as strings. Formula text is
  // not included, only positions, content types and values.
  std::ostringstream out;
  for (int i = 0; i < ABook.GetWorksheetCount(); ++i)
    for (const TCell* c : ABook.GetWorksheetByIndex(i)->Cells.GetEnumerator()) {
      // The content type is part of the line, so the number 5 and the text "5" do not compare as
      // equal.
      out << i << ':' << c->Row << ',' << c->Col << '=' << static_cast<int>(c->ContentType);
      switch (c->ContentType) {
        case cctNumber:
          // A stream prints six significant digits by default, so differences in the last bits of
          // a double do not count as a mismatch.
          out << ' ' << c->NumberValue;
          break;
        case cctUTF8String:
          out << ' ' << c->UTF8StringValue;
          break;
        case cctBool:
          out << ' ' << c->BoolValue;
          break;
        case cctError:
          out << ' ' << static_cast<int>(c->ErrorValue);
          break;
        default:
          break;
      }
      out << '\n';
    }
  return out.str();
}

TEST_F(CalcDependencies, RandomChangesGiveTheResultsOfAFullCalculation) {
  // The fixed seed makes a failing step repeatable with the same standard library;
  // uniform_int_distribution may give other values in another one. Adding or removing a pick
  // shifts everything drawn after it.
  std::mt19937 rng(20270102);
  auto pick = [&](uint32_t ALo, uint32_t AHi) {
    // Both bounds are inclusive, so pick(0, 2) == 0 holds one time in three.
    return std::uniform_int_distribution<uint32_t>(ALo, AHi)(rng);
  };
  constexpr uint32_t kRows = 24;
  const char* cols = "ABCDEF";
  auto cellName = [&](uint32_t ACol, uint32_t ARow) {
    return std::string(1, cols[ACol]) + std::to_string(ARow + 1);
  };
  TsWorksheet* other = book.GetWorksheetByIndex(1);
  const bool runtimeRefs = BuiltinIdentifiers().FindIdentifier("INDIRECT") != nullptr &&
                           BuiltinIdentifiers().FindIdentifier("OFFSET") != nullptr;
  // Column A of both sheets holds values only (INDIRECT and OFFSET point there).
  auto randomFormula = [&]() -> std::string {
    uint32_t r1 = pick(0, kRows - 1), r2 = pick(0, kRows - 1);
    switch (pick(0, 8)) {
      case 0:
      case 1:
        // The cell is drawn freely and may be the formula's own or close a cycle with others, so
        // error results can take part in the comparison too.
        return cellName(pick(0, 5), r1) + "+1";
      case 2:
        // The rows are put in order, but the columns are not, so a range such as D2:B7 can occur.
        return "SUM(" + cellName(pick(0, 5), std::min(r1, r2)) + ":" +
               cellName(pick(0, 5), std::max(r1, r2)) + ")";
      case 3:
        return "Sheet2!" + cellName(pick(0, 3), r1) + "*2";
      case 4:
        return "IF(" + cellName(pick(1, 5), r1) + ">5,\"big\",\"low\"&" + cellName(pick(0, 5), r2) +
               ")";
      case 5:
        if (runtimeRefs)
          return "INDIRECT(\"A" + std::to_string(r1 + 1) + "\")+" + cellName(pick(1, 5), r2);
        // The volatile part cancels to zero, as do RAND()*0 and NOW()*0 below. The formula still
        // counts as volatile, yet two calculations of the same state give the same value and can
        // be compared.
        return "TODAY()-TODAY()+" + cellName(pick(1, 5), r2);
      case 6:
        if (runtimeRefs) return "OFFSET(A1," + std::to_string(r1) + ",0)*3";
        return "RAND()*0+" + cellName(0, r1);
      case 7:
        return "NOW()*0+COUNT(Sheet1!" + cellName(1, r1) + ":" + cellName(3, r2 < r1 ? r1 : r2) +
               ")";
      default:
        // Refers to one cell across the span of both sheets, so it also depends on the order that
        // the "move sheet" step changes.
        return "SUM(Sheet1:Sheet2!" + cellName(0, r1) + ")";
    }
  };
  auto anySheet = [&]() { return pick(0, 3) == 0 ? other : sheet; };
  for (uint32_t r = 0; r < kRows; ++r) {
    sheet->WriteNumber(r, 0, pick(0, 9));
    other->WriteNumber(r, 0, pick(0, 9));
    for (uint32_t c = 1; c < 6; ++c) {
      if (pick(0, 2) == 0)
        sheet->WriteNumber(r, c, pick(0, 9));
      else
        sheet->WriteFormula(r, c, randomFormula());
      if (pick(0, 2) == 0) other->WriteFormula(r, c, randomFormula());
    }
  }
  book.CalcFormulas();
  // Counts the steps whose last pass ran fewer formulas than the two sheets hold.
  size_t incremental = 0;
  for (int step = 0; step < 300; ++step) {
    // The first half calculates through the explicit Recalculate at the end of a step; from here
    // on the edits themselves trigger calculation as well.
    if (step == 150) book.Options += boAutoCalc;
    TsWorksheet* s = anySheet();
    // Starting at column 1 keeps formulas out of column A. The other steps keep to this too: they
    // write just numbers there, and paste, move and insert from column B on.
    uint32_t r = pick(0, kRows - 1), c = pick(1, 5);
    std::string what;
    switch (pick(0, 13)) {
      case 0:
      case 1:
        what = "number";
        s->WriteNumber(r, pick(0, 5), pick(0, 20));
        break;
      case 2:
      case 3:
        what = "formula";
        s->WriteFormula(r, c, randomFormula());
        break;
      case 4:
        what = "erase";
        s->EraseCell(s->FindCell(r, c));
        break;
      case 5:
        what = "delete";
        s->DeleteCell(s->FindCell(r, c));
        break;
      case 6: {
        what = "paste";
        // Holds calculation back until all four cells are pasted. Each target takes its own
        // randomly chosen source, and an empty source leaves its target as it was.
        TsWorkbookLock batch(&book, {wcCalc});
        uint32_t r2 = pick(0, kRows - 3), c2 = pick(1, 4);
        for (uint32_t dr = 0; dr < 2; ++dr)
          for (uint32_t dc = 0; dc < 2; ++dc)
            if (const TCell* from = s->FindCell(pick(0, kRows - 1), pick(1, 5)))
              s->CopyCell(from, s->GetCell(r2 + dr, c2 + dc));
        break;
      }
      case 7: {
        what = "sort";
        TsSortParams params;
        params.Keys.push_back({static_cast<int32_t>(pick(1, 5)), {}});
        uint32_t a = pick(0, kRows - 1), b = pick(0, kRows - 1);
        // Sorts columns B to F without column A, so formulas change rows while the values beside
        // them stay put.
        s->Sort(params, std::min(a, b), 1, std::max(a, b), 5);
        break;
      }
      case 8:
        what = "move column";
        s->MoveCol(pick(1, 5), pick(1, 5));
        break;
      case 9: {
        what = "sort values";  // no formula moves
        TsSortParams params;
        params.Keys.push_back({0, {}});
        uint32_t a = pick(0, kRows - 1), b = pick(0, kRows - 1);
        // Restricted to column A, so the inputs change places under formulas that keep their own
        // cells.
        s->Sort(params, std::min(a, b), 0, std::max(a, b), 0);
        break;
      }
      case 10:
        what = "move sheet";
        // Swaps the two sheets by index. The pointers sheet and other still name the same
        // worksheets, while the snapshot lists them in the new order.
        book.MoveWorksheet(0, 1);
        break;
      case 11:
        what = "insert rows or columns";
        // Rows or columns pushed beyond the 24 by 6 block stay in the workbook and in the
        // snapshots, though later steps draw their positions from within it.
        if (pick(0, 1) == 0)
          s->InsertRows(pick(0, kRows - 1), pick(1, 2));
        else
          s->InsertCols(pick(1, 5), 1);
        break;
      case 12:
        what = "delete rows or columns";
        if (pick(0, 1) == 0)
          s->DeleteRows(pick(0, kRows - 1), pick(1, 2));
        else
          s->DeleteCols(pick(1, 5), 1);
        break;
      default: {
        what = "batch";
        TsWorkbookLock batch(&book, {wcCalc});
        for (int i = 0; i < 5; ++i) s->WriteNumber(pick(0, kRows - 1), 0, pick(0, 20));
        break;
      }
    }
    book.Recalculate();
    if (Deps().LastCalculated() < sheet->Formulas.Count() + other->Formulas.Count()) ++incremental;
    // About one step in three is compared. A full calculation after each step would wipe out
    // errors before they could build up over several edits.
    if (pick(0, 2) != 0) continue;  // let changes pile up between comparisons
    // Has to be taken before CalcFormulas, which overwrites the incremental results. That full
    // pass is also the starting point for the steps that follow.
    std::string afterIncremental = Snapshot(book);
    book.CalcFormulas();
    ASSERT_EQ(afterIncremental, Snapshot(book)) << "step " << step << " (" << what << ")";
  }
  // Most steps were incremental indeed.
  EXPECT_GT(incremental, 150u);
}

}  // namespace
}  // namespace tabulon
