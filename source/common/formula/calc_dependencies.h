// The dependency graph of a workbook's formulas, which lets a change
// recalculate only what depends on it.
//
// The forward direction (what a formula reads) is the formula's own tree: its
// cell and range nodes. This class keeps the reverse direction: for every
// referenced block of cells, the formulas that read it. A range is one entry
// however large it is (SUM(A:A) costs as much as SUM(A1)). Entries sit in
// buckets of a grid whose bucket size is chosen per range from a ladder of
// sizes, so that every range touches at most two buckets in each direction;
// looking up one changed cell probes a few buckets per size in use.
//
// Formulas are named by position (sheet, row, column), never by pointer: a
// stale entry can at worst make a formula recalculate needlessly. Whatever
// moves formulas or rewrites their references wholesale (sorting, moving or
// inserting rows and columns, removing sheets) invalidates the graph; it is
// rebuilt before the next calculation, which then calculates everything.
//
// Formulas whose references are only known when they run (INDIRECT, OFFSET),
// volatile functions (NOW, RAND, ...) and node kinds this graph does not know
// are "volatile": they are recalculated by every recalculation, after the
// other formulas, and so see every change.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/cell_containers.h"
#include "model/formula_engine.h"

namespace tabulon {

class TsWorkbook;
class TsWorksheet;
class TsExpressionParser;

// A formula by position; Sheet is a slot of the graph's sheet table.
struct TsDepFormula {
  uint32_t Sheet;
  uint32_t Row;
  uint32_t Col;
  bool operator==(const TsDepFormula&) const = default;
};

// Open-addressing map from 64-bit keys to 32-bit values: the bucket heads.
class TsDepBucketMap {
 public:
  static constexpr uint32_t NONE = 0xFFFFFFFFu;
  uint32_t Find(uint64_t AKey) const;
  uint32_t& At(uint64_t AKey);  // inserts NONE for a new key
  void Clear();
  size_t MemoryBytes() const;

 private:
  static constexpr uint64_t EMPTY = ~uint64_t{0};
  void Grow();
  std::vector<uint64_t> FKeys;
  std::vector<uint32_t> FValues;
  size_t FCount = 0;
};

// Entries in blocks that never move, with a list of free entries linked
// through ANext: indexes stay valid, and the slack is at most one block
// where a doubling vector would waste up to half.
template <class T, uint32_t T::*ANext>
class TsDepPool {
 public:
  T& operator[](uint32_t AIndex) { return FBlocks[AIndex >> kShift][AIndex & kMask]; }
  const T& operator[](uint32_t AIndex) const { return FBlocks[AIndex >> kShift][AIndex & kMask]; }
  uint32_t Add() {
    if (FFree != TsDepBucketMap::NONE) {
      uint32_t i = FFree;
      FFree = (*this)[i].*ANext;
      return i;
    }
    if (FCount == FBlocks.size() << kShift) FBlocks.push_back(std::make_unique<T[]>(kMask + 1));
    return FCount++;
  }
  void Free(uint32_t AIndex) {
    (*this)[AIndex].*ANext = FFree;
    FFree = AIndex;
  }
  void Clear() {
    std::vector<std::unique_ptr<T[]>>().swap(FBlocks);
    FCount = 0;
    FFree = TsDepBucketMap::NONE;
  }
  size_t MemoryBytes() const {
    return FBlocks.size() * (kMask + 1) * sizeof(T) + FBlocks.capacity() * sizeof(void*);
  }

 private:
  static constexpr uint32_t kShift = 12;
  static constexpr uint32_t kMask = (1u << kShift) - 1;
  std::vector<std::unique_ptr<T[]>> FBlocks;
  uint32_t FCount = 0;
  uint32_t FFree = TsDepBucketMap::NONE;
};

class TsCalcDependencies : public TsFormulaEngineState {
 public:
  explicit TsCalcDependencies(TsWorkbook& ABook) : FBook(ABook) {}

  // The graph of ABook, created (invalid, so built on first use) when it has none.
  static TsCalcDependencies& Of(TsWorkbook& ABook);

  // ---- Upkeep ----
  // Valid: every formula of the workbook is indexed. Invalidate drops the
  // index; the next calculation rebuilds it and calculates everything.
  bool Valid() const;
  void Invalidate();
  // Formulas read names and tables through what they stood for when the
  // graph was built: false (and the graph invalid) when a name or a table
  // changed since. Checked before every calculation.
  bool CheckDefinitions();
  void Rebuild();
  void FormulaAdded(TsWorksheet& ASheet, const TsFormula& AFormula);
  void FormulaRemoved(TsWorksheet& ASheet, const TsFormula& AFormula);

