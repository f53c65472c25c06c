// Functions over the positions of ranges that meet criteria: COUNTIFS,
// SUMIFS, AVERAGEIFS, MAXIFS and MINIFS. The ranges have one size; a
// position counts when every range meets its criterion there. Only the
// existing cells of one range are walked unless every criterion also
// accepts blanks.
#include <algorithm>
#include <cmath>

#include "formula/builtins_arrays.h"
#include "formula/builtins_callbacks.h"
#include "formula/builtins_criteria.h"

namespace tabulon {

namespace {

// The positions (row * cols + col, ascending) where the range/criterion
// pairs from AFirst on all meet.
bool MatchingPositions(const TsExprParameterArray& Args, size_t AFirst, uint32_t& ARows,
                       uint32_t& ACols, std::vector<uint64_t>& APositions, TsErrorValue& AError) {
  std::vector<TsValueMatrix> ranges;
  std::vector<TsCriterion> criteria;
  std::vector<bool> blanks;
  if (Args.size() < AFirst + 2 || (Args.size() - AFirst) % 2 != 0) {
    AError = errWrongType;
    return false;
  }
  for (size_t i = AFirst; i + 1 < Args.size(); i += 2) {
    ranges.emplace_back(Args[i]);
    if (ranges.back().Error() != errOK) {
      AError = ranges.back().Error();
      return false;
    }
    criteria.push_back(ArgCriterion(Args[i + 1], AError));
    if (AError != errOK) return false;
    blanks.push_back(Meets(criteria.back(), TsArgValue{}));
  }
  ARows = ranges[0].Rows();
  ACols = ranges[0].Cols();
  for (const TsValueMatrix& m : ranges)
    if (m.Rows() != ARows || m.Cols() != ACols) {
      AError = errWrongType;
      return false;
    }
  auto meetsAll = [&](uint32_t r, uint32_t c, size_t ASkip) {
    for (size_t k = 0; k < ranges.size(); ++k)
      if (k != ASkip && !Meets(criteria[k], ranges[k].At(r, c))) return false;
    return true;
  };
  APositions.clear();
  const auto lead = std::find(blanks.begin(), blanks.end(), false);
  if (lead == blanks.end()) {
    for (uint32_t r = 0; r < ARows; ++r)
      for (uint32_t c = 0; c < ACols; ++c)
        if (meetsAll(r, c, SIZE_MAX)) APositions.push_back(static_cast<uint64_t>(r) * ACols + c);
    return true;
  }
  const size_t k = static_cast<size_t>(lead - blanks.begin());
  ranges[k].ForEach([&](uint32_t r, uint32_t c, const TsArgValue& v) {
    if (Meets(criteria[k], v) && meetsAll(r, c, k))
      APositions.push_back(static_cast<uint64_t>(r) * ACols + c);
    return true;
  });
  return true;
}

enum TsIfsMode : uint8_t { ifSum, ifAverage, ifMax, ifMin };

// SUMIFS-like: the values of the first argument at the matching positions.
void ValuesIfs(TsExpressionResult& Result, const TsExprParameterArray& Args, TsIfsMode AMode) {
  uint32_t rows, cols;
  std::vector<uint64_t> positions;
  TsErrorValue err = errOK;
  if (!MatchingPositions(Args, 1, rows, cols, positions, err)) {
    Result = ErrorResult(err);
    return;
  }
  const TsValueMatrix values(Args[0]);
  if (values.Error() != errOK) {
    Result = ErrorResult(values.Error());
    return;
  }
  if (values.Rows() != rows || values.Cols() != cols) {
    Result = ErrorResult(errWrongType);
    return;
  }
  double sum = 0, best = 0;
  int64_t count = 0;
  for (uint64_t p : positions) {
    const TsArgValue v =
        values.At(static_cast<uint32_t>(p / cols), static_cast<uint32_t>(p % cols));
    if (v.Kind == vkError) {
      Result = ErrorResult(v.Error);
      return;
    }
    if (v.Kind != vkNumber) continue;
    if (count == 0 || (AMode == ifMax ? v.Number > best : v.Number < best)) best = v.Number;
    sum += v.Number;
    ++count;
  }
  switch (AMode) {
    case ifSum:
      Result = FloatResult(sum);
      break;
    case ifAverage:
      Result =
          count == 0 ? ErrorResult(errDivideByZero) : FloatResult(sum / static_cast<double>(count));
      break;
    default:
      Result = FloatResult(count == 0 ? 0 : best);
      break;
  }
}

}  // namespace

void fpsCOUNTIFS(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  uint32_t rows, cols;
  std::vector<uint64_t> positions;
  TsErrorValue err = errOK;
  Result = MatchingPositions(Args, 0, rows, cols, positions, err)
               ? IntegerResult(static_cast<int64_t>(positions.size()))
               : ErrorResult(err);
}

void fpsSUMIFS(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  ValuesIfs(Result, Args, ifSum);
}

void fpsAVERAGEIFS(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  ValuesIfs(Result, Args, ifAverage);
}

void fpsMAXIFS(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  ValuesIfs(Result, Args, ifMax);
}

void fpsMINIFS(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  ValuesIfs(Result, Args, ifMin);
}

}  // namespace tabulon
