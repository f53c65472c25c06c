/*
 * Works out how a sheet's conditional formats change the look of one cell. The constructor
 * flattens the formats into a rule list sorted by priority, and Evaluate walks it for each cell,
 * filling one result. Colour scales, data bars and icon sets get their limits from Threshold,
 * while the other kinds are tested by Holds; both use EvalFormula for formulas and StatsOf for
 * figures over the rule's ranges. Those figures are cached by rule pointer on first use, so
 * neither the formats nor the cell values may change while an evaluator is in use.
 */
#include "model/conditional_format_eval.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>

#include "model/formula_engine.h"
#include "model/worksheet.h"
#include "utils/date_time.h"
#include "utils/number_text.h"
#include "utils/string_utils.h"

namespace tabulon {

namespace {

// Dates become plain numbers, so they take part in ranks, averages and scales. A missing cell, an
// empty string and a content type not listed here all give the default value and are treated
// alike.
TsFormulaValue ValueOf(const TCell* ACell) {
  TsFormulaValue v;
  if (ACell == nullptr) return v;
  switch (ACell->ContentType) {
    case cctNumber:
      v.Kind = fvkNumber;
      v.Number = ACell->NumberValue;
      break;
    case cctDateTime:
      v.Kind = fvkNumber;
      v.Number = ACell->DateTimeValue;
      break;
    case cctUTF8String:
      if (!ACell->UTF8StringValue.empty()) {
        v.Kind = fvkText;
        v.Text = ACell->UTF8StringValue;
      }
      break;
    case cctBool:
      v.Kind = fvkBoolean;
      v.Boolean = ACell->BoolValue;
      break;
    case cctError:
      v.Kind = fvkError;
      v.Error = ACell->ErrorValue;
      break;
    default:
      break;
  }
  return v;
}

// The text a text rule looks in: the value as text.
std::string TextOf(const TsFormulaValue& AValue) {
  switch (AValue.Kind) {
    case fvkText:
      return AValue.Text;
    case fvkNumber:
      return ShortestFloatText(AValue.Number);
    case fvkBoolean:
      return AValue.Boolean ? "TRUE" : "FALSE";
    default:
      return {};
  }
}

// Equal values give equal keys: numbers by value, texts without case.
std::string KeyOf(const TsFormulaValue& AValue) {
  // The prefix keeps kinds apart: the number 1 gives "n1" and the text "1" gives "t1", so they are
  // not duplicates of each other. Errors and empty cells get an empty key, which StatsOf and Holds
  // leave out.
  if (AValue.Kind == fvkNumber) return "n" + ShortestFloatText(AValue.Number);
  if (AValue.Kind == fvkText) return "t" + LowerCase(AValue.Text);
  if (AValue.Kind == fvkBoolean) return AValue.Boolean ? "bT" : "bF";
  return {};
}

bool IsTrue(const TsFormulaValue& AValue) {
  if (AValue.Kind == fvkBoolean) return AValue.Boolean;
  if (AValue.Kind == fvkNumber) return AValue.Number != 0;
  return false;
}

// Compares as the comparison operators of formulas do: numbers below texts
// below booleans; texts without case; an empty cell is 0 or "".
int Compare(const TsFormulaValue& A, const TsFormulaValue& B) {
  auto rank = [](const TsFormulaValue& v) {
    return v.Kind == fvkText ? 1 : v.Kind == fvkBoolean ? 2 : 0;
  };
  TsFormulaValue a = A, b = B;
  // Against a boolean an empty side becomes a number and so ranks below it, even below FALSE.
  // Since b is settled after a, two empty sides both turn into numbers.
  if (a.Kind == fvkEmpty) a.Kind = b.Kind == fvkText ? fvkText : fvkNumber;
  if (b.Kind == fvkEmpty) b.Kind = a.Kind == fvkText ? fvkText : fvkNumber;
  if (rank(a) != rank(b)) return rank(a) < rank(b) ? -1 : 1;
  if (a.Kind == fvkText) {
    const std::string x = LowerCase(a.Text), y = LowerCase(b.Text);
    return x < y ? -1 : x > y ? 1 : 0;
  }
  const double x = a.Kind == fvkBoolean ? a.Boolean : a.Number;
  const double y = b.Kind == fvkBoolean ? b.Boolean : b.Number;
  return x < y ? -1 : x > y ? 1 : 0;
}

// Passes only when strtod consumes the whole text and the result is finite: "12.5" does, "5%" and
// "inf" do not. AValue may be overwritten on failure too.
bool ParsePlainNumber(const std::string& AText, double& AValue) {
  if (AText.empty()) return false;
  char* end = nullptr;
  AValue = std::strtod(AText.c_str(), &end);
  return end != nullptr && *end == '\0' && std::isfinite(AValue);
}

double Today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return EncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

// Dates occurring: the period's first day and the day after its last.
bool PeriodOf(const std::string& APeriod, double& AFrom, double& ATo) {
  const double today = Today();
  int32_t y;
  int m, d;
  DecodeDate(today, y, m, d);
  // Weeks start on Sunday; DayOfWeek counts Sunday as 1.
  const double weekStart = today - (DayOfWeek(today) - 1);
  // Shifts by whole months and carries the year: from January with ADelta -1, mm becomes 0 and
  // then 12 of the year before.
  auto month = [&](int ADelta) {
    int yy = y, mm = m + ADelta;
    while (mm < 1) mm += 12, --yy;
    while (mm > 12) mm -= 12, ++yy;
    AFrom = EncodeDate(yy, mm, 1);
    ATo = AFrom + DaysInMonth(yy, mm);
  };
  if (APeriod == "today") {
    AFrom = today, ATo = today + 1;
  } else if (APeriod == "yesterday") {
    AFrom = today - 1, ATo = today;
  } else if (APeriod == "tomorrow") {
    AFrom = today + 1, ATo = today + 2;
  } else if (APeriod == "last7Days") {
    AFrom = today - 6, ATo = today + 1;
  } else if (APeriod == "thisWeek") {
    AFrom = weekStart, ATo = weekStart + 7;
  } else if (APeriod == "lastWeek") {
    AFrom = weekStart - 7, ATo = weekStart;
  } else if (APeriod == "nextWeek") {
    AFrom = weekStart + 7, ATo = weekStart + 14;
  } else if (APeriod == "thisMonth") {
    month(0);
  } else if (APeriod == "lastMonth") {
    month(-1);
  } else if (APeriod == "nextMonth") {
    month(1);
  } else {
    return false;
  }
  return true;
}

// A rule's style over what higher priorities left unset.
void MergeStyle(TsCFStyle& ATarget, const TsCFStyle& ASource) {
  if (!ATarget.HasFill && ASource.HasFill) {
    ATarget.HasFill = true;
    ATarget.Fill = ASource.Fill;
  }
  if (!ATarget.HasFontColor && ASource.HasFontColor) {
    ATarget.HasFontColor = true;
    ATarget.FontColor = ASource.FontColor;
  }
  // Each font style is decided once: a higher priority that set or cleared bold shuts out lower
  // ones, while italic may still come from them.
  for (TsFontStyle s : {fssBold, fssItalic, fssStrikeOut, fssUnderline}) {
    if (ATarget.SetStyles.Contains(s) || ATarget.ClearStyles.Contains(s)) continue;
    if (ASource.SetStyles.Contains(s)) ATarget.SetStyles += s;
    if (ASource.ClearStyles.Contains(s)) ATarget.ClearStyles += s;
  }
  for (TsCellBorder b : {cbNorth, cbWest, cbEast, cbSouth}) {
    if (ATarget.Borders.Contains(b) || !ASource.Borders.Contains(b)) continue;
    ATarget.Borders += b;
    ATarget.BorderStyles[b] = ASource.BorderStyles[b];
  }
  if (!ATarget.HasNumberFormat && ASource.HasNumberFormat) {
    ATarget.HasNumberFormat = true;
    ATarget.NumberFormat = ASource.NumberFormat;
  }
}

// Blends each of the three 8-bit channels by itself. AT is clamped first, so numbers beyond a
// scale's limits take its end colours. A channel going from 0 to 255 at 0.5 gives 127.5, rounded
// to 128.
TsColor Mix(TsColor A, TsColor B, double AT) {
  AT = std::clamp(AT, 0.0, 1.0);
  TsColor out = 0;
  for (int shift : {0, 8, 16}) {
    const double a = (A >> shift) & 0xFF, b = (B >> shift) & 0xFF;
    out |= static_cast<TsColor>(std::lround(a + (b - a) * AT)) << shift;
  }
  return out;
}

bool IsSpace(const std::string& AText) {
  return std::all_of(AText.begin(), AText.end(), [](char c) { return c == ' '; });
}

}  // namespace

int32_t IconSetSize(const std::string& AName) {
  if (!AName.empty() && AName[0] >= '3' && AName[0] <= '5') return AName[0] - '0';
  return 3;
}

// The list holds pointers into the sheet's formats, so adding or removing formats or rules may
// leave them dangling. The stable sort keeps rules of equal priority in the sheet's order.
TsCFEvaluator::TsCFEvaluator(TsWorksheet& ASheet) : FSheet(ASheet) {
  for (const TsConditionalFormat& f : ASheet.ConditionalFormats.Items())
    for (const TsCFRule& r : f.Rules) FRules.push_back({&f, &r});
  std::stable_sort(FRules.begin(), FRules.end(), [](const TRuleRef& A, const TRuleRef& B) {
    return A.Rule->Priority < B.Rule->Priority;
  });
}

bool TsCFEvaluator::Covers(uint32_t ARow, uint32_t ACol) const {
  return FSheet.ConditionalFormats.Covers(ARow, ACol);
}

// The returned reference stays valid while other rules get their entries, because a std::map does
// not move its elements.
TsCFEvaluator::TStats& TsCFEvaluator::StatsOf(const TRuleRef& ARef) {
  TStats& s = FStats[ARef.Rule];
  if (s.Done) return s;
  s.Done = true;
  for (const TsCellRange& r : ARef.Format->Ranges)
    for (TCell* cell : FSheet.Cells.GetRangeEnumerator(r.Row1, r.Col1, r.Row2, r.Col2)) {
      const TsFormulaValue v = ValueOf(cell);
      if (v.Kind == fvkNumber) s.Numbers.push_back(v.Number);
      const std::string key = KeyOf(v);
      if (!key.empty()) ++s.Counts[key];
    }
  // Threshold reads the lowest and highest number from the ends, and the top and bottom rules
  // index by rank, so both need this order.
  std::sort(s.Numbers.begin(), s.Numbers.end());
  if (!s.Numbers.empty()) {
    double sum = 0;
    for (double x : s.Numbers) sum += x;
    s.Average = sum / static_cast<double>(s.Numbers.size());
    double sq = 0;
    for (double x : s.Numbers) sq += (x - s.Average) * (x - s.Average);
    // The sample deviation, as the format's standard-deviation rules use.
    if (s.Numbers.size() > 1) s.StdDev = std::sqrt(sq / static_cast<double>(s.Numbers.size() - 1));
  }
  return s;
}

// Plain numbers and simple string literals are handled here, so constant conditions work without
// an engine. Other formulas fail when no engine is installed or the format has no ranges.
bool TsCFEvaluator::EvalFormula(const TRuleRef& ARef, const std::string& AFormula, uint32_t ARow,
                                uint32_t ACol, TsFormulaValue& AValue) {
  double number;
  if (ParsePlainNumber(AFormula, number)) {
    AValue = TsFormulaValue{};
    AValue.Kind = fvkNumber;
    AValue.Number = number;
    return true;
  }
  // The closing quote must be the only one after the first, so "abc" is taken here while "a"&"b"
  // goes to the engine.
  if (AFormula.size() >= 2 && AFormula.front() == '"' && AFormula.back() == '"' &&
      AFormula.find('"', 1) == AFormula.size() - 1) {
    AValue = TsFormulaValue{};
    AValue.Kind = fvkText;
    AValue.Text = AFormula.substr(1, AFormula.size() - 2);
    return true;
  }
  TsFormulaEngine* engine = GetFormulaEngine();
  if (engine == nullptr || ARef.Format->Ranges.empty()) return false;
  // Relative references are written for the top-left cell of the ranges.
  uint32_t top = UINT32_MAX, left = UINT32_MAX;
  // Row and column are minimised separately, so the anchor may lie outside the ranges: for C5:D9
  // with A7:A8 it is A5.
  for (const TsCellRange& r : ARef.Format->Ranges) {
    top = std::min(top, r.Row1);
    left = std::min(left, r.Col1);
  }
  return engine->EvaluateFormulaAt(FSheet, AFormula, top, left, ARow, ACol, AValue);
}

// Returns false when the ranges hold no number or the threshold does not yield one; Evaluate then
// skips the whole rule.
bool TsCFEvaluator::Threshold(const TRuleRef& ARef, const TsCFValue& AValue, double& AResult) {
  TStats& s = StatsOf(ARef);
  if (s.Numbers.empty()) return false;
  const double lo = s.Numbers.front(), hi = s.Numbers.back();
  double x = 0;
  switch (AValue.Kind) {
    case cfvMin:
      AResult = lo;
      return true;
    case cfvMax:
      AResult = hi;
      return true;
    case cfvAutoMin:
      // The automatic bounds take in zero: numbers from 5 to 20 give 0 to 20, and numbers from -8
      // to -2 give -8 to 0.
      AResult = std::min(lo, 0.0);
      return true;
    case cfvAutoMax:
      AResult = std::max(hi, 0.0);
      return true;
    case cfvNumber:
      if (!ParsePlainNumber(AValue.Value, x)) break;
      AResult = x;
      return true;
    case cfvPercent:
      if (!ParsePlainNumber(AValue.Value, x)) break;
      AResult = lo + (hi - lo) * x / 100.0;
      return true;
    case cfvPercentile: {
      if (!ParsePlainNumber(AValue.Value, x)) break;
      // Linear between the ranks, as PERCENTILE computes it.
      const double pos =
          std::clamp(x / 100.0, 0.0, 1.0) * static_cast<double>(s.Numbers.size() - 1);
      // For 10, 20, 40, 80 and percentile 50, pos is 1.5, so i is 1 and the result is 20 + 0.5 *
      // 20 = 30. At percentile 100, i is the last index and no next element is read.
      const size_t i = static_cast<size_t>(std::floor(pos));
      const double frac = pos - static_cast<double>(i);
      AResult = i + 1 < s.Numbers.size() ? s.Numbers[i] + frac * (s.Numbers[i + 1] - s.Numbers[i])
                                         : s.Numbers[i];
      return true;
    }
    case cfvFormula: {
      TsFormulaValue v;
      // Ranges has a first element here, since without ranges there would be no numbers and the
      // function would have returned already.
      const TsCellRange& r = ARef.Format->Ranges.front();
      if (!EvalFormula(ARef, AValue.Value, r.Row1, r.Col1, v) || v.Kind != fvkNumber) break;
      AResult = v.Number;
      return true;
    }
  }
  return false;
}

bool TsCFEvaluator::Holds(const TRuleRef& ARef, uint32_t ARow, uint32_t ACol) {
  const TsCFRule& rule = *ARef.Rule;
  const TsFormulaValue v = ValueOf(FSheet.FindCell(ARow, ACol));
  switch (rule.Type) {
    case cfrCellIs: {
      if (rule.Formulas.empty()) return false;
      TsFormulaValue a, b;
      if (!EvalFormula(ARef, rule.Formulas[0], ARow, ACol, a)) return false;
      if (v.Kind == fvkError || a.Kind == fvkError) return false;
      const int c = Compare(v, a);
      switch (rule.Operator) {
        case cfoLessThan:
          return c < 0;
        case cfoLessThanOrEqual:
          return c <= 0;
        case cfoEqual:
          return c == 0;
        case cfoNotEqual:
          return c != 0;
        case cfoGreaterThanOrEqual:
          return c >= 0;
        case cfoGreaterThan:
          return c > 0;
        case cfoBetween:
        case cfoNotBetween: {
          if (rule.Formulas.size() < 2 || !EvalFormula(ARef, rule.Formulas[1], ARow, ACol, b))
            return false;
          TsFormulaValue lo = a, hi = b;
          // The bounds may come in either order: formulas 10 and 5 cover 5 to 10, both ends
          // included.
          if (Compare(lo, hi) > 0) std::swap(lo, hi);
          const bool in = Compare(v, lo) >= 0 && Compare(v, hi) <= 0;
          return rule.Operator == cfoBetween ? in : !in;
        }
        default:
          return false;
      }
    }
    case cfrExpression: {
      TsFormulaValue r;
      return !rule.Formulas.empty() && EvalFormula(ARef, rule.Formulas[0], ARow, ACol, r) &&
             IsTrue(r);
    }
    case cfrTop10: {
      if (v.Kind != fvkNumber) return false;
      const TStats& s = StatsOf(ARef);
      if (s.Numbers.empty() || rule.Rank <= 0) return false;
      // As a percentage, rank 10 of 25 numbers gives floor(2.5) = 2, with a minimum of one.
      size_t n = static_cast<size_t>(rule.Rank);
      if (rule.Percent)
        n = std::max<size_t>(1, static_cast<size_t>(std::floor(s.Numbers.size() *
                                                               std::min(rule.Rank, 100) / 100.0)));
      n = std::min(n, s.Numbers.size());
      // Comparing with the number at the rank lets ties in: for 1, 5, 5, 9 and a top rank of 2 the
      // limit is 5, so three cells hold.
      return rule.Bottom ? v.Number <= s.Numbers[n - 1]
                         : v.Number >= s.Numbers[s.Numbers.size() - n];
    }
    case cfrAboveAverage: {
      if (v.Kind != fvkNumber) return false;
      const TStats& s = StatsOf(ARef);
      if (s.Numbers.empty()) return false;
      // A rule StdDev of 0 makes the limit the plain average. With average 4, deviation 2 and
      // StdDev 1 it is 6 for above and 2 for below.
      const double limit = s.Average + (rule.AboveAverage ? 1 : -1) * rule.StdDev * s.StdDev;
      if (rule.AboveAverage) return rule.EqualAverage ? v.Number >= limit : v.Number > limit;
      return rule.EqualAverage ? v.Number <= limit : v.Number < limit;
    }
    case cfrDuplicateValues:
    case cfrUniqueValues: {
      const std::string key = KeyOf(v);
      if (key.empty()) return false;
      const TStats& s = StatsOf(ARef);
      auto it = s.Counts.find(key);
      const int count = it == s.Counts.end() ? 0 : it->second;
      return rule.Type == cfrDuplicateValues ? count > 1 : count == 1;
    }
    case cfrContainsText:
    case cfrNotContainsText:
    case cfrBeginsWith:
    case cfrEndsWith: {
      // Errors and empty cells are searched as an empty string, so a not-contains rule with a
      // non-empty text holds for them.
      const std::string text = LowerCase(TextOf(v)), part = LowerCase(rule.Text);
      if (rule.Type == cfrContainsText) return text.find(part) != std::string::npos;
      if (rule.Type == cfrNotContainsText) return text.find(part) == std::string::npos;
      // Without this test the subtraction below would wrap around for a part longer than the text.
      if (part.size() > text.size()) return false;
      return rule.Type == cfrBeginsWith
                 ? text.compare(0, part.size(), part) == 0
                 : text.compare(text.size() - part.size(), part.size(), part) == 0;
    }
    case cfrContainsBlanks:
    case cfrNotContainsBlanks: {
      const bool blank = v.Kind == fvkEmpty || (v.Kind == fvkText && IsSpace(v.Text));
      return rule.Type == cfrContainsBlanks ? blank : !blank;
    }
    case cfrContainsErrors:
      return v.Kind == fvkError;
    case cfrNotContainsErrors:
      return v.Kind != fvkError;
    case cfrTimePeriod: {
      double from, to;
      // PeriodOf must succeed before from and to are read. The end is exclusive, which keeps any
      // time of day on the last day inside.
      return v.Kind == fvkNumber && PeriodOf(rule.TimePeriod, from, to) && v.Number >= from &&
             v.Number < to;
    }
    default:
      return false;
  }
}

bool TsCFEvaluator::Evaluate(uint32_t ARow, uint32_t ACol, TsCFResult& AResult) {
  AResult = TsCFResult{};
  bool any = false;
  for (const TRuleRef& ref : FRules) {
    bool covers = false;
    for (const TsCellRange& r : ref.Format->Ranges)
      if (RangeHasCell(r, ARow, ACol)) covers = true;
    if (!covers) continue;
    const TsCFRule& rule = *ref.Rule;
    bool held = false;
    if (rule.Type == cfrColorScale || rule.Type == cfrDataBar || rule.Type == cfrIconSet) {
      const TsFormulaValue v = ValueOf(FSheet.FindCell(ARow, ACol));
      if (v.Kind != fvkNumber) continue;
      std::vector<double> limits;
      for (const TsCFValue& t : rule.Values) {
        double x;
        if (!Threshold(ref, t, x)) break;
        limits.push_back(x);
      }
      // Every threshold must be found, as the limits are matched by index with rule.Values and
      // rule.Colors.
      if (limits.size() != rule.Values.size() || limits.size() < 2) continue;
      if (rule.Type == cfrColorScale && !AResult.HasScaleColor &&
          rule.Colors.size() >= limits.size()) {
        // Finds the segment of the number: with limits 0, 50, 100 and the number 75, i is 1 and t
        // is 0.5. The last segment also takes numbers above the top limit. A span of 0 makes t
        // either 0 or 1 without dividing.
        size_t i = 0;
        while (i + 2 < limits.size() && v.Number > limits[i + 1]) ++i;
        const double span = limits[i + 1] - limits[i];
        const double t = span > 0 ? (v.Number - limits[i]) / span : v.Number >= limits[i + 1];
        AResult.ScaleColor = Mix(rule.Colors[i], rule.Colors[i + 1], t);
        AResult.HasScaleColor = held = true;
      } else if (rule.Type == cfrDataBar && !AResult.HasDataBar) {
        // With lengths 10 and 90, the number 25 on limits 0 to 50 gives t = 0.5 and a length of
        // 0.1 + 0.5 * 0.8 = 0.5. Coinciding limits give the full length.
        const double lo = limits.front(), hi = limits.back();
        const double t = hi > lo ? std::clamp((v.Number - lo) / (hi - lo), 0.0, 1.0) : 1.0;
        const double minLen = std::clamp(rule.MinLength, 0, 100) / 100.0;
        const double maxLen = std::clamp(rule.MaxLength, 0, 100) / 100.0;
        AResult.BarLength = minLen + t * std::max(0.0, maxLen - minLen);
        AResult.BarColor = rule.Colors.empty() ? 0x00C68E63 : rule.Colors.front();
        AResult.BarGradient = rule.Gradient;
        AResult.HasDataBar = held = true;
        if (!rule.ShowValue) AResult.HideValue = true;
      } else if (rule.Type == cfrIconSet && AResult.Icon < 0) {
        int32_t icon = 0;
        // The last limit passed wins, and the first is not tested, so low numbers get icon 0. With
        // limits 0, 33, 67 the number 80 gives icon 2, which ReverseIcons turns into 3 - 1 - 2 =
        // 0.
        for (size_t i = 1; i < limits.size(); ++i) {
          const bool past =
              rule.Values[i].GreaterOrEqual ? v.Number >= limits[i] : v.Number > limits[i];
          if (past) icon = static_cast<int32_t>(i);
        }
        AResult.IconCount = IconSetSize(rule.IconSet);
        if (rule.ReverseIcons) icon = AResult.IconCount - 1 - icon;
        AResult.Icon = std::clamp(icon, 0, AResult.IconCount - 1);
        AResult.IconSet = rule.IconSet;
        if (!rule.ShowValue) AResult.HideValue = true;
        held = true;
      }
    } else if (Holds(ref, ARow, ACol)) {
      MergeStyle(AResult.Style, rule.Style);
      AResult.HasStyle = held = true;
    }
    // A second scale, bar or icon set after one was taken leaves held false, so it neither
    // replaces the first nor stops later rules.
    any = any || held;
    if (held && rule.StopIfTrue) break;
  }
  return any;
}

}  // namespace tabulon
