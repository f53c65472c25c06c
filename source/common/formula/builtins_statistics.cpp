// Statistical functions. Over references only numbers count (dates
// included; text, booleans and blanks are skipped) while direct arguments
// convert (SUM("5", TRUE) is 6); an error anywhere gives that error.
#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>

#include "formula/builtins_callbacks.h"
#include "formula/builtins_criteria.h"
#include "formula/builtins_statistics_support.h"
#include "formula/builtins_support.h"
#include "formula/expression_conversions.h"
#include "model/worksheet.h"
#include "utils/string_utils.h"

namespace tabulon {

namespace {

// Gathers numbers from arguments and reduces them to one total, average, spread or count. The
// plain aggregates pass a lambda to Over, which collects the list through Collect and calls the
// lambda only if no error came up. The counting functions walk the arguments or cells themselves,
// because they must see values that a list of numbers would have lost. The conditional functions
// share ConditionalAggregate, which works on worksheet cells and treats blank positions separately
// from filled ones.
bool Collect(const TsExprParameterArray& Args, TsExprFloatArray& AValues,
             TsExpressionResult& Result) {
  return CollectOrFail(Args, 0, SIZE_MAX, cmNumbers, AValues, Result);
}

// On failure Result already holds the error and AFunc is skipped. An empty list still reaches
// AFunc, so each lambda decides what no values means.
template <class F>
void Over(TsExpressionResult& Result, const TsExprParameterArray& Args, F AFunc) {
  TsExprFloatArray v;
  if (Collect(Args, v, Result)) Result = AFunc(v);
}

enum TsIfMode : uint8_t { imCount, imSum, imAverage };

// Works in two passes: the filled cells of the tested range are checked one by one, then blank
// positions are added together if a blank meets the criterion.
void ConditionalAggregate(TsExpressionResult& Result, const TsExprParameterArray& Args,
                          TsIfMode AMode) {
  TsWorksheet* sheet = nullptr;
  uint32_t r1, c1, r2, c2;
  // A reference is required because the code below looks up cells by row and column.
  if (Args.empty() || !ReferenceArea(Args[0], sheet, r1, c1, r2, c2)) {
    Result = ErrorResult(errWrongType);
    return;
  }
  // An error criterion counts the cells holding that error.
  TsArgValue crit = Args.size() > 1 ? ScalarValue(Args[1]) : TsArgValue{};
  if (crit.Kind == vkEmpty && Args.size() > 1 && IsReference(Args[1])) {
    // A blank criterion cell stands for zero.
    crit = NumberValue(0);
  }
  const TsCriterion criterion = MakeCriterion(crit);

  // The values: the third argument's top-left cell, spread over the shape
  // of the tested range.
  TsWorksheet* valueSheet = sheet;
  uint32_t vr = r1, vc = c1;
  if (AMode != imCount && !IsMissing(Args, 2)) {
    uint32_t a, b, c, d;
    // The last row and column land in a and b and stay unused. Testing A1:A5 with C1:D2 as values
    // therefore sums over C1:C5.
    if (!ReferenceArea(Args[2], valueSheet, vr, vc, a, b)) {
      Result = ErrorResult(errWrongType);
      return;
    }
    (void)c;
    (void)d;
  }

  int64_t count = 0;
  double sum = 0;
  TsErrorValue err = errOK;
  // A match counts for COUNTIF; SUMIF and AVERAGEIF take the numbers of
  // the value cells beside the matches.
  auto add = [&](const TsArgValue& v) {
    if (v.Kind == vkNumber) {
      sum += v.Number;
      // Only numbers raise the divisor, so a match beside text does not pull the average down.
      if (AMode == imAverage) ++count;
    } else if (v.Kind == vkError && err == errOK) {
      // The first error met is kept and replaces the total after both passes.
      err = v.Error;
    }
  };
  auto take = [&](uint32_t ARow, uint32_t ACol) {
    if (AMode == imCount) {
      ++count;
      return;
    }
    add(CellValue(valueSheet->FindCell(vr + (ARow - r1), vc + (ACol - c1))));
  };

  // Decided once with an empty value, since blank positions may have no cell to enumerate.
  const bool blanksMeet = Meets(criterion, TsArgValue{});
  uint64_t visited = 0;
  for (TCell* cell : sheet->Cells.GetRangeEnumerator(r1, c1, r2, c2)) {
    const TsArgValue v = CellValue(cell);
    if (v.Kind == vkEmpty) continue;  // blank records count with the missing cells
    ++visited;
    if (Meets(criterion, v)) take(cell->Row, cell->Col);
  }
  if (blanksMeet) {
    // Blank positions are counted by subtraction: 10 positions with 4 filled cells leave 6. The
    // cast makes the multiplication 64 bits wide, as a large range would overflow 32.
    const uint64_t area = static_cast<uint64_t>(r2 - r1 + 1) * (c2 - c1 + 1);
    if (AMode == imCount) {
      count += static_cast<int64_t>(area - visited);
    } else {
      // Walk the value cells beside blank tested positions.
      const uint32_t vr2 = vr + (r2 - r1), vc2 = vc + (c2 - c1);
      // Walking the value cells is enough, because a position without one has no number to add.
      for (TCell* vcell : valueSheet->Cells.GetRangeEnumerator(vr, vc, vr2, vc2)) {
        const uint32_t row = r1 + (vcell->Row - vr), col = c1 + (vcell->Col - vc);
        // Filled tested cells had their turn in the first pass, and taking them again would count
        // them twice.
        if (CellValue(sheet->FindCell(row, col)).Kind != vkEmpty) continue;
        add(CellValue(vcell));
      }
    }
  }
  if (err != errOK) {
    Result = ErrorResult(err);
    return;
  }
  switch (AMode) {
    case imCount:
      Result = IntegerResult(count);
      break;
    case imSum:
      Result = FloatResult(sum);
      break;
    case imAverage:
      Result =
          count == 0 ? ErrorResult(errDivideByZero) : FloatResult(sum / static_cast<double>(count));
      break;
  }
}

}  // namespace

void fpsSUM(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  Over(Result, Args, [](const TsExprFloatArray& v) {
    // The start value 0.0 makes accumulate add in double; an integer 0 would truncate each partial
    // sum. It is also the result for an empty list.
    return FloatResult(std::accumulate(v.begin(), v.end(), 0.0));
  });
}

void fpsSUMSQ(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  Over(Result, Args, [](const TsExprFloatArray& v) {
    double s = 0;
    for (double x : v) s += x * x;
    return FloatResult(s);
  });
}

// An empty list multiplies to 0, as the applications show it.
void fpsPRODUCT(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  Over(Result, Args, [](const TsExprFloatArray& v) {
    if (v.empty()) return FloatResult(0);
    double p = 1;
    for (double x : v) p *= x;
    return FloatResult(p);
  });
}

void fpsAVERAGE(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  Over(Result, Args, [](const TsExprFloatArray& v) {
    return v.empty() ? ErrorResult(errDivideByZero) : FloatResult(MeanOf(v));
  });
}

void fpsAVEDEV(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  Over(Result, Args, [](const TsExprFloatArray& v) {
    // An empty list gives errOverflow here, unlike AVERAGE. For 1, 2, 6 the mean is 3 and the
    // result is (2 + 1 + 3) / 3 = 2.
    if (v.empty()) return ErrorResult(errOverflow);
    const double m = MeanOf(v);
    double s = 0;
    for (double x : v) s += std::fabs(x - m);
    return FloatResult(s / static_cast<double>(v.size()));
  });
}

// No values: 0.
void fpsMAX(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  Over(Result, Args, [](const TsExprFloatArray& v) {
    // The empty test must come first, because max_element then returns the end iterator, which may
    // not be dereferenced.
    return FloatResult(v.empty() ? 0 : *std::max_element(v.begin(), v.end()));
  });
}

void fpsMIN(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  Over(Result, Args, [](const TsExprFloatArray& v) {
    return FloatResult(v.empty() ? 0 : *std::min_element(v.begin(), v.end()));
  });
}

void fpsSTDEV(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  Over(Result, Args, [](const TsExprFloatArray& v) {
    // The sample form divides by n - 1, so one value is not enough.
    if (v.size() < 2) return ErrorResult(errDivideByZero);
    return FloatResult(std::sqrt(SquaredDeviationsOf(v) / static_cast<double>(v.size() - 1)));
  });
}

void fpsVAR(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  Over(Result, Args, [](const TsExprFloatArray& v) {
    if (v.size() < 2) return ErrorResult(errDivideByZero);
    // For 1, 2, 6 the squared deviations add up to 14, so this gives 14 / 2 = 7, where VARP gives
    // 14 / 3.
    return FloatResult(SquaredDeviationsOf(v) / static_cast<double>(v.size() - 1));
  });
}

void fpsSTDEVP(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  Over(Result, Args, [](const TsExprFloatArray& v) {
    if (v.empty()) return ErrorResult(errDivideByZero);
    return FloatResult(std::sqrt(SquaredDeviationsOf(v) / static_cast<double>(v.size())));
  });
}

void fpsVARP(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  Over(Result, Args, [](const TsExprFloatArray& v) {
    if (v.empty()) return ErrorResult(errDivideByZero);
    return FloatResult(SquaredDeviationsOf(v) / static_cast<double>(v.size()));
  });
}

// COUNT: numbers in references; direct arguments that are or convert to
// numbers (booleans, numeric text). Errors are not counted and not passed on.
void fpsCOUNT(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  int64_t n = 0;
  for (const TsExpressionResult& a : Args) {
    if (IsReference(a)) {
      ForEachCell(a, [&n](const TCell& c) {
        // Looks at the type of the cell content without any conversion, so numeric text in a cell
        // is not counted.
        if (c.ContentType == cctNumber || c.ContentType == cctDateTime) ++n;
        return true;
      });
      continue;
    }
    const TsArgValue v = ScalarValue(a);
    double x;
    TsErrorValue err;
    // Text is converted only to learn whether it can be; the number and the error code are both
    // dropped.
    if (v.Kind == vkNumber || v.Kind == vkBoolean ||
        (v.Kind == vkString && ValueToNumber(v, x, err)))
      ++n;
  }
  Result = IntegerResult(n);
}

// COUNTA: every value that is not blank, errors included.
void fpsCOUNTA(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  int64_t n = 0;
  for (const TsExpressionResult& a : Args) {
    if (IsReference(a)) {
      ForEachCell(a, [&n](const TCell& c) {
        if (CellValue(&c).Kind != vkEmpty) ++n;
        return true;
      });
      continue;
    }
    // Omitted and empty arguments are the only direct ones left out.
    if (a.ResultType != rtEmpty && a.ResultType != rtMissingArg) ++n;
  }
  Result = IntegerResult(n);
}

// COUNTBLANK: positions without a value, and cells holding an empty text.
void fpsCOUNTBLANK(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  TsWorksheet* sheet = nullptr;
  uint32_t r1, c1, r2, c2;
  if (Args.empty() || !ReferenceArea(Args[0], sheet, r1, c1, r2, c2)) {
    Result = ErrorResult(errWrongType);
    return;
  }
  // Counts the filled cells and subtracts, because positions without a cell record are not
  // enumerated. A 3 by 4 range with 5 filled cells gives 12 - 5 = 7.
  uint64_t filled = 0;
  for (TCell* cell : sheet->Cells.GetRangeEnumerator(r1, c1, r2, c2)) {
    const TsArgValue v = CellValue(cell);
    // A cell with empty text is occupied but still counts as blank here, while COUNTA counts it if
    // its value kind is not vkEmpty.
    if (v.Kind != vkEmpty && !(v.Kind == vkString && v.Text.empty())) ++filled;
  }
  const uint64_t area = static_cast<uint64_t>(r2 - r1 + 1) * (c2 - c1 + 1);
  Result = IntegerResult(static_cast<int64_t>(area - filled));
}

void fpsCOUNTIF(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  ConditionalAggregate(Result, Args, imCount);
}

void fpsSUMIF(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  ConditionalAggregate(Result, Args, imSum);
}

void fpsAVERAGEIF(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  ConditionalAggregate(Result, Args, imAverage);
}

}  // namespace tabulon
