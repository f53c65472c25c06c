// Functions that reshape arrays: HSTACK, VSTACK, TAKE, DROP, CHOOSEROWS,
// CHOOSECOLS, TOROW, TOCOL, WRAPROWS, WRAPCOLS and EXPAND. Gaps are filled
// with #N/A (or the pad value given); an empty result is #CALC!.
#include <algorithm>
#include <cmath>

#include "formula/builtins_arrays.h"
#include "formula/builtins_callbacks.h"

namespace tabulon {

namespace {

// Each function copies its array argument into a dense TsGrid, works out the size of the result,
// fills a flat vector row by row and hands both to GridResult. Most callbacks come in pairs that
// share one worker, with a bool choosing the direction or the part kept. ReadGrid has to succeed
// before a grid is used, because it turns a bad argument into an error code and limits the block
// to MAX_ITEMS values. Errors inside an array are ordinary items that travel along, while an
// argument that is itself an error ends the call.
constexpr uint64_t MAX_ITEMS = 4u * 1024 * 1024;

// Values is stored row by row, so with Cols = 4 the item at row 2, column 1 is Values[9]. At does
// no range check; callers keep r and c inside the grid.
struct TsGrid {
  uint32_t Rows = 0, Cols = 0;
  std::vector<TsArgValue> Values;
  const TsArgValue& At(uint32_t r, uint32_t c) const {
    return Values[static_cast<size_t>(r) * Cols + c];
  }
};

bool ReadGrid(const TsExpressionResult& AArg, TsGrid& AGrid, TsErrorValue& AError) {
  const TsValueMatrix m(AArg);
  // A single error value or a bad reference fails here; error items inside an array do not, so
  // they can still be moved around or ignored by TOROW and TOCOL.
  if (m.Error() != errOK && AArg.ResultType != rtArray) {
    AError = m.Error();
    return false;
  }
  // The size is tested before Values() is called, since that call allocates an item for every
  // position, empty ones included.
  if (m.Size() > MAX_ITEMS) {
    AError = errOverflow;
    return false;
  }
  AGrid.Rows = m.Rows();
  AGrid.Cols = m.Cols();
  AGrid.Values = m.Values();
  return true;
}

// A missing argument succeeds with AGiven false and leaves AValue as the caller set it, so
// defaults must be in place before the call.
bool OptInt(const TsExprParameterArray& Args, size_t AIndex, int64_t& AValue, bool& AGiven,
            TsErrorValue& AError) {
  AGiven = !IsMissing(Args, AIndex);
  return !AGiven || ArgInteger(Args[AIndex], AValue, AError);
}

TsExpressionResult GridResult(uint32_t ARows, uint32_t ACols,
                              const std::vector<TsArgValue>& AValues) {
  // This is where an empty selection becomes errCalc, for example TOCOL with every item ignored. A
  // 1 x 1 result comes back as a plain value through ArrayOrValue.
  if (ARows == 0 || ACols == 0 || AValues.empty()) return ErrorResult(errCalc);
  return ArrayOrValue(ARows, ACols, AValues);
}

TsArgValue PadValue(const TsExprParameterArray& Args, size_t AIndex) {
  return IsMissing(Args, AIndex) ? ErrorValue(errArgError) : ScalarValue(Args[AIndex]);
}

// Works in two passes: the first reads all grids and sums their sizes along the stacking direction
// while taking the maximum across it, the second copies them in. HSTACK of a 2 x 1 and a 3 x 2
// block gives 3 x 3.
void Stack(TsExpressionResult& Result, const TsExprParameterArray& Args, bool AHorizontal) {
  std::vector<TsGrid> grids(Args.size());
  uint64_t rows = 0, cols = 0;
  TsErrorValue err = errOK;
  for (size_t i = 0; i < Args.size(); ++i) {
    if (!ReadGrid(Args[i], grids[i], err)) {
      Result = ErrorResult(err);
      return;
    }
    if (AHorizontal) {
      rows = std::max<uint64_t>(rows, grids[i].Rows);
      cols += grids[i].Cols;
    } else {
      cols = std::max<uint64_t>(cols, grids[i].Cols);
      rows += grids[i].Rows;
    }
  }
  // The totals are 64-bit so that the sum of many grids can be compared with the limit before the
  // casts to 32 bits below.
  if (rows * cols > MAX_ITEMS) {
    Result = ErrorResult(errOverflow);
    return;
  }
  // Everything starts as #N/A, so the positions a shorter grid does not reach need no further
  // work. In the 2 x 1 beside 3 x 2 example that is row 2, column 0.
  std::vector<TsArgValue> out(static_cast<size_t>(rows * cols), ErrorValue(errArgError));
  uint64_t offset = 0;
  for (const TsGrid& g : grids) {
    for (uint32_t r = 0; r < g.Rows; ++r)
      for (uint32_t c = 0; c < g.Cols; ++c) {
        const uint64_t row = AHorizontal ? r : offset + r, col = AHorizontal ? offset + c : c;
        out[static_cast<size_t>(row * cols + col)] = g.At(r, c);
      }
    // The next grid starts where this one ended along the stacking direction; in the example the
    // second block begins at column 1.
    offset += AHorizontal ? g.Cols : g.Rows;
  }
  Result = GridResult(static_cast<uint32_t>(rows), static_cast<uint32_t>(cols), out);
}

// The rows (or columns) AFirst..ALast of a grid.
TsExpressionResult Slice(const TsGrid& G, uint32_t AR1, uint32_t AR2, uint32_t AC1, uint32_t AC2) {
  std::vector<TsArgValue> out;
  // Both ends are inclusive and must lie in the grid, which is what Kept delivers when it returns
  // true.
  for (uint32_t r = AR1; r <= AR2; ++r)
    for (uint32_t c = AC1; c <= AC2; ++c) out.push_back(G.At(r, c));
  return GridResult(AR2 - AR1 + 1, AC2 - AC1 + 1, out);
}

// TAKE and DROP: the lines kept of ACount (positive from the start,
// negative from the end); false when nothing is left.
bool Kept(uint32_t ALength, bool AGiven, int64_t ACount, bool ATake, uint32_t& AFirst,
          uint32_t& ALast) {
  AFirst = 0;
  ALast = ALength - 1;
  if (!AGiven) return true;
  // A count beyond the length is cut to the length: TAKE of 9 from 5 lines keeps all 5, DROP of 9
  // leaves nothing.
  const uint64_t n = static_cast<uint64_t>(std::min<int64_t>(std::llabs(ACount), ALength));
  if (ATake) {
    if (n == 0) return false;
    // With 5 lines, TAKE 2 keeps 0..1 and TAKE -2 keeps 3..4.
    if (ACount > 0)
      ALast = static_cast<uint32_t>(n - 1);
    else
      AFirst = static_cast<uint32_t>(ALength - n);
  } else {
    if (n >= ALength) return false;
    // With 5 lines, DROP 2 keeps 2..4 and DROP -2 keeps 0..2. DROP 0 takes the second branch and
    // keeps 0..4.
    if (ACount > 0)
      AFirst = static_cast<uint32_t>(n);
    else
      ALast = static_cast<uint32_t>(ALength - n - 1);
  }
  return true;
}

// The array of the first argument and the optional row and column counts of
// the second and third (TAKE, DROP, EXPAND); false with Result the error.
bool GridAndCounts(TsExpressionResult& Result, const TsExprParameterArray& Args, TsGrid& AGrid,
                   int64_t& ARows, bool& ARowsGiven, int64_t& ACols, bool& AColsGiven) {
  TsErrorValue err = errOK;
  if (ReadGrid(Args[0], AGrid, err) && OptInt(Args, 1, ARows, ARowsGiven, err) &&
      OptInt(Args, 2, ACols, AColsGiven, err))
    return true;
  Result = ErrorResult(err);
  return false;
}

void TakeDrop(TsExpressionResult& Result, const TsExprParameterArray& Args, bool ATake) {
  TsGrid g;
  int64_t rows = 0, cols = 0;
  // Both flags are set once GridAndCounts succeeds; after a failure they are not read.
  bool rowsGiven, colsGiven;
  if (!GridAndCounts(Result, Args, g, rows, rowsGiven, cols, colsGiven)) return;
  uint32_t r1, r2, c1, c2;
  if (!Kept(g.Rows, rowsGiven, rows, ATake, r1, r2) ||
      !Kept(g.Cols, colsGiven, cols, ATake, c1, c2)) {
    Result = ErrorResult(errCalc);
    return;
  }
  Result = Slice(g, r1, r2, c1, c2);
}

// Turns the numbers from the second argument on into zero-based picks, then copies the picked
// lines in the order given. A line may be picked more than once.
void Choose(TsExpressionResult& Result, const TsExprParameterArray& Args, bool ARows) {
  TsGrid g;
  TsErrorValue err = errOK;
  if (!ReadGrid(Args[0], g, err)) {
    Result = ErrorResult(err);
    return;
  }
  const uint32_t length = ARows ? g.Rows : g.Cols;
  std::vector<uint32_t> picks;
  std::vector<double> numbers;
  // The list may mix single values, ranges and arrays. Text and blanks inside ranges and arrays
  // are skipped, not rejected.
  if (!CollectNumbers(Args, 1, SIZE_MAX, cmNumbers, numbers, err)) {
    Result = ErrorResult(err);
    return;
  }
  for (double d : numbers) {
    const int64_t n = static_cast<int64_t>(std::trunc(d));
    if (n == 0 || std::llabs(n) > length) {
      Result = ErrorResult(errWrongType);
      return;
    }
    // Negative numbers count from the end: with length 4, -1 becomes 3 and 4 becomes 3 as well.
    picks.push_back(static_cast<uint32_t>(n > 0 ? n - 1 : length + n));
  }
  std::vector<TsArgValue> out;
  const uint32_t rows = ARows ? static_cast<uint32_t>(picks.size()) : g.Rows;
  const uint32_t cols = ARows ? g.Cols : static_cast<uint32_t>(picks.size());
  for (uint32_t r = 0; r < rows; ++r)
    for (uint32_t c = 0; c < cols; ++c)
      out.push_back(ARows ? g.At(picks[r], c) : g.At(r, picks[c]));
  Result = GridResult(rows, cols, out);
}

// TOROW and TOCOL(array, [ignore], [by column]): ignore 1 blanks, 2 errors,
// 3 both.
void Flatten(TsExpressionResult& Result, const TsExprParameterArray& Args, bool ARow) {
  TsGrid g;
  int64_t ignore = 0;
  bool given, byColumn = false;
  TsErrorValue err = errOK;
  if (!ReadGrid(Args[0], g, err) || !OptInt(Args, 1, ignore, given, err) ||
      (!IsMissing(Args, 2) && !ValueToBoolean(ScalarValue(Args[2]), byColumn, err))) {
    Result = ErrorResult(err);
    return;
  }
  if (ignore < 0 || ignore > 3) {
    Result = ErrorResult(errWrongType);
    return;
  }
  std::vector<TsArgValue> out;
  // The outer loop walks columns when reading by column, so a 2 x 2 block is read as (0,0), (1,0),
  // (0,1), (1,1).
  const uint32_t outer = byColumn ? g.Cols : g.Rows, inner = byColumn ? g.Rows : g.Cols;
  for (uint32_t i = 0; i < outer; ++i)
    for (uint32_t j = 0; j < inner; ++j) {
      const TsArgValue& v = byColumn ? g.At(j, i) : g.At(i, j);
      // ignore is a set of two bits, so 3 satisfies both tests and drops blanks as well as errors.
      if ((ignore & 1) && v.Kind == vkEmpty) continue;
      if ((ignore & 2) && v.Kind == vkError) continue;
      out.push_back(v);
    }
  const uint32_t n = static_cast<uint32_t>(out.size());
  Result = ARow ? GridResult(1, n, out) : GridResult(n, 1, out);
}

void Wrap(TsExpressionResult& Result, const TsExprParameterArray& Args, bool ARows) {
  TsGrid g;
  int64_t count;
  TsErrorValue err = errOK;
  if (!ReadGrid(Args[0], g, err) || !ArgInteger(Args[1], count, err)) {
    Result = ErrorResult(err);
    return;
  }
  // Only a single row or column can be wrapped; its values then lie in reading order in g.Values
  // whichever way it runs.
  if (g.Rows != 1 && g.Cols != 1) {
    Result = ErrorResult(errWrongType);
    return;
  }
  if (count < 1) {
    Result = ErrorResult(errOverflow);
    return;
  }
  const TsArgValue pad = PadValue(Args, 2);
  const uint64_t n = g.Values.size(), w = static_cast<uint64_t>(count);
  // Rounds up: 7 values wrapped at 3 need (7 + 3 - 1) / 3 = 3 lines, the last holding one value
  // and two pads.
  const uint64_t lines = (n + w - 1) / w;
  // A wrap count larger than the number of values is cut to that number, so no line is padded
  // beyond the data.
  const uint32_t rows = static_cast<uint32_t>(ARows ? lines : std::min(w, n));
  const uint32_t cols = static_cast<uint32_t>(ARows ? std::min(w, n) : lines);
  std::vector<TsArgValue> out(static_cast<size_t>(rows) * cols, pad);
  for (uint64_t i = 0; i < n; ++i) {
    const uint64_t line = i / w, at = i % w;
    const uint64_t r = ARows ? line : at, c = ARows ? at : line;
    out[static_cast<size_t>(r * cols + c)] = g.Values[static_cast<size_t>(i)];
  }
  Result = GridResult(rows, cols, out);
}

}  // namespace

void fpsHSTACK(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  Stack(Result, Args, true);
}
void fpsVSTACK(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  Stack(Result, Args, false);
}
void fpsTAKE(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  TakeDrop(Result, Args, true);
}
void fpsDROP(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  TakeDrop(Result, Args, false);
}
void fpsCHOOSEROWS(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  Choose(Result, Args, true);
}
void fpsCHOOSECOLS(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  Choose(Result, Args, false);
}
void fpsTOROW(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  Flatten(Result, Args, true);
}
void fpsTOCOL(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  Flatten(Result, Args, false);
}
void fpsWRAPROWS(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  Wrap(Result, Args, true);
}
void fpsWRAPCOLS(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  Wrap(Result, Args, false);
}

// EXPAND(array, rows, [columns], [pad]).
void fpsEXPAND(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  TsGrid g;
  int64_t rows = 0, cols = 0;
  bool rowsGiven, colsGiven;
  if (!GridAndCounts(Result, Args, g, rows, rowsGiven, cols, colsGiven)) return;
  // An omitted count keeps the size of the array in that direction.
  if (!rowsGiven) rows = g.Rows;
  if (!colsGiven) cols = g.Cols;
  // EXPAND cannot shrink. The comparison is signed, so negative counts also end here.
  if (rows < g.Rows || cols < g.Cols ||
      static_cast<uint64_t>(rows) * static_cast<uint64_t>(cols) > MAX_ITEMS) {
    Result = ErrorResult(errWrongType);
    return;
  }
  // The pad fills the whole block first and the source then overwrites its top left corner.
  // Without a fourth argument the pad is #N/A.
  std::vector<TsArgValue> out(static_cast<size_t>(rows * cols), PadValue(Args, 3));
  for (uint32_t r = 0; r < g.Rows; ++r)
    for (uint32_t c = 0; c < g.Cols; ++c) out[static_cast<size_t>(r * cols + c)] = g.At(r, c);
  Result = GridResult(static_cast<uint32_t>(rows), static_cast<uint32_t>(cols), out);
}

}  // namespace tabulon
