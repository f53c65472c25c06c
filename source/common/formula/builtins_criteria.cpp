// Criteria: parsing the operator prefix and matching values.
#include "formula/builtins_criteria.h"

#include "utils/string_utils.h"

namespace tabulon {

// Turns a criterion into an operator with a typed value and tests values against it. ArgCriterion
// reduces an argument to one value and hands it to MakeCriterion, which strips an operator from
// text and tries the rest as nothing, number, boolean, error and finally text with a pattern.
// Other values are kept as they are, under the default operator. Meets then compares a value with
// the criterion within one kind and leaves the verdict on the result to CompareResult.
TsCriterion MakeCriterion(const TsArgValue& AValue) {
  TsCriterion c;
  if (AValue.Kind != vkString) {
    c.Value = AValue;
    return c;
  }
  std::string s = AValue.Text;
  static const std::pair<const char*, TsCompareOperation> ops[] = {
      {"<=", coLessEqual}, {">=", coGreaterEqual}, {"<>", coNotEqual},
      {"<", coLess},       {">", coGreater},       {"=", coEqual}};
  // The two-character operators must be tried first: with "<" ahead of them, "<=5" would become
  // coLess with the rest "=5".
  for (const auto& [prefix, op] : ops) {
    if (s.rfind(prefix, 0) == 0) {
      c.Op = op;
      s = s.substr(std::char_traits<char>::length(prefix));
      break;
    }
  }
  double n;
  if (s.empty()) {
    c.Value = TsArgValue{};
  } else if (TextToNumber(s, n)) {
    c.Value = NumberValue(n);
  } else if (SameText(s, STR_TRUE) || SameText(s, STR_FALSE)) {
    c.Value.Kind = vkBoolean;
    c.Value.Boolean = SameText(s, STR_TRUE);
  } else if (const TsErrorValue e = ErrorValueFromStr(s); e != errOK) {
    c.Value = ErrorValue(e);
  } else {
    c.Value.Kind = vkString;
    c.Value.Text = s;
    c.Pattern.emplace(s);
  }
  return c;
}

bool CompareResult(TsCompareOperation AOp, int ACmp) {
  switch (AOp) {
    case coEqual:
      return ACmp == 0;
    case coNotEqual:
      return ACmp != 0;
    case coLess:
      return ACmp < 0;
    case coGreater:
      return ACmp > 0;
    case coLessEqual:
      return ACmp <= 0;
    case coGreaterEqual:
      return ACmp >= 0;
    default:
      return false;
  }
}

bool Meets(const TsCriterion& C, const TsArgValue& V) {
  const TsArgValue& W = C.Value;
  const bool blank = V.Kind == vkEmpty || (V.Kind == vkString && V.Text.empty());
  if (W.Kind == vkEmpty) {
    // "" and "=" find blanks; "<>" finds everything else.
    if (C.Op == coEqual) return blank;
    if (C.Op == coNotEqual) return !blank;
    return false;
  }
  bool sameKind = false;
  int cmp = 0;
  switch (W.Kind) {
    case vkNumber: {
      double n;
      if (V.Kind == vkNumber) {
        sameKind = true;
        n = V.Number;
      } else if (V.Kind == vkString && C.Op == coEqual && TextToNumber(V.Text, n)) {
        // "=7" also finds the text 7.
        sameKind = true;
      } else {
        break;
      }
      cmp = n < W.Number ? -1 : (n > W.Number ? 1 : 0);
      break;
    }
    case vkString:
      if (V.Kind != vkString) break;
      sameKind = true;
      // A wildcard match tells only whether a text fits, not which side is greater, so 1 here just
      // means different. The ordering operators take the result of Compare even when the pattern
      // has wildcards.
      if ((C.Op == coEqual || C.Op == coNotEqual) && C.Pattern->HasWildcards())
        cmp = C.Pattern->Matches(V.Text) ? 0 : 1;
      else
        cmp = C.Pattern->Compare(V.Text);
      break;
    case vkBoolean:
      if (V.Kind != vkBoolean) break;
      sameKind = true;
      cmp = V.Boolean == W.Boolean ? 0 : (V.Boolean ? 1 : -1);
      break;
    case vkError:
      if (V.Kind != vkError) break;
      sameKind = true;
      cmp = V.Error == W.Error ? 0 : 1;
      break;
    default:
      break;
  }
  // With different kinds cmp is still 0 and would pass for equal. The text "abc" thus fails "=5"
  // and "<=5" but meets "<>5".
  if (!sameKind) return C.Op == coNotEqual;
  return CompareResult(C.Op, cmp);
}

TsCriterion ArgCriterion(const TsExpressionResult& AArg, TsErrorValue& AError) {
  TsArgValue crit = ScalarValue(AArg);
  // An error criterion counts the cells holding that error, as the
  // applications do (COUNTIF(A1:A9,#N/A)).
  (void)AError;
  // A blank criterion cell stands for zero.
  if (crit.Kind == vkEmpty && IsReference(AArg)) crit = NumberValue(0);
  return MakeCriterion(crit);
}

}  // namespace tabulon
