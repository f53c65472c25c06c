// Ordered containers of everything that hangs on a cell position: the cells
// themselves (TsCells, on the cell store of cell_store.h), and the rarer
// annotations - comments, hyperlinks, merged ranges, formulas - in an ordered
// map each (TsRowColMap); their window enumerators, the workbook's list of
// unique cell formats and a small integer stack.
//
// Entries are ordered by (row, column): row by row, and within a row by
// ascending column. An annotation lives in its own map node and never moves
// in memory while it stays in the container, so callers may keep pointers to
// it; for cells see cell_store.h.
#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <map>
#include <tuple>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/cell_store.h"
#include "core/core_types.h"

namespace tabulon {

// Compiled form of a stored formula; the formula engine derives from it.
class TsFormulaParserBase {
 public:
  virtual ~TsFormulaParserBase() = default;
};

struct TsFormula {
  uint32_t Row = 0;
  uint32_t Col = 0;
  std::string Text;  // as written, without the leading "="
  std::unique_ptr<TsFormulaParserBase> Parser;
  TsCalcState CalcState = csNotCalculated;
};

namespace detail {

inline constexpr uint64_t RowColKey(uint32_t ARow, uint32_t ACol) {
  return (static_cast<uint64_t>(ARow) << 32) | ACol;
}
inline constexpr uint32_t KeyRow(uint64_t AKey) { return static_cast<uint32_t>(AKey >> 32); }
inline constexpr uint32_t KeyCol(uint64_t AKey) { return static_cast<uint32_t>(AKey); }

// The key fields of an entry: Row/Col, or Row1/Col1 for a range.
template <class T>
void SetEntryKey(T& AEntry, uint32_t ARow, uint32_t ACol) {
  if constexpr (requires { AEntry.Row1; }) {
    AEntry.Row1 = ARow;
    AEntry.Col1 = ACol;
  } else {
    AEntry.Row = ARow;
    AEntry.Col = ACol;
  }
}

}  // namespace detail

// Walks the entries of a rectangular window (bounds inclusive) in row-major
// order, forwards or backwards, jumping over the parts of rows outside the
// column bounds instead of visiting them.
template <class T>
class TsRowColEnumerator : public TsEnumWindow {
  using Map = std::map<uint64_t, T>;
  using Iter = typename Map::iterator;

 public:
  TsRowColEnumerator(Map* AMap, uint32_t AStartRow, uint32_t AStartCol, uint32_t AEndRow,
                     uint32_t AEndCol, bool AReverse)
      : TsEnumWindow(EnumWindow(AStartRow, AStartCol, AEndRow, AEndCol)),
        FMap(AMap),
        FReverse(AReverse) {}

  // Steps to the next entry in the window; false when there is none.
  bool MoveNext() {
    if (FDone) return false;
    bool ok = FReverse ? StepBackward() : StepForward();
    FStarted = true;
    if (!ok) FDone = true;
    return ok;
  }
  T* Current() const { return FHasCurrent && !FDone ? &FCur->second : nullptr; }
  // Entries looked at so far, in the window or not (each jump lands on one):
  // the work done, for callers that bound it.
  uint64_t Visits() const { return FVisits; }
  // Ends the walk once more than ALimit entries were looked at, so that one
  // step over a long stretch outside the window is bounded too.
  void SetVisitLimit(uint64_t ALimit) { FVisitLimit = ALimit; }

  // Range-for support: for (T* e : enumerator) ...
  struct Sentinel {};
  class Iterator {
   public:
    explicit Iterator(TsRowColEnumerator* AEnum) : FEnum(AEnum) { FValid = FEnum->MoveNext(); }
    T* operator*() const { return FEnum->Current(); }
    Iterator& operator++() {
      FValid = FEnum->MoveNext();
      return *this;
    }
    bool operator!=(Sentinel) const { return FValid; }
    bool operator==(Sentinel) const { return !FValid; }

   private:
    TsRowColEnumerator* FEnum;
    bool FValid;
  };
  Iterator begin() { return Iterator(this); }
  Sentinel end() { return {}; }

 private:
  bool InCols(uint32_t c) const { return c >= StartCol && c <= EndCol; }

