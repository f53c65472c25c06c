// Internal to the parser: the scanner that turns the code text into the
// parser's sections, split over number_format_scanner.cpp (runs of digits,
// dates and times) and number_format_brackets.cpp (brackets, quotes, General).
#pragma once

#include <algorithm>
#include <string>

#include "numfmt/number_format_parser.h"
#include "utils/string_utils.h"

namespace tabulon {

// Byte length of the UTF-8 character at p (never beyond AEnd).
inline size_t UTF8CharLen(const char* p, const char* AEnd) {
  return UTF8CharLength(std::string_view(p, static_cast<size_t>(AEnd - p)), 0);
}

inline TsNumFormatElement MakeElement(TsNumFormatToken AToken, int32_t AIntValue = 0,
                                      std::string AText = {}) {
  TsNumFormatElement e;
  e.Token = AToken;
  e.IntValue = AIntValue;
  e.TextValue = std::move(AText);
  return e;
}

// Works on the parser's fields (cursor, status, sections).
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
    if (AtEnd()) {
      // Only "\", "_" and "*" take a character without checking the end:
      // at the end of the code they have nothing to act on.
      P.FStatus = psErrNoUsableFormat;
      return {};
    }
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
    Elements().push_back(MakeElement(AToken, AIntValue, std::move(AText)));
  }
  void NewSection() {
    P.FSections.emplace_back();
    P.FCurrSection = static_cast<int32_t>(P.FSections.size()) - 1;
  }

  void ScanFormat();
  // The section so far shows a time of day and no number: a "." followed by
  // "0" starts fractions of a second.
  bool FollowsTimeOfDay();
  void ScanNumber();
  void ScanIntegerPattern();
  void ScanCommas();
  void ScanExponent();
  bool AtQuotedOneOf(const char* AChars) const;
  void MarkNumerator();
  void ScanDateTime();
  void ScanAMPM();
  void ScanBracket();
  void ScanCondition();
  void ScanQuotedText();
  void ScanGeneral();
  void MarkTwelveHourSections();
};

}  // namespace tabulon
