/*
 * Converts a text with simple HTML tags into plain text plus a list of rich-text parameters, each
 * saying from which character on a font applies. Exec cuts the input into text pieces and tags:
 * ProcessText appends decoded text, and ProcessTag changes the current font. An opening tag saves
 * the current font on a stack, changes it and records a parameter; a closing tag pops the stack
 * and records the restored font. PlainText and FPlainLength must grow together, because the start
 * positions come from that length.
 */
#include "model/html_rich_text.h"

#include <algorithm>
#include <cmath>

#include "model/workbook.h"
#include "utils/cell_references.h"
#include "utils/colors.h"
#include "utils/html_entities.h"
#include "utils/number_text.h"
#include "utils/string_utils.h"
#include "utils/units.h"

namespace tabulon {

namespace {

constexpr double kMinFontSize = 6.0;  // smallest size the relative rules give
constexpr double kSaneMinSize = 1.0;  // sizes outside this range are clamped
constexpr double kSaneMaxSize = 409.0;

// ASCII white space only; a no-break space in UTF-8 counts as text.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool StartsWith(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && s.substr(0, prefix.size()) == prefix;
}

// "<NAME" followed by whitespace (the tag has attributes).
bool TagWithAttributes(std::string_view AUpperTag, std::string_view AName) {
  return StartsWith(AUpperTag, AName) && AUpperTag.size() > AName.size() &&
         IsSpace(AUpperTag[AName.size()]);
}

// Finds the ">" that ends the tag starting at APos. A "<" starts a tag only
// when a letter, "/" + letter or "!" follows, and the tag must end before the
// next "<" (quoted attribute values may hold "<" and ">"). Otherwise the "<"
// is ordinary text, so "a<b" or "x < 5" keep their characters.
bool FindTagEnd(const std::string& s, size_t APos, size_t& AEnd) {
  size_t n = s.size();
  size_t j = APos + 1;
  if (j < n && s[j] == '!') {
    // comment or declaration
  } else {
    if (j < n && s[j] == '/') ++j;
    if (j >= n || !IsLetter(s[j])) return false;
  }
  char quote = 0;
  // A quote character opens a quoted value only directly after "=", so a stray apostrophe
  // elsewhere in a tag can't hide its ">".
  char prev = 0;  // last non-space character outside quotes
  for (size_t k = j; k < n; ++k) {
    char c = s[k];
    if (quote) {
      if (c == quote) quote = 0;
      continue;
    }
    if ((c == '"' || c == '\'') && prev == '=') {
      quote = c;
      continue;
    }
    // In "x<y <b>" the scan from the first "<" meets the second one and gives up; Exec then goes
    // on one character later and finds "<b>".
    if (c == '<') return false;
    if (c == '>') {
      AEnd = k;
      return true;
    }
    if (!IsSpace(c)) prev = c;
  }
  return false;
}

}  // namespace

// ---------------------------------------------------------------------------
// Attributes

void TsHTMLAttrList::Parse(const std::string& AHTML) {
  FItems.clear();
  if (AHTML.empty() || AHTML[0] != '<') throw ETabulon("[THTMLAttrList.Parse] HTML tags expected.");
  const size_t n = AHTML.size();
  size_t i = 0;
  while (i < n && !IsSpace(AHTML[i])) ++i;  // skip the tag name
  while (true) {
    while (i < n && (IsSpace(AHTML[i]) || AHTML[i] == '/' || AHTML[i] == '>')) ++i;
    if (i >= n) break;
    // Everything up to the next "=" is taken as the name and reduced to its last word below; when
    // no "=" is left, the remaining words have no value and are ignored.
    size_t eq = AHTML.find('=', i);
    if (eq == std::string::npos) break;
    std::string name = Trim(std::string_view(AHTML).substr(i, eq - i));
    // Attributes without a value before this one ("<font x size=3>").
    size_t sp = name.find_last_of(" \t\r\n");
    if (sp != std::string::npos) name = name.substr(sp + 1);
    i = eq + 1;
    while (i < n && IsSpace(AHTML[i])) ++i;
    std::string value;
    if (i < n && (AHTML[i] == '"' || AHTML[i] == '\'')) {
      size_t close = AHTML.find(AHTML[i], i + 1);
      if (close == std::string::npos) close = n;
      value = AHTML.substr(i + 1, close - i - 1);
      // With no closing quote this leaves i at n + 1, so the loops have to test i against n with
      // "<" and ">=", not for equality.
      i = close + 1;
    } else {
      size_t j = i;
      while (j < n && !IsSpace(AHTML[j]) && AHTML[j] != '/' && AHTML[j] != '>') ++j;
      value = AHTML.substr(i, j - i);
      i = j;
    }
    TsHTMLAttr attr{LowerCase(name), Trim(value)};
    FItems.push_back(attr);
    // attr is a local copy on purpose: ParseStyle appends to FItems, and a reference to an element
    // in it could dangle when the vector grows.
    if (attr.Name == "style") ParseStyle(attr.Value);
  }
}

