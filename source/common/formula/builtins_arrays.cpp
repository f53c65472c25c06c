// Blocks of values over ranges and arrays, and the number lists of the
// statistical functions.
#include "formula/builtins_arrays.h"

#include <algorithm>
#include <cmath>

#include "formula/expression_values.h"
#include "model/workbook.h"
#include "model/worksheet.h"

namespace tabulon {

namespace {

// TsValueMatrix gives arrays, sheet areas and single values one row and column interface, and the
// collectors below it turn such blocks into number lists, position lists, pairs or dense matrices.
// Its constructor picks the source once, and At and ForEach then read from the shared array, the
// sheet or the stored scalar. ForEach leaves out empty values, so code that must notice gaps has
// to track positions itself. Callers test Error() before trusting the contents. The Result
// functions go the other way, from plain values back to expression results.
TsArgValue ItemValue(const TsExpressionResult& AItem) { return ScalarValue(AItem); }

}  // namespace

// Keeps a pointer to the argument for SubReference, so AArg must outlive the matrix there. An
// array is held through its shared pointer instead.
TsValueMatrix::TsValueMatrix(const TsExpressionResult& AArg) : FSource(&AArg) {
  if (AArg.ResultType == rtArray && AArg.ResArray) {
    FArray = AArg.ResArray;
    FRows = FArray->Rows;
    FCols = FArray->Cols;
    return;
  }
  if (tabulon::IsReference(AArg)) {
    uint32_t r2, c2;
    // FSheet is reset on failure so that IsReference() is false and later reads do not touch a
    // sheet. The size stays 1 x 1, so the failure shows only in Error().
    if (!ReferenceArea(AArg, FSheet, FRow1, FCol1, r2, c2)) {
      FSheet = nullptr;
      FError = errIllegalRef;
      return;
    }
    FRows = r2 - FRow1 + 1;
    FCols = c2 - FCol1 + 1;
    return;
  }
  // A missing argument stays a 1 x 1 block with a default value and no error.
  if (AArg.ResultType == rtMissingArg) return;
  FScalar = ScalarValue(AArg);
  if (FScalar.Kind == vkError) FError = FScalar.Error;
}

TsArgValue TsValueMatrix::At(uint32_t ARow, uint32_t ACol) const {
  // Positions outside the block read as #N/A instead of failing, which gives blocks of different
  // sizes a defined value where they do not overlap.
  if (ARow >= FRows || ACol >= FCols) return ErrorValue(errArgError);
  if (FArray) return ItemValue(FArray->At(ARow, ACol));
  if (FSheet != nullptr) return CellValue(FSheet->FindCell(FRow1 + ARow, FCol1 + ACol));
  return FScalar;
}

void TsValueMatrix::ForEach(
    uint32_t ARow1, uint32_t ACol1, uint32_t ARow2, uint32_t ACol2,
    const std::function<bool(uint32_t, uint32_t, const TsArgValue&)>& AVisit) const {
  // An empty block has to leave first, because FRows - 1 would wrap around at zero.
  if (FRows == 0 || FCols == 0) return;
  ARow2 = std::min(ARow2, FRows - 1);
  ACol2 = std::min(ACol2, FCols - 1);
  if (ARow1 > ARow2 || ACol1 > ACol2) return;
  if (FSheet != nullptr) {
    // Walking the stored cells makes the cost depend on the cells present, not on the area, which
    // matters for references to whole columns.
    for (TCell* cell : FSheet->Cells.GetRangeEnumerator(FRow1 + ARow1, FCol1 + ACol1, FRow1 + ARow2,
                                                        FCol1 + ACol2)) {
      const TsArgValue v = CellValue(cell);
      // A cell can exist without a value, so empties are filtered here too. Positions passed on
      // are relative to the block, not to the sheet.
      if (v.Kind == vkEmpty) continue;
      if (!AVisit(cell->Row - FRow1, cell->Col - FCol1, v)) return;
    }
    return;
  }
  for (uint32_t r = ARow1; r <= ARow2; ++r)
    for (uint32_t c = ACol1; c <= ACol2; ++c) {
      const TsArgValue v = At(r, c);
      if (v.Kind == vkEmpty) continue;
      if (!AVisit(r, c, v)) return;
    }
}

std::vector<TsArgValue> TsValueMatrix::Values() const {
  // Positions that ForEach skips keep their default item, so the vector always has Size() entries
  // and row * cols + col stays valid.
  std::vector<TsArgValue> out(static_cast<size_t>(Size()));
  ForEach([&](uint32_t r, uint32_t c, const TsArgValue& v) {
    out[static_cast<size_t>(r) * FCols + c] = v;
    return true;
  });
  return out;
}

TsExpressionResult TsValueMatrix::SubReference(uint32_t ARow1, uint32_t ACol1, uint32_t ARow2,
                                               uint32_t ACol2) const {
  TsExpressionResult res;
  if (FSheet == nullptr || FSource == nullptr) return ErrorResult(errWrongType);
  res.Worksheet = FSource->Worksheet;
  // A single position becomes a cell result that carries its own sheet. Larger areas become a
  // range, which names its sheet by index.
  if (ARow1 == ARow2 && ACol1 == ACol2) {
    res.ResultType = rtCell;
    res.Worksheet = FSheet;
    res.ResRow = FRow1 + ARow1;
    res.ResCol = FCol1 + ACol1;
    res.ResSheetIndex =
        FSource->ResultType == rtCellRange ? FSource->ResCellRange.Sheet1 : FSource->ResSheetIndex;
    return res;
  }
  res.ResultType = rtCellRange;
  TsCellRange3D& r = res.ResCellRange;
  if (FSource->ResultType == rtCellRange) {
    r.Sheet1 = r.Sheet2 = FSource->ResCellRange.Sheet1;
  } else {
    // A cell reference is read in its own sheet: ranges name their sheet by
    // index, relative to the formula's workbook.
    res.Worksheet = FSheet;
    r.Sheet1 = r.Sheet2 = FSource->ResSheetIndex;
    // A negative index means the cell reference did not record one, so it is looked up in the
    // sheet's workbook, or set to 0 if there is none.
    if (r.Sheet1 < 0) {
      TsWorkbook* book = FSheet->GetWorkbook();
      r.Sheet1 = r.Sheet2 = book != nullptr ? book->GetWorksheetIndex(FSheet) : 0;
    }
  }
  r.Row1 = FRow1 + ARow1;
  r.Col1 = FCol1 + ACol1;
  r.Row2 = FRow1 + ARow2;
  r.Col2 = FCol1 + ACol2;
  return res;
}

TsExpressionResult ValueResult(const TsArgValue& AValue) {
  switch (AValue.Kind) {
    case vkNumber:
      // Date numbers are converted by LibrarySerialOf before they become a date/time result; other
      // numbers pass unchanged.
      return AValue.IsDate ? DateTimeResult(LibrarySerialOf(AValue.Number))
                           : FloatResult(AValue.Number);
    case vkString:
      return StringResult(AValue.Text);
    case vkBoolean:
      return BooleanResult(AValue.Boolean);
    case vkError:
      return ErrorResult(AValue.Error);
    default:
      return EmptyResult();
  }
}

TsExpressionResult ValuesResult(uint32_t ARows, uint32_t ACols,
                                const std::vector<TsArgValue>& AValues) {
  std::vector<TsExpressionResult> items;
  items.reserve(AValues.size());
  for (const TsArgValue& v : AValues) items.push_back(ValueResult(v));
  return ArrayResult(ARows, ACols, std::move(items));
}

TsExpressionResult ArrayOrValue(uint32_t ARows, uint32_t ACols,
                                const std::vector<TsArgValue>& AValues) {
  // Returning a plain value here keeps one-item results from being arrays of one.
  if (ARows == 1 && ACols == 1 && AValues.size() == 1) return ValueResult(AValues[0]);
  return ValuesResult(ARows, ACols, AValues);
}

bool CollectNumbers(const TsExprParameterArray& Args, size_t AFirst, size_t ALast,
                    TsCollectMode AMode, std::vector<double>& AValues, TsErrorValue& AError) {
  AValues.clear();
  // ALast is inclusive and may be SIZE_MAX, since the first test already stops at the end of the
  // list.
  for (size_t i = AFirst; i < Args.size() && i <= ALast; ++i) {
    const TsExpressionResult& a = Args[i];
    if (IsReference(a) || a.ResultType == rtArray) {
      const TsValueMatrix m(a);
      // A bad reference fails in every mode, even cmNoErrors, which skips only errors found inside
      // the block.
      if (m.Error() != errOK) {
        AError = m.Error();
        return false;
      }
      bool ok = true;
      m.ForEach([&](uint32_t, uint32_t, const TsArgValue& v) {
        switch (v.Kind) {
          case vkNumber:
            AValues.push_back(v.Number);
            break;
          case vkError:
            if (AMode == cmNoErrors) break;
            AError = v.Error;
            // Returning false only ends the walk; ok carries the failure out of the lambda.
            ok = false;
            return false;
          case vkBoolean:
            if (AMode == cmAll) AValues.push_back(v.Boolean ? 1 : 0);
            break;
          case vkString:
            if (AMode == cmAll) AValues.push_back(0);
            break;
          default:
            break;
        }
        return true;
      });
      if (!ok) return false;
      continue;
    }
    // Omitted and empty direct arguments add nothing, not even a zero, so they do not change a
    // count or an average.
    if (a.ResultType == rtMissingArg || a.ResultType == rtEmpty) continue;
    double v;
    // AMode plays no part for direct values: they are converted, and one that cannot be converted
    // ends the collection.
    if (!ArgNumber(a, v, AError)) return false;
    AValues.push_back(v);
  }
  return true;
}

bool NumberCells(const TsValueMatrix& AMatrix, std::vector<std::pair<uint64_t, double>>& ACells,
                 TsErrorValue& AError) {
  ACells.clear();
  if (AMatrix.Error() != errOK) {
    AError = AMatrix.Error();
    return false;
  }
  bool ok = true;
  // Held in 64 bits so that r * cols + c cannot overflow for large areas.
  const uint64_t cols = AMatrix.Cols();
  AMatrix.ForEach([&](uint32_t r, uint32_t c, const TsArgValue& v) {
    if (v.Kind == vkError) {
      AError = v.Error;
      ok = false;
      return false;
    }
    if (v.Kind == vkNumber) ACells.emplace_back(r * cols + c, v.Number);
    return true;
  });
  return ok;
}

bool NumberPairs(const TsExpressionResult& AX, const TsExpressionResult& AY,
                 std::vector<double>& AXs, std::vector<double>& AYs, TsErrorValue& AError) {
  const TsValueMatrix x(AX), y(AY);
  AXs.clear();
  AYs.clear();
  std::vector<std::pair<uint64_t, double>> xs, ys;
  // Errors inside either block are reported ahead of a size mismatch.
  if (!NumberCells(x, xs, AError) || !NumberCells(y, ys, AError)) return false;
  // Only the number of positions is compared, so a 1 x 3 row pairs with a 3 x 1 column, item by
  // item.
  if (x.Size() != y.Size()) {
    AError = errArgError;
    return false;
  }
  size_t j = 0;
  // Merges the two lists in one pass, relying on their ascending positions. With numbers at 0, 2,
  // 3 and at 0, 1, 3 the pairs are those at 0 and 3.
  for (const auto& [pos, value] : xs) {
    while (j < ys.size() && ys[j].first < pos) ++j;
    if (j < ys.size() && ys[j].first == pos) {
      AXs.push_back(value);
      AYs.push_back(ys[j].second);
    }
  }
  return true;
}

bool NumberMatrix(const TsExpressionResult& AArg, uint32_t& ARows, uint32_t& ACols,
                  std::vector<double>& AValues, TsErrorValue& AError) {
  const TsValueMatrix m(AArg);
  if (m.Error() != errOK) {
    AError = m.Error();
    return false;
  }
  ARows = m.Rows();
  ACols = m.Cols();
  // Checked before the dense vectors are allocated.
  if (m.Size() > 1000000) {
    AError = errOverflow;
    return false;
  }
  AValues.assign(static_cast<size_t>(m.Size()), 0.0);
  // ForEach skips empties, whose slots would otherwise pass as 0.0; seen tells a real zero from a
  // gap.
  std::vector<bool> seen(AValues.size(), false);
  bool ok = true;
  m.ForEach([&](uint32_t r, uint32_t c, const TsArgValue& v) {
    if (v.Kind == vkError) {
      AError = v.Error;
      ok = false;
      return false;
    }
    if (v.Kind != vkNumber) {
      AError = errWrongType;
      ok = false;
      return false;
    }
    AValues[static_cast<size_t>(r) * ACols + c] = v.Number;
    seen[static_cast<size_t>(r) * ACols + c] = true;
    return true;
  });
  if (!ok) return false;
  if (std::find(seen.begin(), seen.end(), false) != seen.end()) {
    AError = errWrongType;
    return false;
  }
  return true;
}

TsExpressionResult NumbersResult(uint32_t ARows, uint32_t ACols,
                                 const std::vector<double>& AValues) {
  if (ARows == 1 && ACols == 1 && AValues.size() == 1) return FloatResult(AValues[0]);
  std::vector<TsExpressionResult> items;
  items.reserve(AValues.size());
  for (double v : AValues) items.push_back(FloatResult(v));
  return ArrayResult(ARows, ACols, std::move(items));
}

}  // namespace tabulon
