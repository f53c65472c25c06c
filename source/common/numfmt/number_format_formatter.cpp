/*
 * Turns a number or a text into the string a cell shows for a parsed number format.
 * ConvertFloatToStr picks the section by sign or condition, then sends dates to
 * RenderDateTimeSection and numbers to RenderNumberSection, which scales the value and tries
 * fraction, exponent and plain rendering in that order. Number rendering works on the magnitude,
 * and the minus travels beside it as a flag, so a value that rounds to zero can lose its sign.
 * Placeholders become slot strings of "#", "0" and "?", and digit strings from SplitFixed and
 * SplitScientific are fitted into them. Texts take a shorter path through SelectTextFormatSection
 * and ConvertTextToStr.
 */
#include "numfmt/number_format_formatter.h"

#include <cmath>
#include <vector>

#include "numfmt/number_format_parser.h"
#include "numfmt/number_format_render.h"

namespace tabulon {

namespace numfmt_detail {

// Returns false and leaves AText untouched for tokens without a fixed text. Callers reuse one
// buffer across elements, so they must test the result before appending it.
bool LiteralText(const TsNumFormatElement& AElement, const TFormatSettings& AFormatSettings,
                 std::string& AText) {
  switch (AElement.Token) {
    case nftText:
    case nftSign:
    case nftSignBracket:
    case nftPercent:
    case nftCurrSymbol:
    case nftSpace:
    case nftEscaped:
      AText = AElement.TextValue;
      return true;
    // The width of the character is not measured: one plain space stands for it.
    case nftEmptyCharWidth:
      AText = " ";
      return true;
    case nftDateTimeSep:
      if (AElement.TextValue == "/")
        AText = std::string(1, AFormatSettings.DateSeparator);
      else if (AElement.TextValue == ":")
        AText = std::string(1, AFormatSettings.TimeSeparator);
      else
        AText = AElement.TextValue;
      return true;
    default:
      return false;
  }
}

// One character per placeholder, so the length of the result is the number of digits the element
// can take. Tokens that hold no digits give an empty string.
std::string SlotChars(const TsNumFormatElement& AElement) {
  // The clamp to 0..64 keeps the count valid for the string constructor and bounds the padding one
  // element can ask for.
  int n = AElement.IntValue < 0 ? 0 : (AElement.IntValue > 64 ? 64 : AElement.IntValue);
  switch (AElement.Token) {
    case nftIntOptDigit:
    case nftOptDecs:
    case nftFracNumOptDigit:
    case nftFracDenomOptDigit:
      return std::string(n, '#');
    case nftIntZeroDigit:
    case nftZeroDecs:
    case nftFracNumZeroDigit:
    case nftFracDenomZeroDigit:
    case nftExpDigits:
      return std::string(n, '0');
    case nftIntSpaceDigit:
    case nftSpaceDecs:
    case nftFracNumSpaceDigit:
    case nftFracDenomSpaceDigit:
      return std::string(n, '?');
    // A thousands group has four slots, and IntValue tells how many of the last three or fewer are
    // zeros: 1 gives "###0", 3 gives "#000". The first slot stays "#" even for larger counts.
    case nftIntTh: {
      int z = n > 3 ? 3 : n;
      return std::string(4 - z, '#') + std::string(z, '0');
    }
    default:
      return "";
  }
}

// Aligns digits to the right end of the slots; only the slots left of the digits produce padding.
// "5" in "#000" leaves the slots "#00" uncovered and gives "005". Digits that outnumber the slots
// are all kept, so a large integer part is not cut.
std::string FillRight(const std::string& ADigits, const std::string& ASlots) {
  // Placeholders beyond the digits: "0" shows a zero, "?" a space, "#" nothing.
  std::string pad;
  int extra = static_cast<int>(ASlots.size()) - static_cast<int>(ADigits.size());
  for (int i = 0; i < extra; ++i) {
    char c = ASlots[i];
    if (c == '0')
      pad += '0';
    else if (c == '?')
      pad += ' ';
  }
  return pad + ADigits;
}

// The decimal counterpart of FillRight: trailing zeros are dropped first, then the slot at each
// freed position decides what comes back. "50" becomes "5" in "0#", "5 " in "0?" and "50" in "00".
std::string FillLeft(const std::string& ADigits, const std::string& ASlots) {
  std::string t = ADigits;
  while (!t.empty() && t.back() == '0') t.pop_back();
  // The index starts at the stripped length and counts slots, not characters of t, because a "#"
  // slot is passed without adding anything.
  for (size_t i = t.size(); i < ASlots.size(); ++i) {
    char c = ASlots[i];
    if (c == '0')
      t += '0';
    else if (c == '?')
      t += ' ';
  }
  return t;
}

// Text before and after the first run of digits is kept as it is, so the spaces that "?" slots
// leave in front stay ungrouped.
std::string GroupThousands(const std::string& AText, char ASeparator) {
  // Groups only the digit run; never next to a space.
  size_t first = AText.find_first_of("0123456789");
  if (first == std::string::npos) return AText;
  size_t last = AText.find_first_not_of("0123456789", first);
  if (last == std::string::npos) last = AText.size();
  std::string digits = AText.substr(first, last - first);
  std::string grouped;
  int n = static_cast<int>(digits.size());
  for (int i = 0; i < n; ++i) {
    // A separator goes where the digits still to come are a multiple of three: for "1234567" that
    // is before index 1 (6 left) and index 4 (3 left), giving "1,234,567". Testing i > 0 keeps
    // "123" from starting with one.
    if (i > 0 && (n - i) % 3 == 0) grouped += ASeparator;
    grouped += digits[i];
  }
  return AText.substr(0, first) + grouped + AText.substr(last);
}

}  // namespace numfmt_detail

using namespace numfmt_detail;

namespace {

bool HasToken(const TsNumFormatSection& S, TsNumFormatToken t) {
  for (const auto& e : S.Elements)
    if (e.Token == t) return true;
  return false;
}

bool IsIntToken(TsNumFormatToken t) { return INT_TOKENS.Contains(t) || t == nftIntTh; }

bool IsTextSection(const TsNumFormatSection& S) {
  if (S.Kind.Contains(nfkText)) return true;
  for (const auto& e : S.Elements)
    if (e.Token == nftTextFormat) return true;
  return false;
}

// Sections that may show numbers: a fourth section is for text only, and so
// is a last section with "@" ("0.00;@" shows -1 as "-1.00").
int NumberSectionCount(const TsNumFormatParams& AParams) {
  int n = static_cast<int>(AParams.Sections.size());
  if (n > 3) return 3;
  // A lone text section is still counted, so "@" by itself is chosen for numbers and
  // ConvertFloatToStr shows them as General.
  if (n >= 2 && IsTextSection(AParams.Sections[n - 1])) return n - 1;
  return n;
}

bool HasCondition(const TsNumFormatSection& S) { return S.CompareOp != coNotUsed; }

// Only the plain negative condition "[<0]" makes a section write its own
// sign; any other condition ("[<=-25]", "[<-5]") keeps the value's minus.
bool ConditionIsNegative(const TsNumFormatSection& S) {
  return S.CompareOp == coLess && S.CompareValue == 0;
}

// Which section shows the value, and whether the value's minus is shown.
int ChooseSection(double AValue, const TsNumFormatParams& AParams, bool& AShowMinus) {
  const int n = NumberSectionCount(AParams);
  const auto& S = AParams.Sections;
  AShowMinus = false;
  if (n == 0) return -1;
  // A condition on either of the first two sections switches to choosing by condition. The third
  // section's own condition is not tested; it serves as the catch-all below.
  bool conditional = HasCondition(S[0]) || (n > 1 && HasCondition(S[1]));
  if (!conditional) {
    // With two sections zero goes to the first; only a third section takes it away. A negative
    // value in the second section loses its minus because that section is expected to write its
    // own sign, as "(0.00)" does.
    int idx = 0;
    if (AValue < 0 && n >= 2)
      idx = 1;
    else if (AValue == 0 && n >= 3)
      idx = 2;
    // General shows the number with its sign, also in the negative section.
    AShowMinus = AValue < 0 && (idx == 0 || HasToken(S[idx], nftGeneral));
    return idx;
  }
  // Conditions choose as spreadsheet programs do: the first section whose
  // condition holds; a section without a condition takes what is left.
  int idx = -1;
  // If nothing matches, idx stays -1 and the caller falls back to General: with "[>100]0;[<-5]0"
  // the value 3 meets neither condition and there is no third section.
  if (SectionConditionHolds(S[0], AValue)) {
    idx = 0;
  } else if (n >= 2) {
    if (!HasCondition(S[1]) || SectionConditionHolds(S[1], AValue))
      idx = 1;
    else if (n >= 3)
      idx = 2;
  }
  if (idx < 0) return -1;
  if (AValue < 0) {
    const TsNumFormatSection& sec = S[idx];
    // With "[>=0]0;0" the value -3 lands in the unconditioned second section and shows no minus.
    // With "[>100]0;[>50]0;0" it lands in the third and keeps it.
    bool ownSign = ConditionIsNegative(sec);
    // "[>=0]...;..." : the second section is the classic negative section.
    if (idx == 1 && !HasCondition(sec) &&
        ((S[0].CompareOp == coGreaterEqual && S[0].CompareValue == 0) ||
         (S[0].CompareOp == coGreater && S[0].CompareValue == 0)))
      ownSign = true;
    AShowMinus = !ownSign;
  }
  return idx;
}

// Either the kind flags or a single date or time element is enough.
bool IsDateTimeSection(const TsNumFormatSection& S) {
  if (S.Kind.Contains(nfkDate) || S.Kind.Contains(nfkTime)) return true;
  for (const auto& e : S.Elements)
    if (DATETIME_TOKENS.Contains(e.Token)) return true;
  return false;
}

// Grouping is on with a thousands group ("#,##0") or a comma between
// integer placeholders ("###,###", "0,000").
bool GroupingOn(const TsNumFormatSection& S, size_t AEnd) {
  if (S.Kind.Contains(nfkHasThSep)) return true;
  bool seenInt = false;
  bool pendingComma = false;
  for (size_t i = 0; i < AEnd && i < S.Elements.size(); ++i) {
    TsNumFormatToken t = S.Elements[i].Token;
    if (t == nftIntTh) return true;
    if (IsIntToken(t)) {
      if (pendingComma) return true;
      seenInt = true;
    } else if (t == nftThSep && seenInt) {
      // The comma counts only once another integer placeholder follows it; one after the last
      // placeholder leaves grouping off.
      pendingComma = true;
    }
  }
  return false;
}

// The integer placeholders before AEnd: element indexes and their slots.
struct TIntRun {
  std::vector<size_t> Elems;
  // Runs parallel to Elems: Slots[k] belongs to the element at index Elems[k].
  std::vector<std::string> Slots;
  bool Contiguous = true;  // no literal text between the placeholders
};

// AEnd is the index of the decimal point or exponent, so decimal placeholders stay out of the run.
// Commas and factors between placeholders do not break contiguity; any other element does.
TIntRun CollectIntRun(const TsNumFormatSection& S, size_t AEnd) {
  TIntRun run;
  for (size_t i = 0; i < AEnd && i < S.Elements.size(); ++i) {
    const auto& e = S.Elements[i];
    if (IsIntToken(e.Token)) {
      if (!run.Elems.empty()) {
        for (size_t j = run.Elems.back() + 1; j < i; ++j) {
          TsNumFormatToken t = S.Elements[j].Token;
          if (t != nftThSep && t != nftFactor) run.Contiguous = false;
        }
      }
      run.Elems.push_back(i);
      run.Slots.push_back(SlotChars(e));
    }
  }
  return run;
}

// Distributes the integer digits over the placeholders of the run: one text
// per element. Contiguous runs are padded as a whole and grouped.
std::vector<std::string> FillIntRun(const TIntRun& ARun, const std::string& ADigits, bool AGrouping,
                                    char AThSep) {
  std::vector<std::string> out(ARun.Elems.size());
  if (out.empty()) return out;
  // The whole text goes to the first placeholder and the others stay empty, so a caller that
  // writes one text per element still shows it once. Padding has to come before grouping, so that
  // added zeros are grouped too: 12 in "0,000" becomes "0012" and then "0,012".
  if (ARun.Contiguous) {
    std::string slots;
    for (const auto& s : ARun.Slots) slots += s;
    std::string t = FillRight(ADigits, slots);
    if (AGrouping) t = GroupThousands(t, AThSep);
    out[0] = t;
    return out;
  }
  // "000-00-0000": digits fill the placeholders from the right, the first
  // placeholder takes what is left over.
  int pos = static_cast<int>(ADigits.size());
  // For 12345678 in "000-00-0000" the last placeholder takes "5678", the middle one "34", and the
  // first gets "12" padded to "012". When the digits run out, pos stays 0 and the slots alone
  // decide the padding. Grouping is not applied here.
  for (int k = static_cast<int>(out.size()) - 1; k >= 0; --k) {
    const std::string& slots = ARun.Slots[k];
    int take = static_cast<int>(slots.size());
    int from = pos - take;
    if (k == 0 || from < 0) from = 0;
    out[k] = FillRight(ADigits.substr(from, pos - from), slots);
    pos = from;
  }
  return out;
}

std::string RenderNumberSection(const TsNumFormatSection& S, double v, bool showMinus,
                                const TFormatSettings& FS);

// Renders scientific notation for the magnitude v; expIdx is the element with the exponent
// character. Integer, decimal and exponent texts are all built first and then placed while walking
// the elements.
std::string RenderExponent(const TsNumFormatSection& S, double v, bool showMinus,
                           const TFormatSettings& FS, size_t expIdx) {
  const auto& E = S.Elements;
  // E.size() stands for "no decimal point", which also keeps the loop over decimal placeholders
  // from running.
  size_t decIdx = E.size();
  for (size_t i = 0; i < expIdx; ++i)
    if (E[i].Token == nftDecSep) {
      decIdx = i;
      break;
    }
  TIntRun run = CollectIntRun(S, decIdx < expIdx ? decIdx : expIdx);
  std::string intSlots;
  for (const auto& s : run.Slots) intSlots += s;
  std::string decSlots;
  std::vector<size_t> decElems;
  for (size_t i = decIdx + 1; i < expIdx; ++i)
    if (DECS_TOKENS.Contains(E[i].Token)) {
      decSlots += SlotChars(E[i]);
      decElems.push_back(i);
    }
  std::string sign =
      expIdx + 1 < E.size() && E[expIdx + 1].Token == nftExpSign ? E[expIdx + 1].TextValue : "";
  int expDigits = 0;
  // Ends up at the first element behind the exponent's sign and digits, where the output loop
  // resumes.
  size_t after = expIdx + 1 + (sign.empty() ? 0 : 1);
  while (after < E.size() && E[after].Token == nftExpDigits) expDigits += E[after++].IntValue;
  if (expDigits > 10) expDigits = 10;

  // Engineering notation: with several integer placeholders ("##0.0E+0")
  // the exponent is a multiple of their number.
  int N = static_cast<int>(intSlots.size());
  int D = static_cast<int>(decSlots.size());
  if (D > 30) D = 30;
  std::string digits;
  int e = 0;
  // Rounds the exponent down to a multiple of N, also below zero, where plain integer division
  // would round up. With N = 3, 5 gives 3 and -4 gives -6. This keeps intDigits between 1 and N;
  // -3 for -4 would leave no integer digit.
  auto shownExp = [N](int x) {
    if (N <= 1) return x;
    int q = x >= 0 ? x / N : -((-x + N - 1) / N);
    return q * N;
  };
  int se = 0, intDigits = 1;
  if (v != 0) {
    // The first split only finds the exponent, which fixes how many integer digits are shown; the
    // second one rounds to exactly the digits needed.
    SplitScientific(v, 15, digits, e);
    se = shownExp(e);
    intDigits = e - se + 1;
    int e2;
    SplitScientific(v, intDigits + D, digits, e2);
    // Rounding carried into a new power of ten, so the layout is worked out again. 999.96 in
    // "##0.0E+0" starts with e = 2 and three integer digits, rounds to "1000" with e2 = 3, and
    // becomes "1.0E+3". Cutting the digits loses nothing, since only zeros follow the 1 after a
    // carry.
    if (e2 != e) {
      e = e2;
      se = shownExp(e);
      intDigits = e - se + 1;
      digits.resize(intDigits + D, '0');
    }
  } else {
    digits.assign(1 + D, '0');
  }
  // The digit split gives at most 30 digits; many integer placeholders
  // ("###...#0.0E+0") ask for more, which are zeros.
  if (digits.size() < static_cast<size_t>(intDigits + D)) digits.resize(intDigits + D, '0');
  std::string intPart = digits.substr(0, intDigits);
  std::string decPart = digits.substr(intDigits);
  if (v == 0) intPart = "0";
  bool nonZero = v != 0 && (HasNonZeroDigit(intPart) || HasNonZeroDigit(decPart));
  // Only a zero value has "0" here. A single "#" then shows nothing and a single "?" a space.
  if (intPart == "0" && N == 1 && intSlots[0] != '0') intPart.clear();
  std::string intText = FillRight(intPart, intSlots);
  std::string decText = FillLeft(decPart, decSlots);
  std::string expText = E[expIdx].TextValue.empty() ? "E" : E[expIdx].TextValue;
  // A negative exponent shows its minus whatever the format says; a plus appears only when the
  // format asks for it with "+".
  if (se < 0)
    expText += '-';
  else if (sign == "+")
    expText += '+';
  std::string ed = std::to_string(se < 0 ? -se : se);
  if (static_cast<int>(ed.size()) < expDigits) ed.insert(0, expDigits - ed.size(), '0');
  expText += ed;

  std::string out;
  if (showMinus && nonZero) out += '-';
  std::string lit;
  bool intDone = false;
  for (size_t i = 0; i < E.size(); ++i) {
    const auto& el = E[i];
    if (i == expIdx) {
      if (!intDone) {
        out += intText;
        intDone = true;
      }
      out += expText;
      // The loop's own increment then lands on after, skipping the sign and digit elements already
      // contained in expText.
      i = after - 1;
      continue;
    }
    if (IsIntToken(el.Token) && i < expIdx) {
      if (!intDone) {
        out += intText;
        intDone = true;
      }
      continue;
    }
    // Without an integer placeholder before the point, the integer text is written here. All
    // decimals follow at once, so literal text standing between decimal placeholders comes after
    // them.
    if (i == decIdx) {
      if (!intDone) {
        out += intText;
        intDone = true;
      }
      out += FS.DecimalSeparator;
      out += decText;
      continue;
    }
    if (DECS_TOKENS.Contains(el.Token) || el.Token == nftThSep || el.Token == nftFactor) continue;
    if (el.Token == nftGeneral) {
      out += GeneralFormatFloatInWidth(v, FS);
      continue;
    }
    if (LiteralText(el, FS, lit)) out += lit;
  }
  return out;
}

// Renders fixed notation, one element at a time. v must be a finite magnitude, which
// RenderNumberSection ensures, so the result of SplitFixed needs no check.
std::string RenderPlain(const TsNumFormatSection& S, double v, bool showMinus,
                        const TFormatSettings& FS) {
  const auto& E = S.Elements;
  size_t decIdx = E.size();
  for (size_t i = 0; i < E.size(); ++i)
    if (E[i].Token == nftDecSep) {
      decIdx = i;
      break;
    }
  TIntRun run = CollectIntRun(S, decIdx);
  std::string decSlots;
  std::vector<size_t> decWidths(E.size(), 0);  // slots of each decimal element
  for (size_t i = decIdx + 1; i < E.size(); ++i)
    if (DECS_TOKENS.Contains(E[i].Token)) {
      std::string slots = SlotChars(E[i]);
      decWidths[i] = slots.size();
      decSlots += slots;
    }
  int D = static_cast<int>(decSlots.size());
  // SplitFixed gives at most 30 decimals; slots beyond that are filled by FillLeft according to
  // their kind.
  if (D > 30) D = 30;
  bool hasNumber = !run.Elems.empty() || decIdx < E.size();
  bool hasGeneral = HasToken(S, nftGeneral);

  std::string intPart, fracPart;
  SplitFixed(v, D, intPart, fracPart);
  // Judged on the rounded digits, so -0.001 in "0.00" shows "0.00" without a minus.
  bool nonZero = HasNonZeroDigit(intPart) || HasNonZeroDigit(fracPart);
  bool grouping = GroupingOn(S, decIdx);
  // A zero integer part is passed as no digits, leaving the slots to decide: 0.5 shows as ".50" in
  // "#.00" and as "0.50" in "0.00".
  std::vector<std::string> intTexts =
      FillIntRun(run, intPart == "0" ? std::string() : intPart, grouping, FS.ThousandSeparator);
  std::string decText = FillLeft(fracPart, decSlots);

  std::string out;
  if (showMinus) {
    // With digit placeholders the minus depends on the rounded digits. A section of literal text
    // alone gets it for any nonzero value, while a General element writes its own further down.
    if (hasNumber ? nonZero : (v != 0 && !hasGeneral)) out += '-';
  }
  std::string lit;
  size_t decPos = 0;  // decimal digits go into the decimal placeholders in order,
                      // across any literal text between them
  size_t runPos = 0;
  bool intShown = false;
  size_t firstInt = run.Elems.empty() ? E.size() : run.Elems.front();
  size_t lastInt = run.Elems.empty() ? 0 : run.Elems.back();
  for (size_t i = 0; i < E.size(); ++i) {
    const auto& el = E[i];
    if (runPos < run.Elems.size() && run.Elems[runPos] == i) {
      out += intTexts[runPos++];
      intShown = true;
      continue;
    }
    switch (el.Token) {
      case nftDecSep:
        if (i == decIdx) {
          // Without integer placeholders (".00") the whole part still shows.
          // The point stays even when no decimal digit follows ("#0.#" shows 1 as "1.").
          if (!intShown && run.Elems.empty() && intPart != "0") out += intPart;
          out += FS.DecimalSeparator;
        } else {
          out += FS.DecimalSeparator;
        }
        continue;
      case nftThSep:
        // A comma after the first integer placeholder and before the point controls grouping and
        // is not printed itself. One before the first placeholder or behind the decimals is
        // written as a separator.
        if (!(i > firstInt && i < lastInt) && !(i > firstInt && i < decIdx))
          out += FS.ThousandSeparator;
        continue;
      case nftGeneral:
        if (showMinus && v != 0) out += '-';
        out += GeneralFormatFloatInWidth(v, FS);
        continue;
      default:
        break;
    }
    if (DECS_TOKENS.Contains(el.Token) && i > decIdx) {
      // FillLeft may have dropped digits for "#" slots, so decPos can pass the end of decText;
      // substr would throw there without this test.
      if (decPos < decText.size()) out += decText.substr(decPos, decWidths[i]);
      decPos += decWidths[i];
      continue;
    }
    if (DECS_TOKENS.Contains(el.Token) || el.Token == nftFactor) continue;
    if (LiteralText(el, FS, lit)) out += lit;
  }
  return out;
}

// Expects the magnitude in v and the sign decision in showMinus. Scaling must come first, because
// every later choice and rounding works on the scaled value.
std::string RenderNumberSection(const TsNumFormatSection& S, double v, bool showMinus,
                                const TFormatSettings& FS) {
  // Every percent sign scales by 100 ("0.00%%" shows 0.5 as "5000.00%%").
  int percents = 0;
  for (const auto& e : S.Elements)
    if (e.Token == nftPercent) ++percents;
  // A section flagged as percent but without a percent element is still scaled once.
  if (percents == 0 && S.Kind.Contains(nfkPercent)) percents = 1;
  for (int i = 0; i < percents && i < 8; ++i) v *= 100;
  // The section's factor replaces those of the elements, so the two are not multiplied together.
  if (S.Kind.Contains(nfkHasFactor) && S.Factor != 0)
    v *= S.Factor;
  else
    for (const auto& e : S.Elements)
      if (e.Token == nftFactor && e.FloatValue != 0) v *= e.FloatValue;
  // Scaling can overflow: 1e308 with a percent sign becomes infinite and shows as "#NUM!".
  if (!std::isfinite(v)) return GeneralFormatFloatInWidth(v, FS);
  std::string out;
  // When RenderFractionSection returns false, the value goes on to exponent or plain rendering.
  if (HasToken(S, nftFracSymbol) && RenderFractionSection(S, v, showMinus, FS, out)) return out;
  const auto& E = S.Elements;
  for (size_t i = 0; i < E.size(); ++i) {
    if (E[i].Token != nftExpChar) continue;
    bool placeholders = false;
    for (size_t j = 0; j < i; ++j)
      if (IsIntToken(E[j].Token) || DECS_TOKENS.Contains(E[j].Token)) placeholders = true;
    // An exponent character without any digit placeholder before it does not start scientific
    // notation; the section is then rendered plainly.
    if (placeholders) return RenderExponent(S, v, showMinus, FS, i);
    break;
  }
  return RenderPlain(S, v, showMinus, FS);
}

// "[$-F800]" asks for the system's long date, whatever the code says after
// it: the locale's LongDateFormat, parsed once per thread and pattern.
const TsNumFormatSection* SystemLongDateSection(const TsNumFormatSection& S,
                                                const TFormatSettings& FS) {
  bool system = false;
  for (const auto& e : S.Elements)
    if (e.Token == nftCountry && (e.TextValue == "F800" || e.TextValue == "f800")) system = true;
  if (!system || FS.LongDateFormat.empty()) return nullptr;
  // The returned pointer refers to this thread's cache. Its contents change when the same thread
  // calls again with another pattern, so it should be used at once and not kept.
  thread_local std::string cachedPattern;
  thread_local TsNumFormatSection cachedSection;
  thread_local bool cachedValid = false;
  if (cachedPattern != FS.LongDateFormat || !cachedValid) {
    TsNumFormatParser parser(FS.LongDateFormat, FS);
    cachedPattern = FS.LongDateFormat;
    cachedValid = parser.Status() == psOK && parser.ParsedSectionCount() > 0;
    if (cachedValid) cachedSection = parser.ParsedSections(0);
  }
  return cachedValid ? &cachedSection : nullptr;
}

}  // namespace

// Uses the same ChooseSection as ConvertFloatToStr, so for finite values the index names the
// section that is rendered. -1 means that General applies or, for NaN, that nothing is shown.
int32_t SelectNumFormatSection(double AValue, const TsNumFormatParams* AParams) {
  if (AParams == nullptr || !AParams->IsValid() || std::isnan(AValue)) return -1;
  bool minus;
  return ChooseSection(AValue, *AParams, minus);
}

int32_t SelectTextFormatSection(const TsNumFormatParams* AParams) {
  if (AParams == nullptr || !AParams->IsValid()) return -1;
  const size_t n = AParams->Sections.size();
  // With four or more sections the fourth takes text whatever it contains; otherwise only a last
  // section marked as text does.
  if (n >= 4) return 3;
  if (n >= 1 && IsTextSection(AParams->Sections[n - 1])) return static_cast<int32_t>(n - 1);
  return -1;
}

std::string ConvertTextToStr(const std::string& AText, const TsNumFormatParams* AParams,
                             const TFormatSettings& AFormatSettings) {
  const int32_t idx = SelectTextFormatSection(AParams);
  // Without a text section the text is shown unchanged.
  if (idx < 0) return AText;
  std::string out, lit;
  for (const auto& e : AParams->Sections[idx].Elements) {
    // A General element stands for the text just as "@" does. Digit placeholders add nothing,
    // since LiteralText rejects them.
    if (e.Token == nftTextFormat || e.Token == nftGeneral)
      out += AText;
    else if (LiteralText(e, AFormatSettings, lit))
      out += lit;
  }
  return out;
}

std::string ConvertFloatToStr(double AValue, const TsNumFormatParams* AParams,
                              const TFormatSettings& AFormatSettings) {
  if (std::isnan(AValue)) return "";
  // Infinities skip the format altogether and show as "#NUM!".
  if (AParams == nullptr || !AParams->IsValid() || !std::isfinite(AValue))
    return GeneralFormatFloatInWidth(AValue, AFormatSettings);
  bool showMinus = false;
  int idx = ChooseSection(AValue, *AParams, showMinus);
  if (idx < 0) return GeneralFormatFloatInWidth(AValue, AFormatSettings);
  const TsNumFormatSection& S = AParams->Sections[idx];
  // A chosen section without elements hides the value; it does not fall back to General.
  if (S.Elements.empty()) return "";
  // A text section ("@") shows numbers as General.
  if (S.Kind.Contains(nfkText) || HasToken(S, nftTextFormat)) {
    // Digit placeholders beside the "@" make the section render as a number after all.
    bool onlyText = true;
    for (const auto& e : S.Elements)
      if (IsIntToken(e.Token) || DECS_TOKENS.Contains(e.Token)) onlyText = false;
    if (onlyText) return GeneralFormatFloatInWidth(AValue, AFormatSettings);
  }
  if (IsDateTimeSection(S)) {
    std::string out;
    // The system long date replaces the section's own elements. If its pattern is empty or cannot
    // be parsed, the pointer is null and the section itself is rendered.
    if (const TsNumFormatSection* sys = SystemLongDateSection(S, AFormatSettings)) {
      if (RenderDateTimeSection(*sys, AValue, showMinus, AFormatSettings, out)) return out;
      return GeneralFormatFloatInWidth(AValue, AFormatSettings);
    }
    if (RenderDateTimeSection(S, AValue, showMinus, AFormatSettings, out)) return out;
    return GeneralFormatFloatInWidth(AValue, AFormatSettings);
  }
  // The sign is already settled in showMinus; passing the signed value would give a General
  // element a second minus.
  return RenderNumberSection(S, std::fabs(AValue), showMinus, AFormatSettings);
}

}  // namespace tabulon