  // Advances FCur (already positioned on a candidate or end) until it lies in
  // the window, jumping row by row.
  bool SettleForward() {
    while (FCur != FMap->end()) {
      if (++FVisits > FVisitLimit) return false;
      uint32_t r = detail::KeyRow(FCur->first), c = detail::KeyCol(FCur->first);
      if (r > EndRow) return false;
      if (r < StartRow) {
        FCur = FMap->lower_bound(detail::RowColKey(StartRow, StartCol));
        continue;
      }
      if (c < StartCol) {
        FCur = FMap->lower_bound(detail::RowColKey(r, StartCol));
        continue;
      }
      if (c > EndCol) {
        if (r == UINT32_MAX || r >= EndRow) return false;
        FCur = FMap->lower_bound(detail::RowColKey(r + 1, StartCol));
        continue;
      }
      return true;
    }
    return false;
  }

  bool StepForward() {
    if (!FStarted) {
      FCur = FMap->lower_bound(detail::RowColKey(StartRow, StartCol));
    } else {
      if (!FHasCurrent) return false;
      ++FCur;
    }
    FHasCurrent = SettleForward();
    return FHasCurrent;
  }

  // Positions FCur on the last entry with key <= AKey; false when none.
  bool LastAtOrBefore(uint64_t AKey) {
    auto u = FMap->upper_bound(AKey);
    if (u == FMap->begin()) return false;
    FCur = std::prev(u);
    return true;
  }

  bool SettleBackward(bool AValid) {
    while (AValid) {
      if (++FVisits > FVisitLimit) return false;
      uint32_t r = detail::KeyRow(FCur->first), c = detail::KeyCol(FCur->first);
      if (r < StartRow) return false;
      if (r > EndRow) {
        AValid = LastAtOrBefore(detail::RowColKey(EndRow, EndCol));
        continue;
      }
      if (c > EndCol) {
        AValid = LastAtOrBefore(detail::RowColKey(r, EndCol));
        continue;
      }
      if (c < StartCol) {
        if (r == 0 || r <= StartRow) return false;
        AValid = LastAtOrBefore(detail::RowColKey(r - 1, EndCol));
        continue;
      }
      return true;
    }
    return false;
  }

  bool StepBackward() {
    bool valid;
    if (!FStarted) {
      valid = LastAtOrBefore(detail::RowColKey(EndRow, EndCol));
    } else {
      if (!FHasCurrent || FCur == FMap->begin()) return false;
      --FCur;
      valid = true;
    }
    FHasCurrent = SettleBackward(valid);
    return FHasCurrent;
  }

  Map* FMap;
  Iter FCur{};
  bool FReverse = false;
  bool FStarted = false;
  bool FHasCurrent = false;
  bool FDone = false;
  uint64_t FVisits = 0;
  uint64_t FVisitLimit = UINT64_MAX;
};

// The ordered map shared by comments, hyperlinks, merged ranges and
// formulas: a red-black tree keyed by position (std::map). Lookup, insertion
// and deletion are logarithmic.
template <class T>
class TsRowColMap {
 public:
  using Map = std::map<uint64_t, T>;
  using Enumerator = TsRowColEnumerator<T>;

  // Entries always belong to their node; AOwnsData is kept for callers that
  // state ownership explicitly.
  explicit TsRowColMap(bool AOwnsData = true) : OwnsData(AOwnsData) {}
  virtual ~TsRowColMap() = default;
  TsRowColMap(const TsRowColMap&) = delete;
  TsRowColMap& operator=(const TsRowColMap&) = delete;

  // Adds a new entry without looking for an existing one at the position
  // (an existing entry there is returned unchanged instead of duplicated).
  T* Add(uint32_t ARow, uint32_t ACol) {
    uint64_t key = detail::RowColKey(ARow, ACol);
    typename Map::iterator it;
    bool inserted = true;
    if (FMap.empty() || key > FMap.rbegin()->first) {
      // Files and bulk writes come in row order: append without a search.
      it = FMap.try_emplace(FMap.end(), key);
    } else {
      std::tie(it, inserted) = FMap.try_emplace(key);
    }
    if (inserted) {
      NewData(it->second);
      detail::SetEntryKey(it->second, ARow, ACol);
    }
    return &it->second;
  }
  T* FindByRowCol(uint32_t ARow, uint32_t ACol) const {
    auto it = FMap.find(detail::RowColKey(ARow, ACol));
    return it == FMap.end() ? nullptr : const_cast<T*>(&it->second);
  }
  T* GetFirst() const { return FMap.empty() ? nullptr : const_cast<T*>(&FMap.begin()->second); }
  T* GetLast() const { return FMap.empty() ? nullptr : const_cast<T*>(&FMap.rbegin()->second); }
  void Delete(uint32_t ARow, uint32_t ACol) { FMap.erase(detail::RowColKey(ARow, ACol)); }
  void Clear() { FMap.clear(); }
  size_t Count() const { return FMap.size(); }
  bool Empty() const { return FMap.empty(); }

