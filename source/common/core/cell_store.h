// The store of a worksheet's cells, built for spreadsheets.
//
// Cell records (32 bytes, see TCell) live in slabs of 2048 and never move
// while they stay in the store. A row lists its cells as runs: a run is a
// stretch of consecutive slab records holding cells of the row in ascending
// column (columns need not be adjacent). Cells written in row order - every
// reader, every bulk write - extend the row's one run, so a row costs 16
// bytes of index whatever its length. Rows sit in pages of 512, pages in a
// sorted list; empty rows and columns cost nothing.
//
// Cell handles (TCell*) stay valid until the cell is deleted, the store is
// cleared, or the cell's position is removed by a row or column deletion.
// Moves (exchange, block relocation, moves along a row, row and column
// insertion and deletion) keep the records: a handle follows its cell to the
// new position. In sanitizer builds a deleted record is poisoned, so that a
// stale handle is caught where it is used.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "core/core_types.h"

namespace tabulon {

// Compares two positions: negative, zero or positive (no integer overflow).
inline int CompareRowCol(uint32_t ARow1, uint32_t ACol1, uint32_t ARow2, uint32_t ACol2) {
  if (ARow1 != ARow2) return ARow1 < ARow2 ? -1 : 1;
  if (ACol1 != ACol2) return ACol1 < ACol2 ? -1 : 1;
  return 0;
}

// A window of positions for a walk, bounds inclusive and in order.
struct TsEnumWindow {
  uint32_t StartRow, StartCol, EndRow, EndCol;
};

// Orders the corners; ENUM_TO_END (0x7FFFFFFF) or more means "to the end".
inline TsEnumWindow EnumWindow(uint32_t AStartRow, uint32_t AStartCol, uint32_t AEndRow,
                               uint32_t AEndCol) {
  if (AStartRow > AEndRow) std::swap(AStartRow, AEndRow);
  if (AStartCol > AEndCol) std::swap(AStartCol, AEndCol);
  return {AStartRow, AStartCol, AEndRow >= ENUM_TO_END ? UINT32_MAX : AEndRow,
          AEndCol >= ENUM_TO_END ? UINT32_MAX : AEndCol};
}

namespace detail {

struct TsCellRun {
  TCell* First = nullptr;
  uint32_t Count = 0;
};

// The runs of one row: one run inline, more in a heap array.
struct TsRowCells {
  union {
    TCell* First;     // NRuns == 1
    TsCellRun* Runs;  // NRuns > 1
  };
  uint32_t Count = 0;  // NRuns == 1: cells of the run; NRuns > 1: number of runs
  uint32_t NRuns = 0;  // 0: empty row; 1: inline run; 2: heap array
  TsRowCells() : First(nullptr) {}
  uint32_t RunCount() const { return NRuns <= 1 ? NRuns : Count; }
  TsCellRun Run(uint32_t AIndex) const {
    return NRuns == 1 ? TsCellRun{First, Count} : Runs[AIndex];
  }
  uint32_t CellCount() const;
};

inline constexpr uint32_t kCellPageShift = 9;
inline constexpr uint32_t kCellPageRows = 1u << kCellPageShift;

struct TsCellPage {
  uint32_t Index = 0;  // rows Index * kCellPageRows ...
  uint32_t Cells = 0;
  std::unique_ptr<TsRowCells[]> Rows;
};

}  // namespace detail

class TsCellStore;

// Walks the cells of a rectangular window (bounds inclusive) in row-major
// order, forwards or backwards. Each row of the window is entered with one
// search in the row; the cells of a run follow without any. TCellT is TCell
// or const TCell (a const store hands out const cells). Cells added or
// deleted while the walk runs are seen or not as their position is ahead of
// the walk or behind it; the walk itself stays sound.
template <class TCellT>
class TsCellWalker : public TsEnumWindow {
 public:
  TsCellWalker(const TsCellStore* AStore, uint32_t AStartRow, uint32_t AStartCol, uint32_t AEndRow,
               uint32_t AEndCol, bool AReverse);

