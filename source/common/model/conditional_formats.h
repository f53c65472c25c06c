// Conditional formats of a worksheet: rules over cell ranges that change how
// a cell looks from its value (a fill, a font colour, a border, a number
// format), or draw a colour scale, a data bar or an icon in it. The rules
// keep the file's priority order and stop-if-true; they are evaluated on
// demand (conditional_format_eval.h), so a changed value shows at the next
// paint.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/core_types.h"

namespace tabulon {

enum TsCFRuleType : uint8_t {
  cfrCellIs,
  cfrExpression,
  cfrColorScale,
  cfrDataBar,
  cfrIconSet,
  cfrTop10,
  cfrAboveAverage,
  cfrDuplicateValues,
  cfrUniqueValues,
  cfrContainsText,
  cfrNotContainsText,
  cfrBeginsWith,
  cfrEndsWith,
  cfrContainsBlanks,
  cfrNotContainsBlanks,
  cfrContainsErrors,
  cfrNotContainsErrors,
  cfrTimePeriod
};

enum TsCFOperator : uint8_t {
  cfoNone,
  cfoLessThan,
  cfoLessThanOrEqual,
  cfoEqual,
  cfoNotEqual,
  cfoGreaterThanOrEqual,
  cfoGreaterThan,
  cfoBetween,
  cfoNotBetween
};

// How a threshold of a colour scale, data bar or icon set is found.
enum TsCFValueKind : uint8_t {
  cfvNumber,
  cfvPercent,
  cfvMin,
  cfvMax,
  cfvFormula,
  cfvPercentile,
  cfvAutoMin,
  cfvAutoMax
};

struct TsCFValue {
  TsCFValueKind Kind = cfvMin;
  std::string Value;           // a number or a formula
  bool GreaterOrEqual = true;  // icon sets: ">=" (else ">")
  bool operator==(const TsCFValue&) const = default;
};

// What a rule that holds changes of the cell's format; only the parts
// marked present apply, the rest stays the cell's own.
struct TsCFStyle {
  bool HasFill = false;
  TsFillPattern Fill;  // a solid fill has its colour in FgColor
  bool HasFontColor = false;
  TsColor FontColor = scBlack;
  TsFontStyles SetStyles;    // styles switched on
  TsFontStyles ClearStyles;  // styles switched off
  TsCellBorders Borders;
  TsCellBorderStyles BorderStyles = DEFAULT_BORDERSTYLES;
  bool HasNumberFormat = false;
  std::string NumberFormat;
  bool operator==(const TsCFStyle&) const = default;
  // True when the style changes nothing.
  bool Empty() const {
    return !HasFill && !HasFontColor && SetStyles.Empty() && ClearStyles.Empty() &&
           Borders.Empty() && !HasNumberFormat;
  }
};

struct TsCFRule {
  TsCFRuleType Type = cfrCellIs;
  int32_t Priority = 0;  // 1 is evaluated first
  bool StopIfTrue = false;
  TsCFOperator Operator = cfoNone;
  // Formulas written for the top-left cell of the first range; relative
  // references move with the cell evaluated.
  std::vector<std::string> Formulas;
  std::string Text;        // text rules
  std::string TimePeriod;  // dates occurring: "today", "last7Days", ...
  int32_t Rank = 10;       // top/bottom
  bool Percent = false;
  bool Bottom = false;
  bool AboveAverage = true;  // average rules
  bool EqualAverage = false;
  int32_t StdDev = 0;
  TsCFStyle Style;
  // Colour scales, data bars and icon sets.
  std::vector<TsCFValue> Values;
  std::vector<TsColor> Colors;  // scale colours; a data bar's colour first
  bool ShowValue = true;
  int32_t MinLength = 10;  // data bar extent in percent of the cell
  int32_t MaxLength = 90;
  bool Gradient = true;
  std::string IconSet = "3TrafficLights1";
  bool ReverseIcons = false;
  std::string ExtensionID;  // links a rule to its extended (x14) part
  // What a file held, for writing it back: the differential format the
  // style came from (-1: none), the rule's elements as read (the first form
  // and the extended one) and the rule as it was read. A rule unchanged
  // since is written as it was; a changed one is written from the model
  // with what else its elements held. Empty for a rule made in the model.
  int32_t DxfId = -1;
  std::string KeptXml;
  std::string KeptExtXml;
  std::shared_ptr<const TsCFRule> AsRead;
  // Remembers the rule as it is now as the rule as read.
  void KeepAsRead();
  // True when the rule is as it was read (false for a rule made in the model).
  bool Unchanged() const;
  // True when the style is the one of its differential format.
  bool StyleUnchanged() const { return AsRead && DxfId >= 0 && AsRead->Style == Style; }
  bool operator==(const TsCFRule&) const = default;
};

struct TsConditionalFormat {
  std::vector<TsCellRange> Ranges;
  std::vector<TsCFRule> Rules;
  // Held only in the sheet's extension list (the extended form): rules the
  // first form cannot say (icon sets of their own, references to other
  // sheets).
  bool Extended = false;
  // The element as read, and its rules of kinds the model does not know,
  // written back before the model's rule of index Before (at the end when
  // there are fewer rules now).
  struct TsKeptRule {
    size_t Before = 0;
    std::string Xml;
  };
  std::string KeptXml;
  std::vector<TsKeptRule> KeptRules;
  // Calls AFunc(std::string&) for every formula of the rules: conditions
  // and the thresholds given by a formula.
  template <class TFunc>
  void ForEachFormula(TFunc&& AFunc) {
    for (TsCFRule& r : Rules) {
      for (std::string& f : r.Formulas) AFunc(f);
      for (TsCFValue& v : r.Values)
        if (v.Kind == cfvFormula) AFunc(v.Value);
    }
  }
};

// The conditional formats of one sheet.
class TsConditionalFormats {
 public:
  void Add(TsConditionalFormat AFormat) { FItems.push_back(std::move(AFormat)); }
  void Clear() { FItems.clear(); }
  bool Empty() const { return FItems.empty(); }
  size_t Count() const { return FItems.size(); }
  const std::vector<TsConditionalFormat>& Items() const { return FItems; }
  std::vector<TsConditionalFormat>& Items() { return FItems; }
  // The rule with the extension id, or nullptr.
  TsCFRule* FindByExtensionID(const std::string& AID);
  // True when a range of any format holds the cell.
  bool Covers(uint32_t ARow, uint32_t ACol) const;

 private:
  std::vector<TsConditionalFormat> FItems;
};

}  // namespace tabulon
