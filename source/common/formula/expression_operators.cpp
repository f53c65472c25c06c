// Operators on evaluated operands.
#include "formula/expression_operators.h"

#include <cmath>
#include <string>
#include <string_view>

#include "formula/builtins_support.h"
#include "formula/expression_conversions.h"
#include "formula/expression_values.h"
#include "model/value_entry_parse.h"
#include "model/workbook.h"
#include "model/worksheet.h"
#include "utils/number_text.h"
#include "utils/string_utils.h"

namespace tabulon {

namespace {

// Texts longer than this are refused (#VALUE!), as the applications do.
constexpr size_t kMaxTextLength = 32767;

// Every operator but unary plus first reduces its operands to one of these kinds through ToScalar,
// so the code behind it handles five cases instead of every result type. From there ToNumber feeds
// Arithmetic, AppendText builds the text of "&", and CompareOperands orders two sides by kind and
// value. An error is a kind of its own and is carried as data until an operator turns it back into
// an error result.
enum TsScalarKind : uint8_t { skBlank, skNumber, skText, skBoolean, skError };

// One operand reduced to a value: references read, hyperlinks their text.
struct TsScalar {
  // Tells which field below counts; the others keep their defaults. CompareOperands relies on
  // those defaults: a blank that is given the other side's kind then reads as 0, "" or FALSE.
  TsScalarKind Kind = skBlank;
  double Number = 0.0;
  bool Boolean = false;
  TsErrorValue Error = errOK;
  // May view the string of the operand or of its cell, so a scalar must not be kept longer than
  // these.
  std::string_view Text;
  std::string Own;  // storage when the text is made here
};

TsScalar ToScalar(const TsExpressionResult& A) {
  TsScalar s;
  switch (A.ResultType) {
    case rtBoolean:
      s.Kind = skBoolean;
      s.Boolean = A.ResBoolean;
      break;
    case rtInteger:
      s.Kind = skNumber;
      s.Number = static_cast<double>(A.ResInteger);
      break;
    case rtFloat:
      s.Kind = skNumber;
      s.Number = A.ResFloat;
      break;
    case rtDateTime:
      s.Kind = skNumber;
      // Dates become serial numbers here, so they add, compare and join exactly as numbers do.
      s.Number = BookSerialOf(A.ResDateTime);
      break;
    case rtString:
      s.Kind = skText;
      s.Text = A.ResString;
      break;
    case rtHyperlink:
      s.Kind = skText;
      s.Own = ArgToString(A);
      s.Text = s.Own;
      break;
    case rtError:
      s.Kind = skError;
      s.Error = A.ResError;
      break;
    case rtCellRange:
    case rtAny:
    case rtLambda:
      s.Kind = skError;
      s.Error = errWrongType;
      break;
    case rtCell: {
      const TCell* cell = ArgToCell(A);
      // Without a cell the scalar stays blank, which counts as 0 in arithmetic and adds nothing to
      // a "&" text.
      if (cell == nullptr) break;
      switch (cell->ContentType) {
        case cctNumber:
          s.Kind = skNumber;
          s.Number = cell->NumberValue;
          break;
        case cctDateTime:
          s.Kind = skNumber;
          s.Number = BookSerialOf(cell->DateTimeValue);
          break;
        case cctUTF8String:
          s.Kind = skText;
          s.Text = cell->UTF8StringValue;
          break;
        case cctBool:
          s.Kind = skBoolean;
          s.Boolean = cell->BoolValue;
          break;
        case cctError:
          s.Kind = skError;
          s.Error = cell->ErrorValue;
          break;
        default:
          break;  // blank, or a formula not calculated
      }
      break;
    }
    default:
      break;  // empty, missing argument
  }
  return s;
}

// The settings belong to the operand, not to the formula: each side of a binary operator is read
// with those of its own workbook. The cast of a null worksheet gives null, so a plain value ends
// at the English settings.
const TFormatSettings& SettingsOf(const TsExpressionResult& A) {
  const TsWorksheet* sheet = dynamic_cast<const TsWorksheet*>(A.Worksheet);
  if (sheet != nullptr && sheet->GetWorkbook() != nullptr)
    return sheet->GetWorkbook()->FormatSettings;
  return EnglishFormatSettings();
}

// The number of a scalar for arithmetic; false with AError set when it has
// none.
bool ToNumber(const TsScalar& S, const TFormatSettings& AFS, double& AValue, TsErrorValue& AError) {
  switch (S.Kind) {
    case skBlank:
      AValue = 0.0;
      return true;
    case skNumber:
      AValue = S.Number;
      return true;
    case skBoolean:
      AValue = S.Boolean ? 1.0 : 0.0;
      return true;
    case skError:
      AError = S.Error;
      return false;
    case skText: {
      std::string text(S.Text);
      // Text reads as value entry reads it ("50%", "$1.50", dates), then in
      // the workbook's own settings.
      if (TextToNumber(text, AValue) || TryStrToFloat(text, AValue, AFS) ||
          TryStrToDateTime(text, AValue, AFS))
        return true;
      AError = errWrongType;
      return false;
    }
  }
  return false;
}

// The tolerance is relative to A, about 3.6E-15 of it (2 to the power -48). 0.1+0.2 and 0.3 differ
// by about 5.6E-17, far below 0.3 times that, and are equal. With A = 0 the tolerance is 0, so
// only an exact 0 matches.
bool ApproxEqual(double A, double B) {
  if (A == B) return true;
  double d = std::fabs(A - B);
  return d < std::fabs(A) * (1.0 / (16777216.0 * 16777216.0));
}

// Folds only A to Z, so accented letters still differ by case. Bytes are compared unsigned; as
// signed values the bytes of non-ASCII UTF-8 characters would sort before the ASCII letters.
int CompareText(std::string_view A, std::string_view B) {
  size_t n = std::min(A.size(), B.size());
  for (size_t i = 0; i < n; ++i) {
    unsigned char a = static_cast<unsigned char>(A[i]), b = static_cast<unsigned char>(B[i]);
    if (a >= 'A' && a <= 'Z') a = static_cast<unsigned char>(a + 32);
    if (b >= 'A' && b <= 'Z') b = static_cast<unsigned char>(b + 32);
    if (a != b) return a < b ? -1 : 1;
  }
  // The common part is equal, so the shorter text comes first: "ab" is below "abc".
  return A.size() == B.size() ? 0 : (A.size() < B.size() ? -1 : 1);
}

// Text of a scalar for "&": booleans TRUE/FALSE, numbers with up to 15
// significant digits.
void AppendText(std::string& AOut, const TsScalar& S) {
  switch (S.Kind) {
    case skNumber: {
      // The number is wrapped in a result of its own so that ArgToString formats it. Integers and
      // dates arrive here as plain numbers too, so a date joins as its serial number.
      TsExpressionResult r;
      r.ResultType = rtFloat;
      r.ResFloat = S.Number;
      AOut += ArgToString(r);
      break;
    }
    case skText:
      AOut += S.Text;
      break;
    case skBoolean:
      AOut += S.Boolean ? STR_TRUE : STR_FALSE;
      break;
    // A blank adds nothing. Errors do not get here, since ApplyBinaryOperator returns them before
    // it builds the text.
    default:
      break;
  }
}

TsExpressionResult Arithmetic(TsExprNodeKind AKind, double A, double B) {
  switch (AKind) {
    case enkAdd:
      return FloatResult(A + B);
    case enkSubtract:
      return FloatResult(A - B);
    case enkMultiply:
      return FloatResult(A * B);
    case enkDivide:
      if (B == 0.0) return ErrorResult(errDivideByZero);
      return FloatResult(A / B);
    default: {  // power
      // These cases must be caught before std::pow, which gives 1 for 0^0 and an infinity for 0^-1
      // instead of an error.
      if (A == 0.0 && B == 0.0) return ErrorResult(errOverflow);
      if (A == 0.0 && B < 0.0) return ErrorResult(errDivideByZero);
      double v = std::pow(A, B);
      // A negative base with a fractional exponent, such as (-8)^0.5, has no real result.
      if (std::isnan(v)) return ErrorResult(errOverflow);
      return FloatResult(v);
    }
  }
}

}  // namespace

// The result is negative, 0 or positive. As 0 also stands for a failure, callers must look at
// AError before they use it.
int CompareOperands(const TsExpressionResult& ALeft, const TsExpressionResult& ARight,
                    TsErrorValue& AError) {
  AError = errOK;
  TsScalar l = ToScalar(ALeft), r = ToScalar(ARight);
  if (l.Kind == skError) {
    AError = l.Error;
    return 0;
  }
  if (r.Kind == skError) {
    AError = r.Error;
    return 0;
  }
  if (l.Kind == skBlank && r.Kind == skBlank) return 0;
  // A blank takes the zero value of the other side's kind.
  if (l.Kind == skBlank) l.Kind = r.Kind;
  // The left side has a kind by now, since two blanks have already returned. A blank against "a"
  // is thus compared as "" and comes out lower.
  if (r.Kind == skBlank) r.Kind = l.Kind;
  if (l.Kind != r.Kind) {
    // numbers < texts < booleans
    auto rank = [](TsScalarKind k) { return k == skNumber ? 0 : (k == skText ? 1 : 2); };
    // Values play no part between different kinds and no text is converted: 5 is below "1", and
    // "z" is below FALSE.
    return rank(l.Kind) < rank(r.Kind) ? -1 : 1;
  }
  switch (l.Kind) {
    case skNumber:
      if (ApproxEqual(l.Number, r.Number)) return 0;
      return l.Number < r.Number ? -1 : 1;
    case skText:
      return CompareText(l.Text, r.Text);
    default:
      return l.Boolean == r.Boolean ? 0 : (l.Boolean ? 1 : -1);
  }
}

TsExpressionResult ApplyBinaryOperator(TsExprNodeKind AKind, const TsExpressionResult& ALeft,
                                       const TsExpressionResult& ARight) {
  if (IsComparisonNode(AKind)) {
    TsErrorValue err;
    int c = CompareOperands(ALeft, ARight, err);
    // Must come before the switch: c is 0 after an error, which would make "=" answer TRUE.
    if (err != errOK) return ErrorResult(err);
    switch (AKind) {
      case enkEqual:
        return BooleanResult(c == 0);
      case enkNotEqual:
        return BooleanResult(c != 0);
      case enkLess:
        return BooleanResult(c < 0);
      case enkGreater:
        return BooleanResult(c > 0);
      case enkLessEqual:
        return BooleanResult(c <= 0);
      default:
        return BooleanResult(c >= 0);
    }
  }
  TsScalar l = ToScalar(ALeft), r = ToScalar(ARight);
  // Both sides are tested before any text is converted, so "x"+#N/A gives #N/A and not the #VALUE!
  // of the left text.
  if (l.Kind == skError) return ErrorResult(l.Error);
  if (r.Kind == skError) return ErrorResult(r.Error);
  if (AKind == enkConcat) {
    std::string text;
    AppendText(text, l);
    AppendText(text, r);
    // A text never has more characters than bytes, so the characters are counted only when the
    // byte size exceeds the limit. 20,000 two-byte letters take 40,000 bytes and still pass.
    if (text.size() > kMaxTextLength && UTF8Length(text) > static_cast<int32_t>(kMaxTextLength))
      return ErrorResult(errWrongType);
    return StringResult(text);
  }
  double a, b;
  TsErrorValue err = errOK;
  if (!ToNumber(l, SettingsOf(ALeft), a, err) || !ToNumber(r, SettingsOf(ARight), b, err))
    return ErrorResult(err);
  return Arithmetic(AKind, a, b);
}

TsExpressionResult ApplyUnaryOperator(TsExprNodeKind AKind, const TsExpressionResult& AOperand) {
  if (AKind == enkUPlus) {
    // A no-op, as in the applications: =+A1 shows A1, =+"x" gives "x".
    if (AOperand.ResultType == rtEmpty) return FloatResult(0.0);
    return AOperand;
  }
  TsScalar s = ToScalar(AOperand);
  double v;
  TsErrorValue err = errOK;
  if (!ToNumber(s, SettingsOf(AOperand), v, err)) return ErrorResult(err);
  if (AKind == enkPercent) return FloatResult(v * 0.01);
  // Integers are negated as integers, since a double cannot hold every value above 2 to the power
  // 53. The negative of INT64_MIN does not fit an int64_t, so that one value takes the float path
  // below.
  if (AOperand.ResultType == rtInteger && AOperand.ResInteger != INT64_MIN)
    return IntegerResult(-AOperand.ResInteger);
  return FloatResult(-v);
}

}  // namespace tabulon
