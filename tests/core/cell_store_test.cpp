// The cell store against a plain ordered map doing the same operations:
// every walk (forwards, backwards, in windows), find, first/last and the used
// range must agree after each step of a long random sequence of edits.
#include "core/cell_store.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

#include "core/cell_containers.h"

namespace tabulon {
namespace {

using Key = std::pair<uint32_t, uint32_t>;
using Model = std::map<Key, double>;  // position -> the number in the cell

// Copies position and number out of each cell in the order the enumerator hands them out, so
// order, gaps and duplicates all show in one vector comparison.
std::vector<std::pair<Key, double>> Walk(const TsCellStore& AStore, uint32_t r1, uint32_t c1,
                                         uint32_t r2, uint32_t c2, bool AReverse) {
  std::vector<std::pair<Key, double>> out;
  for (const TCell* c : AStore.GetRangeEnumerator(r1, c1, r2, c2, AReverse))
    out.push_back({{c->Row, c->Col}, c->NumberValue});
  return out;
}

// The same walk taken from the model. The map orders its pair keys by row first and then by
// column, which is the order expected of the store, and both window ends are inclusive.
std::vector<std::pair<Key, double>> Expected(const Model& AModel, uint32_t r1, uint32_t c1,
                                             uint32_t r2, uint32_t c2, bool AReverse) {
  std::vector<std::pair<Key, double>> out;
  for (const auto& [k, v] : AModel)
    if (k.first >= r1 && k.first <= r2 && k.second >= c1 && k.second <= c2) out.push_back({k, v});
  if (AReverse) std::reverse(out.begin(), out.end());
  return out;
}

// A failing ASSERT_EQ leaves only this function, so the caller has to ask HasFailure() afterwards.
void CheckSame(const TsCellStore& AStore, const Model& AModel, std::mt19937& ARnd, uint32_t AMaxRow,
               uint32_t AMaxCol) {
  ASSERT_EQ(AStore.Count(), AModel.size());
  EXPECT_EQ(Walk(AStore, 0, 0, ENUM_TO_END, ENUM_TO_END, false),
            Expected(AModel, 0, 0, UINT32_MAX, UINT32_MAX, false));
  EXPECT_EQ(Walk(AStore, 0, 0, ENUM_TO_END, ENUM_TO_END, true),
            Expected(AModel, 0, 0, UINT32_MAX, UINT32_MAX, true));
  for (int w = 0; w < 4; ++w) {
    // The modulus reaches AMaxRow + 1, so windows can start or end outside the positions that the
    // edits pick, and may hold no cell at all.
    uint32_t r1 = ARnd() % (AMaxRow + 2), r2 = ARnd() % (AMaxRow + 2);
    uint32_t c1 = ARnd() % (AMaxCol + 2), c2 = ARnd() % (AMaxCol + 2);
    if (r1 > r2) std::swap(r1, r2);
    if (c1 > c2) std::swap(c1, c2);
    for (bool rev : {false, true})
      EXPECT_EQ(Walk(AStore, r1, c1, r2, c2, rev), Expected(AModel, r1, c1, r2, c2, rev))
          << r1 << "," << c1 << " - " << r2 << "," << c2 << (rev ? " reverse" : "");
  }
  if (AModel.empty()) {
    EXPECT_EQ(AStore.GetFirst(), nullptr);
    EXPECT_EQ(AStore.GetFirstCol(), UNASSIGNED_ROW_COL_INDEX);
    EXPECT_EQ(AStore.GetLastRow(), 0u);
    return;
  }
  EXPECT_EQ(AStore.GetFirst()->Row, AModel.begin()->first.first);
  EXPECT_EQ(AStore.GetFirst()->Col, AModel.begin()->first.second);
  EXPECT_EQ(AStore.GetLast()->Row, AModel.rbegin()->first.first);
  EXPECT_EQ(AStore.GetLast()->Col, AModel.rbegin()->first.second);
  // The map's two ends give the first and last row, but its order says nothing about columns
  // across rows, so their range needs a full scan.
  uint32_t minCol = UINT32_MAX, maxCol = 0;
  for (const auto& [k, v] : AModel) {
    minCol = std::min(minCol, k.second);
    maxCol = std::max(maxCol, k.second);
  }
  EXPECT_EQ(AStore.GetFirstCol(), minCol);
  EXPECT_EQ(AStore.GetLastCol(), maxCol);
  EXPECT_EQ(AStore.GetFirstRow(), AModel.begin()->first.first);
  EXPECT_EQ(AStore.GetLastRow(), AModel.rbegin()->first.first);
}

// Sizes small enough for collisions, with rows spread over several pages.
struct TShape {
  // Bounds for the randomly picked positions, not for the cells: an inserted row or column can
  // push cells past them.
  uint32_t Rows, Cols;
};

class CellStoreRandom : public ::testing::TestWithParam<TShape> {};

// Applies each edit to both containers and rebuilds the model by the plainest rule for that edit.
// Of 100 draws, 45 add, 20 delete, 10 exchange, 5 reverse a block, 5 move along a row and 15
// insert or delete a line.
TEST_P(CellStoreRandom, AgreesWithAnOrderedMapThroughEveryEdit) {
  const TShape shape = GetParam();
  // The seed is fixed per shape, so a failure comes back at the same step. An extra rnd() call
  // anywhere changes the whole sequence after it.
  std::mt19937 rnd(4711 + shape.Rows);
  TsCellStore store(nullptr);
  Model model;
  // Every add writes a number not used before, so a cell that ends up in the wrong place cannot
  // pass for another one.
  double next = 1;
  for (int step = 0; step < 1500; ++step) {
    const uint32_t r = rnd() % shape.Rows, c = rnd() % shape.Cols;
    const uint32_t op = rnd() % 100;
    if (op < 45) {
      // The position may already be taken. The model then keeps one entry with the new number, so
      // the store must not gain a second cell there.
      TCell* cell = store.Add(r, c);
      ASSERT_EQ(cell->Row, r);
      ASSERT_EQ(cell->Col, c);
      cell->NumberValue = next;
      model[{r, c}] = next++;
    } else if (op < 65) {
      store.Delete(r, c);
      model.erase({r, c});
    } else if (op < 75) {
      const uint32_t r2 = rnd() % shape.Rows, c2 = rnd() % shape.Cols;
      TCell* before = store.FindByRowCol(r, c);
      store.Exchange(r, c, r2, c2);
      auto a = model.find({r, c}), b = model.find({r2, c2});
      // The values are copied before the erases, which would leave the iterators dangling. An
      // empty side stays empty, so an exchange with it is a move, and exchanging a position with
      // itself puts the same value back.
      std::optional<double> va, vb;
      if (a != model.end()) va = a->second;
      if (b != model.end()) vb = b->second;
      model.erase({r, c});
      model.erase({r2, c2});
      if (va) model[{r2, c2}] = *va;
      if (vb) model[{r, c}] = *vb;
      if (before != nullptr) {
        EXPECT_EQ(store.FindByRowCol(r2, c2), before) << "the handle follows its cell";
      }
    } else if (op < 80) {
      // Reverse the rows of a block (a sort's reordering).
      uint32_t r1 = r, r2 = rnd() % shape.Rows, c1 = c, c2 = rnd() % shape.Cols;
      if (r1 > r2) std::swap(r1, r2);
      if (c1 > c2) std::swap(c1, c2);
      // Only the new row is set, and the model expects columns to stay. With r1 = 2 and r2 = 5,
      // row 2 goes to 2 + (5 - 2) = 5 and row 3 to 4.
      store.RelocateBlock(r1, c1, r2, c2, [&](uint32_t ar, uint32_t, uint32_t& nr, uint32_t&) {
        nr = r1 + (r2 - ar);
      });
      Model m;
      for (const auto& [k, v] : model)
        if (k.first >= r1 && k.first <= r2 && k.second >= c1 && k.second <= c2)
          m[{r1 + (r2 - k.first), k.second}] = v;
        else
          m[k] = v;
      model = m;
    } else if (op < 85) {
      const uint32_t to = rnd() % shape.Cols;
      store.MoveAlongRow(r, c, to);
      Model m;
      // The cell at c goes to column to, and those between close the gap by one. For c = 2 and to
      // = 5, column 2 becomes 5 while 3, 4 and 5 become 2, 3 and 4; moving left shifts them right
      // instead. The shift happens even when c holds no cell.
      for (const auto& [k, v] : model) {
        uint32_t nc = k.second;
        if (k.first == r && c != to) {
          const uint32_t lo = std::min(c, to), hi = std::max(c, to);
          if (k.second == c)
            nc = to;
          else if (k.second >= lo && k.second <= hi)
            nc = c < to ? k.second - 1 : k.second + 1;
        }
        m[{k.first, nc}] = v;
      }
      model = m;
    } else {
      // Draws 85 to 92 insert and 93 to 99 delete; an even draw takes a row, an odd one a column.
      const bool isRow = op % 2 == 0, insert = op < 93;
      const uint32_t at = isRow ? r : c;
      if (insert)
        store.InsertRowOrCol(at, isRow);
      else
        store.DeleteRowOrCol(at, isRow);
      Model m;
      for (const auto& [k, v] : model) {
        uint32_t kr = k.first, kc = k.second;
        // The reference picks the coordinate to shift, so one rule serves rows and columns.
        uint32_t& line = isRow ? kr : kc;
        if (line == at && !insert) continue;
        if (line > at || (insert && line == at)) line = insert ? line + 1 : line - 1;
        m[{kr, kc}] = v;
      }
      model = m;
    }
    // The full comparison walks everything several times, so it runs at every 25th step and at
    // each of the last 49.
    if (step % 25 == 0 || step > 1450) {
      CheckSame(store, model, rnd, shape.Rows, shape.Cols);
      if (HasFailure()) FAIL() << "after step " << step;
    }
    // Three cheap lookups after every step narrow down where a difference began between the full
    // comparisons.
    for (int f = 0; f < 3; ++f) {
      const uint32_t fr = rnd() % shape.Rows, fc = rnd() % shape.Cols;
      const TCell* cell = store.FindByRowCol(fr, fc);
      auto it = model.find({fr, fc});
      ASSERT_EQ(cell != nullptr, it != model.end()) << fr << "," << fc << " step " << step;
      if (cell) {
        ASSERT_EQ(cell->NumberValue, it->second);
      }
    }
  }
}

// From 36 crowded positions to many rows with few columns and few rows with many columns.
INSTANTIATE_TEST_SUITE_P(Shapes, CellStoreRandom,
                         ::testing::Values(TShape{6, 6}, TShape{40, 12}, TShape{3000, 5},
                                           TShape{20, 3000}));

// Cells written in row order take one run per row, and their records lie
// side by side (the reader's append path).
TEST(CellStore, RowOrderAppendsKeepRowsAsOneRun) {
  TsCellStore store(nullptr);
  for (uint32_t r = 0; r < 100; ++r)
    for (uint32_t c = 0; c < 10; c += 2) store.Add(r, c)->NumberValue = r * 100 + c;
  const TCell* first = store.FindByRowCol(5, 0);
  // Only even columns exist, so column 4 is the third record, first + 2. The comparison holds only
  // while the row's records are contiguous.
  for (uint32_t c = 2; c < 10; c += 2) EXPECT_EQ(store.FindByRowCol(5, c), first + c / 2);
  // A cell between two of the run splits it; walks still see the order.
  store.Add(5, 3)->NumberValue = 503;
  std::vector<uint32_t> cols;
  for (const TCell* c : store.GetRowEnumerator(5)) cols.push_back(c->Col);
  EXPECT_EQ(cols, (std::vector<uint32_t>{0, 2, 3, 4, 6, 8}));
  EXPECT_EQ(store.GetRowCellCount(5), 6u);
}

// Text shared between cells is one block; changing one cell's text or runs
// leaves the other alone.
TEST(CellStore, SharedTextIsCopiedOnChange) {
  TCell a, b;
  a.UTF8StringValue = "shared";
  a.RichTextParams = TsRichTextParams{{2, 1, -1}};
  b.Text().Share(a.Text());
  EXPECT_TRUE(a.Text().SameData(b.Text()));
  // Writing through b must first detach it from the shared block, or a would change as well.
  b.UTF8StringValue = "own";
  EXPECT_EQ(a.UTF8StringValue, "shared");
  EXPECT_EQ(b.UTF8StringValue, "own");
  EXPECT_EQ(b.RichTextParams.size(), 1u) << "runs stay with a new text";
  b.RichTextParams.clear();
  EXPECT_EQ(a.RichTextParams.size(), 1u);
  TCell c = a;
  EXPECT_TRUE(c.Text().SameData(a.Text()));
  EXPECT_EQ(c.UTF8StringValue.Str(), "shared");
}

// Deleting the cell just handed out, and adding cells ahead of the walk
// and behind it, leave the walk sound: every other cell comes once, in
// order; added cells ahead come too.
TEST(CellStore, WalksSurviveEditsWhileTheyRun) {
  for (bool reverse : {false, true}) {
    TsCellStore store(nullptr);
    for (uint32_t r = 0; r < 2000; r += 3)
      for (uint32_t c = 0; c < 4; ++c) store.Add(r, c);
    std::vector<Key> seen;
    for (TCell* c : store.GetRangeEnumerator(0, 0, ENUM_TO_END, ENUM_TO_END, reverse)) {
      // The position is copied before the delete, so nothing is read from the cell once it is
      // gone.
      const Key k{c->Row, c->Col};
      seen.push_back(k);
      store.Delete(k.first, k.second);
      // Row 999 is a multiple of 3, so both directions pass this cell exactly once.
      if (k == Key{999, 2}) {
        store.Add(reverse ? 5 : 1500, 9);  // ahead of the walk, on a new row
        store.Add(reverse ? 1500 : 5, 8);  // behind it
      }
    }
    // Every original cell, and the one added ahead, in the walk's order.
    std::vector<Key> expected;
    for (uint32_t r = 0; r < 2000; r += 3)
      for (uint32_t c = 0; c < 4; ++c) expected.push_back({r, c});
    expected.push_back(reverse ? Key{5, 9} : Key{1500, 9});
    // Sorting puts the added cell in its place among the originals. The one added behind the walk
    // is left out, so seeing it would fail too.
    std::sort(expected.begin(), expected.end());
    if (reverse) std::reverse(expected.begin(), expected.end());
    EXPECT_EQ(seen, expected) << (reverse ? "reverse" : "forward");
  }
}

TEST(CellStore, CellsKnowTheirWorksheet) {
  TsBasicWorksheet sheet;
  TsCells cells(&sheet);
  TCell* c = cells.AddCell(3, 4);
  EXPECT_EQ(c->Worksheet.Get(), &sheet);
  // Pins the record size: a new field that makes TCell larger fails here.
  EXPECT_EQ(sizeof(TCell), 32u);
}

}  // namespace
}  // namespace tabulon
