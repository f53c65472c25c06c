// Functions that build arrays from blocks: TRANSPOSE, FILTER, SORT, SORTBY,
// UNIQUE, SEQUENCE and RANDARRAY.
#include <algorithm>
#include <numeric>
#include <random>

#include "formula/builtins_arrays.h"
#include "formula/builtins_callbacks.h"

namespace tabulon {

namespace {

// Arrays built here stay small enough to write out.
constexpr uint64_t MAX_ITEMS = 4u * 1024 * 1024;

// Turns an argument into its matrix and a flat list of items, row by row, so item (r, c) sits at r
// * Cols() + c. On false AError is set and AValues is left as it was.
bool Block(const TsExpressionResult& AArg, TsValueMatrix& AMatrix, std::vector<TsArgValue>& AValues,
           TsErrorValue& AError) {
  AMatrix = TsValueMatrix(AArg);
  // A matrix error stops the call only when the argument is not itself an array; an array goes on
  // to the size check.
  if (AMatrix.Error() != errOK && AArg.ResultType != rtArray) {
    AError = AMatrix.Error();
    return false;
  }
  // The size is tested before Values() is taken. Exactly MAX_ITEMS (4194304) passes, one more
  // gives errOverflow.
  if (AMatrix.Size() > MAX_ITEMS) {
    AError = errOverflow;
    return false;
  }
  AValues = AMatrix.Values();
  return true;
}

// The default is stored first, so a missing argument succeeds with ADefault and only a failed
// ArgInteger returns false.
bool OptInt(const TsExprParameterArray& Args, size_t AIndex, int64_t ADefault, int64_t& AValue,
            TsErrorValue& AError) {
  AValue = ADefault;
  return IsMissing(Args, AIndex) || ArgInteger(Args[AIndex], AValue, AError);
}

// Sort keys compare as the sorting of a sheet does: numbers, then text, then
// booleans, then errors, blanks last whatever the order.
int KeyCompare(const TsArgValue& A, const TsArgValue& B) {
  const bool ea = A.Kind == vkEmpty, eb = B.Kind == vkEmpty;
  // A blank against a non-blank gives 2 or -2 as a marker, which SortedOrder tests for. It relies
  // on CompareValues not using those two values.
  if (ea || eb) return ea == eb ? 0 : (ea ? 2 : -2);
  return CompareValues(A, B);
}

// One sort key. SortedOrder reads Values by line number, so it needs an entry for each line being
// sorted.
struct TsArrayKey {
  std::vector<TsArgValue> Values;  // one per sorted line
  bool Descending = false;
};

// Orders the lines 0..ACount-1 by the keys (stable).
std::vector<uint32_t> SortedOrder(uint32_t ACount, const std::vector<TsArrayKey>& AKeys) {
  std::vector<uint32_t> order(ACount);
  std::iota(order.begin(), order.end(), 0);
  // The first key that differs decides. When no key does, or there are none, false both ways
  // leaves the two lines in their original order.
  std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
    for (const TsArrayKey& k : AKeys) {
      int c = KeyCompare(k.Values[a], k.Values[b]);
      // Returned before the flip for Descending, which is what keeps blanks last in both
      // directions.
      if (c == 2 || c == -2) return c < 0;
      // Flipping the comparison, not reversing the finished list, keeps ties in original order
      // when descending too. For 3 against 5, c is below 0, becomes positive, and 5 goes first.
      if (k.Descending) c = -c;
      if (c != 0) return c < 0;
    }
    return false;
  });
  return order;
}

// The block with its lines (rows, or columns with AByCol) in a new order.
TsExpressionResult Reordered(uint32_t ARows, uint32_t ACols, const std::vector<TsArgValue>& AValues,
                             const std::vector<uint32_t>& AOrder, bool AByCol) {
  std::vector<TsArgValue> out;
  // AOrder may hold fewer lines than the block, as from FILTER and UNIQUE, so its length sets that
  // dimension. Each entry must be a valid line number. A 3x2 block with the order {2, 0} by rows
  // becomes 2x2, from items 4, 5, 0, 1.
  const uint32_t rows = AByCol ? ARows : static_cast<uint32_t>(AOrder.size());
  const uint32_t cols = AByCol ? static_cast<uint32_t>(AOrder.size()) : ACols;
  out.reserve(static_cast<size_t>(rows) * cols);
  for (uint32_t r = 0; r < rows; ++r)
    for (uint32_t c = 0; c < cols; ++c)
      out.push_back(AByCol ? AValues[static_cast<size_t>(r) * ACols + AOrder[c]]
                           : AValues[static_cast<size_t>(AOrder[r]) * ACols + c]);
  return ArrayOrValue(rows, cols, out);
}

}  // namespace

