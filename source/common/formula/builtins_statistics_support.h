// Number crunching shared by the statistical functions: means, moments,
// order statistics.
#pragma once

#include <vector>

#include "formula/builtins_arrays.h"

namespace tabulon {

double MeanOf(const std::vector<double>& AValues);
// Sum of squared deviations from the mean.
double SquaredDeviationsOf(const std::vector<double>& AValues);
// The value at fraction AK of the sorted values, interpolated between
// neighbours: inclusive (0..1 spans min..max) or exclusive (1/(n+1) ..
// n/(n+1)). False when AK lies outside.
bool PercentileOf(std::vector<double> AValues, double AK, bool AInclusive, double& AResult);
// The most frequent value, the first of them in the order given; false when
// no value occurs twice.
bool ModeOf(const std::vector<double>& AValues, std::vector<double>& AModes);

// A statistical function applied to a list, as SUBTOTAL and AGGREGATE call
// them by number: 1 AVERAGE, 2 COUNT, 4 MAX, 5 MIN, 6 PRODUCT, 7 STDEV.S,
// 8 STDEV.P, 9 SUM, 10 VAR.S, 11 VAR.P, 12 MEDIAN, 13 MODE.SNGL. (3,
// COUNTA, counts values rather than numbers and is handled by the caller.)
TsExpressionResult ListStatistic(int AFunction, const std::vector<double>& AValues);

// Collects the numbers of the arguments or sets Result to the error.
bool CollectOrFail(const TsExprParameterArray& Args, size_t AFirst, size_t ALast,
                   TsCollectMode AMode, std::vector<double>& AValues, TsExpressionResult& Result);

}  // namespace tabulon
