/*
 * Stores cells sparsely, in row and column order. Records lie in fixed-size slabs; a page covers a
 * block of consecutive rows, and each row lists runs, stretches of records adjacent in memory with
 * rising columns. A lookup goes from page to run to record by binary search. Add and Link put a
 * record in, Unlink takes it out without freeing it, and cell moves are built from these, while
 * row and column shifts renumber records where they lie. FVersion rises when stored positions may
 * go stale, so that a walker finds its place again from the last row and column.
 */
#include "core/cell_store.h"

#include <algorithm>
#include <cstring>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define TABULON_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define TABULON_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/asan_interface.h>
#define TABULON_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define TABULON_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#endif
#endif
#ifndef TABULON_POISON
// Without AddressSanitizer the macros do nothing but use their arguments, which keeps the calls
// below free of conditions.
#define TABULON_POISON(p, n) ((void)(p), (void)(n))
#define TABULON_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace tabulon {

using detail::kCellPageRows;
using detail::kCellPageShift;
using detail::TsCellPage;
using detail::TsCellRun;
using detail::TsRowCells;

namespace {

// Records per slab. A run cannot grow past the end of its slab, so this also limits how long a run
// made by appending gets.
constexpr size_t kSlabCells = 2048;

uint32_t PageOf(uint32_t ARow) { return ARow >> kCellPageShift; }
// The mask gives the remainder only if kCellPageRows is a power of two that matches
// kCellPageShift.
uint32_t RowInPage(uint32_t ARow) { return ARow & (kCellPageRows - 1); }

// The first cell of the run with column >= ACol (ARun.Count when none).
uint32_t LowerBoundInRun(const TsCellRun& ARun, uint32_t ACol) {
  uint32_t lo = 0, hi = ARun.Count;
  // Cells before lo have a column below ACol, cells from hi on have one at or above it; the search
  // ends when the two meet.
  while (lo < hi) {
    uint32_t mid = (lo + hi) / 2;
    if (ARun.First[mid].Col < ACol)
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo;
}

// Position of the first cell of the row with column >= ACol: run and index
// (run == RunCount() when none).
void LowerBoundInRow(const TsRowCells& ARow, uint32_t ACol, uint32_t& ARun, uint32_t& AIdx) {
  const uint32_t n = ARow.RunCount();
  // The last run starting at or before ACol holds the answer, or the next.
  uint32_t lo = 0, hi = n;
  // Finds how many runs start at or before ACol. With runs of columns 2,3 and 7,8 and ACol 5, lo
  // ends at 1; run 0 has nothing from 5 on, so the answer is run 1, index 0. For ACol 9 lo ends at
  // 2, run 1 has nothing either, and the result is run 2, which is RunCount().
  while (lo < hi) {
    uint32_t mid = (lo + hi) / 2;
    if (ARow.Run(mid).First->Col <= ACol)
      lo = mid + 1;
    else
      hi = mid;
  }
  if (lo == 0) {
    ARun = 0;
    AIdx = 0;
    return;
  }
  const TsCellRun run = ARow.Run(lo - 1);
  const uint32_t i = LowerBoundInRun(run, ACol);
  if (i < run.Count) {
    ARun = lo - 1;
    AIdx = i;
  } else {
    ARun = lo;
    AIdx = 0;
  }
}

// Position of the last cell of the row with column <= ACol; false when none.
bool LastAtOrBeforeInRow(const TsRowCells& ARow, uint32_t ACol, uint32_t& ARun, uint32_t& AIdx) {
  uint32_t r, i;
  LowerBoundInRow(ARow, ACol, r, i);
  // An exact hit is the answer itself; otherwise the lower bound lies after ACol, and the cell
  // just before it is wanted.
  if (r < ARow.RunCount() && ARow.Run(r).First[i].Col == ACol) {
    ARun = r;
    AIdx = i;
    return true;
  }
  // One before (r, i).
  if (i > 0) {
    ARun = r;
    AIdx = i - 1;
    return true;
  }
  if (r == 0) return false;
  ARun = r - 1;
  // Count - 1 is valid because a stored run is not empty: StoreRuns drops empty ones and Unlink
  // marks a row without cells by NRuns 0.
  AIdx = ARow.Run(r - 1).Count - 1;
  return true;
}

}  // namespace

uint32_t TsRowCells::CellCount() const {
  // Count has two meanings: the number of cells while the row has one run, the number of runs in
  // the Runs array when NRuns is above 1.
  if (NRuns <= 1) return NRuns == 1 ? Count : 0;
  uint32_t n = 0;
  for (uint32_t i = 0; i < Count; ++i) n += Runs[i].Count;
  return n;
}

// ---------------------------------------------------------------------------
// Life cycle, slots, pages

TsCellStore::~TsCellStore() { Clear(); }

void TsCellStore::Clear() {
  // Destroying a slab runs over all its records, free ones included, so the poison must come off
  // before FSlabs is cleared.
  for (auto& slab : FSlabs) TABULON_UNPOISON(slab.get(), kSlabCells * sizeof(TCell));
  // The run arrays are plain pointers that rows do not free themselves, so they have to go before
  // the pages do.
  for (TsCellPage& page : FPages)
    for (uint32_t i = 0; i < kCellPageRows; ++i)
      if (page.Rows[i].NRuns > 1) delete[] page.Rows[i].Runs;
  ++FVersion;
  FPages.clear();
  FSlabs.clear();
  FFree.clear();
  FBump = FBumpEnd = nullptr;
  FCount = 0;
  FHaveLast = false;
  FFirstCol = UNASSIGNED_ROW_COL_INDEX;
  FLastColIdx = 0;
  FColsDirty = false;
}

TCell* TsCellStore::NewSlot() {
  TCell* cell;
  // Freed records are used first, the latest one before the others. A new slab is started only
  // when the current one is used up, or when there is none yet and both bump pointers are null.
  if (!FFree.empty()) {
    cell = FFree.back();
    FFree.pop_back();
    TABULON_UNPOISON(cell, sizeof(TCell));
  } else {
    if (FBump == FBumpEnd) {
      FSlabs.push_back(std::make_unique<TCell[]>(kSlabCells));
      FBump = FSlabs.back().get();
      FBumpEnd = FBump + kSlabCells;
    }
    cell = FBump++;
  }
  return cell;
}

// Takes the next record of the current slab and passes over the free list, so that it lies right
// behind the one before. The caller must have checked that FBump has not reached FBumpEnd.
TCell* TsCellStore::BumpSlot() { return FBump++; }

// The record is reset before it is poisoned, since writing to it afterwards would be reported.
// NewSlot relies on this reset and hands the record out as it is.
void TsCellStore::FreeSlot(TCell* ACell) {
  *ACell = TCell{};
  FFree.push_back(ACell);
  TABULON_POISON(ACell, sizeof(TCell));
}

// FPages is sorted by Index, so this gives the position of the page, or the place where it would
// be inserted; FPages.size() when all pages lie before it.
size_t TsCellStore::PageLowerBound(uint32_t APageIndex) const {
  auto it = std::lower_bound(
      FPages.begin(), FPages.end(), APageIndex,
      [](const TsCellPage& APage, uint32_t AIndex) { return APage.Index < AIndex; });
  return static_cast<size_t>(it - FPages.begin());
}

const TsCellPage* TsCellStore::FindPage(uint32_t APageIndex, size_t* APos) const {
  size_t i = PageLowerBound(APageIndex);
  if (i == FPages.size() || FPages[i].Index != APageIndex) return nullptr;
  if (APos != nullptr) *APos = i;
  return &FPages[i];
}

// Null stands both for a missing page and for a row without cells, so a caller that gets a row can
// count on at least one run.
const TsRowCells* TsCellStore::FindRow(uint32_t ARow) const {
  const TsCellPage* page = FindPage(PageOf(ARow));
  if (page == nullptr) return nullptr;
  const TsRowCells& row = page->Rows[RowInPage(ARow)];
  return row.NRuns == 0 ? nullptr : &row;
}

TsCellPage& TsCellStore::PageForWrite(uint32_t APageIndex) {
  // Writes tend to hit the same page again, so the last position is tried first. It may be out of
  // date after pages were erased, which is why both its range and its Index are checked.
  if (FLastPage < FPages.size() && FPages[FLastPage].Index == APageIndex) return FPages[FLastPage];
  size_t i = PageLowerBound(APageIndex);
  if (i == FPages.size() || FPages[i].Index != APageIndex) {
    TsCellPage page;
    page.Index = APageIndex;
    page.Rows = std::make_unique<TsRowCells[]>(kCellPageRows);
    // Inserting a page moves the later ones, and walkers hold pages by position. References to
    // pages taken earlier are no longer valid either.
    ++FVersion;
    FPages.insert(FPages.begin() + static_cast<std::ptrdiff_t>(i), std::move(page));
  }
  FLastPage = i;
  return FPages[i];
}

std::vector<TsCellRun> TsCellStore::RunsOf(const TsRowCells& ARow) {
  std::vector<TsCellRun> runs;
  // Room for two more runs: a new cell in the middle of a run adds itself and the split-off tail.
  runs.reserve(ARow.RunCount() + 2);
  for (uint32_t i = 0; i < ARow.RunCount(); ++i) runs.push_back(ARow.Run(i));
  return runs;
}

void TsCellStore::StoreRuns(TsRowCells& ARow, const std::vector<TsCellRun>& ARuns) {
  // Neighbouring runs that are neighbours in their slab too become one.
  std::vector<TsCellRun> runs;
  runs.reserve(ARuns.size());
  for (const TsCellRun& r : ARuns) {
    if (r.Count == 0) continue;
    // Joins by address alone. The caller passes the runs in column order, so records that touch in
    // memory also continue in column order.
    if (!runs.empty() && runs.back().First + runs.back().Count == r.First)
      runs.back().Count += r.Count;
    else
      runs.push_back(r);
  }
  // The old array can go now, because ARuns and the merged list are copies and do not point into
  // it.
  if (ARow.NRuns > 1) delete[] ARow.Runs;
  if (runs.empty()) {
    ARow.First = nullptr;
    ARow.Count = 0;
    ARow.NRuns = 0;
  } else if (runs.size() == 1) {
    ARow.First = runs[0].First;
    ARow.Count = runs[0].Count;
    ARow.NRuns = 1;
  } else {
    ARow.Runs = new TsCellRun[runs.size()];
    std::copy(runs.begin(), runs.end(), ARow.Runs);
    ARow.Count = static_cast<uint32_t>(runs.size());
    // 2 stands for any number of runs above one; the real number is in Count.
    ARow.NRuns = 2;
  }
}

// Must run after the record is linked and its Row and Col are set, since Last() may be called here
// and has to find it.
void TsCellStore::NoteAdded(uint32_t ARow, uint32_t ACol) {
  ++FCount;
  // While the column bounds are out of date there is no use in widening them; SettleCols works
  // them out from scratch.
  if (!FColsDirty) {
    FFirstCol = std::min(FFirstCol, ACol);
    FLastColIdx = std::max(FLastColIdx, ACol);
  }
  if (!FHaveLast) {
    // The largest position is needed again (it was deleted or moved).
    const TCell* last = Last();
    FHaveLast = true;
    FLastRow = last->Row;
    FLastCol = last->Col;
  } else if (ARow > FLastRow || (ARow == FLastRow && ACol > FLastCol)) {
    FLastRow = ARow;
    FLastCol = ACol;
  }
}

// ---------------------------------------------------------------------------
// Find, add, delete

TCell* TsCellStore::Find(uint32_t ARow, uint32_t ACol) const {
  const TsRowCells* row = FindRow(ARow);
  if (row == nullptr) return nullptr;
  uint32_t r, i;
  LowerBoundInRow(*row, ACol, r, i);
  // The lower bound may be a later column or past the end of the row, so both cases have to be
  // ruled out before the cell counts as found.
  if (r == row->RunCount()) return nullptr;
  TCell* cell = row->Run(r).First + i;
  return cell->Col == ACol ? cell : nullptr;
}

// Puts the record into the row at the place given by ACol; the record's own Col is not read and
// may still be the old one. The row must not have a cell at ACol already.
void TsCellStore::LinkInRow(TsRowCells& ARow, TCell* ACell, uint32_t ACol) {
  ++FVersion;
  if (ARow.NRuns == 0) {
    ARow.First = ACell;
    ARow.Count = 1;
    ARow.NRuns = 1;
    return;
  }
  uint32_t r, i;
  LowerBoundInRow(ARow, ACol, r, i);
  std::vector<TsCellRun> runs = RunsOf(ARow);
  if (i > 0) {
    // Inside run r: split it around the new cell.
    TsCellRun tail{runs[r].First + i, runs[r].Count - i};
    runs[r].Count = i;
    runs.insert(runs.begin() + r + 1, tail);
    ++r;
  }
  // With a run of 5 cells and i = 2 the list becomes 2 old cells, the new one, then 3 old cells.
  // StoreRuns joins the new record to a neighbour if they touch in memory.
  runs.insert(runs.begin() + r, TsCellRun{ACell, 1});
  StoreRuns(ARow, runs);
}

TCell* TsCellStore::Add(uint32_t ARow, uint32_t ACol) {
  TsCellPage& page = PageForWrite(PageOf(ARow));
  TsRowCells& row = page.Rows[RowInPage(ARow)];
  TCell* cell = nullptr;
  // True only when the position lies beyond every cell in the store. If the last position is not
  // known, the slower way below is taken, with the same outcome.
  const bool after = FHaveLast && (ARow > FLastRow || (ARow == FLastRow && ACol > FLastCol));
  const bool bumpFree = FBump != FBumpEnd;
  if (after && row.NRuns == 1 && row.First + row.Count == FBump && bumpFree) {
    // Appending in row order: the run grows into the next free record.
    cell = BumpSlot();
    // FVersion stays as it is here: the run grows at its end, so the run and index a walker holds
    // still point to the same cell.
    ++row.Count;
  } else if (row.NRuns == 0) {
    cell = NewSlot();
    row.First = cell;
    row.Count = 1;
    row.NRuns = 1;
  } else {
    uint32_t r, i;
    LowerBoundInRow(row, ACol, r, i);
    // An existing cell is returned as it is, before any count is touched.
    if (r < row.RunCount() && row.Run(r).First[i].Col == ACol) return row.Run(r).First + i;
    cell = NewSlot();
    LinkInRow(row, cell, ACol);
  }
  ++page.Cells;
  cell->Row = ARow;
  cell->Col = ACol;
  cell->Worksheet = Worksheet;
  NoteAdded(ARow, ACol);
  return cell;
}

void TsCellStore::Link(TCell* ACell, uint32_t ARow, uint32_t ACol) {
  // This has to come before PageForWrite, because deleting the only cell of a page erases the page
  // and would leave the reference dangling.
  Delete(ARow, ACol);  // a cell moved onto an occupied position replaces it
  TsCellPage& page = PageForWrite(PageOf(ARow));
  LinkInRow(page.Rows[RowInPage(ARow)], ACell, ACol);
  ++page.Cells;
  ACell->Row = ARow;
  ACell->Col = ACol;
  NoteAdded(ARow, ACol);
}

// Takes the cell out of its row but keeps the record alive, with its old Row and Col. The caller
// must pass it on to Link or FreeSlot, or the slot stays unused until Clear.
TCell* TsCellStore::Unlink(uint32_t ARow, uint32_t ACol) {
  size_t pos;
  if (FindPage(PageOf(ARow), &pos) == nullptr) return nullptr;
  TsCellPage& page = FPages[pos];
  TsRowCells& row = page.Rows[RowInPage(ARow)];
  if (row.NRuns == 0) return nullptr;
  uint32_t r, i;
  LowerBoundInRow(row, ACol, r, i);
  if (r == row.RunCount() || row.Run(r).First[i].Col != ACol) return nullptr;
  TCell* cell = row.Run(r).First + i;
  ++FVersion;
  if (row.NRuns == 1 && i + 1 == row.Count) {
    --row.Count;  // the last cell of a one-run row
    if (row.Count == 0) row.NRuns = 0;
  } else {
    // The halves around the record cannot join again: it lies between them.
    std::vector<TsCellRun> runs = RunsOf(row);
    // Taking index 2 out of a run of 5 leaves two runs of 2. At either end of a run one half is
    // empty, and StoreRuns drops it.
    TsCellRun tail{runs[r].First + i + 1, runs[r].Count - i - 1};
    runs[r].Count = i;
    runs.insert(runs.begin() + r + 1, tail);
    StoreRuns(row, runs);
  }
  --page.Cells;
  --FCount;
  // Other cells may still use this column, but finding out means looking at all rows, so that is
  // put off until a bound is asked for.
  if (ACol == FFirstCol || ACol == FLastColIdx) FColsDirty = true;
  if (FHaveLast && ARow == FLastRow && ACol == FLastCol) FHaveLast = false;
  if (page.Cells == 0) {
    // From here on page and row are no longer valid. Empty pages are removed so that searches and
    // walks need not pass over them.
    FPages.erase(FPages.begin() + static_cast<std::ptrdiff_t>(pos));
    FLastPage = 0;
  }
  if (FCount == 0) {
    FHaveLast = false;
    FFirstCol = UNASSIGNED_ROW_COL_INDEX;
    FLastColIdx = 0;
    FColsDirty = false;
  }
  return cell;
}

void TsCellStore::Delete(uint32_t ARow, uint32_t ACol) {
  if (TCell* cell = Unlink(ARow, ACol)) FreeSlot(cell);
}

// ---------------------------------------------------------------------------
// First, last, used range

TCell* TsCellStore::First() const {
  for (const TsCellPage& page : FPages)
    for (uint32_t i = 0; i < kCellPageRows; ++i)
      if (page.Rows[i].NRuns != 0) return page.Rows[i].Run(0).First;
  return nullptr;
}

TCell* TsCellStore::Last() const {
  for (auto it = FPages.rbegin(); it != FPages.rend(); ++it)
    for (uint32_t i = kCellPageRows; i-- > 0;) {
      const TsRowCells& row = it->Rows[i];
      if (row.NRuns != 0) {
        // Runs and the records in them are in column order, so the last record of the last run is
        // the rightmost cell of the row.
        const TsCellRun run = row.Run(row.RunCount() - 1);
        return run.First + run.Count - 1;
      }
    }
  return nullptr;
}

uint32_t TsCellStore::GetFirstRow() const {
  // An empty store gives UNASSIGNED_ROW_COL_INDEX as its first row, but 0 as its last.
  const TCell* c = First();
  return c == nullptr ? UNASSIGNED_ROW_COL_INDEX : c->Row;
}

uint32_t TsCellStore::GetLastRow() const {
  const TCell* c = Last();
  return c == nullptr ? 0 : c->Row;
}

void TsCellStore::SettleCols() const {
  if (!FColsDirty) return;
  FFirstCol = UNASSIGNED_ROW_COL_INDEX;
  FLastColIdx = 0;
  // Only the two ends of each row matter, since its columns rise from the first run to the last.
  for (const TsCellPage& page : FPages)
    for (uint32_t i = 0; i < kCellPageRows; ++i) {
      const TsRowCells& row = page.Rows[i];
      if (row.NRuns == 0) continue;
      const TsCellRun last = row.Run(row.RunCount() - 1);
      FFirstCol = std::min(FFirstCol, row.Run(0).First->Col);
      FLastColIdx = std::max(FLastColIdx, last.First[last.Count - 1].Col);
    }
  FColsDirty = false;
}

uint32_t TsCellStore::GetFirstCol() const {
  SettleCols();
  return FFirstCol;
}

uint32_t TsCellStore::GetLastCol() const {
  SettleCols();
  return FLastColIdx;
}

uint32_t TsCellStore::GetRowCellCount(uint32_t ARow) const {
  const TsRowCells* row = FindRow(ARow);
  return row == nullptr ? 0 : row->CellCount();
}

// ---------------------------------------------------------------------------
// Moves

void TsCellStore::Exchange(uint32_t ARow1, uint32_t ACol1, uint32_t ARow2, uint32_t ACol2) {
  if (ARow1 == ARow2 && ACol1 == ACol2) return;
  // Both cells come out before either goes in; otherwise Link would delete the one that still
  // holds the target position. If one position is empty, the other cell simply moves there.
  TCell* a = Unlink(ARow1, ACol1);
  TCell* b = Unlink(ARow2, ACol2);
  if (a != nullptr) Link(a, ARow2, ACol2);
  if (b != nullptr) Link(b, ARow1, ACol1);
}

void TsCellStore::PlaceMoved(std::vector<std::pair<TsCellCoord, TCell*>>& AMoved) {
  // All cells leave first, because the target of one may be the old place of another. Their Row
  // and Col must still be the old ones, as Unlink looks them up by these.
  for (auto& [to, cell] : AMoved) Unlink(cell->Row, cell->Col);
  // In key order: a row that moves whole joins into one run again.
  std::sort(AMoved.begin(), AMoved.end(), [](const auto& a, const auto& b) {
    return CompareRowCol(a.first.Row, a.first.Col, b.first.Row, b.first.Col) < 0;
  });
  for (auto& [to, cell] : AMoved) Link(cell, to.Row, to.Col);
}

void TsCellStore::MoveAlongRow(uint32_t ARow, uint32_t ACol, uint32_t AToCol) {
  if (ACol == AToCol || FindRow(ARow) == nullptr) return;
  // Cells between the two columns close up by one towards the gap. Moving column 2 to 5 turns 2
  // into 5, and 3, 4, 5 into 2, 3, 4; moving 5 to 2 turns 5 into 2, and 2, 3, 4 into 3, 4, 5.
  const uint32_t lo = std::min(ACol, AToCol), hi = std::max(ACol, AToCol);
  std::vector<std::pair<TsCellCoord, TCell*>> moved;
  for (TCell* c : GetRowEnumerator(ARow, lo, hi)) {
    uint32_t nc;
    if (c->Col == ACol)
      nc = AToCol;
    else
      nc = ACol < AToCol ? c->Col - 1 : c->Col + 1;
    moved.push_back({{ARow, nc}, c});
  }
  PlaceMoved(moved);
}

// Takes all rows from ARow on out of the pages, in rising order. The run arrays now belong to the
// returned list, and FCount still includes the cells, so the caller must attach each row again or
// free it and lower the count.
std::vector<std::pair<uint32_t, TsRowCells>> TsCellStore::DetachRowsFrom(uint32_t ARow) {
  ++FVersion;
  std::vector<std::pair<uint32_t, TsRowCells>> rows;
  for (size_t p = PageLowerBound(PageOf(ARow)); p < FPages.size(); ++p) {
    TsCellPage& page = FPages[p];
    for (uint32_t i = 0; i < kCellPageRows; ++i) {
      const uint32_t r = page.Index * kCellPageRows + i;
      TsRowCells& row = page.Rows[i];
      // The first page may begin before ARow; those rows stay where they are.
      if (r < ARow || row.NRuns == 0) continue;
      page.Cells -= row.CellCount();
      rows.emplace_back(r, row);
      // The copy in the list shares the pointer to the run array, so the row has to forget it, or
      // both would free it.
      row.First = nullptr;
      row.Count = 0;
      row.NRuns = 0;
    }
  }
  FPages.erase(std::remove_if(FPages.begin(), FPages.end(),
                              [](const TsCellPage& APage) { return APage.Cells == 0; }),
               FPages.end());
  FLastPage = 0;
  FHaveLast = false;
  return rows;
}

// The target row must be empty, since its old contents are overwritten without being freed.
// Records stay in place and only get their new Row; FCount is not changed because detaching did
// not lower it.
void TsCellStore::AttachRow(uint32_t ARow, TsRowCells ACells) {
  TsCellPage& page = PageForWrite(PageOf(ARow));
  page.Rows[RowInPage(ARow)] = ACells;
  page.Cells += ACells.CellCount();
  for (uint32_t k = 0; k < ACells.RunCount(); ++k) {
    const TsCellRun run = ACells.Run(k);
    for (uint32_t i = 0; i < run.Count; ++i) run.First[i].Row = ARow;
  }
}

void TsCellStore::ShiftRows(uint32_t AFrom, uint32_t ADeleteCount, uint32_t AInsertCount) {
  auto rows = DetachRowsFrom(AFrom);
  for (auto& [r, cells] : rows) {
    // Deleting 2 rows from row 5 on drops rows 5 and 6 (rel 0 and 1), and row 7 becomes row 5.
    const uint64_t rel = r - AFrom;
    uint64_t target;
    bool keep;
    if (ADeleteCount > 0) {
      keep = rel >= ADeleteCount;
      target = r - uint64_t{ADeleteCount};
    } else {
      // Added in 64 bits so that a row pushed past the end is noticed and dropped instead of
      // wrapping round to a low number.
      target = uint64_t{r} + AInsertCount;
      keep = target < uint64_t{UINT32_MAX};
    }
    if (keep) {
      AttachRow(static_cast<uint32_t>(target), cells);
      continue;
    }
    // Dropped: its cells leave the store.
    for (uint32_t k = 0; k < cells.RunCount(); ++k) {
      const TsCellRun run = cells.Run(k);
      for (uint32_t i = 0; i < run.Count; ++i) FreeSlot(run.First + i);
      FCount -= run.Count;
    }
    if (cells.NRuns > 1) delete[] cells.Runs;
  }
  // Dropped rows may have held the outermost columns, so the bounds must be worked out again.
  FColsDirty = true;
}

void TsCellStore::ShiftCols(uint32_t AFrom, uint32_t ADeleteCount, uint32_t AInsertCount) {
  std::vector<TsCellCoord> drop;
  for (TCell* c : GetRangeEnumerator(0, AFrom, ENUM_TO_END, ENUM_TO_END)) {
    if (ADeleteCount > 0) {
      // The walk starts at column AFrom, so the subtraction cannot go below 0. Deleting 2 columns
      // from 3 on drops 3 and 4, and 5 becomes 3.
      if (c->Col - AFrom < ADeleteCount) drop.push_back({c->Row, c->Col});
    } else if (uint64_t{c->Col} + AInsertCount >= uint64_t{UINT32_MAX}) {
      drop.push_back({c->Row, c->Col});
    }
  }
  for (const TsCellCoord& p : drop) Delete(p.Row, p.Col);
  // The order within each row stays: every later column moves alike.
  for (TCell* c : GetRangeEnumerator(0, AFrom, ENUM_TO_END, ENUM_TO_END)) {
    if (ADeleteCount > 0)
      c->Col -= ADeleteCount;
    else
      c->Col += AInsertCount;
  }
  FHaveLast = false;
  FColsDirty = true;
  // Raised only after the loop: the walk above goes by run and index, and a new version in between
  // would make it search by column among cells already renumbered.
  ++FVersion;
}

void TsCellStore::InsertRows(uint32_t AIndex, uint32_t ACount) {
  // A count of 0 must not get through as a deletion, since ShiftRows tells the two apart by
  // ADeleteCount being above 0.
  if (ACount > 0) ShiftRows(AIndex, 0, ACount);
}
void TsCellStore::DeleteRows(uint32_t AIndex, uint32_t ACount) {
  if (ACount > 0) ShiftRows(AIndex, ACount, 0);
}
void TsCellStore::InsertCols(uint32_t AIndex, uint32_t ACount) {
  if (ACount > 0) ShiftCols(AIndex, 0, ACount);
}
void TsCellStore::DeleteCols(uint32_t AIndex, uint32_t ACount) {
  if (ACount > 0) ShiftCols(AIndex, ACount, 0);
}

void TsCellStore::DeleteRowOrCol(uint32_t AIndex, bool IsRow) {
  if (IsRow)
    DeleteRows(AIndex, 1);
  else
    DeleteCols(AIndex, 1);
}

void TsCellStore::InsertRowOrCol(uint32_t AIndex, bool IsRow) {
  if (IsRow)
    InsertRows(AIndex, 1);
  else
    InsertCols(AIndex, 1);
}

// ---------------------------------------------------------------------------
// Walking

template <class TCellT>
TsCellWalker<TCellT>::TsCellWalker(const TsCellStore* AStore, uint32_t AStartRow,
                                   uint32_t AStartCol, uint32_t AEndRow, uint32_t AEndCol,
                                   bool AReverse)
    : TsEnumWindow(EnumWindow(AStartRow, AStartCol, AEndRow, AEndCol)),
      FStore(AStore),
      FReverse(AReverse),
      FVersion(AStore->FVersion) {}

template <class TCellT>
bool TsCellWalker<TCellT>::MoveNext() {
  // A finished walk stays finished, even if cells are added behind its last position later.
  if (FDone) return false;
  bool ok = FReverse ? Backward() : Forward();
  FStarted = true;
  if (!ok) {
    FDone = true;
    FCur = nullptr;
  }
  return ok;
}

// Positions the walk in the row at (FPage, FRowInPage), on its first (last)
// cell inside the column bounds; false when the row has none there.
template <class TCellT>
bool TsCellWalker<TCellT>::EnterRow() {
  const TsRowCells& row = FStore->FPages[FPage].Rows[FRowInPage];
  if (!FReverse) {
    // Starts at the first cell from StartCol on; if that one is already beyond EndCol, the row has
    // nothing inside the window.
    LowerBoundInRow(row, StartCol, FRun, FIdx);
    if (FRun == row.RunCount()) return false;
    TCell* c = row.Run(FRun).First + FIdx;
    if (c->Col > EndCol) return false;
    Land(c);
    return true;
  }
  if (!LastAtOrBeforeInRow(row, EndCol, FRun, FIdx)) return false;
  TCell* c = row.Run(FRun).First + FIdx;
  if (c->Col < StartCol) return false;
  Land(c);
  return true;
}

template <class TCellT>
void TsCellWalker<TCellT>::NextRow() {
  // May leave FPage one past the last page; the search loop in Forward checks for that.
  if (++FRowInPage == kCellPageRows) {
    FRowInPage = 0;
    ++FPage;
  }
}

template <class TCellT>
bool TsCellWalker<TCellT>::PrevRow() {
  // Page 0, row 0 is the lowest place there is, and the unsigned positions must not be counted
  // below it.
  if (FRowInPage == 0) {
    if (FPage == 0) return false;
    --FPage;
    FRowInPage = kCellPageRows - 1;
  } else {
    --FRowInPage;
  }
  return true;
}

template <class TCellT>
bool TsCellWalker<TCellT>::Forward() {
  const auto& pages = FStore->FPages;
  if (FStarted && FCur != nullptr && FVersion != FStore->FVersion) {
    // The store changed under the walk: go on after the position of the
    // last cell handed out, wherever its row lies now.
    FVersion = FStore->FVersion;
    const uint32_t row = FCurRow, col = FCurCol;
    // If the page of the last cell is gone, this is the next higher page, and the search goes on
    // from its first row.
    FPage = FStore->PageLowerBound(PageOf(row));
    FRowInPage = 0;
    if (FPage < pages.size() && pages[FPage].Index == PageOf(row)) {
      FRowInPage = RowInPage(row);
      const TsRowCells& cells = pages[FPage].Rows[FRowInPage];
      // Checking col < EndCol first also keeps col + 1 from overflowing.
      if (cells.NRuns != 0 && col < EndCol) {
        LowerBoundInRow(cells, col + 1, FRun, FIdx);
        if (FRun < cells.RunCount()) {
          TCell* c = cells.Run(FRun).First + FIdx;
          if (c->Col <= EndCol) {
            if (!Visit()) return false;
            Land(c);
            return true;
          }
        }
      }
      if (row >= EndRow) return false;
      NextRow();
    }
  } else if (FStarted && FCur != nullptr) {
    // Next cell of the row.
    const TsRowCells& row = pages[FPage].Rows[FRowInPage];
    TsCellRun run = row.Run(FRun);
    // Past the end of a run the walk goes to the start of the next; if that was the last run, FRun
    // equals RunCount() and the row is done.
    if (++FIdx == run.Count) {
      FIdx = 0;
      ++FRun;
    }
    if (FRun < row.RunCount()) {
      TCell* c = row.Run(FRun).First + FIdx;
      if (c->Col <= EndCol) {
        if (!Visit()) return false;
        Land(c);
        return true;
      }
    }
    // Next row.
    const uint32_t r = pages[FPage].Index * kCellPageRows + FRowInPage;
    if (r >= EndRow) return false;
    NextRow();
  } else if (!FStarted) {
    // If the page of StartRow does not exist, the next higher one is taken from its row 0, as all
    // its rows lie after StartRow.
    FPage = FStore->PageLowerBound(PageOf(StartRow));
    FRowInPage =
        FPage < pages.size() && pages[FPage].Index == PageOf(StartRow) ? RowInPage(StartRow) : 0;
  } else {
    return false;
  }
  // From (FPage, FRowInPage) on: the first row in the window with a cell in
  // the column bounds.
  for (; FPage < pages.size(); ++FPage, FRowInPage = 0) {
    const TsCellPage& page = pages[FPage];
    for (; FRowInPage < kCellPageRows; ++FRowInPage) {
      const uint32_t r = page.Index * kCellPageRows + FRowInPage;
      if (r > EndRow) return false;
      if (page.Rows[FRowInPage].NRuns == 0) continue;
      // Visit is asked for every row with cells, even if none is inside the column bounds, and a
      // false from it ends the walk.
      if (!Visit()) return false;
      if (EnterRow()) return true;
      if (r == EndRow) return false;
    }
  }
  return false;
}

template <class TCellT>
bool TsCellWalker<TCellT>::Backward() {
  const auto& pages = FStore->FPages;
  if (FStarted && FCur != nullptr && FVersion != FStore->FVersion) {
    // The store changed under the walk: go on before the position of the
    // last cell handed out.
    FVersion = FStore->FVersion;
    const uint32_t row = FCurRow, col = FCurCol;
    const size_t p = FStore->PageLowerBound(PageOf(row));
    if (p < pages.size() && pages[p].Index == PageOf(row)) {
      FPage = p;
      FRowInPage = RowInPage(row);
      const TsRowCells& cells = pages[FPage].Rows[FRowInPage];
      // Checking col > StartCol first keeps col - 1 from wrapping round when col is 0.
      if (cells.NRuns != 0 && col > StartCol && LastAtOrBeforeInRow(cells, col - 1, FRun, FIdx)) {
        TCell* c = cells.Run(FRun).First + FIdx;
        if (c->Col >= StartCol) {
          if (!Visit()) return false;
          Land(c);
          return true;
        }
      }
      if (row <= StartRow) return false;
      if (!PrevRow()) return false;
    } else {
      // Without the page, p is the first one after the old position, so the walk goes on from the
      // last row of the page before it, if there is one.
      if (p == 0) return false;
      FPage = p - 1;
      FRowInPage = kCellPageRows - 1;
    }
  } else if (FStarted && FCur != nullptr) {
    const TsRowCells& row = pages[FPage].Rows[FRowInPage];
    bool inRow = true;
    // Steps back within the run, then to the end of the previous run; at index 0 of run 0 the row
    // is done.
    if (FIdx > 0) {
      --FIdx;
    } else if (FRun > 0) {
      --FRun;
      FIdx = row.Run(FRun).Count - 1;
    } else {
      inRow = false;
    }
    if (inRow) {
      TCell* c = row.Run(FRun).First + FIdx;
      if (c->Col >= StartCol) {
        if (!Visit()) return false;
        Land(c);
        return true;
      }
    }
    const uint32_t r = pages[FPage].Index * kCellPageRows + FRowInPage;
    if (r <= StartRow) return false;
    if (!PrevRow()) return false;
  } else if (!FStarted) {
    if (pages.empty()) return false;
    const uint32_t p = PageOf(EndRow);
    size_t i = FStore->PageLowerBound(p);
    // Starts at EndRow if its page exists, otherwise at the last row of the nearest lower page.
    if (i < pages.size() && pages[i].Index == p) {
      FPage = i;
      FRowInPage = RowInPage(EndRow);
    } else {
      if (i == 0) return false;
      FPage = i - 1;
      FRowInPage = kCellPageRows - 1;
    }
  } else {
    return false;
  }
  for (;;) {
    const TsCellPage& page = pages[FPage];
    for (;;) {
      if (page.Rows[FRowInPage].NRuns != 0) {
        const uint32_t r = page.Index * kCellPageRows + FRowInPage;
        // The lower row limit is tested only on rows with cells; empty rows below StartRow are
        // stepped over until such a row or the first page ends the walk.
        if (r < StartRow) return false;
        if (!Visit()) return false;
        if (EnterRow()) return true;
        if (r == StartRow) return false;
      }
      // Leaves before the decrement, because FRowInPage is unsigned and would wrap round at 0.
      if (FRowInPage == 0) break;
      --FRowInPage;
    }
    if (FPage == 0) return false;
    --FPage;
    FRowInPage = kCellPageRows - 1;
  }
}

// The template bodies are in this source file, so both kinds of walker are instantiated here for
// other sources to link to.
template class TsCellWalker<TCell>;
template class TsCellWalker<const TCell>;

}  // namespace tabulon