void fpsTRANSPOSE(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  TsValueMatrix m;
  std::vector<TsArgValue> v;
  TsErrorValue err = errOK;
  if (!Block(Args[0], m, v, err)) {
    Result = ErrorResult(err);
    return;
  }
  // Rows and columns swap roles in the index. In a 2x3 block the item at row 0, column 2 moves
  // from v[2] to out[2 * 2 + 0] = out[4].
  std::vector<TsArgValue> out(v.size());
  for (uint32_t r = 0; r < m.Rows(); ++r)
    for (uint32_t c = 0; c < m.Cols(); ++c)
      out[static_cast<size_t>(c) * m.Rows() + r] = v[static_cast<size_t>(r) * m.Cols() + c];
  Result = ArrayOrValue(m.Cols(), m.Rows(), out);
}

// FILTER(array, include, [if empty]): the rows (or columns) whose include
// value is true.
void fpsFILTER(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  TsValueMatrix m, inc;
  std::vector<TsArgValue> v, keep;
  TsErrorValue err = errOK;
  if (!Block(Args[0], m, v, err) || !Block(Args[1], inc, keep, err)) {
    Result = ErrorResult(err);
    return;
  }
  bool byCol;
  // The row test comes first, so a single include value over a one-row array keeps or drops that
  // whole row.
  if (inc.Cols() == 1 && inc.Rows() == m.Rows())
    byCol = false;
  else if (inc.Rows() == 1 && inc.Cols() == m.Cols())
    byCol = true;
  else {
    Result = ErrorResult(errWrongType);
    return;
  }
  std::vector<uint32_t> order;
  // The include block is one line wide either way, so the position in keep is also the row or
  // column number.
  for (uint32_t i = 0; i < keep.size(); ++i) {
    bool t;
    // One include value that can't be read as a boolean fails the whole call, even if earlier
    // lines were kept.
    if (!ValueToBoolean(keep[i], t, err)) {
      Result = ErrorResult(err);
      return;
    }
    if (t) order.push_back(i);
  }
  if (order.empty()) {
    Result = IsMissing(Args, 2) ? ErrorResult(errCalc) : Args[2];
    return;
  }
  Result = Reordered(m.Rows(), m.Cols(), v, order, byCol);
}

// SORT(array, [index], [order], [by column]).
void fpsSORT(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  TsValueMatrix m;
  std::vector<TsArgValue> v;
  TsErrorValue err = errOK;
  int64_t index, order;
  bool byCol = false;
  // The checks stop at the first failure, so err belongs to the leftmost bad argument.
  if (!Block(Args[0], m, v, err) || !OptInt(Args, 1, 1, index, err) ||
      !OptInt(Args, 2, 1, order, err) ||
      (!IsMissing(Args, 3) && !ValueToBoolean(ScalarValue(Args[3]), byCol, err))) {
    Result = ErrorResult(err);
    return;
  }
  // Lines are what gets moved; width is how many positions a line has, which bounds the index.
  const uint32_t lines = byCol ? m.Cols() : m.Rows(), width = byCol ? m.Rows() : m.Cols();
  // The index is 1-based and must be checked before it is used to address v below.
  if (index < 1 || index > width || (order != 1 && order != -1)) {
    Result = ErrorResult(errWrongType);
    return;
  }
  TsArrayKey key;
  key.Descending = order == -1;
  // Picks one item from each line. Sorting the rows of a 3x4 block by index 2 takes items 1, 5 and
  // 9, that is i * 4 + 1.
  for (uint32_t i = 0; i < lines; ++i)
    key.Values.push_back(byCol ? v[static_cast<size_t>(index - 1) * m.Cols() + i]
                               : v[static_cast<size_t>(i) * m.Cols() + (index - 1)]);
  Result = Reordered(m.Rows(), m.Cols(), v, SortedOrder(lines, {key}), byCol);
}