  // Deletes the entries on row (column) AIndex and moves the later ones up
  // (left) by one.
  virtual void DeleteRowOrCol(uint32_t AIndex, bool IsRow) {
    for (auto it = FMap.begin(); it != FMap.end();) {
      uint32_t r = detail::KeyRow(it->first), c = detail::KeyCol(it->first);
      uint32_t v = IsRow ? r : c;
      if (v < AIndex) {
        ++it;
      } else if (v == AIndex) {
        it = FMap.erase(it);
      } else {
        auto next = std::next(it);
        auto node = FMap.extract(it);
        if (IsRow) --r; else --c;
        node.key() = detail::RowColKey(r, c);
        detail::SetEntryKey(node.mapped(), r, c);
        FMap.insert(next, std::move(node));
        it = next;
      }
    }
  }

  // Moves the entries on or after row (column) AIndex down (right) by one.
  // Entries that would leave the index range are dropped.
  virtual void InsertRowOrCol(uint32_t AIndex, bool IsRow) {
    for (auto it = FMap.end(); it != FMap.begin();) {
      --it;
      uint32_t r = detail::KeyRow(it->first), c = detail::KeyCol(it->first);
      uint32_t v = IsRow ? r : c;
      if (v < AIndex) {
        if (IsRow) break;  // everything before is on earlier rows
        continue;
      }
      if (v == UINT32_MAX - 1 || v == UINT32_MAX) {
        it = FMap.erase(it);
        continue;
      }
      auto next = std::next(it);
      auto node = FMap.extract(it);
      if (IsRow) ++r; else ++c;
      node.key() = detail::RowColKey(r, c);
      detail::SetEntryKey(node.mapped(), r, c);
      it = FMap.insert(next, std::move(node));
    }
  }

  // Swaps the entries at two positions (either may be absent).
  virtual void Exchange(uint32_t ARow1, uint32_t ACol1, uint32_t ARow2, uint32_t ACol2) {
    uint64_t k1 = detail::RowColKey(ARow1, ACol1), k2 = detail::RowColKey(ARow2, ACol2);
    if (k1 == k2) return;
    auto n1 = FMap.extract(k1);
    auto n2 = FMap.extract(k2);
    if (!n1.empty()) {
      n1.key() = k2;
      detail::SetEntryKey(n1.mapped(), ARow2, ACol2);
      FMap.insert(std::move(n1));
    }
    if (!n2.empty()) {
      n2.key() = k1;
      detail::SetEntryKey(n2.mapped(), ARow1, ACol1);
      FMap.insert(std::move(n2));
    }
  }

