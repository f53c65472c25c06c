// Sorting a block of cells by rows or by columns with several keys.
//
// Sort() works on a snapshot: the key cells of every line are read once
// (with a collation key for texts), a quicksort orders an index array of the
// lines with the same comparisons and exchanges that sorting the sheet in
// place would make, and the resulting order is applied at the end: each
// existing cell, comment, hyperlink and formula of the block moves once. Cell records keep their
// addresses when they move, so comparison handlers see the very cells they would see in place.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "model/formula_engine.h"
#include "model/workbook.h"
#include "model/worksheet.h"
#include "utils/text_collation.h"

namespace tabulon {

namespace {

// The collator for texts of a sort; kept per thread for the last locale and case.
const TTextCollator& CollatorFor(bool ACaseSensitive, const std::string& ALocale) {
  struct TEntry {
    std::string Locale;
    std::unique_ptr<TTextCollator> Collator;
  };
  thread_local TEntry cache[2];
  TEntry& e = cache[ACaseSensitive ? 1 : 0];
  if (!e.Collator || e.Locale != ALocale) {
    e.Collator = std::make_unique<TTextCollator>(ACaseSensitive, ALocale);
    e.Locale = ALocale;
  }
  return *e.Collator;
}

enum TKeyKind : uint8_t { kkNumber, kkNoNumber, kkText, kkEmpty };

// How the built-in comparison sees a cell.
TKeyKind Classify(TsWorksheet& ASheet, const TCell* ACell, double& ANumber) {
  ANumber = 0;
  if (ACell == nullptr) return kkEmpty;
  if (ACell->ContentType == cctEmpty) return HasFormula(ACell) ? kkNoNumber : kkEmpty;
  if (ACell->ContentType == cctUTF8String) return kkText;
  ASheet.ReadNumericValue(ACell, ANumber);
  return std::isnan(ANumber) ? kkNoNumber : kkNumber;
}

// The built-in comparison once both cells are classified; ATextOrder
// compares two texts.
template <class TTextOrder>
int CompareClassified(TKeyKind AKind1, double ANum1, TKeyKind AKind2, double ANum2,
                      TsSortOptions AOptions, TTextOrder ATextOrder) {
  // Empty cells come last in both directions.
  if (AKind1 == kkEmpty) return AKind2 == kkEmpty ? 0 : 1;
  if (AKind2 == kkEmpty) return -1;
  int r;
  if (AKind1 == kkText && AKind2 == kkText) {
    r = ATextOrder();
  } else if (AKind1 == kkText) {
    r = AOptions.Contains(ssoAlphaBeforeNum) ? -1 : 1;
  } else if (AKind2 == kkText) {
    r = AOptions.Contains(ssoAlphaBeforeNum) ? 1 : -1;
  } else if (AKind1 == kkNoNumber || AKind2 == kkNoNumber) {
    // Equal to each other and after every number, in both directions.
    return (AKind1 == kkNoNumber ? 1 : 0) - (AKind2 == kkNoNumber ? 1 : 0);
  } else {
    r = ANum1 < ANum2 ? -1 : (ANum1 > ANum2 ? 1 : 0);
  }
  return AOptions.Contains(ssoDescending) ? -r : r;
}

// The quicksort over the positions L..R: compare(p, i) and the exchanges as
// the sheet makes them; equal lines are never exchanged with each other. The
// scans are bounded by the block (a handler may answer inconsistently), and
// the smaller part is sorted recursively, the larger one in the loop.
template <class TCompare, class TExchange>
void QuickSortLines(int64_t L, int64_t R, TCompare& ACompare, TExchange& AExchange) {
  while (L < R) {
    int64_t i = L, j = R, p = L + (R - L) / 2;
    do {
      while (i < R && ACompare(p, i) > 0) ++i;
      while (j > L && ACompare(p, j) < 0) --j;
      if (i <= j) {
        if (i != j && ACompare(i, j) != 0) AExchange(i, j);
        if (p == i)
          p = j;
        else if (p == j)
          p = i;
        ++i;
        --j;
      }
    } while (i <= j);
    if (j - L < R - i) {
      if (L < j) QuickSortLines(L, j, ACompare, AExchange);
      L = i;
    } else {
      if (i < R) QuickSortLines(i, R, ACompare, AExchange);
      R = j;
    }
  }
}

// One key of every line, read before anything moves.
struct TKeyColumn {
  TsSortKey Key;
  std::vector<const TCell*> Cells;  // only with comparison handlers
  std::vector<TKeyKind> Kinds;
  std::vector<double> Numbers;
  std::vector<uint32_t>
      TextStart;  // collation key of a text: Arena[TextStart, TextStart + TextLen)
  std::vector<uint32_t> TextLen;
  std::string Arena;
};

}  // namespace

TsSortParams InitSortParams(bool ASortByCols, int ANumSortKeys, TsSortPriority ASortPriority) {
  TsSortParams result;
  result.SortByCols = ASortByCols;
  result.Priority = ASortPriority;
  for (int i = 0; i < ANumSortKeys; ++i) {
    TsSortKey key;
    key.ColRowIndex = i;
    if (ASortPriority == spAlphaNum) key.Options += ssoAlphaBeforeNum;
    result.Keys.push_back(key);
  }
  return result;
}

int TsWorksheet::DefaultCompareCells(const TCell* ACell1, const TCell* ACell2,
                                     const TsSortKey& ASortKey) {
  double n1, n2;
  const TKeyKind k1 = Classify(*this, ACell1, n1);
  const TKeyKind k2 = Classify(*this, ACell2, n2);
  return CompareClassified(k1, n1, k2, n2, ASortKey.Options, [&] {
    const bool caseSensitive = !ASortKey.Options.Contains(ssoCaseInsensitive);
    return CollatorFor(caseSensitive, SortLocale)
        .Compare(ACell1->UTF8StringValue, ACell2->UTF8StringValue);
  });
}

int TsWorksheet::DoCompareCells(uint32_t AColRow1, uint32_t AColRow2) {
  int result = 0;
  for (const TsSortKey& key : SortParams.Keys) {
    if (result != 0) break;
    if (key.ColRowIndex < 0) continue;
    const uint32_t k = static_cast<uint32_t>(key.ColRowIndex);
    const TCell* c1 = SortParams.SortByCols ? FindCell(AColRow1, k) : FindCell(k, AColRow1);
    const TCell* c2 = SortParams.SortByCols ? FindCell(AColRow2, k) : FindCell(k, AColRow2);
    if (OnFullCompareCells)
      OnFullCompareCells(this, c1, c2, key, result);
    else if (OnCompareCells)
      OnCompareCells(this, c1, c2, result);
    else
      result = DefaultCompareCells(c1, c2, key);
  }
  return result;
}

void TsWorksheet::DoExchangeColRow(bool AIsColumn, uint32_t AIndex, uint32_t WithIndex,
                                   uint32_t AFromIndex, uint32_t AToIndex) {
  if (AIndex == WithIndex) return;
  if (AFromIndex > AToIndex) std::swap(AFromIndex, AToIndex);
  // The positions along the two lines where a cell exists.
  std::vector<uint32_t> at;
  for (uint32_t line : {AIndex, WithIndex}) {
    auto cells = AIsColumn ? Cells.GetColEnumerator(line, AFromIndex, AToIndex)
                           : Cells.GetRowEnumerator(line, AFromIndex, AToIndex);
    for (TCell* c : cells) at.push_back(AIsColumn ? c->Row : c->Col);
  }
  std::sort(at.begin(), at.end());
  at.erase(std::unique(at.begin(), at.end()), at.end());
  for (uint32_t x : at) {
    if (AIsColumn)
      ExchangeCells(x, AIndex, x, WithIndex);
    else
      ExchangeCells(AIndex, x, WithIndex, x);
  }
}

void TsWorksheet::Sort(const TsSortParams& ASortParams, uint32_t ARowFrom, uint32_t AColFrom,
                       uint32_t ARowTo, uint32_t AColTo) {
  if (ARowFrom > ARowTo) std::swap(ARowFrom, ARowTo);
  if (AColFrom > AColTo) std::swap(AColFrom, AColTo);
  // Refuse merged cells before anything moves: a merged cell of the block,
  // or a merged range reaching into it where no cell exists.
  for (const TCell* c : Cells.GetRangeEnumerator(ARowFrom, AColFrom, ARowTo, AColTo))
    if (IsMerged(c)) throw ETabulon(rsCannotSortMerged);
  for (const TsCellRange* r : MergedCells.GetEnumerator())
    if (r->Row1 <= ARowTo && r->Row2 >= ARowFrom && r->Col1 <= AColTo && r->Col2 >= AColFrom)
      throw ETabulon(rsCannotSortMerged);

  SortParams = ASortParams;
  const bool byCols = ASortParams.SortByCols;  // rows are the lines
  const uint32_t lineFrom = byCols ? ARowFrom : AColFrom;
  const uint32_t lineTo = byCols ? ARowTo : AColTo;
  const size_t n = static_cast<size_t>(lineTo - lineFrom) + 1;
  const bool handlers = static_cast<bool>(OnFullCompareCells) || static_cast<bool>(OnCompareCells);

  if (n > 1 && !ASortParams.Keys.empty()) {
    // Snapshot of the keys.
    std::vector<TKeyColumn> keys;
    for (const TsSortKey& key : ASortParams.Keys) {
      if (key.ColRowIndex < 0) continue;
      TKeyColumn kc;
      kc.Key = key;
      const uint32_t at = static_cast<uint32_t>(key.ColRowIndex);
      const TTextCollator* collator = nullptr;
      if (!handlers) {
        collator = &CollatorFor(!key.Options.Contains(ssoCaseInsensitive), SortLocale);
        kc.Kinds.resize(n);
        kc.Numbers.resize(n);
        kc.TextStart.resize(n);
        kc.TextLen.resize(n);
      } else {
        kc.Cells.resize(n);
      }
      for (size_t i = 0; i < n; ++i) {
        const uint32_t line = lineFrom + static_cast<uint32_t>(i);
        const TCell* cell = byCols ? FindCell(line, at) : FindCell(at, line);
        if (handlers) {
          kc.Cells[i] = cell;
          continue;
        }
        kc.Kinds[i] = Classify(*this, cell, kc.Numbers[i]);
        if (kc.Kinds[i] == kkText) {
          const std::string sortKey = collator->SortKey(cell->UTF8StringValue);
          kc.TextStart[i] = static_cast<uint32_t>(kc.Arena.size());
          kc.TextLen[i] = static_cast<uint32_t>(sortKey.size());
          kc.Arena += sortKey;
        }
      }
      keys.push_back(std::move(kc));
    }

    // order[k]: the original line (0-based) now at position k.
    std::vector<uint32_t> order(n);
    for (size_t i = 0; i < n; ++i) order[i] = static_cast<uint32_t>(i);
    auto compareLines = [&](uint32_t a, uint32_t b) {
      int result = 0;
      for (const TKeyColumn& kc : keys) {
        if (result != 0) break;
        if (handlers) {
          if (OnFullCompareCells)
            OnFullCompareCells(this, kc.Cells[a], kc.Cells[b], kc.Key, result);
          else
            OnCompareCells(this, kc.Cells[a], kc.Cells[b], result);
          continue;
        }
        result = CompareClassified(
            kc.Kinds[a], kc.Numbers[a], kc.Kinds[b], kc.Numbers[b], kc.Key.Options, [&] {
              const uint32_t la = kc.TextLen[a], lb = kc.TextLen[b];
              const int c = std::memcmp(kc.Arena.data() + kc.TextStart[a],
                                        kc.Arena.data() + kc.TextStart[b], std::min(la, lb));
              if (c != 0) return c < 0 ? -1 : 1;
              return la < lb ? -1 : (la > lb ? 1 : 0);
            });
      }
      return result;
    };
    auto compare = [&](int64_t p, int64_t q) { return compareLines(order[p], order[q]); };
    auto exchange = [&](int64_t p, int64_t q) { std::swap(order[p], order[q]); };
    QuickSortLines(0, static_cast<int64_t>(n) - 1, compare, exchange);

    // Move every entry of the block once to its line's new place.
    std::vector<uint32_t> newLineOf(n);
    bool moved = false;
    for (size_t k = 0; k < n; ++k) {
      newLineOf[order[k]] = static_cast<uint32_t>(k);
      moved = moved || order[k] != k;
    }
    if (moved) {
      auto newPos = [&](uint32_t r, uint32_t c, uint32_t& nr, uint32_t& nc) {
        if (byCols)
          nr = lineFrom + newLineOf[r - lineFrom];
        else
          nc = lineFrom + newLineOf[c - lineFrom];
      };
      Cells.RelocateBlock(ARowFrom, AColFrom, ARowTo, AColTo, newPos);
      Comments.RelocateBlock(ARowFrom, AColFrom, ARowTo, AColTo, newPos);
      Hyperlinks.RelocateBlock(ARowFrom, AColFrom, ARowTo, AColTo, newPos);
      bool formulasMoved = false;
      for ([[maybe_unused]] const TsFormula* f :
           Formulas.GetRangeEnumerator(ARowFrom, AColFrom, ARowTo, AColTo)) {
        formulasMoved = true;
        break;
      }
      Formulas.RelocateBlock(ARowFrom, AColFrom, ARowTo, AColTo, newPos);
      // A moved formula reads relative to its new place, as the applications
      // sort: a row's total still adds up its own row.
      if (TsFormulaEngine* engine = GetFormulaEngine(); engine != nullptr && formulasMoved)
        for (TsFormula* f : Formulas.GetRangeEnumerator(ARowFrom, AColFrom, ARowTo, AColTo)) {
          uint32_t row = f->Row, col = f->Col;
          if (byCols)
            row = lineFrom + order[row - lineFrom];
          else
            col = lineFrom + order[col - lineFrom];
          engine->MoveFormulaFrom(*this, *f, row, col);
        }
      // Every cell of the block may hold another value now; moved formulas
      // read other cells.
      if (FWorkbook != nullptr && formulasMoved)
        FWorkbook->InvalidateDependencies();
      else if (TsFormulaEngine* engine = GetFormulaEngine())
        engine->RangeChanged(*this, ARowFrom, AColFrom, ARowTo, AColTo);
    }
  }
  ChangedCell(ARowFrom, AColFrom);
}

}  // namespace tabulon