// SORTBY(array, by array, [order], by array 2, [order 2], ...).
void fpsSORTBY(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  TsValueMatrix m;
  std::vector<TsArgValue> v;
  TsErrorValue err = errOK;
  if (!Block(Args[0], m, v, err)) {
    Result = ErrorResult(err);
    return;
  }
  std::vector<TsArrayKey> keys;
  // -1 means the direction isn't known yet, 0 sorts rows and 1 sorts columns. The first by array
  // settles it and later ones must agree.
  int byCol = -1;
  // Arguments come in pairs of by array and order. The last order may be left out, so i + 1 can
  // lie past the end and goes through IsMissing before Args is indexed.
  for (size_t i = 1; i < Args.size(); i += 2) {
    TsValueMatrix k;
    TsArrayKey key;
    int64_t order = 1;
    if (!Block(Args[i], k, key.Values, err) || !OptInt(Args, i + 1, 1, order, err)) {
      Result = ErrorResult(err);
      return;
    }
    const int col = k.Cols() == 1 && k.Rows() == m.Rows()
                        ? 0
                        : (k.Rows() == 1 && k.Cols() == m.Cols() ? 1 : -1);
    if (col < 0 || (byCol >= 0 && col != byCol) || (order != 1 && order != -1)) {
      Result = ErrorResult(errWrongType);
      return;
    }
    byCol = col;
    key.Descending = order == -1;
    keys.push_back(std::move(key));
  }
  // Without any by array byCol is still -1 and the rows come back in their original order.
  const uint32_t lines = byCol == 1 ? m.Cols() : m.Rows();
  Result = Reordered(m.Rows(), m.Cols(), v, SortedOrder(lines, keys), byCol == 1);
}

// UNIQUE(array, [by column], [exactly once]).
void fpsUNIQUE(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  TsValueMatrix m;
  std::vector<TsArgValue> v;
  TsErrorValue err = errOK;
  bool byCol = false, once = false;
  if (!Block(Args[0], m, v, err) ||
      (!IsMissing(Args, 1) && !ValueToBoolean(ScalarValue(Args[1]), byCol, err)) ||
      (!IsMissing(Args, 2) && !ValueToBoolean(ScalarValue(Args[2]), once, err))) {
    Result = ErrorResult(err);
    return;
  }
  const uint32_t lines = byCol ? m.Cols() : m.Rows(), width = byCol ? m.Rows() : m.Cols();
  // Hides the direction: the same line and position address a row's or a column's item, so the
  // code below needs only one form.
  auto item = [&](uint32_t line, uint32_t i) -> const TsArgValue& {
    return byCol ? v[static_cast<size_t>(i) * m.Cols() + line]
                 : v[static_cast<size_t>(line) * m.Cols() + i];
  };
  auto same = [&](uint32_t a, uint32_t b) {
    for (uint32_t i = 0; i < width; ++i) {
      const TsArgValue &x = item(a, i), &y = item(b, i);
      // Kinds must match as well, so values of different kinds stay distinct even where the
      // comparison gives 0.
      if (x.Kind != y.Kind || KeyCompare(x, y) != 0) return false;
    }
    return true;
  };
  // Lines sorted once, so equal lines sit together.
  std::vector<TsArrayKey> keys(width);
  for (uint32_t i = 0; i < width; ++i)
    for (uint32_t l = 0; l < lines; ++l) keys[i].Values.push_back(item(l, i));
  const std::vector<uint32_t> sorted = SortedOrder(lines, keys);
  std::vector<uint32_t> first(lines), count(lines, 0);
  // Walks the runs of equal lines. For the column a, b, a the sorted lines are 0, 2, 1, which
  // gives first = 0, 1, 0 and count = 2, 1, 0.
  for (size_t i = 0; i < sorted.size();) {
    size_t j = i;
    while (j < sorted.size() && same(sorted[i], sorted[j])) ++j;
    // The lowest line number in the run is its first appearance; the run's length is stored only
    // there.
    const uint32_t lead = *std::min_element(sorted.begin() + i, sorted.begin() + j);
    for (size_t k = i; k < j; ++k) first[sorted[k]] = lead;
    count[lead] = static_cast<uint32_t>(j - i);
    i = j;
  }
  std::vector<uint32_t> order;
  // Going through the lines in their original order puts results in order of first appearance. The
  // column a, b, a yields a, b, or just b when once is set.
  for (uint32_t l = 0; l < lines; ++l)
    if (first[l] == l && (!once || count[l] == 1)) order.push_back(l);
  if (order.empty()) {
    Result = ErrorResult(errCalc);
    return;
  }
  Result = Reordered(m.Rows(), m.Cols(), v, order, byCol);
}

