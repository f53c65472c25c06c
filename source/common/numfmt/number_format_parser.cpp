// Scanning a number-format code into sections of typed elements.
#include "numfmt/number_format_parser.h"

#include <algorithm>
#include <cstring>

#include "numfmt/number_format_currency.h"
#include "utils/number_text.h"
#include "utils/string_utils.h"

namespace tabulon {

namespace {

bool IsPlaceholder(char c) { return c == '#' || c == '0' || c == '?'; }
bool IsDateTimeLetter(char c) { return std::strchr("DdHhMmNnSsYy", c) != nullptr && c != 0; }
bool IsAMPMChar(char c) { return c != 0 && std::strchr("AMPamp/", c) != nullptr; }

// Byte length of the UTF-8 character at p (never beyond AEnd).
size_t UTF8CharLen(const char* p, const char* AEnd) {
  const unsigned char b = static_cast<unsigned char>(*p);
  size_t n = b < 0xC0 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : b < 0xF8 ? 4 : 1;
  size_t i = 1;
  while (i < n && p + i < AEnd && (static_cast<unsigned char>(p[i]) & 0xC0) == 0x80) ++i;
  return i;
}

TsNumFormatElement Element(TsNumFormatToken AToken, int32_t AIntValue = 0,
                           std::string AText = {}) {
  TsNumFormatElement e;
  e.Token = AToken;
  e.IntValue = AIntValue;
  e.TextValue = std::move(AText);
  return e;
}

struct TColorName {
  const char* Name;
  TsColor Color;
};
constexpr TColorName COLOR_NAMES[] = {
    {"red", scRed},     {"black", scBlack}, {"blue", scBlue},       {"white", scWhite},
    {"green", scGreen}, {"cyan", scCyan},   {"magenta", scMagenta}, {"yellow", scYellow}};

// Bracket contents that change only how other programs render digits or
// which calendar they use: kept, but without effect on the display here.
bool IsIgnorableModifier(const std::string& AText) {
  const std::string s = LowerCase(AText);
  auto startsWith = [&](const char* p) { return s.rfind(p, 0) == 0; };
  return startsWith("dbnum") || startsWith("natnum") || startsWith("~") ||
         startsWith("eng") || startsWith("jpn");
}

}  // namespace

// The scanner works on the parser's fields; it lives in this file only.
class TsNumFormatScanner {
 public:
  explicit TsNumFormatScanner(TsNumFormatParser& AParser) : P(AParser) {}
  void Run();

 private:
  TsNumFormatParser& P;

  bool AtEnd() const { return P.FCurrent >= P.FEnd; }
  bool Ok() const { return P.FStatus == psOK; }
  char Cur() const { return AtEnd() ? '\0' : *P.FCurrent; }
  char Peek(size_t AOffset = 1) const {
    return P.FCurrent + AOffset < P.FEnd ? P.FCurrent[AOffset] : '\0';
  }
  void Next() {
    if (!AtEnd()) ++P.FCurrent;
    P.FToken = Cur();
  }
  size_t RunLength(char c) const {
    size_t n = 0;
    while (P.FCurrent + n < P.FEnd && P.FCurrent[n] == c) ++n;
    return n;
  }
  // Reads the run of the current character and moves past it.
  int32_t TakeRun() {
    size_t n = RunLength(Cur());
    P.FCurrent += n;
    P.FToken = Cur();
    return static_cast<int32_t>(std::min<size_t>(n, 0x7FFF));
  }
  // The next whole UTF-8 character, consumed; empty at the end.
  std::string TakeChar() {
    if (AtEnd()) return {};
    size_t n = UTF8CharLen(P.FCurrent, P.FEnd);
    std::string s(P.FCurrent, n);
    P.FCurrent += n;
    P.FToken = Cur();
    return s;
  }
  TsNumFormatSection& Section() { return P.FSections[P.FCurrSection]; }
  TsNumFormatElements& Elements() { return Section().Elements; }
  void Add(TsNumFormatElement AElement) { Elements().push_back(std::move(AElement)); }
  void Add(TsNumFormatToken AToken, int32_t AIntValue = 0, std::string AText = {}) {
    Elements().push_back(Element(AToken, AIntValue, std::move(AText)));
  }
  void NewSection() {
    P.FSections.emplace_back();
    P.FCurrSection = static_cast<int32_t>(P.FSections.size()) - 1;
  }

