// Aggregation helpers of grouped summaries: PERCENTOF, the share of a
// subset's sum in the sum of the whole.
#include <numeric>
#include <vector>

#include "formula/builtins_arrays.h"
#include "formula/builtins_callbacks.h"

namespace tabulon {

// PERCENTOF(subset, all): SUM(subset) / SUM(all); #DIV/0! for a whole that
// sums to 0.
void fpsPERCENTOF(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  std::vector<double> part, whole;
  TsErrorValue err = errOK;
  if (!CollectNumbers(Args, 0, 0, cmNumbers, part, err) ||
      !CollectNumbers(Args, 1, 1, cmNumbers, whole, err)) {
    Result = ErrorResult(err);
    return;
  }
  const double total = std::accumulate(whole.begin(), whole.end(), 0.0);
  if (total == 0) {
    Result = ErrorResult(errDivideByZero);
    return;
  }
  Result = FloatResult(std::accumulate(part.begin(), part.end(), 0.0) / total);
}

}  // namespace tabulon
