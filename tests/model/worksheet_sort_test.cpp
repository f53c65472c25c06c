// Sorting a block of cells: keys, directions, case, text against numbers,
// empty and error cells, merged-cell refusal and comparison handlers.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "model/workbook.h"
#include "model/worksheet.h"

namespace tabulon {
namespace {

// Each test writes a small block with Fill, sorts it through the sheet and reads it back as texts,
// so the place in the returned list is the order being checked. SetUp gives each test a fresh
// workbook with English settings and the en_US locale, which fixes how numbers read and how
// letters compare. Tests that loop over a table of cases share one sheet and clear its cells
// before each case. The later tests call the comparing and exchanging steps directly, and
// ReferenceQuickSort builds an in-place sort from those steps to check where Sort leaves ties.
struct WorksheetSort : ::testing::Test {
  TsWorkbook book;
  TsWorksheet* sheet = nullptr;
  void SetUp() override {
    book.FormatSettings = EnglishFormatSettings();
    sheet = book.AddWorksheet("Sheet1");
    sheet->SortLocale = "en_US";
  }
  // Writes one value per row (or per column): "" stays empty, "#..." is an
  // error, a text that reads as a number is a number, anything else a text.
  void Fill(const std::vector<std::string>& AValues, uint32_t AFixed = 0, bool ADown = true,
            uint32_t AFirst = 0) {
    for (size_t i = 0; i < AValues.size(); ++i) {
      const uint32_t line = AFirst + static_cast<uint32_t>(i);
      const uint32_t r = ADown ? line : AFixed, c = ADown ? AFixed : line;
      const std::string& v = AValues[i];
      // No cell is written for a blank entry, so the sort meets a missing cell there. A value from
      // an earlier Fill at the same place would survive.
      if (v.empty()) continue;
      if (v[0] == '#') {
        sheet->WriteErrorValue(r, c, ErrorValueFromStr(v));
        continue;
      }
      char* end = nullptr;
      const double d = std::strtod(v.c_str(), &end);
      // strtod must have consumed something and stopped at the terminator. "2.5" passes, while
      // "r0" consumes nothing and becomes a text.
      if (end != v.c_str() && *end == 0)
        sheet->WriteNumber(r, c, d);
      else
        sheet->WriteText(r, c, v);
    }
  }
  std::vector<std::string> Read(size_t ACount, uint32_t AFixed = 0, bool ADown = true,
                                uint32_t AFirst = 0) {
    std::vector<std::string> out;
    for (size_t i = 0; i < ACount; ++i) {
      const uint32_t line = AFirst + static_cast<uint32_t>(i);
      // A line without a cell is expected to read as an empty text, so blanks show up as "" in the
      // result.
      out.push_back(ADown ? sheet->ReadAsText(line, AFixed) : sheet->ReadAsText(AFixed, line));
    }
    return out;
  }
  static TsSortParams OneKey(TsSortOptions AOptions, bool ASortByCols = true, int32_t AAt = 0) {
    TsSortParams p = InitSortParams(ASortByCols, 1);
    // AAt is a row or column number of the sheet, not an offset into the sorted block: the block
    // starting at row 5 further down passes 5.
    p.Keys[0].ColRowIndex = AAt;
    p.Keys[0].Options = AOptions;
    return p;
  }
};

using V = std::vector<std::string>;

// Empty cells end up last in both directions, while ssoDescending also reverses the order of texts
// against numbers. Errors tie, yet they can change places when another line is exchanged across
// them. In the case 3, #DIV/0!, 1, #N/A, 2 the pivot 1 first swaps with 3, then 2 swaps with
// #DIV/0!, which leaves 1, 2, 3, #N/A, #DIV/0!.
TEST_F(WorksheetSort, OneKeyDirectionsAndTextAgainstNumbers) {
  struct {
    V Values;
    TsSortOptions Options;
    V Sorted;
  } cases[] = {
      {{"3", "b", "", "1"}, {}, {"1", "3", "b", ""}},
      {{"3", "b", "", "1"}, {ssoAlphaBeforeNum}, {"b", "1", "3", ""}},
      {{"3", "b", "", "1"}, {ssoDescending}, {"b", "3", "1", ""}},
      {{"3", "b", "", "1"}, {ssoDescending, ssoAlphaBeforeNum}, {"3", "1", "b", ""}},
      {{"pear", "", "apple", "", "fig"}, {}, {"apple", "fig", "pear", "", ""}},
      {{"2.5", "-1", "10", "0"}, {ssoDescending}, {"10", "2.5", "0", "-1"}},
      // Errors are equal to each other and after every number, in both directions.
      {{"3", "#DIV/0!", "1", "#N/A", "2"}, {}, {"1", "2", "3", "#N/A", "#DIV/0!"}},
      {{"#N/A", "3", "#DIV/0!", "1", "2"}, {ssoDescending}, {"3", "2", "1", "#DIV/0!", "#N/A"}},
      {{"#N/A", "x", "", "4"}, {}, {"4", "#N/A", "x", ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.Values));
    // Cases differ in length and in where their blanks are, so leftovers of the previous case
    // would otherwise be sorted and read as well.
    sheet->Cells.Clear();
    Fill(c.Values);
    sheet->Sort(OneKey(c.Options), 0, 0, static_cast<uint32_t>(c.Values.size()) - 1, 0);
    EXPECT_EQ(Read(c.Values.size()), c.Sorted);
  }
}

// In the first case the pivot is "apple" in the middle, and "b" at the top swaps with "Apple" at
// the bottom. That single exchange gives Apple, apple, b, so the tie order follows from the
// quicksort and not from the input order. The two bytes C3 A4 are the UTF-8 form of the letter ä,
// which German sorts next to a and Swedish after z.
TEST_F(WorksheetSort, CaseAndLocale) {
  struct {
    const char* Locale;
    V Values;
    TsSortOptions Options;
    V Sorted;
  } cases[] = {
      // Without case the two apples are equal and never exchanged with each other.
      {"en_US", {"b", "apple", "Apple"}, {ssoCaseInsensitive}, {"Apple", "apple", "b"}},
      {"en_US", {"b", "Apple", "apple"}, {ssoCaseInsensitive}, {"apple", "Apple", "b"}},
      {"en_US", {"b", "Apple", "apple"}, {}, {"apple", "Apple", "b"}},
      {"en_US", {"Zebra", "apple", "Mango"}, {}, {"apple", "Mango", "Zebra"}},
      {"de_DE", {"z", "\xC3\xA4pfel", "a"}, {}, {"a", "\xC3\xA4pfel", "z"}},
      {"sv_SE", {"z", "\xC3\xA4pple", "a"}, {}, {"a", "z", "\xC3\xA4pple"}},
      {"", {"b", "a", "c"}, {}, {"a", "b", "c"}},  // the user's locale
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Locale + ::testing::PrintToString(c.Values));
    sheet->Cells.Clear();
    // The locale has to be in place before Sort runs, because the sort parameters do not carry
    // one.
    sheet->SortLocale = c.Locale;
    Fill(c.Values);
    sheet->Sort(OneKey(c.Options), 0, 0, static_cast<uint32_t>(c.Values.size()) - 1, 0);
    EXPECT_EQ(Read(c.Values.size()), c.Sorted);
  }
}

TEST_F(WorksheetSort, LaterKeysDecideTiesAndWholeRowsMove) {
  Fill({"2", "1", "2", "1"}, 0);
  Fill({"b", "z", "a", "y"}, 1);
  Fill({"r0", "r1", "r2", "r3"}, 2);
  Fill({"o0", "o1", "o2", "o3"}, 5);  // beside the block: stays put
  // The comment is put on row r2 and the link on row r1, so both have to travel with their rows:
  // r2 ends at row 3 and r1 at row 0.
  sheet->WriteComment(sheet->FindCell(2, 2), "note");
  sheet->WriteHyperlink(sheet->FindCell(1, 2), "https://example.com/r1");
  TsSortParams p = InitSortParams(true, 2);
  // The keys name columns 0 and 1 by default. Column 0 ascending gives 1, 1, 2, 2, and column 1
  // descending then puts z before y and b before a.
  p.Keys[1].Options += ssoDescending;
  sheet->Sort(p, 0, 0, 3, 2);
  EXPECT_EQ(Read(4, 0), (V{"1", "1", "2", "2"}));
  EXPECT_EQ(Read(4, 1), (V{"z", "y", "b", "a"}));
  EXPECT_EQ(Read(4, 2), (V{"r1", "r3", "r0", "r2"}));
  EXPECT_EQ(sheet->ReadComment(sheet->FindCell(3, 2)), "note");
  EXPECT_EQ(sheet->ReadHyperlink(sheet->FindCell(0, 2)).Target, "https://example.com/r1");
  EXPECT_EQ(Read(4, 5), (V{"o0", "o1", "o2", "o3"}));
  // A cell stores its own position, so moving it must also update Row, or the cell would disagree
  // with the place where it is found.
  EXPECT_EQ(sheet->FindCell(3, 2)->Row, 3u);
  // Sort leaves the parameters it was given in the sheet's SortParams, where DoCompareCells takes
  // its keys from.
  EXPECT_EQ(sheet->SortParams.Keys.size(), 2u);
}

TEST_F(WorksheetSort, ByColumnsKeysNameRows) {
  Fill({"3", "1", "", "2"}, 5, false, 1);
  Fill({"c", "a", "e", "b"}, 6, false, 1);
  // The block covers rows 5 to 6 and columns 1 to 4, and row 5 is the key. Its blank entry goes
  // last and takes the "e" below it along.
  sheet->Sort(OneKey({}, false, 5), 5, 1, 6, 4);
  EXPECT_EQ(Read(4, 5, false, 1), (V{"1", "2", "3", ""}));
  EXPECT_EQ(Read(4, 6, false, 1), (V{"a", "b", "c", "e"}));
}

TEST_F(WorksheetSort, PriorityGivesEveryKeyTheTextOrder) {
  const TsSortParams p = InitSortParams(false, 3, spAlphaNum);
  EXPECT_FALSE(p.SortByCols);
  ASSERT_EQ(p.Keys.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(p.Keys[i].ColRowIndex, i);
    EXPECT_TRUE(p.Keys[i].Options.Contains(ssoAlphaBeforeNum));
  }
  EXPECT_TRUE(InitSortParams(true, 1, spNumAlpha).Keys[0].Options.Empty());
}

TEST_F(WorksheetSort, ScansStayInsideTheBlock) {
  // Values outside rows 2..6 that would sort first or last must stay put,
  // whatever empty and error cells the block holds.
  Fill({"-100", "#N/A", "", "#DIV/0!", "5", "", "1", "-200", "z"});
  // The second pass starts from the result of the first, so the descending sort runs on a block
  // that is already in ascending order.
  for (TsSortOptions o : {TsSortOptions{}, TsSortOptions{ssoDescending}}) {
    sheet->Sort(OneKey(o), 2, 0, 6, 0);
    EXPECT_EQ(Read(2), (V{"-100", "#N/A"}));
    EXPECT_EQ(Read(2, 0, true, 7), (V{"-200", "z"}));
  }
  // This is the state after the descending pass: 5 before 1, then the error, then the two blanks.
  EXPECT_EQ(Read(5, 0, true, 2), (V{"5", "1", "#DIV/0!", "", ""}));
  // A handler that always answers "greater" cannot push the scan out either.
  sheet->OnCompareCells = [](TsWorksheet*, const TCell*, const TCell*, int& r) { r = 1; };
  sheet->Sort(OneKey({}), 2, 0, 6, 0);
  EXPECT_EQ(Read(2), (V{"-100", "#N/A"}));
  EXPECT_EQ(Read(2, 0, true, 7), (V{"-200", "z"}));
}

TEST_F(WorksheetSort, MergedCellsAreRefusedBeforeAnythingMoves) {
  // The second pass merges rows 2 to 3 and columns 1 to 2, which meets the block only at row 2,
  // column 1. Nothing is written there, so a check that looked at existing cells alone would miss
  // the overlap.
  for (bool withCell : {true, false}) {
    SCOPED_TRACE(withCell);
    sheet->Cells.Clear();
    sheet->MergedCells.Clear();
    Fill({"3", "2", "1"});
    if (withCell)
      sheet->MergeCells(1, 0, 1, 1);  // its top-left cell holds "2"
    else
      sheet->MergedCells.AddRange(2, 1, 3, 2);  // reaches into the block where no cell exists
    int changes = 0;
    sheet->OnChangeCell = [&](TsWorksheet*, uint32_t, uint32_t) { ++changes; };
    try {
      sheet->Sort(OneKey({}), 0, 0, 2, 1);
      // ADD_FAILURE does not leave the test, so the checks below and the removal of the handler
      // still run.
      ADD_FAILURE() << "no error";
    } catch (const ETabulon& e) {
      EXPECT_STREQ(e.what(), "The cell range cannot be sorted because it contains merged cells.");
    }
    EXPECT_EQ(Read(3), (V{"3", "2", "1"}));
    EXPECT_EQ(changes, 0);
    // The handler refers to a counter that lives for one pass only, so it must be gone before the
    // next pass clears and fills the sheet.
    sheet->OnChangeCell = nullptr;
  }
}

TEST_F(WorksheetSort, HandlersDecideAlsoForEmptyCells) {
  Fill({"1", "", "3", "2"});
  int calls = 0, nullCalls = 0;
  // Descending by the handler; an empty cell counts as 10.
  auto value = [](const TCell* c) { return c == nullptr ? 10.0 : c->NumberValue; };
  sheet->OnCompareCells = [&](TsWorksheet* s, const TCell* a, const TCell* b, int& r) {
    EXPECT_EQ(s, sheet);
    ++calls;
    if (a == nullptr || b == nullptr) ++nullCalls;
    r = value(a) > value(b) ? -1 : (value(a) < value(b) ? 1 : 0);
  };
  sheet->Sort(OneKey({}), 0, 0, 3, 0);
  EXPECT_EQ(Read(4), (V{"", "3", "2", "1"}));
  EXPECT_GT(calls, 0);
  EXPECT_GT(nullCalls, 0);

  // The full handler comes first and is handed the key.
  std::vector<int32_t> keysSeen;
  sheet->OnFullCompareCells = [&](TsWorksheet*, const TCell* a, const TCell* b, const TsSortKey& k,
                                  int& r) {
    keysSeen.push_back(k.ColRowIndex);
    // This handler sorts ascending, the opposite of the other one, so the result shows which of
    // the two decided. The blank counts as 10 and lands last.
    r = value(a) < value(b) ? -1 : (value(a) > value(b) ? 1 : 0);
  };
  calls = 0;
  sheet->Sort(OneKey({}), 0, 0, 3, 0);
  EXPECT_EQ(Read(4), (V{"1", "2", "3", ""}));
  // While the full handler is set, the simpler handler is not asked at all.
  EXPECT_EQ(calls, 0);
  ASSERT_FALSE(keysSeen.empty());
  for (int32_t k : keysSeen) EXPECT_EQ(k, 0);
}

TEST_F(WorksheetSort, OneLineBlockStillNotifiesOnce) {
  Fill({"b", "a"}, 0, false);
  std::vector<std::pair<uint32_t, uint32_t>> changes;
  // The handler is set after Fill, so the list holds the notifications of the two sorts alone.
  sheet->OnChangeCell = [&](TsWorksheet*, uint32_t r, uint32_t c) { changes.push_back({r, c}); };
  sheet->Sort(OneKey({}), 0, 0, 0, 1);
  EXPECT_EQ(Read(2, 0, false), (V{"b", "a"}));
  sheet->Sort(OneKey({}, false), 0, 0, 0, 1);
  EXPECT_EQ(Read(2, 0, false), (V{"a", "b"}));
  // Each sort reports once, with the first cell of the block. The first one had a single row and
  // nothing to reorder, but still reports.
  EXPECT_EQ(changes, (std::vector<std::pair<uint32_t, uint32_t>>{{0, 0}, {0, 0}}));
}

TEST_F(WorksheetSort, ComparingAndExchangingSingleLines) {
  Fill({"2", "1", "x"}, 0);
  Fill({"b", "a"}, 1);
  // DoCompareCells receives line numbers only and takes keys and direction from SortParams, so
  // these must be set first.
  sheet->SortParams = InitSortParams(true, 1);
  EXPECT_GT(sheet->DoCompareCells(0, 1), 0);
  EXPECT_LT(sheet->DoCompareCells(1, 2), 0);
  EXPECT_EQ(sheet->DefaultCompareCells(nullptr, nullptr, TsSortKey{}), 0);
  // A result of 1 places the missing cell after the existing one, and two missing cells tie.
  EXPECT_EQ(sheet->DefaultCompareCells(nullptr, sheet->FindCell(0, 0), TsSortKey{}), 1);
  sheet->DoExchangeColRow(false, 0, 1, 0, 1);
  EXPECT_EQ(Read(2, 0), (V{"1", "2"}));
  EXPECT_EQ(Read(2, 1), (V{"a", "b"}));
  // With true, columns 0 and 1 are exchanged, here within row 0 alone. After the row exchange that
  // row held "1", "a", so it becomes "a", "1".
  sheet->DoExchangeColRow(true, 0, 1, 0, 0);
  EXPECT_EQ(sheet->ReadAsText(0, 0), "a");
  EXPECT_EQ(sheet->ReadAsText(0, 1), "1");
}

// The quicksort exactly as the sheet describes it, in place, through
// DoCompareCells and DoExchangeColRow: Sort must leave the same order,
// ties included.
void ReferenceQuickSort(TsWorksheet* ASheet, int64_t L, int64_t R, uint32_t AColFrom,
                        uint32_t AColTo) {
  int64_t i;
  do {
    i = L;
    int64_t j = R, p = (L + R) / 2;
    do {
      while (ASheet->DoCompareCells(p, i) > 0) ++i;
      while (ASheet->DoCompareCells(p, j) < 0) --j;
      if (i <= j) {
        // Equal lines stay where they are, but both indexes still move on below, so the loop ends
        // even when all lines tie.
        if (i != j && ASheet->DoCompareCells(i, j) != 0)
          ASheet->DoExchangeColRow(false, j, i, AColFrom, AColTo);
        // The pivot is known by its position and not by a copy of its value. When its line has
        // been exchanged, p must follow it, or the next comparisons would use another line.
        if (p == i)
          p = j;
        else if (p == j)
          p = i;
        ++i;
        --j;
      }
    } while (i <= j);
    // The left part is handled by recursion, and the outer loop then continues with the right part
    // from i.
    if (L < j) ReferenceQuickSort(ASheet, L, j, AColFrom, AColTo);
    L = i;
  } while (i < R);
}

TEST_F(WorksheetSort, TiesKeepTheOrderOfTheInPlaceQuicksort) {
  TsWorksheet* other = book.AddWorksheet("Sheet2");
  other->SortLocale = sheet->SortLocale;
  uint32_t seed = 7;
  auto next = [&seed] {
    // Unsigned arithmetic wraps in a defined way, so the fixed seed gives the same rows on each
    // platform.
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) & 0x7FFF;
  };
  const char* texts[] = {"a", "B", "b", "c"};
  const uint32_t n = 300;
  for (uint32_t r = 0; r < n; ++r) {
    // Both draws are made outside the loop over the sheets, so the two sheets receive identical
    // rows.
    const uint32_t a = next(), b = next();
    for (TsWorksheet* s : {sheet, other}) {
      // One draw selects the kind of key: 14 gives the text "b", 22 an error, 16 the number 4, and
      // 25 writes nothing and leaves a blank.
      if (a % 7 == 0)
        s->WriteText(r, 0, texts[a % 4]);
      else if (a % 11 == 0)
        s->WriteErrorValue(r, 0, errDivideByZero);
      else if (a % 5 != 0)
        s->WriteNumber(r, 0, a % 6);
      s->WriteText(r, 1, texts[b % 4]);
      // The original row number is unique, so comparing this column reveals any tie that the two
      // sorts resolved differently.
      s->WriteNumber(r, 2, r);
    }
  }
  TsSortParams p = InitSortParams(true, 2);
  p.Keys[0].Options += ssoDescending;
  p.Keys[1].Options += ssoCaseInsensitive;
  sheet->Sort(p, 0, 0, n - 1, 2);
  // ReferenceQuickSort takes no parameters for the keys, so the second sheet needs them in
  // SortParams.
  other->SortParams = p;
  ReferenceQuickSort(other, 0, n - 1, 0, 2);
  for (uint32_t r = 0; r < n; ++r) {
    ASSERT_EQ(sheet->ReadAsText(r, 2), other->ReadAsText(r, 2)) << "row " << r;
    ASSERT_EQ(sheet->ReadAsText(r, 0), other->ReadAsText(r, 0)) << "row " << r;
  }
}