// Appends each CSS property as if it were an attribute: "color:red; font-size:12pt" adds color =
// red and font-size = 12pt after the style entry itself.
void TsHTMLAttrList::ParseStyle(const std::string& AStyle) {
  const size_t n = AStyle.size();
  size_t i = 0;
  while (i < n) {
    while (i < n && (IsSpace(AStyle[i]) || AStyle[i] == ';')) ++i;
    if (i >= n) break;
    size_t colon = AStyle.find(':', i);
    if (colon == std::string::npos) break;
    std::string name = LowerCase(Trim(std::string_view(AStyle).substr(i, colon - i)));
    i = colon + 1;
    size_t semi = AStyle.find(';', i);
    if (semi == std::string::npos) semi = n;
    std::string value = UnquoteStr(Trim(std::string_view(AStyle).substr(i, semi - i)));
    if (!name.empty()) FItems.push_back(TsHTMLAttr{name, value});
    i = semi + 1;
  }
}

// Gives the first match. For a name present both as an attribute and inside style, the one written
// earlier in the tag wins. Names are stored in lower case, hence the conversion here.
int TsHTMLAttrList::IndexOfName(const std::string& AName) const {
  std::string name = LowerCase(AName);
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i].Name == name) return static_cast<int>(i);
  return -1;
}

// ---------------------------------------------------------------------------
// Analyzer

TsHTMLAnalyzer::TsHTMLAnalyzer(TsWorkbook* AWorkbook, const TsFont* AFont, const std::string& AText)
    : FWorkbook(AWorkbook), FText(AText) {
  if (AWorkbook == nullptr) throw ETabulon("[TsHTMLAnalyzer.Create] Workbook required.");
  if (AFont == nullptr) throw ETabulon("[TsHTMLAnalyzer.Create] Font required.");
  // The font is copied, so the tags change FCurrFont and not the caller's font.
  FCurrFont.CopyOf(*AFont);
}

// textStart marks the text not yet passed on, i the place to search from; a "<" that starts no tag
// moves only i, so the text stays in one piece. For "a<b>c</b>" the plain text becomes "ac", with
// bold recorded from 2 and the old font from 3.
void TsHTMLAnalyzer::Exec() {
  const std::string& s = FText;
  size_t textStart = 0, i = 0, end = 0;
  while (i < s.size()) {
    size_t lt = s.find('<', i);
    if (lt == std::string::npos) break;
    if (FindTagEnd(s, lt, end)) {
      if (lt > textStart) ProcessText(std::string_view(s).substr(textStart, lt - textStart));
      ProcessTag(s.substr(lt, end - lt + 1));
      i = textStart = end + 1;
    } else {
      i = lt + 1;
    }
  }
  if (textStart < s.size()) ProcessText(std::string_view(s).substr(textStart));
}

int TsHTMLAnalyzer::AddFont(const TsFont& AFont) {
  return FWorkbook->FindOrAddFont(AFont.FontName, AFont.Size, AFont.Style, AFont.Color,
                                  AFont.Position);
}

void TsHTMLAnalyzer::AddRichTextParam(const TsFont& AFont, int32_t AHyperlinkIndex) {
  // Positions are 1-based and name the next character to be appended.
  int32_t first = FPlainLength + 1;
  int32_t fontIndex = AddFont(AFont);
  // Tags with no text between them share a position, so the later one replaces the entry:
  // "<b><i>x" leaves one parameter, bold and italic from 1. This keeps FirstIndex strictly rising.
  if (!RichTextParams.empty() && RichTextParams.back().FirstIndex == first) {
    RichTextParams.back().FontIndex = fontIndex;
    RichTextParams.back().HyperlinkIndex = AHyperlinkIndex;
  } else {
    RichTextParams.push_back(TsRichTextParam{first, fontIndex, AHyperlinkIndex});
  }
}

void TsHTMLAnalyzer::ProcessFontRestore() {
  int32_t idx = FFontStack.Pop();
  // A closing tag with nothing saved changes nothing.
  if (idx < 0) return;
  if (const TsFont* f = FWorkbook->GetFont(idx)) FCurrFont.CopyOf(*f);
  AddRichTextParam(FCurrFont, -1);
}

void TsHTMLAnalyzer::OpenFormattingTag() { FFontStack.Push(AddFont(FCurrFont)); }

