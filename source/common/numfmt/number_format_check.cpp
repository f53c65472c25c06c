// Classifying parsed sections: their properties, summary fields and category.
#include <algorithm>
#include <cmath>

#include "numfmt/number_format_builders.h"
#include "numfmt/number_format_parser.h"
#include "utils/string_utils.h"

namespace tabulon {

namespace {

// Out-of-range counts saturate instead of wrapping in the cast: 300 becomes 255 and -2 becomes 0.
uint8_t ClampByte(int32_t AValue) { return static_cast<uint8_t>(std::clamp(AValue, 0, 255)); }

// Undecided "m" runs (nftMonthMinute) and milliseconds are left out, so FixMonthMinuteToken looks
// past them for a neighbour that can settle the meaning.
bool IsDateTimeUnit(TsNumFormatToken AToken) {
  return AToken == nftYear || AToken == nftEraYear || AToken == nftMonth || AToken == nftDay ||
         AToken == nftHour || AToken == nftMinute || AToken == nftSecond;
}

}  // namespace

void TsNumFormatParser::CheckSections() {
  // Real codes have at most four sections; thousands of ";" would make the
  // per-section classification (which rebuilds the whole code) quadratic.
  if (ParsedSectionCount() > 16) {
    FStatus = psErrNoUsableFormat;
    return;
  }
  // Once a section sets an error status, CheckSection returns at once for those after it, so they
  // stay unclassified.
  for (int32_t i = 0; i < ParsedSectionCount(); ++i) CheckSection(i);
  // A red negative currency section makes the other currency sections red too.
  if (FSections.size() >= 2 && FSections[1].NumFormat == nfCurrencyRed)
    for (TsNumFormatSection& s : FSections)
      if (s.NumFormat == nfCurrency) s.NumFormat = nfCurrencyRed;
}

// One pass over the elements gathers the flags and summary fields, then conflicting kinds are
// rejected, and only then is a category chosen by ClassifySection.
void TsNumFormatParser::CheckSection(int32_t AIndex) {
  if (FStatus != psOK) return;
  TsNumFormatSection& s = FSections[AIndex];
  // The flags must start empty: a leftover nfkCurrency, for instance, would make the first
  // currency symbol look like a second one and raise an error.
  s.Kind = {};
  if (FSections.size() == 1 && s.Elements.size() == 1 && s.Elements[0].Token == nftGeneral) {
    s.NumFormat = nfGeneral;
    return;
  }

  // Holds the latest integer digit count until a fraction symbol turns up. It stays 0 when no
  // integer part precedes the fraction, which later selects the form without a whole number.
  int32_t intDigits = 0;
  // An undecided "m" run sets no flag in Kind, so a code such as "mm" reaches the date/time branch
  // only through this variable.
  bool hasMonthMinute = false;
  for (TsNumFormatElement& e : s.Elements) {
    switch (e.Token) {
      case nftYear:
      case nftEraYear:
      case nftMonth:
      case nftDay:
        s.Kind += nfkDate;
        break;
      case nftHour:
      case nftMinute:
      case nftSecond:
      case nftMilliseconds:
        s.Kind += nfkTime;
        // The scanner stores elapsed units with a negative count: "[hh]" arrives as -2.
        if (e.IntValue < 0) s.Kind += nfkTimeInterval;
        // The last time element decides: "ss.000" ends with 3 decimals, while an hour, minute or
        // second after it sets them back to 0.
        s.Decimals = e.Token == nftMilliseconds ? ClampByte(e.IntValue) : 0;
        break;
      case nftMonthMinute:
        hasMonthMinute = true;
        break;
      case nftIntOptDigit:
      case nftIntSpaceDigit:
        intDigits = e.IntValue;
        break;
      case nftIntZeroDigit:
        s.MinIntDigits = ClampByte(e.IntValue);
        intDigits = e.IntValue;
        break;
      case nftIntTh:
        s.Kind += nfkHasThSep;
        break;
      case nftZeroDecs:
        s.Decimals = ClampByte(e.IntValue);
        break;
      case nftExpChar:
        if (s.Kind.Contains(nfkExp))
          FStatus = psErrMultipleExpChars;
        else
          s.Kind += nfkExp;
        break;
      case nftPercent:
        s.Kind += nfkPercent;
        break;
      case nftFactor:
        if (e.IntValue != 0) {
          // Each step of IntValue scales by a thousand: 1 gives 0.001, 2 gives 0.000001. The flag
          // is set after the product below, so the first run replaces the old Factor and later
          // runs multiply it.
          e.FloatValue = std::pow(10.0, -3.0 * e.IntValue);
          // Every scaling run counts: "#,.#," divides by a million.
          s.Factor = s.Kind.Contains(nfkHasFactor) ? s.Factor * e.FloatValue : e.FloatValue;
          s.Kind += nfkHasFactor;
        }
        break;
      case nftFracSymbol:
        if (s.Kind.Contains(nfkFraction)) {
          FStatus = psErrMultipleFracSymbols;
        } else {
          s.Kind += nfkFraction;
          s.FracInt = intDigits;
        }
        break;
      case nftFracNumSpaceDigit:
      case nftFracNumZeroDigit:
        s.FracNumerator = e.IntValue;
        break;
      case nftFracDenomSpaceDigit:
      case nftFracDenomZeroDigit:
        s.FracDenominator = e.IntValue;
        break;
      case nftFracDenom:
        // The negative sign marks a fixed denominator, as BuildFractionFormatString expects: 16 is
        // kept as -16, whereas a positive value is a digit count.
        s.FracDenominator = -e.IntValue;
        break;
      case nftCurrSymbol:
        if (s.Kind.Contains(nfkCurrency)) {
          FStatus = psErrMultipleCurrSymbols;
        } else {
          s.Kind += nfkCurrency;
          s.CurrencySymbol = e.TextValue;
        }
        break;
      case nftColor:
        s.Kind += nfkHasColor;
        s.Color = static_cast<TsColor>(e.IntValue);
        break;
      case nftCompareOp:
        s.CompareOp = static_cast<TsCompareOperation>(e.IntValue);
        s.CompareValue = e.FloatValue;
        break;
      case nftTextFormat:
        s.Kind += nfkText;
        break;
      default:
        break;
    }
  }
  if (FStatus != psOK) return;

  const TsNumFormatKinds dateTime{nfkDate, nfkTime};
  const TsNumFormatKinds notWithDates{nfkPercent, nfkExp, nfkCurrency, nfkFraction};
  // "*" is set intersection: a section may not combine date or time units with percent, exponent,
  // currency or fraction parts.
  if (!(s.Kind * dateTime).Empty() && !(s.Kind * notWithDates).Empty()) {
    FStatus = psErrNoValidDateTimeFormat;
    return;
  }
  // Equality, not containment: a text section that also carries a colour has a second flag and
  // goes on as a custom format.
  if (FSections.size() == 1 && s.Kind == TsNumFormatKinds{nfkText}) {
    s.NumFormat = nfText;
    return;
  }
  // The fallback category; ClassifySection overwrites it only when it recognises the section.
  s.NumFormat = nfCustom;
  if (!(s.Kind * dateTime).Empty() || hasMonthMinute) {
    // This has to come first, because ClassifySection compares a code rebuilt from the tokens.
    FixMonthMinuteToken(s);
    ClassifySection(s, true);
  } else {
    ClassifySection(s, false);
  }
}

// Each "m" run becomes a month or a minute by its date/time neighbours.
void TsNumFormatParser::FixMonthMinuteToken(TsNumFormatSection& ASection) {
  TsNumFormatElements& el = ASection.Elements;
  for (size_t i = 0; i < el.size(); ++i) {
    if (el[i].Token != nftMonthMinute) continue;
    // nftGeneral stands for "no neighbour found" on that side.
    TsNumFormatToken next = nftGeneral, prev = nftGeneral;
    for (size_t j = i + 1; j < el.size(); ++j)
      if (IsDateTimeUnit(el[j].Token)) {
        next = el[j].Token == nftEraYear ? nftYear : el[j].Token;
        break;
      }
    for (size_t j = i; j-- > 0;)
      if (IsDateTimeUnit(el[j].Token)) {
        prev = el[j].Token == nftEraYear ? nftYear : el[j].Token;
        break;
      }
    // The right neighbour is asked first. In "yyyy-mm hh:mm" the first run has an hour to its
    // right, which settles nothing, so the year to its left makes it a month; the second has
    // nothing to its right and the hour to its left makes it minutes.
    if (next == nftYear || next == nftDay)
      el[i].Token = nftMonth;
    else if (next == nftSecond)
      el[i].Token = nftMinute;
    else if (prev == nftYear || prev == nftDay)
      el[i].Token = nftMonth;
    else if (prev == nftHour || prev == nftSecond)  // "s:m" counts minutes too
      el[i].Token = nftMinute;
    else {
      // With no deciding neighbour the run is a month. Only this branch adds a flag, since in the
      // others the neighbour has already set nfkDate or nfkTime.
      el[i].Token = nftMonth;
      ASection.Kind += nfkDate;
    }
  }
}

// Compares the rebuilt code with the standard codes of the categories.
void TsNumFormatParser::ClassifySection(TsNumFormatSection& s, bool ADateTime) {
  const std::string str = BuildFormatString();
  if (ADateTime) {
    if (s.Kind.Contains(nfkTimeInterval)) {
      s.NumFormat = nfTimeInterval;
      return;
    }
    // Relies on the date/time categories being consecutive in the enumeration; the first match
    // wins.
    for (int nf = nfShortDateTime; nf <= nfMonthYear; ++nf) {
      const TsNumberFormat cat = static_cast<TsNumberFormat>(nf);
      std::string b = BuildDateTimeFormatString(cat, FFormatSettings, "");
      // Lengths can be compared up front because the replacements below swap single characters and
      // never change the size.
      if (b.size() != str.size()) continue;
      if (SameText(b, str)) {
        s.NumFormat = cat;
        return;
      }
      // Second try with the locale's separators and "m" for minutes: with "." as time separator,
      // "hh:nn" becomes "hh.mm". The slash is kept in the AM categories, where it belongs to the
      // "AM/PM" marker.
      for (char& c : b) {
        if (c == '/' && cat != nfShortTimeAM && cat != nfLongTimeAM)
          c = FFormatSettings.DateSeparator;
        else if (c == ':')
          c = FFormatSettings.TimeSeparator;
        else if (c == 'n')
          c = 'm';
      }
      if (SameText(b, str)) {
        s.NumFormat = cat;
        return;
      }
    }
    return;
  }
  if (SameText(str, BuildFractionFormatString(s.FracInt > 0, s.FracNumerator, s.FracDenominator))) {
    s.NumFormat = nfFraction;
    return;
  }
  for (TsNumberFormat cat : {nfFixed, nfFixedTh, nfExp, nfPercentage}) {
    // The section's own decimals go into the standard code, so any number of them can match, but
    // the minimum of one integer digit is fixed.
    if (SameText(BuildNumberFormatString(cat, FFormatSettings, s.Decimals, 1), str)) {
      s.NumFormat = cat;
      return;
    }
  }
  // Currency is recognised by flags instead of by comparing codes, so symbol position and negative
  // pattern do not matter here.
  if (s.Kind.Contains(nfkCurrency))
    s.NumFormat = (s.Kind.Contains(nfkHasColor) && s.Color == scRed) ? nfCurrencyRed : nfCurrency;
}

// Combines the section categories into one. Several sections count as a single category only for
// two or three currency sections with the same symbol; other combinations are custom.
TsNumberFormat TsNumFormatParser::NumFormat() const {
  if (FSections.empty()) return nfGeneral;
  const TsNumFormatSection& s0 = FSections[0];
  auto isCurr = [](const TsNumFormatSection& s) {
    return s.NumFormat == nfCurrency || s.NumFormat == nfCurrencyRed;
  };
  // The first section may itself have turned red through the negative one.
  if (!isCurr(s0)) return FSections.size() == 1 ? s0.NumFormat : nfCustom;
  if (FSections.size() == 1) return s0.NumFormat;
  const size_t n = FSections.size();
  // The negative section's category is returned because it is the one that tells red from plain
  // currency.
  if (n == 2 && FSections[1].CurrencySymbol == s0.CurrencySymbol && isCurr(FSections[1]))
    return FSections[1].NumFormat;
  if (n == 3 && FSections[1].CurrencySymbol == s0.CurrencySymbol &&
      FSections[2].CurrencySymbol == s0.CurrencySymbol && isCurr(FSections[1]) &&
      isCurr(FSections[2]))
    return FSections[1].NumFormat;
  return nfCustom;
}

// Looks at every section, unlike the overload for TsNumFormatParams below, which reads the first
// one only.
bool TsNumFormatParser::IsDateTimeFormat() const {
  return std::any_of(FSections.begin(), FSections.end(), [](const TsNumFormatSection& s) {
    return s.Kind.Contains(nfkDate) || s.Kind.Contains(nfkTime);
  });
}

// A section with both date and time counts here, while the free IsTimeFormat rejects it.
bool TsNumFormatParser::IsTimeFormat() const {
  return std::any_of(FSections.begin(), FSections.end(),
                     [](const TsNumFormatSection& s) { return s.Kind.Contains(nfkTime); });
}

// ---------------------------------------------------------------------------

bool IsCurrencyFormat(TsNumberFormat AFormat) {
  return AFormat == nfCurrency || AFormat == nfCurrencyRed;
}

bool IsDateTimeFormat(TsNumberFormat AFormat) {
  // Depends on the enumeration order from nfShortDateTime to nfTimeInterval; a category inserted
  // between them would count as date/time.
  return AFormat >= nfShortDateTime && AFormat <= nfTimeInterval;
}

bool IsDateTimeFormat(const std::string& AFormatStr) {
  // Parses the whole code on each call, using the default settings and not a workbook's.
  return TsNumFormatParser(AFormatStr, DefaultFormatSettings()).IsDateTimeFormat();
}

// Null parameters or an empty section list give false, as in the three functions that follow.
bool IsDateTimeFormat(const TsNumFormatParams* AParams) {
  if (AParams == nullptr || AParams->Sections.empty()) return false;
  const TsNumFormatKinds k = AParams->Sections[0].Kind;
  return k.Contains(nfkDate) || k.Contains(nfkTime);
}

bool IsTimeFormat(const TsNumFormatParams* AParams) {
  if (AParams == nullptr || AParams->Sections.empty()) return false;
  const TsNumFormatKinds k = AParams->Sections[0].Kind;
  return k.Contains(nfkTime) && !k.Contains(nfkDate);
}

bool IsTimeIntervalFormat(const TsNumFormatParams* AParams) {
  return AParams != nullptr && !AParams->Sections.empty() &&
         AParams->Sections[0].Kind.Contains(nfkTimeInterval);
}

bool IsTextFormat(const TsNumFormatParams* AParams) {
  return AParams != nullptr && !AParams->Sections.empty() &&
         AParams->Sections[0].Kind == TsNumFormatKinds{nfkText};
}

bool IsLongTimeFormat(const std::string& AFormatStr, char ATimeSeparator) {
  // Exactly two separators are required: "hh:nn:ss" passes and "hh:nn" does not. The text is not
  // parsed, so separators inside quoted text count too.
  return std::count(AFormatStr.begin(), AFormatStr.end(), ATimeSeparator) == 2;
}

}  // namespace tabulon