  // Moves every entry of the block ARow1..ARow2 x ACol1..ACol2 to the
  // position ANewPos(row, col, newRow, newCol) gives; the new positions must
  // be distinct and inside the block (a reordering of its rows or columns).
  // Entries keep their addresses. Linear in the entries of the block.
  template <class TNewPos>
  void RelocateBlock(uint32_t ARow1, uint32_t ACol1, uint32_t ARow2, uint32_t ACol2,
                     TNewPos ANewPos) {
    std::vector<std::pair<uint64_t, typename Map::node_type>> moved;
    auto it = FMap.lower_bound(detail::RowColKey(ARow1, ACol1));
    while (it != FMap.end()) {
      const uint32_t r = detail::KeyRow(it->first), c = detail::KeyCol(it->first);
      if (r > ARow2) break;
      if (c < ACol1) {
        it = FMap.lower_bound(detail::RowColKey(r, ACol1));
        continue;
      }
      if (c > ACol2) {
        if (r == ARow2) break;
        it = FMap.lower_bound(detail::RowColKey(r + 1, ACol1));
        continue;
      }
      uint32_t nr = r, nc = c;
      ANewPos(r, c, nr, nc);
      auto next = std::next(it);
      moved.emplace_back(detail::RowColKey(nr, nc), FMap.extract(it));
      it = next;
    }
    std::sort(moved.begin(), moved.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    auto hint = FMap.end();
    for (auto& [key, node] : moved) {
      node.key() = key;
      detail::SetEntryKey(node.mapped(), detail::KeyRow(key), detail::KeyCol(key));
      hint = std::next(FMap.insert(hint == FMap.end() ? FMap.lower_bound(key) : hint,
                                   std::move(node)));
    }
  }

  // Moves the entry at (ARow, ACol) to AToCol; the entries in between shift
  // by one column towards ACol.
  void MoveAlongRow(uint32_t ARow, uint32_t ACol, uint32_t AToCol) {
    if (ACol == AToCol) return;
    auto first = FMap.lower_bound(detail::RowColKey(ARow, 0));
    if (first == FMap.end() || detail::KeyRow(first->first) != ARow) return;
    if (ACol < AToCol) {
      for (uint32_t c = ACol; c < AToCol; ++c) Exchange(ARow, c, ARow, c + 1);
    } else {
      for (uint32_t c = ACol; c > AToCol; --c) Exchange(ARow, c, ARow, c - 1);
    }
  }

  Enumerator GetEnumerator() const { return GetRangeEnumerator(0, 0, ENUM_TO_END, ENUM_TO_END); }
  Enumerator GetRangeEnumerator(uint32_t AStartRow, uint32_t AStartCol, uint32_t AEndRow,
                                uint32_t AEndCol, bool AReverse = false) const {
    return Enumerator(const_cast<Map*>(&FMap), AStartRow, AStartCol, AEndRow, AEndCol, AReverse);
  }
  Enumerator GetRowEnumerator(uint32_t ARow, uint32_t AStartCol = 0,
                              uint32_t AEndCol = ENUM_TO_END) const {
    return GetRangeEnumerator(ARow, AStartCol, ARow, AEndCol);
  }
  Enumerator GetColEnumerator(uint32_t ACol, uint32_t AStartRow = 0,
                              uint32_t AEndRow = ENUM_TO_END) const {
    return GetRangeEnumerator(AStartRow, ACol, AEndRow, ACol);
  }
  Enumerator GetReverseEnumerator() const {
    return GetRangeEnumerator(0, 0, ENUM_TO_END, ENUM_TO_END, true);
  }

  bool OwnsData = true;

 protected:
  // Initialises a freshly created entry (before its key is set).
  virtual void NewData(T& AEntry) { AEntry = T{}; }

  Map FMap;
};

// The earlier name of the map, kept for callers.
template <class T>
using TsRowColAVLTree = TsRowColMap<T>;

// A worksheet's cells. Const access hands out const cells.
class TsCells : public TsCellStore {
 public:
  explicit TsCells(TsBasicWorksheet* AWorksheet, bool AOwnsData = true)
      : TsCellStore(AWorksheet), OwnsData(AOwnsData) {}
  TCell* AddCell(uint32_t ARow, uint32_t ACol) { return Add(ARow, ACol); }
  void DeleteCell(uint32_t ARow, uint32_t ACol) { Delete(ARow, ACol); }
  TCell* FindCell(uint32_t ARow, uint32_t ACol) { return FindByRowCol(ARow, ACol); }
  const TCell* FindCell(uint32_t ARow, uint32_t ACol) const { return FindByRowCol(ARow, ACol); }
  TCell* GetFirstCell() { return GetFirst(); }
  const TCell* GetFirstCell() const { return GetFirst(); }
  TCell* GetLastCell() { return GetLast(); }
  const TCell* GetLastCell() const { return GetLast(); }

  // The store always owns its cells; kept for callers that state it.
  bool OwnsData = true;
};

class TsComments : public TsRowColMap<TsComment> {
 public:
  using TsRowColMap::TsRowColMap;
  // A second comment at the same position replaces the first.
  TsComment* AddComment(uint32_t ARow, uint32_t ACol, const std::string& AComment) {
    TsComment* c = Add(ARow, ACol);
    c->Text = AComment;
    return c;
  }
  void DeleteComment(uint32_t ARow, uint32_t ACol) { Delete(ARow, ACol); }
};

class TsHyperlinks : public TsRowColMap<TsHyperlink> {
 public:
  using TsRowColMap::TsRowColMap;
  TsHyperlink* AddHyperlink(uint32_t ARow, uint32_t ACol, const std::string& ATarget,
                            const std::string& ATooltip = "") {
    TsHyperlink* h = Add(ARow, ACol);
    h->Target = ATarget;
    h->Tooltip = ATooltip;
    return h;
  }
  void DeleteHyperlink(uint32_t ARow, uint32_t ACol) { Delete(ARow, ACol); }
};

// Merged ranges, keyed by their top-left corner.
class TsMergedCells : public TsRowColMap<TsCellRange> {
 public:
  using TsRowColMap::TsRowColMap;
  // The caller passes an ordered range.
  TsCellRange* AddRange(uint32_t ARow1, uint32_t ACol1, uint32_t ARow2, uint32_t ACol2);
  void DeleteRange(uint32_t ARow, uint32_t ACol) { Delete(ARow, ACol); }
  // The first range in key order that contains the cell, or nullptr. Found
  // through a block index, so that a sheet with many merges reads in linear
  // time.
  TsCellRange* FindRangeWithCell(uint32_t ARow, uint32_t ACol) const;