void TsHTMLAnalyzer::ProcessTag(const std::string& ATag) {
  // Only the comparisons use the upper-case copy; attributes are parsed from ATag so that font
  // names keep their case.
  const std::string tag = UpperCase(ATag);
  // The order is fixed: save the font, then change it, then record it. Saving after the change
  // would make the closing tag restore the changed font.
  auto open = [&](auto change) {
    OpenFormattingTag();
    change();
    AddRichTextParam(FCurrFont, -1);
  };
  if (tag == "<B>" || tag == "<STRONG>") {
    open([&] { FCurrFont.Style += fssBold; });
  } else if (tag == "<I>" || tag == "<EM>") {
    open([&] { FCurrFont.Style += fssItalic; });
  } else if (tag == "<U>" || tag == "<INS>") {
    open([&] { FCurrFont.Style += fssUnderline; });
  } else if (tag == "<S>" || tag == "<DEL>") {
    open([&] { FCurrFont.Style += fssStrikeOut; });
  } else if (tag == "<SUP>") {
    open([&] { FCurrFont.Position = fpSuperscript; });
  } else if (tag == "<SUB>") {
    open([&] { FCurrFont.Position = fpSubscript; });
  } else if (TagWithAttributes(tag, "<FONT")) {
    open([&] {
      FAttrList.Parse(ATag);
      ApplyFontAttributes();
    });
  } else if (tag == "<FONT>") {
    // Saved as well, so that its closing tag restores this font and not the
    // one of an enclosing tag.
    OpenFormattingTag();
  } else if (tag == "<BR>" || tag == "<BR/>" || TagWithAttributes(tag, "<BR")) {
    PlainText += '\n';
    // The line break counts as one character, keeping later start positions in step with
    // PlainText.
    ++FPlainLength;
  } else if (tag == "</B>" || tag == "</STRONG>" || tag == "</I>" || tag == "</EM>" ||
             tag == "</U>" || tag == "</INS>" || tag == "</S>" || tag == "</DEL>" ||
             tag == "</SUP>" || tag == "</SUB>" || tag == "</FONT>") {
    // Closing tags are not matched by name; each pops the latest saved font. In "<b><i>x</b>y" the
    // "</b>" undoes the italic, and y stays bold.
    ProcessFontRestore();
  }
  // Any other tag is dropped without effect.
}

void TsHTMLAnalyzer::ProcessText(std::string_view AText) {
  // Decoding comes after the tags were split off, so "&lt;b&gt;" ends up as visible text and not
  // as a tag.
  std::string text = RemoveHTMLEntities(AText);
  if (!PreserveSpaces) {
    // HTML rendering: runs of white space shrink to one space.
    std::string collapsed;
    bool space = false;
    for (char c : text) {
      if (IsSpace(c)) {
        if (!space) collapsed += ' ';
        space = true;
      } else {
        collapsed += c;
        space = false;
      }
    }
    text.swap(collapsed);
  }
  PlainText += text;
  // Counts characters, not bytes: "é" takes two bytes in UTF-8 but adds 1.
  FPlainLength += UTF8Length(text);
}

void TsHTMLAnalyzer::ApplyFontAttributes() {
  // The prefix becomes part of each name looked up: with "html:" the size is sought as
  // "html:size", and a plain "size" is not found.
  auto find = [&](const char* AName) { return FAttrList.IndexOfName(Prefix + AName); };

  int idx = find("font-family");
  if (idx < 0) idx = find("face");
  if (idx >= 0) {
    // Comma-separated list; double quotes group a name. The first one counts.
    const std::string& v = FAttrList[idx].Value;
    std::string first;
    bool quoted = false;
    for (char c : v) {
      if (c == '"') {
        quoted = !quoted;
        continue;
      }
      // "Arial, sans-serif" gives Arial, while a comma inside double quotes belongs to the name.
      if (c == ',' && !quoted) break;
      first += c;
    }
    first = UnquoteStr(Trim(first));
    if (!first.empty()) FCurrFont.FontName = first;
  }

  idx = find("font-size");
  if (idx < 0) idx = find("size");
  if (idx >= 0) ApplyFontSize(Trim(FAttrList[idx].Value));

  idx = find("font-style");
  if (idx >= 0) {
    std::string v = LowerCase(Trim(FAttrList[idx].Value));
    if (v == "normal")
      FCurrFont.Style -= fssItalic;
    else if (v == "italic" || v == "oblique")
      FCurrFont.Style += fssItalic;
  }

  idx = find("font-weight");
  if (idx >= 0) {
    int32_t w = 0;
    if (TryStrToInt(FAttrList[idx].Value, w) && w >= 700) FCurrFont.Style += fssBold;
  }

  idx = find("text-decoration");
  if (idx >= 0) {
    std::string v = LowerCase(FAttrList[idx].Value);
    // Searched for instead of compared, because the value may list several decorations: "underline
    // line-through" sets both.
    if (v.find("underline") != std::string::npos) FCurrFont.Style += fssUnderline;
    if (v.find("line-through") != std::string::npos) FCurrFont.Style += fssStrikeOut;
  }

  idx = find("color");
  if (idx >= 0) FCurrFont.Color = HTMLColorStrToColor(Trim(FAttrList[idx].Value));
}

