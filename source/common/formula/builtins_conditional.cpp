// Functions over the positions of ranges that meet criteria: COUNTIFS,
// SUMIFS, AVERAGEIFS, MAXIFS and MINIFS. The ranges have one size; a
// position counts when every range meets its criterion there. Only the
// existing cells are walked: of the value range, of a range whose criterion
// refuses blanks, or of all ranges when every criterion accepts blanks.
#include <algorithm>
#include <cmath>

#include "formula/builtins_arrays.h"
#include "formula/builtins_callbacks.h"
#include "formula/builtins_criteria.h"

namespace tabulon {

namespace {

// The range/criterion pairs of a call, from argument AFirst on, all of one
// size.
struct TsConditions {
  std::vector<TsValueMatrix> Ranges;
  std::vector<TsCriterion> Criteria;
  std::vector<bool> Blanks;  // whether a blank meets the criterion
  uint32_t Rows = 0, Cols = 0;

  bool Read(const TsExprParameterArray& Args, size_t AFirst, TsErrorValue& AError) {
    if (Args.size() < AFirst + 2 || (Args.size() - AFirst) % 2 != 0) {
      AError = errWrongType;
      return false;
    }
    for (size_t i = AFirst; i + 1 < Args.size(); i += 2) {
      Ranges.emplace_back(Args[i]);
      if (Ranges.back().Error() != errOK) {
        AError = Ranges.back().Error();
        return false;
      }
      Criteria.push_back(ArgCriterion(Args[i + 1], AError));
      if (AError != errOK) return false;
      Blanks.push_back(Meets(Criteria.back(), TsArgValue{}));
    }
    Rows = Ranges[0].Rows();
    Cols = Ranges[0].Cols();
    for (const TsValueMatrix& m : Ranges)
      if (m.Rows() != Rows || m.Cols() != Cols) {
        AError = errWrongType;
        return false;
      }
    return true;
  }
  bool MeetAll(uint32_t ARow, uint32_t ACol, size_t ASkip = SIZE_MAX) const {
    for (size_t k = 0; k < Ranges.size(); ++k)
      if (k != ASkip && !Meets(Criteria[k], Ranges[k].At(ARow, ACol))) return false;
    return true;
  }
  // How many positions meet every criterion: through the existing cells of
  // a range whose criterion refuses blanks, or else as the whole area less
  // the existing cells (of any range) that fail.
  uint64_t Count() const {
    uint64_t n = 0;
    const auto lead = std::find(Blanks.begin(), Blanks.end(), false);
    if (lead != Blanks.end()) {
      const size_t k = static_cast<size_t>(lead - Blanks.begin());
      Ranges[k].ForEach([&](uint32_t r, uint32_t c, const TsArgValue& v) {
        if (Meets(Criteria[k], v) && MeetAll(r, c, k)) ++n;
        return true;
      });
      return n;
    }
    // Blanks meet every criterion here: a position fails where an existing
    // cell of some range fails its criterion.
    std::vector<uint64_t> failing;
    for (size_t k = 0; k < Ranges.size(); ++k)
      Ranges[k].ForEach([&](uint32_t r, uint32_t c, const TsArgValue& v) {
        if (!Meets(Criteria[k], v)) failing.push_back(static_cast<uint64_t>(r) * Cols + c);
        return true;
      });
    std::sort(failing.begin(), failing.end());
    failing.erase(std::unique(failing.begin(), failing.end()), failing.end());
    return static_cast<uint64_t>(Rows) * Cols - failing.size();
  }
};

enum TsIfsMode : uint8_t { ifSum, ifAverage, ifMax, ifMin };

// SUMIFS-like: the numbers of the first argument where every criterion is
// met (only the value range's existing cells can hold one).
void ValuesIfs(TsExpressionResult& Result, const TsExprParameterArray& Args, TsIfsMode AMode) {
  TsConditions conditions;
  TsErrorValue err = errOK;
  if (!conditions.Read(Args, 1, err)) {
    Result = ErrorResult(err);
    return;
  }
  const TsValueMatrix values(Args[0]);
  if (values.Error() != errOK) {
    Result = ErrorResult(values.Error());
    return;
  }
  if (values.Rows() != conditions.Rows || values.Cols() != conditions.Cols) {
    Result = ErrorResult(errWrongType);
    return;
  }
  double sum = 0, best = 0;
  int64_t count = 0;
  values.ForEach([&](uint32_t r, uint32_t c, const TsArgValue& v) {
    if ((v.Kind != vkNumber && v.Kind != vkError) || !conditions.MeetAll(r, c)) return true;
    if (v.Kind == vkError) {
      err = v.Error;
      return false;
    }
    if (count == 0 || (AMode == ifMax ? v.Number > best : v.Number < best)) best = v.Number;
    sum += v.Number;
    ++count;
    return true;
  });
  if (err != errOK) {
    Result = ErrorResult(err);
    return;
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
  TsConditions conditions;
  TsErrorValue err = errOK;
  Result = conditions.Read(Args, 0, err) ? IntegerResult(static_cast<int64_t>(conditions.Count()))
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
