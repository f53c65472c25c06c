// Scanning a number-format code: sections, number runs (placeholders,
// grouping, scaling, fractions, exponents), date/time runs and 12-hour markers.
#include "numfmt/number_format_scanner.h"

#include <algorithm>
#include <cstring>

#include "numfmt/number_format_currency.h"
#include "utils/string_utils.h"

namespace tabulon {

namespace {

// Reads a format code from left to right and appends typed elements to the parser's sections. Run
// picks a scanner by the next character and hands ordinary text to ScanFormat, which passes number
// runs to ScanNumber and date or time runs to ScanDateTime; these return at the first character
// they don't handle, and the caller goes on from there. The read position and the status live in
// the parser and are shared by all steps, so a step must consume something or the loops never end.
// Some elements are changed after being added: a "/" turns an earlier placeholder into a
// numerator, and a 12-hour marker changes the hours of its section.
bool IsPlaceholder(char c) { return c == '#' || c == '0' || c == '?'; }
// strchr also finds the terminating NUL of the list, so without the test for 0 a NUL character
// would count as a letter.
bool IsDateTimeLetter(char c) { return c != 0 && std::strchr("DdHhMmNnSsYy", c) != nullptr; }
bool IsAMPMChar(char c) { return c != 0 && std::strchr("AMPamp/", c) != nullptr; }

}  // namespace

void TsNumFormatScanner::Run() {
  P.FStatus = psOK;
  P.FSections.assign(1, TsNumFormatSection{});
  P.FCurrSection = 0;
  P.FToken = Cur();
  // An empty code still yields one section, holding a single General element.
  if (P.FStart == P.FEnd) {
    Add(nftGeneral);
    return;
  }
  while (!AtEnd() && Ok()) {
    switch (Cur()) {
      case '"':
        ScanQuotedText();
        break;
      // A ":" can be met here when a section opens with a bracket or quoted text. It must be a
      // time separator, while ScanFormat would store it as plain text.
      case ':':
        Add(nftDateTimeSep, 0, ":");
        Next();
        break;
      case ';':
        NewSection();
        Next();
        break;
      case 'G':
      case 'g':
        ScanGeneral();
        break;
      case '[':
        ScanBracket();
        break;
      default:
        ScanFormat();
        break;
    }
  }
  // This has to wait until the scan is over: in "h:mm AM/PM" the hour is added before the marker
  // is seen.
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

bool TsNumFormatScanner::FollowsTimeOfDay() {
  bool time = false;
  for (const TsNumFormatElement& e : Elements()) {
    if (e.Token == nftHour || e.Token == nftMinute || e.Token == nftSecond) time = true;
    if (INT_TOKENS.Contains(e.Token) || DECS_TOKENS.Contains(e.Token)) return false;
  }
  return time;
}

void TsNumFormatScanner::ScanFormat() {
  while (!AtEnd() && Ok()) {
    const char c = Cur();
    switch (c) {
      case ' ':
        Add(nftSpace, 0, " ");
        Next();
        break;
      case '"':
        ScanQuotedText();
        break;
      case '.':
        // Fractions of a second after a time, also after literal text and
        // without seconds shown ("[ss].00", "hh .00").
        if (FollowsTimeOfDay() && Peek() == '0')
          ScanDateTime();
        else
          ScanNumber();
        break;
      case '#':
      case ',':
      case '-':
      case '0':
      case '?':
        ScanNumber();
        break;
      case '%':
        Add(nftPercent, 0, "%");
        Next();
        break;
      case '(':
      case ')':
        Add(nftSignBracket, 0, std::string(1, c));
        Next();
        break;
      case '*':
        Next();
        Add(nftRepeat, 0, TakeChar());
        break;
      case ';':
        NewSection();
        Next();
        return;
      case '@':
        Add(nftTextFormat, 0, "@");
        Next();
        break;
      case 'A':
      case 'a':
        ScanAMPM();
        break;
      case 'e':
      case 'b':
      case 'B':
        ScanDateTime();
        if (Cur() == c) Add(nftText, 0, TakeChar());  // "B" without a calendar number
        break;
      case 'G':
      case 'g':
        ScanGeneral();
        break;
      case '[':
        ScanBracket();
        break;
      case '\\':
        Next();
        Add(nftText, 0, TakeChar());
        break;
      case '_':
        Next();
        Add(nftEmptyCharWidth, 0, TakeChar());
        break;
      default:
        if (IsDateTimeLetter(c))
          ScanDateTime();
        else
          Add(nftText, 0, TakeChar());
        break;
    }
  }
}

// The rebuilt text of a format quotes each literal character. A quoted single
// character that a date or number scan takes as a literal of its own (",",
// "-" in a date, a digit in a number) continues that scan, so that the
// rebuilt text reads back as the original did.
bool TsNumFormatScanner::AtQuotedOneOf(const char* AChars) const {
  return Cur() == '"' && P.FEnd - P.FCurrent >= 3 && P.FCurrent[1] != '\0' &&
         std::strchr(AChars, P.FCurrent[1]) != nullptr && P.FCurrent[2] == '"';
}

// Number run: placeholders, separators, signs, percent, fraction and exponent.
void TsNumFormatScanner::ScanNumber() {
  // Placeholders after the decimal point stay decimals when a literal stands
  // between them ("0.00\"x\"00").
  bool isDec = std::any_of(Elements().begin(), Elements().end(),
                           [](const TsNumFormatElement& e) { return e.Token == nftDecSep; });
  bool isFrac = false;
  while (!AtEnd() && Ok()) {
    const char c = Cur();
    if ((IsPlaceholder(c) || c == ',') && !isDec && !isFrac) {
      ScanIntegerPattern();
      continue;
    }
    switch (c) {
      case '#':
      case '0':
      case '?': {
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
      case ',':
        ScanCommas();
        break;
      case '.':
        Add(nftDecSep, 0, ".");
        isDec = true;
        Next();
        break;
      case '%':
        Add(nftPercent, 0, "%");
        Next();
        break;
      case '+':
      case '-':
        Add(nftSign, 0, std::string(1, c));
        Next();
        break;
      case '/':
        Add(nftFracSymbol, 0, "/");
        isFrac = true;
        Next();
        MarkNumerator();
        break;
      case '1':
      case '2':
      case '3':
      case '4':
      case '5':
      case '6':
      case '7':
      case '8':
      case '9':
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
      case 'E':
      case 'e':
        ScanExponent();
        break;
      case 'G':
      case 'g':
        ScanGeneral();
        break;
      case '"':
        if (isFrac || !AtQuotedOneOf("123456789")) return;
        ScanQuotedText();
        break;
      case '[':
        // A locale tag without a symbol ("[$-409]", "[$]") is dropped from
        // the rebuilt text, so it must not end the number here either.
        if (Peek() != '$' || (Peek(2) != ']' && Peek(2) != '-')) return;
        ScanBracket();
        break;
      case '\\':
        // An escaped digit is the same literal as a quoted one.
        if (isFrac || Peek() < '1' || Peek() > '9') return;
        Next();
        Add(nftText, 0, TakeChar());
        break;
      default:
        return;
    }
  }
}

// The integer part: "#", "0", "?" and ",". A comma between placeholders
// switches on thousands grouping; only commas after the last placeholder
// scale the value (one factor of 1000 each).
void TsNumFormatScanner::ScanIntegerPattern() {
  // For "#,##0,," the range from first to last covers "#,##0" and two commas remain up to stop.
  // This gives a group element with one zero and a factor of 2. Leading commas become literal
  // separators, and a run of commas alone yields nothing else.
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
      Add(ADigits[i] == '#'   ? nftIntOptDigit
          : ADigits[i] == '0' ? nftIntZeroDigit
                              : nftIntSpaceDigit,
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
      // The group element is written back as "#,###": leading optional
      // digits add nothing to it, and keeping them would make the code grow
      // each time it is saved and read again.
      Add(nftIntTh, 0, ",");
      addRuns(digits.substr(std::min(digits.find_first_not_of('#'), digits.size())));
    }
  }
  if (stop > last)
    Add(nftFactor, static_cast<int32_t>(std::min<ptrdiff_t>(stop - last, 0x7FFF)), ",");
}

// Commas after decimal or denominator placeholders: a trailing run scales,
// any other comma is a literal thousands separator.
void TsNumFormatScanner::ScanCommas() {
  const int32_t n = TakeRun();
  static constexpr TsNumFormatTokens PLACEHOLDERS{nftIntOptDigit,
                                                  nftIntZeroDigit,
                                                  nftIntSpaceDigit,
                                                  nftIntTh,
                                                  nftZeroDecs,
                                                  nftOptDecs,
                                                  nftSpaceDecs,
                                                  nftFracDenomOptDigit,
                                                  nftFracDenomSpaceDigit,
                                                  nftFracDenomZeroDigit,
                                                  nftFracDenom};
  const bool afterPlaceholder =
      !Elements().empty() && PLACEHOLDERS.Contains(Elements().back().Token);
  // "0.00,," ends in a factor of 2, whereas in "0.0,0" a placeholder follows the comma, so it
  // stays a literal separator.
  if (afterPlaceholder && !IsPlaceholder(Cur())) {
    Add(nftFactor, n, ",");
  } else {
    for (int32_t i = 0; i < n; ++i) Add(nftThSep, 0, ",");
  }
}

// The zeros are taken here because ScanNumber would read them as integer places or decimals.
// "0.00E+00" ends with the "E", a "+" sign and a digit count of 2.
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
  // The slash is already the last element, so the search starts just before it. It passes over
  // literals and stops after changing one element.
  for (size_t i = el.size() - 1; i-- > 0;) {
    switch (el[i].Token) {
      case nftIntOptDigit:
        el[i].Token = nftFracNumOptDigit;
        return;
      case nftIntZeroDigit:
        el[i].Token = nftFracNumZeroDigit;
        return;
      case nftIntSpaceDigit:
        el[i].Token = nftFracNumSpaceDigit;
        return;
      default:
        break;
    }
  }
}

void TsNumFormatScanner::ScanDateTime() {
  while (!AtEnd() && Ok()) {
    const char c = Cur();
    switch (c) {
      case ',':
      case '-':
        Add(nftText, 0, std::string(1, c));
        Next();
        break;
      case '"':
        if (!AtQuotedOneOf(",-aA")) return;
        ScanQuotedText();
        break;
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
      case '/':
      case ':':
        Add(nftDateTimeSep, 0, std::string(1, c));
        Next();
        break;
      case 'A':
      case 'a':
        ScanAMPM();
        break;
      case 'D':
      case 'd':
        Add(nftDay, TakeRun());
        break;
      case 'H':
      case 'h':
        Add(nftHour, TakeRun());
        break;
      case 'M':
      case 'm':
      case 'N':
      case 'n':
        Add(nftMonthMinute, TakeRun(), std::string(1, c));
        break;
      case 'S':
      case 's':
        Add(nftSecond, TakeRun());
        break;
      case 'Y':
      case 'y':
        Add(nftYear, TakeRun());
        break;
      case 'e':
      case 'b': {
        const int32_t n = TakeRun();
        Add(nftEraYear, n, std::string(static_cast<size_t>(std::min(n, 4)), c));
        break;
      }
      case 'B':
        if (Peek() != '1' && Peek() != '2') return;
        Add(nftCalendar, 0, std::string{c, Peek()});
        Next();
        Next();
        break;
      case '[':
        ScanBracket();
        break;
      case '\\': {
        // An escaped currency symbol is how the rebuilt text writes a bare
        // one, which ends the date: it is left to the caller as such.
        const char* sym = P.FCurrent + 1;
        if (sym < P.FEnd && IsRegisteredCurrencySymbol(std::string(sym, UTF8CharLen(sym, P.FEnd))))
          return;
        Next();
        Add(nftEscaped, 0, TakeChar());
        break;
      }
      default:
        return;
    }
  }
}

// Only "AM/PM", "A/P" and "AMPM" (in any letter case) mark a 12-hour clock;
// any other "A" is a literal letter ("AM/P" is "A", a minute, "/" and "P").
void TsNumFormatScanner::ScanAMPM() {
  size_t n = 0;
  while (IsAMPMChar(Peek(n))) ++n;
  const std::string run(P.FCurrent, n);
  for (const char* marker : {"AM/PM", "AMPM", "A/P"}) {
    const size_t len = std::strlen(marker);
    // Only the start of the run has to match, since the run may go on past the marker with more of
    // the same letters. The marker keeps the letter case of the code.
    if (run.size() >= len && SameText(run.substr(0, len), marker)) {
      Add(nftAMPM, 0, run.substr(0, len));
      // The position jumps without Next(), so FToken has to be refreshed by hand.
      P.FCurrent += len;
      P.FToken = Cur();
      return;
    }
  }
  Add(nftText, 0, TakeChar());
}

}  // namespace tabulon