// Sizes are mostly relative to D, the workbook's default size. With D = 10, "large" gives 12,
// "x-large" 14.4 and "small" 8.33; "xx-small" would give 5.79 and is raised to 6. A bare 1 to 6 is
// an HTML size step, not a point size. A value that can't be read leaves the font size as it was.
void TsHTMLAnalyzer::ApplyFontSize(const std::string& AValue) {
  const TsFont* defFont = FWorkbook->GetDefaultFont();
  const double D = defFont ? defFont->Size : DEFAULT_FONTSIZE;
  const std::string v = LowerCase(AValue);
  double size = 0;
  bool withMin = false;
  if (v == "medium" || v == "3") {
    size = D;
  } else if (v == "large" || v == "4") {
    size = D * 1.2;
  } else if (v == "x-large" || v == "5") {
    size = D * 1.2 * 1.2;
  } else if (v == "xx-large" || v == "6") {
    size = D * 1.2 * 1.2 * 1.2;
  } else if (v == "small" || v == "2") {
    size = D / 1.2;
    withMin = true;
  } else if (v == "x-small") {
    size = D / (1.2 * 1.2);
    withMin = true;
  } else if (v == "xx-small" || v == "1") {
    size = D / (1.2 * 1.2 * 1.2);
    withMin = true;
  } else if (v == "larger") {
    // Based on the current font and not on D, so nesting adds up: 10, then 12, then 14.4.
    size = FCurrFont.Size * 1.2;
  } else if (v == "smaller") {
    size = FCurrFont.Size / 1.2;
    withMin = true;
  } else if (!v.empty() && (v[0] == '+' || v[0] == '-')) {
    int32_t steps = 0;
    if (!TryStrToInt(std::string_view(v).substr(1), steps) || (!v.empty() && v[1] == '-')) return;
    // Bounds the exponent so that the power stays finite; 1.2 to the 100th is about 83 million,
    // which the final clamp cuts to 409.
    steps = std::clamp(steps, -100, 100);
    // Steps count from the default size, and the minimum of 6 is not applied: with D = 10, "-4"
    // gives 4.82.
    size = D * std::pow(1.2, v[0] == '-' ? -steps : steps);
  } else if (size_t pct = v.find('%'); pct != std::string::npos) {
    double x;
    if (!TryStrToFloat(std::string_view(v).substr(0, pct), x)) return;
    size = std::fabs(x) / 100.0 * D;
    withMin = true;
  } else if (size_t em = v.find("em"); em != std::string::npos) {
    size_t rem = v.find("rem");
    // "rem" contains "em" one character later, so the number must end before the "r": in "1.5rem"
    // em is 4, rem is 3, and "1.5" is parsed. Both units are multiples of D.
    size_t pos = (rem != std::string::npos && rem < em) ? rem : em;
    double x;
    if (!TryStrToFloat(std::string_view(v).substr(0, pos), x)) return;
    size = std::fabs(x) * D;
    withMin = true;
  } else {
    try {
      size = HTMLLengthStrToPts(AValue, "pt");
    } catch (const ETabulon&) {
      return;  // no length: the attribute is ignored
    }
    withMin = true;
  }
  // std::clamp lets NaN through and would turn infinity into 409, so such results are dropped
  // here.
  if (!std::isfinite(size)) return;
  if (withMin) size = std::max(size, kMinFontSize);
  FCurrFont.Size = static_cast<float>(std::clamp(size, kSaneMinSize, kSaneMaxSize));
}

// ---------------------------------------------------------------------------

void HTMLToRichText(TsWorkbook* AWorkbook, const TsFont* AFont, const std::string& AHTMLText,
                    std::string& APlainText, TsRichTextParams& ARichTextParams,
                    const std::string& APrefix) {
  TsHTMLAnalyzer analyzer(AWorkbook, AFont, AHTMLText);
  // Must be set before Exec; the spaces of a cell text are kept as written.
  analyzer.PreserveSpaces = true;
  analyzer.Prefix = APrefix;
  analyzer.Exec();
  APlainText = analyzer.PlainText;
  ARichTextParams = analyzer.RichTextParams;
  // A tag at the very end records a font for a character that doesn't exist: "a<b>c</b>" has
  // length 2 and a last entry at 3. Removing one entry is enough, since no two share a position.
  if (!ARichTextParams.empty() && ARichTextParams.back().FirstIndex > UTF8Length(APlainText))
    ARichTextParams.pop_back();
}

}  // namespace tabulon