  // Steps to the next cell in the window; false when there is none.
  bool MoveNext();
  TCellT* Current() const { return FCur; }
  // Cells handed out plus rows of the window looked at without a cell in
  // it: the work done, for callers that bound it.
  uint64_t Visits() const { return FVisits; }
  // Ends the walk once more than ALimit visits were made.
  void SetVisitLimit(uint64_t ALimit) { FVisitLimit = ALimit; }

  // Range-for support: for (TCell* c : walker) ...
  struct Sentinel {};
  class Iterator {
   public:
    explicit Iterator(TsCellWalker* AWalker) : FWalker(AWalker) { FValid = FWalker->MoveNext(); }
    TCellT* operator*() const { return FWalker->Current(); }
    Iterator& operator++() {
      FValid = FWalker->MoveNext();
      return *this;
    }
    bool operator!=(Sentinel) const { return FValid; }
    bool operator==(Sentinel) const { return !FValid; }

   private:
    TsCellWalker* FWalker;
    bool FValid;
  };
  Iterator begin() { return Iterator(this); }
  Sentinel end() { return {}; }

 private:
  bool Visit() { return ++FVisits <= FVisitLimit; }
  void Land(TCell* ACell) {
    FCur = ACell;
    FCurRow = ACell->Row;
    FCurCol = ACell->Col;
  }
  bool EnterRow();
  // Moves to the next (previous) row slot; false before the first one.
  void NextRow();
  bool PrevRow();
  bool Forward();
  bool Backward();

  const TsCellStore* FStore;
  bool FReverse;
  bool FStarted = false;
  bool FDone = false;
  size_t FPage = 0;         // page of the current row
  uint32_t FRowInPage = 0;  // row within the page
  uint32_t FRun = 0, FIdx = 0;
  TCellT* FCur = nullptr;
  uint32_t FCurRow = 0, FCurCol = 0;
  uint64_t FVersion;  // the store's layout when the walk last moved
  uint64_t FVisits = 0;
  uint64_t FVisitLimit = UINT64_MAX;
};

class TsCellStore {
 public:
  using Enumerator = TsCellWalker<TCell>;
  using ConstEnumerator = TsCellWalker<const TCell>;

  explicit TsCellStore(TsBasicWorksheet* AWorksheet) : Worksheet(AWorksheet) {}
  ~TsCellStore();
  TsCellStore(const TsCellStore&) = delete;
  TsCellStore& operator=(const TsCellStore&) = delete;

  // The cell at the position, created empty when there is none. Appending in
  // row order (after the last cell added) takes no search.
  TCell* Add(uint32_t ARow, uint32_t ACol);
  TCell* FindByRowCol(uint32_t ARow, uint32_t ACol) { return Find(ARow, ACol); }
  const TCell* FindByRowCol(uint32_t ARow, uint32_t ACol) const { return Find(ARow, ACol); }
  TCell* GetFirst() { return First(); }
  const TCell* GetFirst() const { return First(); }
  TCell* GetLast() { return Last(); }
  const TCell* GetLast() const { return Last(); }
  void Delete(uint32_t ARow, uint32_t ACol);
  void Clear();
  size_t Count() const { return FCount; }
  bool Empty() const { return FCount == 0; }

  // The used range of the cells, kept up to date (a deletion at the edge
  // is settled at the next question, in one pass over the rows). Without
  // cells: first UNASSIGNED_ROW_COL_INDEX, last 0.
  uint32_t GetFirstRow() const;
  uint32_t GetLastRow() const;
  uint32_t GetFirstCol() const;
  uint32_t GetLastCol() const;
  // Cells on the row.
  uint32_t GetRowCellCount(uint32_t ARow) const;