  void ScanFormat();
  void ScanNumber();
  void ScanIntegerPattern();
  void ScanCommas();
  void ScanExponent();
  void MarkNumerator();
  void ScanDateTime();
  void ScanAMPM();
  void ScanBracket();
  void ScanCondition();
  void ScanQuotedText();
  void ScanGeneral();
  void MarkTwelveHourSections();
};

void TsNumFormatScanner::Run() {
  P.FStatus = psOK;
  P.FSections.assign(1, TsNumFormatSection{});
  P.FCurrSection = 0;
  P.FToken = Cur();
  if (P.FStart == P.FEnd) {
    Add(nftGeneral);
    return;
  }
  while (!AtEnd() && Ok()) {
    switch (Cur()) {
      case '"': ScanQuotedText(); break;
      case ':': Add(nftDateTimeSep, 0, ":"); Next(); break;
      case ';': NewSection(); Next(); break;
      case 'G': case 'g': ScanGeneral(); break;
      case '[': ScanBracket(); break;
      default: ScanFormat(); break;
    }
  }
  MarkTwelveHourSections();
}

// A 12-hour marker applies to every hour of its section, wherever it stands.
void TsNumFormatScanner::MarkTwelveHourSections() {
  for (TsNumFormatSection& s : P.FSections) {
    bool twelve = std::any_of(s.Elements.begin(), s.Elements.end(),
                              [](const TsNumFormatElement& e) { return e.Token == nftAMPM; });
    if (!twelve) continue;
    for (TsNumFormatElement& e : s.Elements)
      if (e.Token == nftHour && e.IntValue > 0) e.TextValue = "AM";
  }
}

void TsNumFormatScanner::ScanFormat() {
  while (!AtEnd() && Ok()) {
    const char c = Cur();
    switch (c) {
      case ' ': Add(nftSpace, 0, " "); Next(); break;
      case '"': ScanQuotedText(); break;
      case '.':
        // Fractions of a second after an elapsed-time bracket ("[ss].00").
        if (!Elements().empty() && Elements().back().Token == nftSecond)
          ScanDateTime();
        else
          ScanNumber();
        break;
      case '#': case ',': case '-': case '0': case '?': ScanNumber(); break;
      case '%': Add(nftPercent, 0, "%"); Next(); break;
      case '(': case ')': Add(nftSignBracket, 0, std::string(1, c)); Next(); break;
      case '*': Next(); Add(nftRepeat, 0, TakeChar()); break;
      case ';': NewSection(); Next(); return;
      case '@': Add(nftTextFormat, 0, "@"); Next(); break;
      case 'A': case 'a': ScanAMPM(); break;
      case 'G': case 'g': ScanGeneral(); break;
      case '[': ScanBracket(); break;
      case '\\': Next(); Add(nftText, 0, TakeChar()); break;
      case '_': Next(); Add(nftEmptyCharWidth, 0, TakeChar()); break;
      default:
        if (IsDateTimeLetter(c))
          ScanDateTime();
        else
          Add(nftText, 0, TakeChar());
        break;
    }
  }
}

// Number run: placeholders, separators, signs, percent, fraction and exponent.
void TsNumFormatScanner::ScanNumber() {
  bool isDec = false;
  bool isFrac = false;
  while (!AtEnd() && Ok()) {
    const char c = Cur();
    if ((IsPlaceholder(c) || c == ',') && !isDec && !isFrac) {
      ScanIntegerPattern();
      continue;
    }
    switch (c) {
      case '#': case '0': case '?': {
        const int32_t n = TakeRun();
        TsNumFormatToken t;
        if (c == '#')
          t = isFrac ? nftFracDenomOptDigit : nftOptDecs;
        else if (c == '0')
          t = isDec ? nftZeroDecs : nftFracDenomZeroDigit;
        else
          t = isFrac ? nftFracDenomSpaceDigit : nftSpaceDecs;
        Add(t, n);
        break;
      }
      case ',': ScanCommas(); break;
      case '.': Add(nftDecSep, 0, "."); isDec = true; Next(); break;
      case '%': Add(nftPercent, 0, "%"); Next(); break;
      case '+': case '-': Add(nftSign, 0, std::string(1, c)); Next(); break;
      case '/':
        Add(nftFracSymbol, 0, "/");
        isFrac = true;
        Next();
        MarkNumerator();
        break;
      case '1': case '2': case '3': case '4': case '5': case '6': case '7': case '8': case '9':
        if (isFrac) {
          int64_t v = 0;
          while (Cur() >= '0' && Cur() <= '9') {
            if (v < 100000000) v = v * 10 + (Cur() - '0');
            Next();
          }
          Add(nftFracDenom, static_cast<int32_t>(v));
        } else {
          Add(nftText, 0, std::string(1, c));
          Next();
        }
        break;
      case 'E': case 'e': ScanExponent(); break;
      case 'G': case 'g': ScanGeneral(); break;
      default: return;
    }
  }
}

// The integer part: "#", "0", "?" and ",". A comma between placeholders
// switches on thousands grouping; only commas after the last placeholder
// scale the value (one factor of 1000 each).
void TsNumFormatScanner::ScanIntegerPattern() {
  const char* start = P.FCurrent;
  const char* stop = start;
  while (stop < P.FEnd && (IsPlaceholder(*stop) || *stop == ',')) ++stop;
  const char* first = start;
  while (first < stop && *first == ',') ++first;
  const char* last = stop;  // one past the last placeholder
  while (last > first && last[-1] == ',') --last;
  P.FCurrent = stop;
  P.FToken = Cur();

  for (const char* p = start; p < first; ++p) Add(nftThSep, 0, ",");
  if (first == last) return;

  std::string digits;
  bool grouped = false;
  for (const char* p = first; p < last; ++p) {
    if (*p == ',')
      grouped = true;
    else
      digits += *p;
  }
  auto addRuns = [this](const std::string& ADigits) {
    size_t i = 0;
    while (i < ADigits.size()) {
      size_t j = i;
      while (j < ADigits.size() && ADigits[j] == ADigits[i]) ++j;
      const int32_t n = static_cast<int32_t>(std::min<size_t>(j - i, 0x7FFF));
      Add(ADigits[i] == '#' ? nftIntOptDigit
                            : ADigits[i] == '0' ? nftIntZeroDigit : nftIntSpaceDigit,
          n);
      i = j;
    }
  };
  if (!grouped) {
    addRuns(digits);
  } else {
    // The group element stands first; it carries up to three of the
    // trailing zeros ("#,##0"), further zeros follow as a plain run.
    const size_t z = digits.size() - std::min(digits.find_last_not_of('0') + 1, digits.size());
    const bool simple = digits.find_first_not_of('#') >= digits.size() - z;
    if (simple) {
      const size_t t = std::min<size_t>(z, 3);
      Add(nftIntTh, static_cast<int32_t>(t), ",");
      if (z > t) Add(nftIntZeroDigit, static_cast<int32_t>(std::min<size_t>(z - t, 0x7FFF)));
    } else {
      Add(nftIntTh, 0, ",");
      addRuns(digits);
    }
  }
  if (stop > last)
    Add(nftFactor, static_cast<int32_t>(std::min<ptrdiff_t>(stop - last, 0x7FFF)), ",");
}

// Commas after decimal or denominator placeholders: a trailing run scales,
// any other comma is a literal thousands separator.
void TsNumFormatScanner::ScanCommas() {
  const int32_t n = TakeRun();
  static constexpr TsNumFormatTokens PLACEHOLDERS{
      nftIntOptDigit,       nftIntZeroDigit,        nftIntSpaceDigit,     nftIntTh,
      nftZeroDecs,          nftOptDecs,             nftSpaceDecs,         nftFracDenomOptDigit,
      nftFracDenomSpaceDigit, nftFracDenomZeroDigit, nftFracDenom};
  const bool afterPlaceholder = !Elements().empty() && PLACEHOLDERS.Contains(Elements().back().Token);
  if (afterPlaceholder && !IsPlaceholder(Cur())) {
    Add(nftFactor, n, ",");
  } else {
    for (int32_t i = 0; i < n; ++i) Add(nftThSep, 0, ",");
  }
}

void TsNumFormatScanner::ScanExponent() {
  Add(nftExpChar, 0, std::string(1, Cur()));
  Next();
  if (Cur() == '+' || Cur() == '-') {
    Add(nftExpSign, 0, std::string(1, Cur()));
    Next();
  }
  if (Cur() == '0') Add(nftExpDigits, TakeRun());
}

// The nearest integer placeholder before a fraction "/" is its numerator.
void TsNumFormatScanner::MarkNumerator() {
  TsNumFormatElements& el = Elements();
  for (size_t i = el.size() - 1; i-- > 0;) {
    switch (el[i].Token) {
      case nftIntOptDigit: el[i].Token = nftFracNumOptDigit; return;
      case nftIntZeroDigit: el[i].Token = nftFracNumZeroDigit; return;
      case nftIntSpaceDigit: el[i].Token = nftFracNumSpaceDigit; return;
      default: break;
    }
  }
}

void TsNumFormatScanner::ScanDateTime() {
  while (!AtEnd() && Ok()) {
    const char c = Cur();
    switch (c) {
      case ',': case '-': Add(nftText, 0, std::string(1, c)); Next(); break;
      case '.': {
        const char d = Peek();
        if (d == '0' || d == 'Z' || d == 'z') {
          Add(nftDecSep, 0, ".");
          Next();
          int32_t n = 0;
          while (Cur() == '0' || Cur() == 'Z' || Cur() == 'z') {
            ++n;
            Next();
          }
          Add(nftMilliseconds, n);
        } else {
          Add(nftDateTimeSep, 0, ".");
          Next();
        }
        break;
      }
      case '/': case ':': Add(nftDateTimeSep, 0, std::string(1, c)); Next(); break;
      case 'A': case 'a': ScanAMPM(); break;
      case 'D': case 'd': Add(nftDay, TakeRun()); break;
      case 'H': case 'h': Add(nftHour, TakeRun()); break;
      case 'M': case 'm': case 'N': case 'n': Add(nftMonthMinute, TakeRun(), std::string(1, c)); break;
      case 'S': case 's': Add(nftSecond, TakeRun()); break;
      case 'Y': case 'y': Add(nftYear, TakeRun()); break;
      case '[': ScanBracket(); break;
      case '\\': Next(); Add(nftEscaped, 0, TakeChar()); break;
      default: return;
    }
  }
}

void TsNumFormatScanner::ScanAMPM() {
  std::string marker;
  while (IsAMPMChar(Cur())) {
    marker += Cur();
    Next();
  }
  Add(nftAMPM, 0, marker);
}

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
      const TsNumFormatToken t =
          (c == 'H' || c == 'h') ? nftHour : (c == 'S' || c == 's') ? nftSecond : nftMinute;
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
  if (op == "<") cmp = coLess;
  else if (op == ">") cmp = coGreater;
  else if (op == "=" || op == "==") cmp = coEqual;
  else if (op == "<=" || op == "=<") cmp = coLessEqual;
  else if (op == ">=" || op == "=>") cmp = coGreaterEqual;
  else if (op == "<>" || op == "><") cmp = coNotEqual;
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
  TsNumFormatElement e = Element(nftCompareOp, cmp);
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
  } else {
    P.FStatus = psErrGeneralExpected;
  }
}

// ---------------------------------------------------------------------------

TsNumFormatParser::TsNumFormatParser(const std::string& AFormatString,
                                     const TFormatSettings& AFormatSettings)
    : FFormatSettings(AFormatSettings) {
  Parse(AFormatString);
  CheckSections();
}

void TsNumFormatParser::Parse(const std::string& AFormatString) {
  FStart = AFormatString.data();
  FEnd = FStart + AFormatString.size();
  FCurrent = FStart;
  TsNumFormatScanner(*this).Run();
  // The text belongs to the caller: no pointer into it outlives the parse.
  FStart = FCurrent = FEnd = nullptr;
  FToken = 0;
}

TsNumFormatSection TsNumFormatParser::ParsedSections(int32_t AIndex) const {
  if (AIndex < 0 || AIndex >= ParsedSectionCount()) return {};
  return FSections[AIndex];
}

std::string TsNumFormatParser::BuildFormatString() const {
  return BuildFormatStringFromSections(FSections);
}

}  // namespace tabulon