  // ---- Dirty marking ----
  // The value of a cell changed: every formula that reads it, and every one
  // that reads those, becomes not calculated and is listed for the next
  // recalculation. Ignored while a calculation runs (Calculating).
  void CellChanged(TsWorksheet& ASheet, uint32_t ARow, uint32_t ACol);
  // The same for every cell of a block.
  void RangeChanged(TsWorksheet& ASheet, uint32_t ARow1, uint32_t ACol1, uint32_t ARow2,
                    uint32_t ACol2);
  // Marks the volatile formulas (and what reads them) dirty.
  void MarkVolatileDirty();
  // Every formula must be calculated (the index may still be valid).
  void SetAllDirty() { FAllDirty = true; }
  bool AllDirty() const { return FAllDirty || !Valid(); }
  // The listed dirty formulas, emptied; entries may repeat or name formulas
  // that are gone.
  std::vector<TsDepFormula> TakeDirty();
  void ClearDirty();
  bool IsVolatile(const TsWorksheet& ASheet, const TsFormula& AFormula) const;
  const std::vector<TsDepFormula>& Volatile() const { return FVolatile; }
  // The volatile formulas and every formula that reads one, directly or
  // through others: calculated after all the others, so that a reference
  // known only when it runs finds its target calculated.
  std::unordered_set<const TsFormula*> LateFormulas();

  // Formulas the last calculation of the workbook calculated.
  size_t LastCalculated() const { return FLastCalculated; }
  void SetLastCalculated(size_t ACount) { FLastCalculated = ACount; }

  bool Calculating() const { return FCalculating; }
  void SetCalculating(bool AValue) { FCalculating = AValue; }

  TsWorksheet* SheetOfSlot(uint32_t ASlot) const { return FSheets[ASlot]; }
  // The formula at a position, or nullptr.
  TsFormula* Resolve(const TsDepFormula& AFormula) const;

  // Bytes held by the graph (capacity, not just use).
  size_t MemoryBytes() const;
  // Formulas that read the cell (for tests and tools).
  std::vector<TsDepFormula> Dependents(TsWorksheet& ASheet, uint32_t ARow, uint32_t ACol);

 private:
  // A referenced block and the formulas that read it: the first inline, the
  // others in overflow entries.
  struct TsRangeNode {
    uint32_t Row1, Col1, Row2, Col2;
    TsDepFormula First;
    uint32_t NextRange;
    uint32_t MoreFormulas;
  };
  struct TsOverflow {
    TsDepFormula Formula;
    uint32_t Next;
  };
  struct TsSheetIndex {
    TsDepBucketMap Buckets;
    std::vector<uint16_t> Levels;  // bucket sizes in use (row level * 32 + column level)
    uint64_t LevelBits[16] = {};
  };
  struct TsRef {
    TsWorksheet* Sheet;
    uint32_t Row1, Col1, Row2, Col2;
  };

  uint32_t SlotOf(TsWorksheet* ASheet);
  TsSheetIndex& IndexOf(TsWorksheet* ASheet);
  // The blocks a formula reads; false when it is volatile.
  bool CollectRefs(TsWorksheet& ASheet, const TsFormula& AFormula, std::vector<TsRef>& ARefs);
  void Link(const TsRef& ARef, const TsDepFormula& AFormula);
  bool Unlink(const TsRef& ARef, const TsDepFormula& AFormula);
  size_t TotalFormulas() const;
  size_t DefinitionsSignature() const;
  template <class Visit>
  void ForEachDependent(TsWorksheet* ASheet, uint32_t ARow, uint32_t ACol, Visit AVisit);
  void Propagate();
  // Pushes the readers of any cell of the block for Propagate; false when
  // the block is too large to look up bucket by bucket.
  bool PushReaders(TsWorksheet* ASheet, uint32_t ARow1, uint32_t ACol1, uint32_t ARow2,
                   uint32_t ACol2);

  TsWorkbook& FBook;
  bool FBuilt = false;
  bool FAllDirty = true;
  bool FCalculating = false;
  size_t FIndexed = 0;  // formulas indexed
  size_t FLastCalculated = 0;
  size_t FDefinitions = 0;  // DefinitionsSignature when built
  std::vector<TsWorksheet*> FSheets;
  std::unordered_map<const TsWorksheet*, uint32_t> FSlots;
  std::vector<TsSheetIndex> FIndexes;  // by slot
  TsDepPool<TsRangeNode, &TsRangeNode::NextRange> FRanges;
  TsDepPool<TsOverflow, &TsOverflow::Next> FOverflow;
  std::vector<TsDepFormula> FVolatile;
  // Scope and name -> whether the name reads something volatile.
  std::unordered_map<std::string, bool> FVolatileNames;
  std::vector<TsDepFormula> FDirty;
  std::vector<TsDepFormula> FStack;  // propagation work
  std::vector<TsRef> FScratch;
};

}  // namespace tabulon