  void DeleteRowOrCol(uint32_t AIndex, bool IsRow) override;
  void InsertRowOrCol(uint32_t AIndex, bool IsRow) override;
  void Exchange(uint32_t ARow1, uint32_t ACol1, uint32_t ARow2, uint32_t ACol2) override;

 private:
  void ShiftRowOrCol(uint32_t AIndex, bool IsRow, bool AInsert);
  void IndexRange(const TsCellRange& ARange);
  void ClearIndex();

  // The sheet is cut into blocks of 64 x 64 cells; each block lists the keys
  // of the ranges that cover part of it. Ranges over more than 64 blocks are
  // listed once in FLarge instead. Entries of deleted or changed ranges stay
  // until the index is rebuilt: every hit is checked against the range itself.
  std::unordered_map<uint64_t, std::vector<uint64_t>> FBlocks;
  std::vector<uint64_t> FLarge;
  size_t FIndexEntries = 0;
};

class TsFormulas : public TsRowColMap<TsFormula> {
 public:
  using TsRowColMap::TsRowColMap;
  TsFormula* AddFormula(uint32_t ARow, uint32_t ACol, const std::string& AFormula,
                        std::unique_ptr<TsFormulaParserBase> AParsedFormula = nullptr) {
    TsFormula* f = Add(ARow, ACol);
    f->Text = AFormula;
    f->Parser = std::move(AParsedFormula);
    f->CalcState = csNotCalculated;
    return f;
  }
  void DeleteFormula(const TCell* ACell) {
    if (ACell != nullptr) Delete(ACell->Row, ACell->Col);
  }
  TsFormula* FindFormula(const TCell* ACell) const {
    return ACell == nullptr ? nullptr : FindByRowCol(ACell->Row, ACell->Col);
  }
  TsFormula* FindFormula(uint32_t ARow, uint32_t ACol) const { return FindByRowCol(ARow, ACol); }
};

// The workbook's list of cell formats; a cell stores a position in it.
// Unless duplicates are allowed, Add returns the first equal entry, found
// through a hash index rather than a scan of the whole list.
class TsCellFormatList {
 public:
  explicit TsCellFormatList(bool AAllowDuplicates = false) : AllowDuplicates(AAllowDuplicates) {}

  int Add(const TsCellFormat& AItem);
  int IndexOf(const TsCellFormat& AItem) const;
  int FindIndexOfID(int32_t AID) const;
  // The stored record, or nullptr for an index out of range. Stored records
  // are read-only: use Replace to change one.
  const TsCellFormat* Items(int AIndex) const {
    return AIndex >= 0 && AIndex < Count() ? FItems[static_cast<size_t>(AIndex)].get() : nullptr;
  }
  const TsCellFormat* operator[](int AIndex) const { return Items(AIndex); }
  void Replace(int AIndex, const TsCellFormat& AItem);
  void Delete(int AIndex);
  void Clear();
  int Count() const { return static_cast<int>(FItems.size()); }

  // Equality as the list sees it (Name and ID never count).
  static bool SameFormat(const TsCellFormat& A, const TsCellFormat& B);
  static size_t HashFormat(const TsCellFormat& A);

  bool AllowDuplicates;

 private:
  void RebuildIndex();
  std::vector<std::unique_ptr<TsCellFormat>> FItems;
  std::unordered_multimap<size_t, int> FIndex;
};

class TsIntegerStack {
 public:
  void Push(int32_t AValue) { FItems.push_back(AValue); }
  int32_t Pop() {
    if (FItems.empty()) return -1;
    int32_t v = FItems.back();
    FItems.pop_back();
    return v;
  }
  bool Empty() const { return FItems.empty(); }
  size_t Count() const { return FItems.size(); }

 private:
  std::vector<int32_t> FItems;
};

}  // namespace tabulon
