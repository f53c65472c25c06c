// Scanning the bracketed, quoted and keyword parts of a number-format code:
// currency and locale brackets, conditions, elapsed times, colours,
// modifiers, quoted text and "General".
#include <cstring>

#include "numfmt/number_format_currency.h"
#include "numfmt/number_format_scanner.h"
#include "utils/number_text.h"
#include "utils/string_utils.h"

namespace tabulon {

namespace {

struct TColorName {
  const char* Name;
  TsColor Color;
};
constexpr TColorName COLOR_NAMES[] = {{"red", scRed},         {"black", scBlack},  {"blue", scBlue},
                                      {"white", scWhite},     {"green", scGreen},  {"cyan", scCyan},
                                      {"magenta", scMagenta}, {"yellow", scYellow}};

// Bracket contents that change only how other programs render digits or
// which calendar they use: kept, but without effect on the display here.
bool IsIgnorableModifier(const std::string& AText) {
  const std::string s = LowerCase(AText);
  auto startsWith = [&](const char* p) { return s.rfind(p, 0) == 0; };
  return startsWith("dbnum") || startsWith("natnum") || startsWith("~") || startsWith("eng") ||
         startsWith("jpn");
}

}  // namespace

void TsNumFormatScanner::ScanBracket() {
  Next();  // "["
  const char c = Cur();
  if (c == '$') {
    Next();
    std::string symbol, code;
    while (!AtEnd() && Cur() != '-' && Cur() != ']') symbol += TakeChar();
    if (Cur() == '-') {
      Next();
      while (!AtEnd() && Cur() != ']') code += TakeChar();
    }
    if (Cur() != ']') {
      P.FStatus = psErrUnknownInfoInBrackets;
      return;
    }
    Next();
    if (!symbol.empty()) Add(nftCurrSymbol, 0, symbol);
    if (!code.empty()) Add(nftCountry, 0, code);
    return;
  }
  if (c == '<' || c == '=' || c == '>') {
    ScanCondition();
    return;
  }
  std::string text;
  if (c != 0 && std::strchr("HhMmNnSs", c) != nullptr) {
    const int32_t n = TakeRun();
    if (AtEnd() || Cur() == ']') {
      if (!AtEnd()) Next();
      const TsNumFormatToken t = (c == 'H' || c == 'h')   ? nftHour
                                 : (c == 'S' || c == 's') ? nftSecond
                                                          : nftMinute;
      Add(t, -n, t == nftMinute ? std::string(1, c) : std::string());
      return;
    }
    text.assign(static_cast<size_t>(n), c);
  }
  while (!AtEnd() && Cur() != ']') text += TakeChar();
  if (AtEnd()) {
    // Cut off by the end of the text ("[Red"): no usable code, so the value
    // is shown as General rather than as an empty section.
    P.FStatus = psErrUnknownInfoInBrackets;
    return;
  }
  Next();  // "]"

  const std::string lower = LowerCase(text);
  for (const TColorName& cn : COLOR_NAMES) {
    if (lower == cn.Name) {
      Add(nftColor, static_cast<int32_t>(cn.Color));
      return;
    }
  }
  if (lower.rfind("color", 0) == 0) {
    // "[ColorN]" is colour N of the 56-colour file palette, which starts at
    // palette entry 8.
    int32_t n = 0;
    if (TryStrToInt(Trim(text.substr(5)), n) && n >= 1 && n <= 56) {
      Add(nftColor, static_cast<int32_t>(scPaletteIndexMask | static_cast<TsColor>(n + 7)));
    } else {
      P.FStatus = psErrNoValidColorIndex;
    }
    return;
  }
  if (IsIgnorableModifier(text)) {
    Add(nftBracketInfo, 0, text);
    return;
  }
  P.FStatus = psErrUnknownInfoInBrackets;
}

// "[<0]", "[>=1000]", "[<>5]": operator, optional spaces, number, "]".
void TsNumFormatScanner::ScanCondition() {
  std::string op;
  while ((Cur() == '<' || Cur() == '=' || Cur() == '>') && op.size() < 3) {
    op += Cur();
    Next();
  }
  TsCompareOperation cmp = coNotUsed;
  if (op == "<")
    cmp = coLess;
  else if (op == ">")
    cmp = coGreater;
  else if (op == "=" || op == "==")
    cmp = coEqual;
  else if (op == "<=" || op == "=<")
    cmp = coLessEqual;
  else if (op == ">=" || op == "=>")
    cmp = coGreaterEqual;
  else if (op == "<>" || op == "><")
    cmp = coNotEqual;
  while (Cur() == ' ') Next();
  std::string num;
  while (!AtEnd() && (std::strchr("+-./0123456789Ee", Cur()) != nullptr)) {
    num += Cur();
    Next();
  }
  while (Cur() == ' ') Next();
  double value = 0;
  if (cmp == coNotUsed || Cur() != ']' || !TryStrToFloat(num, value)) {
    P.FStatus = psErrUnknownInfoInBrackets;
    return;
  }
  Next();  // "]"
  TsNumFormatElement e = MakeElement(nftCompareOp, cmp);
  e.FloatValue = value;
  Add(std::move(e));
  Section().CompareOp = cmp;
  Section().CompareValue = value;
}

void TsNumFormatScanner::ScanQuotedText() {
  Next();  // opening quote
  const char* begin = P.FCurrent;
  while (!AtEnd() && Cur() != '"') Next();
  if (AtEnd()) {
    P.FStatus = psErrQuoteExpected;
    return;
  }
  std::string text(begin, P.FCurrent);
  Next();  // closing quote
  if (!P.FFormatSettings.CurrencyString.empty() && !text.empty() &&
      IsRegisteredCurrencySymbol(text))
    Add(nftCurrSymbol, 0, text);
  else
    Add(nftText, 0, text);
}

void TsNumFormatScanner::ScanGeneral() {
  static constexpr size_t LEN = 7;  // "General"
  if (static_cast<size_t>(P.FEnd - P.FCurrent) >= LEN &&
      SameText(std::string_view(P.FCurrent, LEN), "General")) {
    P.FCurrent += LEN;
    P.FToken = Cur();
    Add(nftGeneral);
  } else if (Cur() == 'g') {
    // "g", "gg", "ggg": the name of the era (Japanese calendars).
    const int32_t n = TakeRun();
    Add(nftEraYear, n, std::string(static_cast<size_t>(std::min(n, 3)), 'g'));
  } else {
    P.FStatus = psErrGeneralExpected;
  }
}

}  // namespace tabulon
