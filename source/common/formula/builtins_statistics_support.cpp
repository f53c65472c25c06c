// Means, moments and order statistics.
#include "formula/builtins_statistics_support.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <unordered_map>

namespace tabulon {

// Computes means, squared deviations, percentiles and modes over plain lists of doubles, and
// ListStatistic picks one of them by number and wraps the outcome as a formula result. MeanOf
// divides by the list size without a test, so callers must rule out an empty list first, as
// ListStatistic does before each use. CollectOrFail comes before such calculations: it fills the
// list from formula arguments or hands back the error.
double MeanOf(const std::vector<double>& AValues) {
  return std::accumulate(AValues.begin(), AValues.end(), 0.0) / static_cast<double>(AValues.size());
}

double SquaredDeviationsOf(const std::vector<double>& AValues) {
  const double m = MeanOf(AValues);
  double s = 0;
  for (double x : AValues) s += (x - m) * (x - m);
  return s;
}

bool PercentileOf(std::vector<double> AValues, double AK, bool AInclusive, double& AResult) {
  const size_t n = AValues.size();
  if (n == 0) return false;
  double h;
  // h is a zero-based, fractional position in the sorted list. For 1, 2, 3, 4 and AK 0.25,
  // inclusive gives h = 0.75 and the result 1.75, exclusive gives h = 0.25 and the result 1.25.
  if (AInclusive) {
    if (AK < 0 || AK > 1) return false;
    h = AK * static_cast<double>(n - 1);
  } else {
    if (AK <= 0 || AK >= 1) return false;
    h = AK * static_cast<double>(n + 1) - 1;
    if (h < 0 || h > static_cast<double>(n - 1)) {
      // Within a hair of the ends the applications still answer.
      if (std::fabs(h) < 1e-12)
        h = 0;
      else if (std::fabs(h - static_cast<double>(n - 1)) < 1e-12)
        h = static_cast<double>(n - 1);
      else
        return false;
    }
  }
  std::sort(AValues.begin(), AValues.end());
  const double lo = std::floor(h);
  const size_t i = static_cast<size_t>(lo);
  const double frac = h - lo;
  // At the last item there is no right neighbour to interpolate with, so it is taken as it is.
  AResult = i + 1 < n ? AValues[i] + frac * (AValues[i + 1] - AValues[i]) : AValues[i];
  return true;
}

bool ModeOf(const std::vector<double>& AValues, std::vector<double>& AModes) {
  std::unordered_map<double, size_t> counts;
  size_t best = 1;
  for (double x : AValues) best = std::max(best, ++counts[x]);
  AModes.clear();
  if (best < 2) return false;
  // Walking the input rather than the map keeps the modes in input order, and erasing a reported
  // entry prevents repeats: 3, 1, 3, 1 gives 3, 1.
  for (double x : AValues) {
    auto it = counts.find(x);
    if (it != counts.end() && it->second == best) {
      AModes.push_back(x);
      counts.erase(it);
    }
  }
  return true;
}

TsExpressionResult ListStatistic(int AFunction, const std::vector<double>& V) {
  const double n = static_cast<double>(V.size());
  switch (AFunction) {
    case 1:
      return V.empty() ? ErrorResult(errDivideByZero) : FloatResult(MeanOf(V));
    case 2:
      return IntegerResult(static_cast<int64_t>(V.size()));
    case 4:
      return FloatResult(V.empty() ? 0 : *std::max_element(V.begin(), V.end()));
    case 5:
      return FloatResult(V.empty() ? 0 : *std::min_element(V.begin(), V.end()));
    case 6: {
      if (V.empty()) return FloatResult(0);
      double p = 1;
      for (double x : V) p *= x;
      return FloatResult(p);
    }
    // The sample forms divide by n - 1 and so need two values, while the population forms below
    // accept one.
    case 7:
      return V.size() < 2 ? ErrorResult(errDivideByZero)
                          : FloatResult(std::sqrt(SquaredDeviationsOf(V) / (n - 1)));
    case 8:
      return V.empty() ? ErrorResult(errDivideByZero)
                       : FloatResult(std::sqrt(SquaredDeviationsOf(V) / n));
    case 9:
      return FloatResult(std::accumulate(V.begin(), V.end(), 0.0));
    case 10:
      return V.size() < 2 ? ErrorResult(errDivideByZero)
                          : FloatResult(SquaredDeviationsOf(V) / (n - 1));
    case 11:
      return V.empty() ? ErrorResult(errDivideByZero) : FloatResult(SquaredDeviationsOf(V) / n);
    case 12: {
      double m;
      return PercentileOf(V, 0.5, true, m) ? FloatResult(m) : ErrorResult(errOverflow);
    }
    case 13: {
      std::vector<double> modes;
      return ModeOf(V, modes) ? FloatResult(modes[0]) : ErrorResult(errArgError);
    }
    default:
      return ErrorResult(errWrongType);
  }
}

bool CollectOrFail(const TsExprParameterArray& Args, size_t AFirst, size_t ALast,
                   TsCollectMode AMode, std::vector<double>& AValues, TsExpressionResult& Result) {
  // Result is written only on failure, so a caller can return it at once when this gives false.
  TsErrorValue err = errOK;
  if (CollectNumbers(Args, AFirst, ALast, AMode, AValues, err)) return true;
  Result = ErrorResult(err);
  return false;
}

}  // namespace tabulon
