// Functions over whole blocks: SUMPRODUCT, the SUMX2 family, matrix
// algebra (MMULT, MDETERM, MINVERSE, MUNIT), and SUBTOTAL and AGGREGATE,
// which leave out the results of other SUBTOTAL and AGGREGATE formulas (and,
// when asked, hidden rows and errors).
#include <algorithm>
#include <cmath>

#include "formula/builtins_callbacks.h"
#include "formula/builtins_statistics_support.h"
#include "model/worksheet.h"
#include "utils/string_utils.h"

namespace tabulon {

namespace {

// The common frame of the three SUMX functions: NumberPairs fills x and y in step, and AFunc turns
// each pair into one term of the sum. Without a single pair the result is the division error, not
// 0.
template <class F>
void OverPairs(TsExpressionResult& Result, const TsExprParameterArray& Args, F AFunc) {
  std::vector<double> x, y;
  TsErrorValue err = errOK;
  if (!NumberPairs(Args[0], Args[1], x, y, err)) {
    Result = ErrorResult(err);
    return;
  }
  if (x.empty()) {
    Result = ErrorResult(errDivideByZero);
    return;
  }
  double s = 0;
  for (size_t i = 0; i < x.size(); ++i) s += AFunc(x[i], y[i]);
  Result = FloatResult(s);
}

// Reads an argument as numbers row by row for MDETERM and MINVERSE. On false the error is already
// in Result and the caller only has to return; AN is set only on success.
bool SquareMatrix(const TsExpressionResult& AArg, uint32_t& AN, std::vector<double>& AValues,
                  TsExpressionResult& Result) {
  uint32_t rows, cols;
  TsErrorValue err = errOK;
  if (!NumberMatrix(AArg, rows, cols, AValues, err)) {
    Result = ErrorResult(err);
    return false;
  }
  if (rows != cols) {
    Result = ErrorResult(errWrongType);
    return false;
  }
  AN = rows;
  return true;
}

// LU decomposition with partial pivoting in place; the determinant, and the
// inverse when AInverse is given. False for a singular matrix.
bool Decompose(std::vector<double> A, uint32_t n, double& ADet, std::vector<double>* AInverse) {
  std::vector<double> inv;
  // The second matrix starts as the identity and gets every row operation done on A. Once A has
  // been reduced to the identity, it holds the inverse.
  if (AInverse != nullptr) {
    inv.assign(static_cast<size_t>(n) * n, 0.0);
    for (uint32_t i = 0; i < n; ++i) inv[static_cast<size_t>(i) * n + i] = 1;
  }
  ADet = 1;
  for (uint32_t c = 0; c < n; ++c) {
    // The largest entry of the column becomes the pivot, which limits rounding errors and finds a
    // usable row when the diagonal entry is 0.
    uint32_t piv = c;
    for (uint32_t r = c + 1; r < n; ++r)
      if (std::fabs(A[static_cast<size_t>(r) * n + c]) >
          std::fabs(A[static_cast<size_t>(piv) * n + c]))
        piv = r;
    const double p = A[static_cast<size_t>(piv) * n + c];
    // Nothing but zeros is left in this column, so the matrix is singular. The determinant is
    // valid as 0, while the caller's inverse stays untouched.
    if (p == 0) {
      ADet = 0;
      return false;
    }
    if (piv != c) {
      // Exchanging two rows changes the sign of a determinant.
      ADet = -ADet;
      for (uint32_t j = 0; j < n; ++j) {
        std::swap(A[static_cast<size_t>(c) * n + j], A[static_cast<size_t>(piv) * n + j]);
        if (AInverse != nullptr)
          std::swap(inv[static_cast<size_t>(c) * n + j], inv[static_cast<size_t>(piv) * n + j]);
      }
    }
    // The pivot goes into the determinant before its row is scaled to 1. For rows (0, 2) and (3,
    // 4) the exchange gives -1, then the pivots 3 and 2 make it -6.
    ADet *= p;
    for (uint32_t j = 0; j < n; ++j) {
      A[static_cast<size_t>(c) * n + j] /= p;
      if (AInverse != nullptr) inv[static_cast<size_t>(c) * n + j] /= p;
    }
    for (uint32_t r = 0; r < n; ++r) {
      // An inverse needs the column cleared above the pivot as well as below. The determinant
      // alone needs only the rows below, which saves work.
      if (r == c || (AInverse == nullptr && r < c)) continue;
      // The factor is copied first, because the loop below overwrites this very entry.
      const double f = A[static_cast<size_t>(r) * n + c];
      if (f == 0) continue;
      for (uint32_t j = 0; j < n; ++j) {
        A[static_cast<size_t>(r) * n + j] -= f * A[static_cast<size_t>(c) * n + j];
        if (AInverse != nullptr)
          inv[static_cast<size_t>(r) * n + j] -= f * inv[static_cast<size_t>(c) * n + j];
      }
    }
  }
  if (AInverse != nullptr) *AInverse = std::move(inv);
  return true;
}

// Whether a cell's formula is a SUBTOTAL or AGGREGATE, whose results these
// two functions leave out.
bool IsSubtotalCell(TsWorksheet* ASheet, const TCell& ACell) {
  if (!ACell.Flags.Contains(cfHasFormula)) return false;
  // The names are searched for anywhere in the formula and in either case, so a cell with
  // =1+subtotal(9,A1:A3) is left out as well.
  const std::string f = UpperCase(ASheet->ReadFormula(&ACell));
  return f.find("SUBTOTAL(") != std::string::npos || f.find("AGGREGATE(") != std::string::npos;
}

// A row without a record of its own counts as visible.
bool RowHidden(TsWorksheet* ASheet, uint32_t ARow) {
  const TRow* row = ASheet->FindRow(ARow);
  return row != nullptr && row->Options.Contains(croHidden);
}

// The values of the reference arguments from AFirst on, without nested
// subtotals, hidden rows (AHidden) or errors (ASkipErrors). False when an
// argument is no reference or holds an error that is not skipped.
bool SubtotalValues(const TsExprParameterArray& Args, size_t AFirst, bool AHidden, bool ASkipErrors,
                    std::vector<TsArgValue>& AValues, TsErrorValue& AError,
                    bool AKeepErrors = false) {
  for (size_t i = AFirst; i < Args.size(); ++i) {
    if (!IsReference(Args[i])) {
      if (Args[i].ResultType == rtError) {
        AError = Args[i].ResError;
        return false;
      }
      // A plain value among the arguments counts as one entry; the hidden-row and nested-formula
      // tests apply to cells only.
      AValues.push_back(ScalarValue(Args[i]));
      continue;
    }
    const TsValueMatrix m(Args[i]);
    if (m.Error() != errOK) {
      AError = m.Error();
      return false;
    }
    bool ok = true;
    // In this callback true goes on to the next cell, also when the value was passed over, and
    // false ends the walk. Only an error that counts clears ok, which tells the two endings apart.
    m.ForEach([&](uint32_t r, uint32_t c, const TsArgValue& v) {
      // ForEach counts from the corner of the block, while rows and cells are looked up by their
      // position on the sheet.
      const uint32_t row = m.Row1() + r;
      if (AHidden && RowHidden(m.Sheet(), row)) return true;
      const TCell* cell = m.Sheet()->FindCell(row, m.Col1() + c);
      if (cell != nullptr && IsSubtotalCell(m.Sheet(), *cell)) return true;
      if (v.Kind == vkError && !AKeepErrors) {
        if (ASkipErrors) return true;
        AError = v.Error;
        ok = false;
        return false;
      }
      AValues.push_back(v);
      return true;
    });
    if (!ok) return false;
  }
  return true;
}

// Keeps only the numeric entries, so text, blanks and errors kept for COUNTA do not reach the
// statistics.
std::vector<double> NumbersOf(const std::vector<TsArgValue>& AValues) {
  std::vector<double> out;
  for (const TsArgValue& v : AValues)
    if (v.Kind == vkNumber) out.push_back(v.Number);
  return out;
}

}  // namespace

// SUMPRODUCT(block, ...): the sum of the products at each position; blocks
// of different sizes give #VALUE!, values that are no numbers count 0.
void fpsSUMPRODUCT(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  // For each argument, the positions that hold numbers with their values; a position that is
  // absent counts as 0.
  std::vector<std::vector<std::pair<uint64_t, double>>> cells(Args.size());
  uint64_t size = 0;
  for (size_t i = 0; i < Args.size(); ++i) {
    const TsValueMatrix m(Args[i]);
    TsErrorValue err = errOK;
    if (!NumberCells(m, cells[i], err)) {
      Result = ErrorResult(err);
      return;
    }
    if (i == 0) size = m.Size();
    if (m.Size() != size) {
      Result = ErrorResult(errWrongType);
      return;
    }
  }
  double sum = 0;
  // One read position per list. They only move forward, so all the lists must be in ascending
  // order of position; in return every list is walked just once.
  std::vector<size_t> at(Args.size(), 0);
  for (const auto& [pos, value] : cells[0]) {
    double p = value;
    // A product that has become 0 skips the other lists. Their read positions then lag behind and
    // catch up at the next position needed. {1, 2, 3} with {4, "x", 6} adds 4 + 0 + 18 = 22.
    for (size_t i = 1; i < cells.size() && p != 0; ++i) {
      auto& list = cells[i];
      while (at[i] < list.size() && list[at[i]].first < pos) ++at[i];
      p = at[i] < list.size() && list[at[i]].first == pos ? p * list[at[i]].second : 0;
    }
    sum += p;
  }
  Result = FloatResult(sum);
}

// For the pairs (2, 6) and (3, 5) the sum is (4 - 36) + (9 - 25) = -48.
void fpsSUMX2MY2(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  OverPairs(Result, Args, [](double x, double y) { return x * x - y * y; });
}

void fpsSUMX2PY2(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  OverPairs(Result, Args, [](double x, double y) { return x * x + y * y; });
}

// For the pairs (2, 6) and (3, 5) the sum is 16 + 4 = 20.
void fpsSUMXMY2(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  OverPairs(Result, Args, [](double x, double y) { return (x - y) * (x - y); });
}

void fpsMMULT(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  uint32_t ar, ac, br, bc;
  std::vector<double> a, b;
  TsErrorValue err = errOK;
  if (!NumberMatrix(Args[0], ar, ac, a, err) || !NumberMatrix(Args[1], br, bc, b, err)) {
    Result = ErrorResult(err);
    return;
  }
  // Each row of the first block is paired with a column of the second, so the inner sizes must
  // agree; a 2 x 3 block times a 3 x 4 block gives 2 x 4.
  if (ac != br) {
    Result = ErrorResult(errWrongType);
    return;
  }
  // Starts at zero because the loops add up one product at a time. With k in the middle loop, b
  // and out are both read along their rows, which suits row-by-row storage.
  std::vector<double> out(static_cast<size_t>(ar) * bc, 0.0);
  for (uint32_t i = 0; i < ar; ++i)
    for (uint32_t k = 0; k < ac; ++k)
      for (uint32_t j = 0; j < bc; ++j)
        out[static_cast<size_t>(i) * bc + j] +=
            a[static_cast<size_t>(i) * ac + k] * b[static_cast<size_t>(k) * bc + j];
  Result = NumbersResult(ar, bc, out);
}

void fpsMDETERM(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  uint32_t n;
  std::vector<double> a;
  if (!SquareMatrix(Args[0], n, a, Result)) return;
  double det;
  // The return value is not needed: for a singular matrix the determinant is set to 0, which is
  // the right answer and no error.
  Decompose(a, n, det, nullptr);
  Result = FloatResult(det);
}

void fpsMINVERSE(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  uint32_t n;
  std::vector<double> a, inv;
  if (!SquareMatrix(Args[0], n, a, Result)) return;
  double det;
  // Unlike the determinant, the inverse does not exist for a singular matrix, so false becomes
  // #NUM!.
  if (!Decompose(a, n, det, &inv)) {
    Result = ErrorResult(errOverflow);
    return;
  }
  Result = NumbersResult(n, n, inv);
}

void fpsMUNIT(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  int64_t n;
  TsErrorValue err = errOK;
  if (!ArgInteger(Args[0], n, err)) {
    Result = ErrorResult(err);
    return;
  }
  // The limit is tested before n * n is allocated; 2048 means about 4.2 million numbers at most.
  if (n < 1 || n > 2048) {
    Result = ErrorResult(errWrongType);
    return;
  }
  std::vector<double> out(static_cast<size_t>(n * n), 0.0);
  for (int64_t i = 0; i < n; ++i) out[static_cast<size_t>(i * n + i)] = 1;
  Result = NumbersResult(static_cast<uint32_t>(n), static_cast<uint32_t>(n), out);
}

// SUBTOTAL(function, reference, ...): 1..11 as AVERAGE, COUNT, COUNTA, MAX,
// MIN, PRODUCT, STDEV, STDEVP, SUM, VAR, VARP; 101..111 also leave out
// hidden rows.
void fpsSUBTOTAL(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  int64_t fn;
  TsErrorValue err = errOK;
  if (!ArgInteger(Args[0], fn, err)) {
    Result = ErrorResult(err);
    return;
  }
  // 109 becomes function 9 with hidden rows left out. Values from 12 to 100, and those above 111,
  // fail the range check that follows.
  const bool hidden = fn > 100;
  if (hidden) fn -= 100;
  if (fn < 1 || fn > 11) {
    Result = ErrorResult(errWrongType);
    return;
  }
  std::vector<TsArgValue> values;
  // COUNT passes over errors, COUNTA counts them.
  if (!SubtotalValues(Args, 1, hidden, fn == 2, values, err, fn == 3)) {
    Result = ErrorResult(err);
    return;
  }
  // COUNTA has to be answered before NumbersOf drops whatever is not a number.
  if (fn == 3) {
    Result = IntegerResult(static_cast<int64_t>(values.size()));
    return;
  }
  // The function number is passed on unchanged, so the numbering of ListStatistic has to match
  // that of SUBTOTAL.
  Result = ListStatistic(static_cast<int>(fn), NumbersOf(values));
}

// AGGREGATE(function, options, reference, ..., [k]): functions 1..13 as
// SUBTOTAL plus MEDIAN and MODE.SNGL, 14..19 LARGE, SMALL, PERCENTILE.INC,
// QUARTILE.INC, PERCENTILE.EXC, QUARTILE.EXC with a k. Options 0..7: bit 1
// leaves out hidden rows, bit 2 errors (options 0..3 always leave out nested
// subtotals, and so does this library for 4..7).
void fpsAGGREGATE(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  int64_t fn, options = 0;
  TsErrorValue err = errOK;
  // Omitted options keep their initial 0, which takes in hidden rows and reports errors.
  if (!ArgInteger(Args[0], fn, err) ||
      (!IsMissing(Args, 1) && !ArgInteger(Args[1], options, err))) {
    Result = ErrorResult(err);
    return;
  }
  if (fn < 1 || fn > 19 || options < 0 || options > 7) {
    Result = ErrorResult(errWrongType);
    return;
  }
  const bool hidden = options == 1 || options == 3 || options == 5 || options == 7;
  const bool errors = options == 2 || options == 3 || options == 6 || options == 7;
  std::vector<TsArgValue> values;
  const bool withK = fn >= 14;
  // These functions need at least the number, the options, one reference and k.
  if (withK && Args.size() < 4) {
    Result = ErrorResult(errWrongType);
    return;
  }
  // The trailing k is cut off so that it is not collected as data. The first two arguments remain
  // in the list, which is why the collection starts at index 2.
  TsExprParameterArray refs(Args.begin(), withK ? Args.end() - 1 : Args.end());
  // As in SUBTOTAL, COUNT passes over errors whatever the options say, and COUNTA keeps them as
  // entries.
  if (!SubtotalValues(refs, 2, hidden, errors || fn == 2, values, err, fn == 3)) {
    Result = ErrorResult(err);
    return;
  }
  if (fn == 3) {
    Result = IntegerResult(static_cast<int64_t>(values.size()));
    return;
  }
  std::vector<double> v = NumbersOf(values);
  if (!withK) {
    Result = ListStatistic(static_cast<int>(fn), v);
    return;
  }
  double k;
  if (!ArgNumber(Args.back(), k, err)) {
    Result = ErrorResult(err);
    return;
  }
  double r = 0;
  bool ok = true;
  switch (fn) {
    case 14:
    case 15: {
      const double idx = std::trunc(k);
      // An empty list also ends here, because no index from 1 up fits a size of 0.
      if (idx < 1 || idx > static_cast<double>(v.size())) {
        ok = false;
        break;
      }
      std::sort(v.begin(), v.end());
      // The list is in ascending order, so LARGE counts from the end: of 3, 5, 9 the second
      // largest is at 3 - 2 = 1, which is 5. SMALL takes index k - 1.
      r = fn == 14 ? v[v.size() - static_cast<size_t>(idx)] : v[static_cast<size_t>(idx) - 1];
      break;
    }
    case 16:
      ok = PercentileOf(v, k, true, r);
      break;
    case 17:
      k = std::trunc(k);
      // A quartile is a percentile in steps of a quarter, so k = 3 asks for 0.75; 0 and 4 give the
      // two ends of the data.
      ok = k >= 0 && k <= 4 && PercentileOf(v, k / 4, true, r);
      break;
    case 18:
      ok = PercentileOf(v, k, false, r);
      break;
    default:
      k = std::trunc(k);
      // The exclusive form has no value at 0% and 100%, so quartiles 0 and 4 are refused.
      ok = k >= 1 && k <= 3 && PercentileOf(v, k / 4, false, r);
      break;
  }
  Result = ok ? FloatResult(r) : ErrorResult(errOverflow);
}

}  // namespace tabulon