TEST_F(WorksheetSort, SortedAndEqualRunsStayInOrder) {
  // Many sorted or equal rows: no deep recursion, nothing moves.
  const uint32_t n = 20000;
  for (uint32_t r = 0; r < n; ++r) {
    sheet->WriteNumber(r, 0, 7);
    sheet->WriteNumber(r, 1, r);
  }
  sheet->Sort(OneKey({}), 0, 0, n - 1, 1);
  for (uint32_t r = 0; r < n; r += 997) EXPECT_EQ(sheet->FindCell(r, 1)->NumberValue, r);
  // Column 1 still holds 0 to 19999 in order, so this sorts an ascending run, and the next call
  // has to reverse it completely.
  sheet->Sort(OneKey({}, true, 1), 0, 0, n - 1, 1);
  for (uint32_t r = 0; r < n; r += 997) EXPECT_EQ(sheet->FindCell(r, 1)->NumberValue, r);
  sheet->Sort(OneKey({ssoDescending}, true, 1), 0, 0, n - 1, 1);
  // After the reversal row 997 must hold 20000 - 1 - 997 = 19002. Steps of 997 sample 21 rows over
  // the whole length.
  for (uint32_t r = 0; r < n; r += 997) EXPECT_EQ(sheet->FindCell(r, 1)->NumberValue, n - 1 - r);
}

}  // namespace
}  // namespace tabulon
