/*
 * Checks the sorted containers that hold a sheet's cells, merged ranges, comments, hyperlinks and
 * formulas, and the list of cell formats and the integer stack beside them. The tests fill a
 * container by hand, change it, and compare what a walk or a lookup returns with positions written
 * out in full, so both content and order count. Many tests are one running sequence: each step
 * starts from the state the step before left, and inserting or reordering a step changes the
 * numbers expected after it.
 */
#include "core/cell_containers.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace tabulon {
namespace {

using Positions = std::vector<std::pair<uint32_t, uint32_t>>;

// Takes the enumerator by value, so the caller's own copy does not advance and its visit count
// cannot be read after the walk. A test that needs the count calls MoveNext itself.
template <class E>
Positions Walk(E e) {
  Positions out;
  for (auto* x : e) out.emplace_back(x->Row, x->Col);
  return out;
}

std::unique_ptr<TsCells> MakeCells(const Positions& ps) {
  auto cells = std::make_unique<TsCells>(nullptr);
  for (auto [r, c] : ps) cells->AddCell(r, c);
  return cells;
}

// The differences here do not fit a signed 32-bit result: 0 - 0xF0000000 wraps to 0x10000000,
// which is positive, so a comparison by subtraction would put row 0 last. The third case does the
// same for columns within one row.
TEST(CellContainers, CompareRowColDoesNotOverflow) {
  EXPECT_LT(CompareRowCol(0, 0, 0xF0000000u, 0), 0);
  EXPECT_GT(CompareRowCol(0xF0000000u, 0, 0, 0), 0);
  EXPECT_LT(CompareRowCol(1, 0, 1, 0xFFFFFFFEu), 0);
  EXPECT_EQ(CompareRowCol(3, 4, 3, 4), 0);
}

// Cells are added out of order on purpose. Row decides before column, so (0,2) comes first and
// (5,0) last, although (5,0) was added first.
TEST(CellContainers, OrderAndLookup) {
  TsCells cells(nullptr);
  EXPECT_EQ(cells.GetFirstCell(), nullptr);
  EXPECT_EQ(cells.GetLastCell(), nullptr);
  EXPECT_EQ(cells.FindCell(0, 0), nullptr);
  cells.AddCell(5, 0);
  cells.AddCell(0, 9);
  TCell* c = cells.AddCell(0, 2);
  EXPECT_EQ(cells.FindCell(0, 2), c);
  EXPECT_EQ(c->ContentType, cctEmpty);
  EXPECT_EQ(c->Row, 0u);
  EXPECT_EQ(c->Col, 2u);
  EXPECT_EQ(cells.GetFirstCell()->Col, 2u);
  EXPECT_EQ(cells.GetLastCell()->Row, 5u);
  cells.DeleteCell(0, 2);
  cells.DeleteCell(7, 7);  // absent: nothing
  EXPECT_EQ(cells.Count(), 2u);
}

// The expected positions stand in walk order, so a reverse case lists its cells backwards.
struct WindowCase {
  uint32_t r1, c1, r2, c2;
  bool reverse;
  Positions expected;
};

TEST(CellContainers, WindowEnumeration) {
  auto holder = MakeCells({{0, 1}, {0, 3}, {2, 3}, {2, 5}, {7, 3}, {8, 0}, {8, 9}});
  TsCells& cells = *holder;
  // The column bounds apply to every row of the window, not just to its first and last row:
  // columns 2 to 4 of rows 0 to 2 leave out (2,5) although it sorts before the window's end row is
  // over. The empty results cover a row without cells and a row whose cells, (8,0) and (8,9), both
  // lie beside the window.
  const WindowCase cases[] = {
      {0, 3, ENUM_TO_END, 3, false, {{0, 3}, {2, 3}, {7, 3}}},
      {0, 3, ENUM_TO_END, 3, true, {{7, 3}, {2, 3}, {0, 3}}},
      {9, 0, 2, 9, false, {{2, 3}, {2, 5}, {7, 3}, {8, 0}, {8, 9}}},  // start > end swaps
      {0, 2, 2, 4, false, {{0, 3}, {2, 3}}},
      {0, 2, 2, 4, true, {{2, 3}, {0, 3}}},
      {1, 0, 1, ENUM_TO_END, false, {}},
      {8, 1, 8, 8, false, {}},
      {0, 0, ENUM_TO_END, ENUM_TO_END, true, {{8, 9}, {8, 0}, {7, 3}, {2, 5}, {2, 3}, {0, 3}, {0, 1}}},
  };
  for (const auto& k : cases) {
    EXPECT_EQ(Walk(cells.GetRangeEnumerator(k.r1, k.c1, k.r2, k.c2, k.reverse)), k.expected)
        << k.r1 << "," << k.c1 << " - " << k.r2 << "," << k.c2 << (k.reverse ? " reverse" : "");
  }
  EXPECT_EQ(Walk(cells.GetRowEnumerator(2)), (Positions{{2, 3}, {2, 5}}));
  // The column comes first, then the first and last row: (0,3) lies above row 1 and is left out,
  // while row 7 is included.
  EXPECT_EQ(Walk(cells.GetColEnumerator(3, 1, 7)), (Positions{{2, 3}, {7, 3}}));
}

// A walk counts the entries it looks at, beside the window too (one per row
// without a cell in the window), and a visit limit ends it, also in the
// middle of a long stretch of such rows.
TEST(CellContainers, WalksCountTheirVisitsAndStopAtTheLimit) {
  std::vector<std::pair<uint32_t, uint32_t>> column;
  for (uint32_t r = 0; r < 100; ++r) column.push_back({r, 0});
  auto holder = MakeCells(column);
  auto beside = holder->GetRangeEnumerator(0, 1, ENUM_TO_END, 2);
  EXPECT_EQ(Walk(beside), Positions{});
  // A second enumerator over the same window, moved directly so that its count can be read.
  auto all = holder->GetRangeEnumerator(0, 1, ENUM_TO_END, 2);
  while (all.MoveNext()) {
  }
  EXPECT_EQ(all.Visits(), 100u) << "every row stepped over";
  for (bool reverse : {false, true}) {
    auto limited = holder->GetRangeEnumerator(0, 0, ENUM_TO_END, 2, reverse);
    limited.SetVisitLimit(10);
    size_t found = 0;
    while (limited.MoveNext()) ++found;
    EXPECT_EQ(found, 10u) << reverse;
    // The visit that goes over the limit is counted before the walk ends, hence 11 for a limit of
    // 10. In the window without cells the same 11 visits pass within the first MoveNext, which
    // then returns false.
    EXPECT_EQ(limited.Visits(), 11u) << reverse;
    auto cut = holder->GetRangeEnumerator(0, 1, ENUM_TO_END, 2, reverse);
    cut.SetVisitLimit(10);
    EXPECT_FALSE(cut.MoveNext()) << reverse;
    EXPECT_EQ(cut.Visits(), 11u) << reverse;
  }
}

TEST(CellContainers, EmptyContainerEnumeratesNothing) {
  TsCells cells(nullptr);
  auto e = cells.GetEnumerator();
  EXPECT_FALSE(e.MoveNext());
  EXPECT_EQ(e.Current(), nullptr);
  EXPECT_EQ(e.EndRow, UINT32_MAX);  // still "to the end"
  EXPECT_TRUE(Walk(cells.GetRangeEnumerator(0, 0, 5, 5, true)).empty());
}

// 0xFFFFFFFE is one below UINT32_MAX, the "to the end" mark, so stepping past such a cell comes
// close to wrapping to 0. The last walk runs backwards to row 0 without a hit and must end there.
TEST(CellContainers, ExtremeIndexesDoNotWrap) {
  auto holder = MakeCells({{0, 0}, {0xFFFFFFFEu, 0xFFFFFFFEu}});
  TsCells& cells = *holder;
  EXPECT_EQ(Walk(cells.GetEnumerator()).size(), 2u);
  EXPECT_EQ(Walk(cells.GetColEnumerator(0xFFFFFFFEu)), (Positions{{0xFFFFFFFEu, 0xFFFFFFFEu}}));
  EXPECT_EQ(Walk(cells.GetRangeEnumerator(0, 1, 0xFFFFFFFEu, 5, true)), Positions{});
}

TEST(CellContainers, DeleteAndInsertRowsAndColumns) {
  auto holder = MakeCells({{0, 0}, {1, 1}, {2, 2}, {3, 1}});
  TsCells& cells = *holder;
  cells.FindCell(2, 2)->NumberValue = 42;
  // True means rows, false columns. Row 1 goes with its cell, and the cells below move up with
  // their content: the 42 from (2,2) is then found at (1,2).
  cells.DeleteRowOrCol(1, true);
  EXPECT_EQ(Walk(cells.GetEnumerator()), (Positions{{0, 0}, {1, 2}, {2, 1}}));
  EXPECT_EQ(cells.FindCell(1, 2)->NumberValue, 42);
  cells.DeleteRowOrCol(1, false);
  EXPECT_EQ(Walk(cells.GetEnumerator()), (Positions{{0, 0}, {1, 1}}));
  // Entries at the inserted index move too, so (0,0) becomes (1,0). The column inserted at 1
  // afterwards leaves column 0 alone and moves (2,1) to (2,2).
  cells.InsertRowOrCol(0, true);
  EXPECT_EQ(Walk(cells.GetEnumerator()), (Positions{{1, 0}, {2, 1}}));
  cells.InsertRowOrCol(1, false);
  EXPECT_EQ(Walk(cells.GetEnumerator()), (Positions{{1, 0}, {2, 2}}));
}

TEST(CellContainers, ExchangeAndMoveAlongRow) {
  auto holder = MakeCells({{0, 0}, {0, 1}, {0, 3}});
  TsCells& cells = *holder;
  cells.FindCell(0, 0)->NumberValue = 10;
  cells.FindCell(0, 1)->NumberValue = 11;
  // Exchanging with an empty position is a plain move: (0,0) is left without a cell. The second
  // exchange restores the start for the next step.
  cells.Exchange(0, 0, 5, 5);
  EXPECT_EQ(cells.FindCell(0, 0), nullptr);
  EXPECT_EQ(cells.FindCell(5, 5)->NumberValue, 10);
  cells.Exchange(5, 5, 0, 0);
  cells.MoveAlongRow(0, 0, 3);  // 0 -> 3, the others move left
  EXPECT_EQ(cells.FindCell(0, 3)->NumberValue, 10);
  EXPECT_EQ(cells.FindCell(0, 0)->NumberValue, 11);
  // The gap at column 2 moves left as well: the cell from column 3 lands on 2 and column 1 stays
  // empty.
  EXPECT_NE(cells.FindCell(0, 2), nullptr);
  cells.MoveAlongRow(4, 0, 3);  // no entries in that row: nothing
  EXPECT_EQ(cells.Count(), 3u);
}

TEST(CellContainers, MergedRanges) {
  TsMergedCells m;
  m.AddRange(2, 0, 6, 1);
  m.AddRange(4, 3, 4, 3);
  m.AddRange(8, 0, 9, 1);
  EXPECT_EQ(m.FindRangeWithCell(5, 1)->Row1, 2u);
  EXPECT_EQ(m.FindRangeWithCell(5, 2), nullptr);
  // Row 4 lies inside the first range, which shrinks to rows 2 to 5. It is the whole of the second
  // range, which disappears, and the third moves up by one.
  m.DeleteRowOrCol(4, true);
  std::vector<TsCellRange> got;
  for (TsCellRange* r : m.GetEnumerator()) got.push_back(*r);
  EXPECT_EQ(got, (std::vector<TsCellRange>{{2, 0, 5, 1}, {7, 0, 8, 1}}));

  m.InsertRowOrCol(3, true);  // inside the first range: it grows; the second moves
  got.clear();
  for (TsCellRange* r : m.GetEnumerator()) got.push_back(*r);
  EXPECT_EQ(got, (std::vector<TsCellRange>{{2, 0, 6, 1}, {8, 0, 9, 1}}));
  m.DeleteRowOrCol(3, true);

  m.Exchange(2, 0, 10, 4);  // keeps height and width
  // The range covered rows 2 to 5 and columns 0 to 1, so from (10,4) it reaches row 13 and column
  // 5.
  EXPECT_EQ(*m.FindByRowCol(10, 4), (TsCellRange{10, 4, 13, 5}));
  EXPECT_EQ(m.FindByRowCol(2, 0), nullptr);
}

TEST(CellContainers, FindRangeWithCellAcrossBlocksAndLargeRanges) {
  TsMergedCells m;
  m.AddRange(100, 100, 300, 101);       // spans several 64-row blocks
  m.AddRange(0, 0, 1048575, 16383);     // the whole sheet: a large range
  m.AddRange(200, 5, 200, 6);
  for (uint32_t i = 0; i < 2000; ++i) m.AddRange(2000 + i, 7, 2000 + i, 8);
  // The first range in key order wins where ranges overlap.
  EXPECT_EQ(m.FindRangeWithCell(250, 100)->Row1, 0u);
  // Ranges are deleted by their top-left cell. With the whole-sheet range gone, the smaller ranges
  // it covered must be found again.
  m.DeleteRange(0, 0);
  EXPECT_EQ(*m.FindRangeWithCell(250, 101), (TsCellRange{100, 100, 300, 101}));
  EXPECT_EQ(*m.FindRangeWithCell(200, 6), (TsCellRange{200, 5, 200, 6}));
  EXPECT_EQ(m.FindRangeWithCell(250, 102), nullptr);
  EXPECT_EQ(m.FindRangeWithCell(3999, 8)->Row1, 3999u);
  // Changed and moved ranges are found where they are now.
  m.AddRange(200, 5, 200, 70);
  // Adding at an existing top-left replaced the range there, so column 70 is now covered.
  EXPECT_EQ(m.FindRangeWithCell(200, 70)->Col1, 5u);
  m.Exchange(200, 5, 5000, 5000);
  EXPECT_EQ(m.FindRangeWithCell(200, 6), nullptr);
  // The width is kept: columns 5 to 70 become 5000 to 5065.
  EXPECT_EQ(m.FindRangeWithCell(5000, 5065)->Row1, 5000u);
  m.DeleteRowOrCol(0, true);
  EXPECT_EQ(m.FindRangeWithCell(4999, 5000)->Row1, 4999u);
  // Deleting row 0 moved the 2000 ranges up by one, so their keys now start at 1999.
  for (uint32_t i = 0; i < 2000; ++i) m.DeleteRange(1999 + i, 7);
  for (uint32_t i = 0; i < 2000; ++i) m.AddRange(1999 + i, 7, 1999 + i, 8);  // rebuilds
  EXPECT_EQ(m.FindRangeWithCell(2500, 8)->Row1, 2500u);
}

TEST(CellContainers, CommentsHyperlinksFormulas) {
  TsComments comments;
  comments.AddComment(1, 1, "first");
  comments.AddComment(1, 1, "second");
  EXPECT_EQ(comments.Count(), 1u);
  EXPECT_EQ(comments.FindByRowCol(1, 1)->Text, "second");

  TsHyperlinks links;
  links.AddHyperlink(0, 0, "https://example.com");
  EXPECT_EQ(links.FindByRowCol(0, 0)->Tooltip, "");

  TsFormulas formulas;
  TsFormula* f = formulas.AddFormula(3, 3, "A1+1");
  f->CalcState = csCalculated;
  formulas.AddFormula(3, 3, "A1+2");
  EXPECT_EQ(formulas.FindFormula(3, 3)->Text, "A1+2");
  // A new text for an existing formula also resets its state, so a result calculated from the old
  // text does not count as current.
  EXPECT_EQ(formulas.FindFormula(3, 3)->CalcState, csNotCalculated);
  formulas.DeleteFormula(nullptr);
  TCell cell;
  cell.Row = 3;
  cell.Col = 3;
  // This cell belongs to no container; its row and column alone identify the formula.
  formulas.DeleteFormula(&cell);
  EXPECT_TRUE(formulas.Empty());
}

TEST(CellFormatList, EqualityFollowsFieldsInForce) {
  TsCellFormatList list;
  TsCellFormat a;
  a.FontIndex = 3;  // not in force
  TsCellFormat b;
  b.FontIndex = 4;
  EXPECT_EQ(list.Add(a), 0);
  // The font indexes differ, but without uffFont they are not compared, so Add returns the
  // existing entry.
  EXPECT_EQ(list.Add(b), 0);

  TsCellFormat c = a;
  c.BorderStyles[cbSouth].Color = scRed;  // undrawn line, still counts
  EXPECT_EQ(list.Add(c), 1);

  TsCellFormat d = a;
  d.UsedFormattingFields += uffFont;
  EXPECT_EQ(list.Add(d), 2);
  d.FontIndex = 9;
  EXPECT_EQ(list.Add(d), 3);
  d.Name = "named";
  d.ID = 77;
  EXPECT_EQ(list.Add(d), 3);  // Name and ID never count
  // Add returned the equal entry without storing d, so the ID 77 never entered the list.
  EXPECT_EQ(list.FindIndexOfID(77), -1);
  EXPECT_EQ(list.Items(3)->FontIndex, 9);
  EXPECT_EQ(list.Items(4), nullptr);

  TsCellFormat e;
  e.UsedFormattingFields += uffNumberFormat;
  e.NumberFormatStr = "0.00";
  int ie = list.Add(e);
  e.NumberFormatStr = "0.00 ";
  // Number formats are compared as exact text; a trailing space is enough for a new entry.
  EXPECT_NE(list.Add(e), ie);
}

TEST(CellFormatList, DeleteReplaceAndDuplicates) {
  TsCellFormatList list;
  TsCellFormat f;
  for (int i = 0; i < 4; ++i) {
    // Without the font in force all four formats would be equal and share one entry.
    f.UsedFormattingFields = {uffFont};
    f.FontIndex = i;
    list.Add(f);
  }
  list.Delete(1);
  f.FontIndex = 3;
  // Deleting entry 1 moves the later ones down, so the format with font 3 goes from index 3 to 2.
  // Indexes kept from before a Delete are no longer valid.
  EXPECT_EQ(list.IndexOf(f), 2);
  f.FontIndex = 7;
  list.Replace(0, f);
  EXPECT_EQ(list.IndexOf(f), 0);
  f.FontIndex = 0;
  EXPECT_EQ(list.IndexOf(f), -1);

  // With true the list keeps equal entries apart, and each Add appends.
  TsCellFormatList dup(true);
  EXPECT_EQ(dup.Add(f), 0);
  EXPECT_EQ(dup.Add(f), 1);
  EXPECT_EQ(dup.IndexOf(f), 0);  // first equal entry
}

TEST(IntegerStack, PushPop) {
  TsIntegerStack s;
  // An empty stack answers -1 instead of failing, so a pushed -1 could not be told from an empty
  // stack.
  EXPECT_EQ(s.Pop(), -1);
  s.Push(4);
  s.Push(5);
  EXPECT_EQ(s.Pop(), 5);
  EXPECT_EQ(s.Pop(), 4);
  EXPECT_EQ(s.Pop(), -1);
}

}  // namespace
}  // namespace tabulon
