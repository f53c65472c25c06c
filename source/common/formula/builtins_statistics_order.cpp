// Descriptive statistics beyond the original set: order statistics
// (MEDIAN, MODE, LARGE, SMALL, RANK, PERCENTILE, QUARTILE, PERCENTRANK),
// the "A" variants that count text and booleans in references, means
// (GEOMEAN, HARMEAN, TRIMMEAN) and moments (DEVSQ, KURT, SKEW).
#include <algorithm>
#include <cmath>
#include <numeric>

#include "formula/builtins_callbacks.h"
#include "formula/builtins_statistics_support.h"

namespace tabulon {

namespace {

// Computes order statistics, ranks, means and moments from lists of numbers. Functions of one list
// pass a lambda to OverList, which collects the values and skips the lambda when collecting fails.
// Functions of a list and a number mostly read both through ListAndNumber, and a flag picks
// between paired variants such as largest or smallest and inclusive or exclusive. The collected
// vector is a local working list, so sorting or partly reordering it does not disturb the
// arguments.
template <class F>
void OverList(TsExpressionResult& Result, const TsExprParameterArray& Args, TsCollectMode AMode,
              F AFunc) {
  std::vector<double> v;
  if (CollectOrFail(Args, 0, SIZE_MAX, AMode, v, Result)) Result = AFunc(v);
}

// The numbers of the first argument and one number from the second.
bool ListAndNumber(const TsExprParameterArray& Args, std::vector<double>& AValues, double& AK,
                   TsExpressionResult& Result) {
  // The list is read before the number, so when both hold an error the one from the list is
  // reported.
  if (!CollectOrFail(Args, 0, 0, cmNumbers, AValues, Result)) return false;
  TsErrorValue err = errOK;
  if (!ArgNumber(Args[1], AK, err)) {
    Result = ErrorResult(err);
    return false;
  }
  return true;
}

void Kth(TsExpressionResult& Result, const TsExprParameterArray& Args, bool ALargest) {
  std::vector<double> v;
  double k;
  if (!ListAndNumber(Args, v, k, Result)) return;
  // The fraction is dropped before the range check, so 2.9 asks for the second value and 0.9 is
  // refused. An empty list fails for any k.
  k = std::trunc(k);
  if (k < 1 || k > static_cast<double>(v.size())) {
    Result = ErrorResult(errOverflow);
    return;
  }
  const size_t i = static_cast<size_t>(k) - 1;
  // Only position i has to be right, so a partial ordering replaces a full sort. For 3, 9, 5 and k
  // = 2 the descending order is 9, 5, 3 and the result is 5.
  if (ALargest)
    std::nth_element(v.begin(), v.begin() + i, v.end(), std::greater<double>());
  else
    std::nth_element(v.begin(), v.begin() + i, v.end());
  Result = FloatResult(v[i]);
}

void Percentile(TsExpressionResult& Result, const TsExprParameterArray& Args, bool AInclusive) {
  std::vector<double> v;
  double k, p;
  if (!ListAndNumber(Args, v, k, Result)) return;
  Result = PercentileOf(v, k, AInclusive, p) ? FloatResult(p) : ErrorResult(errOverflow);
}

void Quartile(TsExpressionResult& Result, const TsExprParameterArray& Args, bool AInclusive) {
  std::vector<double> v;
  double q, p;
  if (!ListAndNumber(Args, v, q, Result)) return;
  // Tested before the truncation, which would turn -0.5 into 0 and let it pass as the inclusive
  // quartile 0.
  if (q < 0) {
    Result = ErrorResult(errOverflow);
    return;
  }
  q = std::trunc(q);
  // The inclusive form accepts 0 to 4, with the ends as minimum and maximum; the exclusive form
  // accepts 1 to 3.
  if (v.empty() || q < (AInclusive ? 0 : 1) || q > (AInclusive ? 4 : 3)) {
    Result = ErrorResult(errOverflow);
    return;
  }
  // Quartile 3 becomes the percentile 3 / 4 = 0.75.
  Result = PercentileOf(v, q / 4, AInclusive, p) ? FloatResult(p) : ErrorResult(errOverflow);
}

void Rank(TsExpressionResult& Result, const TsExprParameterArray& Args, bool AAverage) {
  TsErrorValue err = errOK;
  double x, order = 0;
  std::vector<double> v;
  // An omitted order stays 0, which ranks the largest value first. Any other number ranks the
  // smallest first.
  if (!ArgNumber(Args[0], x, err) || (!IsMissing(Args, 2) && !ArgNumber(Args[2], order, err))) {
    Result = ErrorResult(err);
    return;
  }
  // The second argument has to be a list; a single direct number is refused even if it equals x.
  if (!IsReference(Args[1]) && Args[1].ResultType != rtArray) {
    Result = ErrorResult(errWrongType);
    return;
  }
  if (!CollectOrFail(Args, 1, 1, cmNumbers, v, Result)) return;
  size_t before = 0, equal = 0;
  // Ranks by counting, so no sort is needed. In 7, 5, 5, 3 the value 5 has one before it and two
  // equal: RANK gives 2, and the averaged form gives 1 + 3 / 2 = 2.5.
  for (double y : v) {
    if (y == x)
      ++equal;
    else if (order == 0 ? y > x : y < x)
      ++before;
  }
  // A value that does not occur in the list has no rank, and nothing is interpolated.
  if (equal == 0) {
    Result = ErrorResult(errArgError);
    return;
  }
  Result = FloatResult(AAverage ? static_cast<double>(before) + (static_cast<double>(equal) + 1) / 2
                                : static_cast<double>(before + 1));
}

void PercentRank(TsExpressionResult& Result, const TsExprParameterArray& Args, bool AInclusive) {
  std::vector<double> v;
  double x, digits = 3;
  if (!ListAndNumber(Args, v, x, Result)) return;
  TsErrorValue err = errOK;
  if (!IsMissing(Args, 2) && !ArgNumber(Args[2], digits, err)) {
    Result = ErrorResult(err);
    return;
  }
  digits = std::trunc(digits);
  if (v.empty() || digits < 1) {
    Result = ErrorResult(errOverflow);
    return;
  }
  std::sort(v.begin(), v.end());
  const double n = static_cast<double>(v.size());
  // Besides rejecting values outside the list, this guards the interpolation below: an x that
  // matches nothing then has a neighbour on both sides, so less - 1 and less are valid.
  if (x < v.front() || x > v.back()) {
    Result = ErrorResult(errArgError);
    return;
  }
  const size_t less = static_cast<size_t>(std::lower_bound(v.begin(), v.end(), x) - v.begin());
  double rank;
  if (less < v.size() && v[less] == x) {
    rank = static_cast<double>(less);
  } else {
    // Interpolates between the neighbours, which differ because x lies strictly between them. In
    // 1, 2, 4, 8 the value 3 gets 1 + (3 - 2) / (4 - 2) = 1.5.
    const double a = v[less - 1], b = v[less];
    rank = static_cast<double>(less - 1) + (x - a) / (b - a);
  }
  double r;
  // A single value would give 0 / 0, so its inclusive rank is set to 1. For position 2 of four
  // values the inclusive rank is 2 / 3 and the exclusive one 3 / 5.
  if (AInclusive)
    r = v.size() == 1 ? 1 : rank / (n - 1);
  else
    r = (rank + 1) / (n + 1);
  // Cuts to the wanted digits instead of rounding, so 2 / 3 becomes 0.666. The small addend keeps
  // a product that falls just short of a whole number from losing its last digit.
  const double scale = std::pow(10.0, digits);
  Result = FloatResult(std::floor(r * scale + 1e-9) / scale);
}

// Needs at least two values: the size is unsigned, and one value would divide by zero. KURT and
// SKEW check their counts before calling.
double SampleSd(const std::vector<double>& V) {
  return std::sqrt(SquaredDeviationsOf(V) / static_cast<double>(V.size() - 1));
}

}  // namespace

void fpsMEDIAN(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  OverList(Result, Args, cmNumbers,
           [](const std::vector<double>& v) { return ListStatistic(12, v); });
}

void fpsMODE(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  OverList(Result, Args, cmNumbers,
           [](const std::vector<double>& v) { return ListStatistic(13, v); });
}

void fpsMODE_MULT(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  OverList(Result, Args, cmNumbers, [](const std::vector<double>& v) {
    std::vector<double> modes;
    // When ModeOf finds no mode the result is errArgError; otherwise the modes fill a column, one
    // per row.
    if (!ModeOf(v, modes)) return ErrorResult(errArgError);
    return NumbersResult(static_cast<uint32_t>(modes.size()), 1, modes);
  });
}

void fpsLARGE(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  Kth(Result, Args, true);
}
void fpsSMALL(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  Kth(Result, Args, false);
}
void fpsRANK(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  // Equal values share the first position of their group, where RANK_AVG gives them the middle of
  // it.
  Rank(Result, Args, false);
}
void fpsRANK_AVG(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  Rank(Result, Args, true);
}
void fpsPERCENTILE(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  Percentile(Result, Args, true);
}
void fpsPERCENTILE_EXC(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  Percentile(Result, Args, false);
}
void fpsQUARTILE(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  Quartile(Result, Args, true);
}
void fpsQUARTILE_EXC(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  Quartile(Result, Args, false);
}
void fpsPERCENTRANK(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  PercentRank(Result, Args, true);
}
void fpsPERCENTRANK_EXC(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  PercentRank(Result, Args, false);
}

// The functions from here to AVERAGEA collect with cmAll instead of cmNumbers, and differ from
// each other only in the number handed to ListStatistic.
void fpsSTDEVA(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  OverList(Result, Args, cmAll, [](const std::vector<double>& v) { return ListStatistic(7, v); });
}
void fpsSTDEVPA(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  OverList(Result, Args, cmAll, [](const std::vector<double>& v) { return ListStatistic(8, v); });
}
void fpsVARA(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  OverList(Result, Args, cmAll, [](const std::vector<double>& v) { return ListStatistic(10, v); });
}
void fpsVARPA(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  OverList(Result, Args, cmAll, [](const std::vector<double>& v) { return ListStatistic(11, v); });
}
void fpsMAXA(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  OverList(Result, Args, cmAll, [](const std::vector<double>& v) { return ListStatistic(4, v); });
}
void fpsMINA(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  OverList(Result, Args, cmAll, [](const std::vector<double>& v) { return ListStatistic(5, v); });
}
void fpsAVERAGEA(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  OverList(Result, Args, cmAll, [](const std::vector<double>& v) { return ListStatistic(1, v); });
}

void fpsGEOMEAN(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  OverList(Result, Args, cmNumbers, [](const std::vector<double>& v) {
    if (v.empty()) return ErrorResult(errOverflow);
    double s = 0;
    for (double x : v) {
      // One zero or negative value fails the whole list, since its logarithm does not exist.
      if (x <= 0) return ErrorResult(errOverflow);
      // Adding logarithms avoids the overflow a long product could run into. For 2 and 8 the mean
      // logarithm is ln 4, so the result is 4.
      s += std::log(x);
    }
    return FloatResult(std::exp(s / static_cast<double>(v.size())));
  });
}

void fpsHARMEAN(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  OverList(Result, Args, cmNumbers, [](const std::vector<double>& v) {
    if (v.empty()) return ErrorResult(errOverflow);
    double s = 0;
    for (double x : v) {
      if (x <= 0) return ErrorResult(errOverflow);
      // Reciprocals are added and the count is divided by their sum: 2 and 6 give 2 / (1/2 + 1/6)
      // = 3.
      s += 1 / x;
    }
    return FloatResult(static_cast<double>(v.size()) / s);
  });
}

void fpsTRIMMEAN(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  std::vector<double> v;
  double p;
  if (!ListAndNumber(Args, v, p, Result)) return;
  // With p at 1 the two cuts could take the whole list and leave nothing to average.
  if (v.empty() || p < 0 || p >= 1) {
    Result = ErrorResult(errOverflow);
    return;
  }
  std::sort(v.begin(), v.end());
  // Half of the share goes from each end, rounded down: 10 values with p = 0.3 give 1.5, so one is
  // dropped at each end and 8 remain. The small addend keeps a product just below a whole number
  // from dropping one value too few.
  const size_t cut = static_cast<size_t>(std::floor(static_cast<double>(v.size()) * p / 2 + 1e-12));
  const std::vector<double> kept(v.begin() + static_cast<ptrdiff_t>(cut),
                                 v.end() - static_cast<ptrdiff_t>(cut));
  Result = FloatResult(MeanOf(kept));
}

void fpsDEVSQ(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  OverList(Result, Args, cmNumbers, [](const std::vector<double>& v) {
    return v.empty() ? ErrorResult(errOverflow) : FloatResult(SquaredDeviationsOf(v));
  });
}

void fpsKURT(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  OverList(Result, Args, cmNumbers, [](const std::vector<double>& v) {
    const double n = static_cast<double>(v.size());
    // The divisors below contain n - 1, n - 2 and n - 3, so four values are the least that work.
    if (v.size() < 4) return ErrorResult(errDivideByZero);
    const double m = MeanOf(v), s = SampleSd(v);
    // Equal values have no spread to scale the deviations by.
    if (s == 0) return ErrorResult(errDivideByZero);
    double q = 0;
    // For 1, 2, 3, 4 the fourth powers add up to 3.69. The factor 20 / 6 makes that 12.3, and
    // subtracting 27 / 2 gives -1.2.
    for (double x : v) q += std::pow((x - m) / s, 4);
    return FloatResult(n * (n + 1) / ((n - 1) * (n - 2) * (n - 3)) * q -
                       3 * (n - 1) * (n - 1) / ((n - 2) * (n - 3)));
  });
}

void fpsSKEW(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  OverList(Result, Args, cmNumbers, [](const std::vector<double>& v) {
    const double n = static_cast<double>(v.size());
    if (v.size() < 3) return ErrorResult(errDivideByZero);
    const double m = MeanOf(v), s = SampleSd(v);
    if (s == 0) return ErrorResult(errDivideByZero);
    double c = 0;
    for (double x : v) c += std::pow((x - m) / s, 3);
    // The factor corrects for the sample size and needs n above 2. For 1, 2, 6 it is 1.5 and the
    // result is about 1.46.
    return FloatResult(n / ((n - 1) * (n - 2)) * c);
  });
}

void fpsSKEW_P(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  OverList(Result, Args, cmNumbers, [](const std::vector<double>& v) {
    const double n = static_cast<double>(v.size());
    if (v.empty()) return ErrorResult(errDivideByZero);
    // Uses the population deviation, dividing by n, so SampleSd does not fit here. A single value
    // passes the empty check but has no spread and ends in the same error. For 1, 2, 6 the result
    // is about 0.60.
    const double m = MeanOf(v), s = std::sqrt(SquaredDeviationsOf(v) / n);
    if (s == 0) return ErrorResult(errDivideByZero);
    double c = 0;
    for (double x : v) c += std::pow((x - m) / s, 3);
    return FloatResult(c / n);
  });
}

void fpsSTANDARDIZE(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  TsErrorValue err = errOK;
  double x, m, s;
  // Conversion stops at the first argument that fails, so err belongs to the leftmost bad one.
  if (!ArgNumber(Args[0], x, err) || !ArgNumber(Args[1], m, err) || !ArgNumber(Args[2], s, err)) {
    Result = ErrorResult(err);
    return;
  }
  Result = s <= 0 ? ErrorResult(errOverflow) : FloatResult((x - m) / s);
}

void fpsFISHER(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  TsErrorValue err = errOK;
  double x;
  if (!ArgNumber(Args[0], x, err)) {
    Result = ErrorResult(err);
    return;
  }
  // The inverse hyperbolic tangent grows without limit towards -1 and 1, so both ends are
  // excluded.
  Result = x <= -1 || x >= 1 ? ErrorResult(errOverflow) : FloatResult(std::atanh(x));
}

void fpsFISHERINV(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  TsErrorValue err = errOK;
  double y;
  // The hyperbolic tangent accepts any number and undoes FISHER, so no range check is needed.
  Result = ArgNumber(Args[0], y, err) ? FloatResult(std::tanh(y)) : ErrorResult(err);
}

}  // namespace tabulon