  // Deletes the cells on row (column) AIndex and moves the later ones up
  // (left) by one.
  void DeleteRowOrCol(uint32_t AIndex, bool IsRow);
  // Moves the cells on or after row (column) AIndex down (right) by one.
  // Cells that would leave the index range are dropped.
  void InsertRowOrCol(uint32_t AIndex, bool IsRow);
  // Row and column forms of the above for ACount lines at once.
  void InsertRows(uint32_t AIndex, uint32_t ACount);
  void DeleteRows(uint32_t AIndex, uint32_t ACount);
  void InsertCols(uint32_t AIndex, uint32_t ACount);
  void DeleteCols(uint32_t AIndex, uint32_t ACount);
  // Swaps the cells at two positions (either may be empty).
  void Exchange(uint32_t ARow1, uint32_t ACol1, uint32_t ARow2, uint32_t ACol2);
  // Moves every cell of the block ARow1..ARow2 x ACol1..ACol2 to the
  // position ANewPos(row, col, newRow, newCol) gives; the new positions must
  // be distinct and inside the block (a reordering of its rows or columns).
  // Linear in the cells of the block.
  template <class TNewPos>
  void RelocateBlock(uint32_t ARow1, uint32_t ACol1, uint32_t ARow2, uint32_t ACol2,
                     TNewPos ANewPos) {
    std::vector<std::pair<TsCellCoord, TCell*>> moved;
    for (TCell* c : GetRangeEnumerator(ARow1, ACol1, ARow2, ACol2)) {
      uint32_t nr = c->Row, nc = c->Col;
      ANewPos(c->Row, c->Col, nr, nc);
      moved.push_back({{nr, nc}, c});
    }
    PlaceMoved(moved);
  }
  // Moves the cell at (ARow, ACol) to AToCol; the cells in between shift by
  // one column towards ACol.
  void MoveAlongRow(uint32_t ARow, uint32_t ACol, uint32_t AToCol);

  Enumerator GetEnumerator() { return GetRangeEnumerator(0, 0, ENUM_TO_END, ENUM_TO_END); }
  ConstEnumerator GetEnumerator() const {
    return GetRangeEnumerator(0, 0, ENUM_TO_END, ENUM_TO_END);
  }
  Enumerator GetRangeEnumerator(uint32_t AStartRow, uint32_t AStartCol, uint32_t AEndRow,
                                uint32_t AEndCol, bool AReverse = false) {
    return Enumerator(this, AStartRow, AStartCol, AEndRow, AEndCol, AReverse);
  }
  ConstEnumerator GetRangeEnumerator(uint32_t AStartRow, uint32_t AStartCol, uint32_t AEndRow,
                                     uint32_t AEndCol, bool AReverse = false) const {
    return ConstEnumerator(this, AStartRow, AStartCol, AEndRow, AEndCol, AReverse);
  }
  Enumerator GetRowEnumerator(uint32_t ARow, uint32_t AStartCol = 0,
                              uint32_t AEndCol = ENUM_TO_END) {
    return GetRangeEnumerator(ARow, AStartCol, ARow, AEndCol);
  }
  ConstEnumerator GetRowEnumerator(uint32_t ARow, uint32_t AStartCol = 0,
                                   uint32_t AEndCol = ENUM_TO_END) const {
    return GetRangeEnumerator(ARow, AStartCol, ARow, AEndCol);
  }
  Enumerator GetColEnumerator(uint32_t ACol, uint32_t AStartRow = 0,
                              uint32_t AEndRow = ENUM_TO_END) {
    return GetRangeEnumerator(AStartRow, ACol, AEndRow, ACol);
  }
  ConstEnumerator GetColEnumerator(uint32_t ACol, uint32_t AStartRow = 0,
                                   uint32_t AEndRow = ENUM_TO_END) const {
    return GetRangeEnumerator(AStartRow, ACol, AEndRow, ACol);
  }
  Enumerator GetReverseEnumerator() {
    return GetRangeEnumerator(0, 0, ENUM_TO_END, ENUM_TO_END, true);
  }
  ConstEnumerator GetReverseEnumerator() const {
    return GetRangeEnumerator(0, 0, ENUM_TO_END, ENUM_TO_END, true);
  }

