// Evaluation of a sheet's conditional formats for single cells, as a viewer
// paints them: the rules that cover the cell in priority order, until one
// that holds stops the rest. Statistics over a rule's ranges (ranks,
// averages, duplicates, scale limits) are gathered once per evaluator, so an
// evaluator lives as long as one paint and sees the values of that moment.
// Formulas go through the installed formula engine.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "model/conditional_formats.h"

namespace tabulon {

class TsWorksheet;

// What the conditional formats do to one cell.
struct TsCFResult {
  bool HasStyle = false;
  TsCFStyle Style;  // merged: a higher priority wins per property
  bool HasScaleColor = false;
  TsColor ScaleColor = scWhite;
  bool HasDataBar = false;
  double BarLength = 0;  // fraction of the cell's width, 0..1
  TsColor BarColor = scBlack;
  bool BarGradient = true;
  bool HideValue = false;
  int32_t Icon = -1;  // index in the set, 0 = the lowest values
  int32_t IconCount = 0;
  std::string IconSet;
};

// The icon set's name as written in files ("3TrafficLights1", "5Arrows",
// ...) gives the number of icons it has; unknown names have 3.
int32_t IconSetSize(const std::string& AName);

class TsCFEvaluator {
 public:
  explicit TsCFEvaluator(TsWorksheet& ASheet);
  // False when no rule covers the cell or none applies.
  bool Evaluate(uint32_t ARow, uint32_t ACol, TsCFResult& AResult);
  // True when some format of the sheet covers the cell.
  bool Covers(uint32_t ARow, uint32_t ACol) const;

 private:
  struct TRuleRef {
    const TsConditionalFormat* Format;
    const TsCFRule* Rule;
  };
  struct TStats {
    bool Done = false;
    std::vector<double> Numbers;  // ascending
    double Average = 0;
    double StdDev = 0;
    std::map<std::string, int> Counts;  // value keys for duplicates
  };

  TStats& StatsOf(const TRuleRef& ARef);
  bool Holds(const TRuleRef& ARef, uint32_t ARow, uint32_t ACol);
  bool Threshold(const TRuleRef& ARef, const TsCFValue& AValue, double& AResult);
  bool EvalFormula(const TRuleRef& ARef, const std::string& AFormula, uint32_t ARow, uint32_t ACol,
                   struct TsFormulaValue& AValue);

  TsWorksheet& FSheet;
  std::vector<TRuleRef> FRules;  // in priority order
  std::map<const TsCFRule*, TStats> FStats;
};

}  // namespace tabulon