// SEQUENCE(rows, [columns], [start], [step]).
void fpsSEQUENCE(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  TsErrorValue err = errOK;
  int64_t rows, cols = 1;
  double start = 1, step = 1;
  if (!ArgInteger(Args[0], rows, err) || !OptInt(Args, 1, 1, cols, err) ||
      (!IsMissing(Args, 2) && !ArgNumber(Args[2], start, err)) ||
      (!IsMissing(Args, 3) && !ArgNumber(Args[3], step, err))) {
    Result = ErrorResult(err);
    return;
  }
  // A zero count gives errCalc and takes precedence over a negative one, which alone gives
  // errWrongType.
  if (rows < 1 || cols < 1) {
    Result = ErrorResult(rows == 0 || cols == 0 ? errCalc : errWrongType);
    return;
  }
  // Comes after the sign check because a negative count would turn into a huge unsigned number in
  // the cast.
  if (static_cast<uint64_t>(rows) * static_cast<uint64_t>(cols) > MAX_ITEMS) {
    Result = ErrorResult(errOverflow);
    return;
  }
  std::vector<double> out(static_cast<size_t>(rows * cols));
  // Each item is computed from its position, not from the item before, so rounding errors don't
  // pile up. With start 10 and step 5 the third item is 10 + 5 * 2 = 20.
  for (size_t i = 0; i < out.size(); ++i) out[i] = start + step * static_cast<double>(i);
  Result = NumbersResult(static_cast<uint32_t>(rows), static_cast<uint32_t>(cols), out);
}

// RANDARRAY([rows], [columns], [min], [max], [whole numbers]).
void fpsRANDARRAY(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  TsErrorValue err = errOK;
  int64_t rows, cols;
  double lo = 0, hi = 1;
  bool whole = false;
  if (!OptInt(Args, 0, 1, rows, err) || !OptInt(Args, 1, 1, cols, err) ||
      (!IsMissing(Args, 2) && !ArgNumber(Args[2], lo, err)) ||
      (!IsMissing(Args, 3) && !ArgNumber(Args[3], hi, err)) ||
      (!IsMissing(Args, 4) && !ValueToBoolean(ScalarValue(Args[4]), whole, err))) {
    Result = ErrorResult(err);
    return;
  }
  if (rows < 1 || cols < 1 || hi < lo ||
      static_cast<uint64_t>(rows) * static_cast<uint64_t>(cols) > MAX_ITEMS) {
    Result = ErrorResult(rows == 0 || cols == 0 ? errCalc : errWrongType);
    return;
  }
  if (whole) {
    // The bounds move inwards to whole numbers. 1.2 to 3.9 becomes 2 to 3, while 1.2 to 1.8
    // becomes 2 to 1, holds no whole number and fails.
    lo = std::ceil(lo);
    hi = std::floor(hi);
    if (hi < lo) {
      Result = ErrorResult(errWrongType);
      return;
    }
  }
  // Each thread has its own engine, seeded at its first use there, so calls need no lock and later
  // calls continue the same stream.
  static thread_local std::mt19937_64 engine{std::random_device{}()};
  std::vector<double> out(static_cast<size_t>(rows * cols));
  for (double& x : out) {
    // The + 1 makes the upper bound reachable. For 1 to 6 the draw times 6 is floored to 0 to 5,
    // and adding lo gives 1 to 6.
    if (whole)
      x = lo + std::floor(std::uniform_real_distribution<double>(0, 1)(engine) * (hi - lo + 1));
    else
      x = lo + std::uniform_real_distribution<double>(0, 1)(engine) * (hi - lo);
  }
  Result = NumbersResult(static_cast<uint32_t>(rows), static_cast<uint32_t>(cols), out);
}

}  // namespace tabulon