  // Calls AProc(cell) for every cell of the block in row-major order: one
  // search per row, none per cell (what a painter of the visible block or a
  // range function wants).
  template <class TProc>
  void ForEachInRange(uint32_t ARow1, uint32_t ACol1, uint32_t ARow2, uint32_t ACol2,
                      TProc&& AProc) const;

  TsBasicWorksheet* Worksheet;

 private:
  template <class>
  friend class TsCellWalker;

  // The records are the store's own; the public const forms hand them out
  // as const.
  TCell* Find(uint32_t ARow, uint32_t ACol) const;
  TCell* First() const;
  TCell* Last() const;
  // Page holding the row, or nullptr; APos: its place in FPages.
  const detail::TsCellPage* FindPage(uint32_t APageIndex, size_t* APos = nullptr) const;
  // First page at or after APageIndex (FPages.size() when none).
  size_t PageLowerBound(uint32_t APageIndex) const;
  const detail::TsRowCells* FindRow(uint32_t ARow) const;
  detail::TsCellPage& PageForWrite(uint32_t APageIndex);
  TCell* NewSlot();
  TCell* BumpSlot();
  void FreeSlot(TCell* ACell);
  static void StoreRuns(detail::TsRowCells& ARow, const std::vector<detail::TsCellRun>& ARuns);
  static std::vector<detail::TsCellRun> RunsOf(const detail::TsRowCells& ARow);
  // Takes the row's cells out of the store's bookkeeping (rows ARow.. from
  // the pages) and gives their runs; the cells stay in their slabs.
  std::vector<std::pair<uint32_t, detail::TsRowCells>> DetachRowsFrom(uint32_t ARow);
  void AttachRow(uint32_t ARow, detail::TsRowCells ACells);
  void ShiftRows(uint32_t AFrom, uint32_t ADeleteCount, uint32_t AInsertCount);
  void ShiftCols(uint32_t AFrom, uint32_t ADeleteCount, uint32_t AInsertCount);
  void PlaceMoved(std::vector<std::pair<TsCellCoord, TCell*>>& AMoved);
  // Takes the record out of the row without freeing it, or puts one in at a
  // free position: moves keep the records, so handles follow their cells.
  TCell* Unlink(uint32_t ARow, uint32_t ACol);
  void Link(TCell* ACell, uint32_t ARow, uint32_t ACol);
  void LinkInRow(detail::TsRowCells& ARow, TCell* ACell, uint32_t ACol);
  void NoteAdded(uint32_t ARow, uint32_t ACol);
  void SettleCols() const;

  // Changes whenever rows or pages are laid out anew (not on appends), so
  // that a walk notices edits made while it runs.
  uint64_t FVersion = 0;
  std::vector<detail::TsCellPage> FPages;  // by Index
  std::vector<std::unique_ptr<TCell[]>> FSlabs;
  TCell* FBump = nullptr;
  TCell* FBumpEnd = nullptr;
  std::vector<TCell*> FFree;
  size_t FCount = 0;
  // The append path: the last cell added and its page.
  bool FHaveLast = false;
  uint32_t FLastRow = 0, FLastCol = 0;
  size_t FLastPage = 0;
  // Column extent; recomputed when a deletion touched an edge.
  mutable uint32_t FFirstCol = UNASSIGNED_ROW_COL_INDEX;
  mutable uint32_t FLastColIdx = 0;
  mutable bool FColsDirty = false;
};

// ---------------------------------------------------------------------------

template <class TProc>
void TsCellStore::ForEachInRange(uint32_t ARow1, uint32_t ACol1, uint32_t ARow2, uint32_t ACol2,
                                 TProc&& AProc) const {
  for (const TCell* c : GetRangeEnumerator(ARow1, ACol1, ARow2, ACol2)) AProc(c);
}

extern template class TsCellWalker<TCell>;
extern template class TsCellWalker<const TCell>;

}  // namespace tabulon
