// The styles part: number formats, fonts, fills, borders and one cell format
// ("xf" of "cellXfs") per cell format of the workbook, in the workbook's
// order, so that a cell's style index is its FormatIndex.
#include "xlsx/xlsx_writer_styles.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <pugixml.hpp>
#include <utility>
#include <vector>

#include "model/workbook.h"
#include "numfmt/number_format_types.h"
#include "utils/number_text.h"
#include "utils/string_utils.h"
#include "xlsx/xlsx_tables.h"
#include "xlsx/xlsx_writer.h"
#include "xlsx/xml_writer.h"

namespace tabulon {

namespace {

// Writes the high nibble first. Both nibbles are masked, so bits above the low byte are dropped:
// 0x1A gives "1A", and 0x11A gives "1A" as well.
void AppendHex2(std::string& AOut, uint32_t AByte) {
  static const char* kHex = "0123456789ABCDEF";
  AOut += kHex[(AByte >> 4) & 15];
  AOut += kHex[AByte & 15];
}

// "FFRRGGBB" of an RGB colour (0x00BBGGRR).
std::string ARGBString(TsColor AColor) {
  // The leading FF is the alpha byte, full opacity. The model keeps red in the lowest byte and the
  // file wants it first, so the bytes go out from low to high: 0x0000FF80 (red 80, green FF, blue
  // 00) becomes "FF80FF00".
  std::string s = "FF";
  AppendHex2(s, AColor & 0xFF);
  AppendHex2(s, (AColor >> 8) & 0xFF);
  AppendHex2(s, (AColor >> 16) & 0xFF);
  return s;
}

// Both tests are needed: the background of a format counts only while its field flag is set, and a
// set flag may still go with the style "no fill". Formats that fail here keep fill id 0 in
// ListAllFills.
bool HasFill(const TsCellFormat& AFormat) {
  return AFormat.UsedFormattingFields.Contains(uffBackground) &&
         AFormat.Background.Style != fsNoFill;
}

bool HasBorders(const TsCellFormat& AFormat) {
  return AFormat.UsedFormattingFields.Contains(uffBorder) && !AFormat.Border.Empty();
}

bool SameFill(const TsCellFormat& A, const TsCellFormat& B) { return A.Background == B.Background; }

// The style of the diagonal element: the up line's, else the down line's.
TsCellBorder DiagonalSide(const TsCellFormat& AFormat) {
  // The file has one diagonal element for both lines, so only one style can be written. With both
  // lines present the up line's style is taken and the down line's is not used.
  return AFormat.Border.Contains(cbDiagUp) ? cbDiagUp : cbDiagDown;
}

// Equal lines on every side (styles of absent sides do not matter).
bool SameBorders(const TsCellFormat& A, const TsCellFormat& B) {
  // The sets of sides must match first. Only then is it enough to look at the sides of A in the
  // loop below, since B has the same ones.
  if (A.Border != B.Border) return false;
  for (TsCellBorder side : {cbNorth, cbWest, cbEast, cbSouth})
    if (A.Border.Contains(side) && !(A.BorderStyles[side] == B.BorderStyles[side])) return false;
  // Compares just the style that WriteBorder will write. Two formats with both diagonals that
  // differ only in the down line's style therefore share one border entry.
  if (A.Border.Contains(cbDiagUp) || A.Border.Contains(cbDiagDown))
    return A.BorderStyles[DiagonalSide(A)] == B.BorderStyles[DiagonalSide(B)];
  return true;
}

// An absent side still gets its element, without attributes or colour. AFormat may be null, and it
// is tested before BorderStyles is read.
void WriteEdge(TsXmlWriter& AXml, const char* AName, const TsCellFormat* AFormat,
               TsCellBorder ASide, bool APresent, const TsColorSources* ASources) {
  if (!APresent || AFormat == nullptr) {
    AXml.EmptyElement(AName);
    return;
  }
  const TsCellBorderStyle& st = AFormat->BorderStyles[ASide];
  // The style is an index into LINE_STYLE_NAMES. A value past lsSlantDashDot is drawn as a thin
  // line instead of reading beyond the names.
  const int ls = st.LineStyle <= lsSlantDashDot ? st.LineStyle : lsThin;
  AXml.StartElement(AName).Attr("style", LINE_STYLE_NAMES[ls]);
  // WriteColorElement writes nothing for scNotDefined, so a line without a colour is given black
  // here to make sure that the edge has a colour element.
  WriteColorElement(AXml, "color", st.Color == scNotDefined ? TsColorValue(scBlack) : st.Color,
                    ASources);
  AXml.EndElement(AName);
}

// With a null format this writes a border without any line, which WriteStyles uses as entry 0, the
// border of all cell formats that have none.
void WriteBorder(TsXmlWriter& AXml, const TsCellFormat* AFormat, const TsColorSources* ASources) {
  AXml.StartElement("border");
  const TsCellBorders b = AFormat != nullptr ? AFormat->Border : TsCellBorders{};
  // The diagonal flags are attributes of "border" itself, so they have to be written before the
  // first edge element is started.
  if (b.Contains(cbDiagUp)) AXml.Attr("diagonalUp", "1");
  if (b.Contains(cbDiagDown)) AXml.Attr("diagonalDown", "1");
  // The order left, right, top, bottom, diagonal is fixed by the file format's schema and differs
  // from the order in which SameBorders compares the sides.
  WriteEdge(AXml, "left", AFormat, cbWest, b.Contains(cbWest), ASources);
  WriteEdge(AXml, "right", AFormat, cbEast, b.Contains(cbEast), ASources);
  WriteEdge(AXml, "top", AFormat, cbNorth, b.Contains(cbNorth), ASources);
  WriteEdge(AXml, "bottom", AFormat, cbSouth, b.Contains(cbSouth), ASources);
  const bool diag = b.Contains(cbDiagUp) || b.Contains(cbDiagDown);
  WriteEdge(AXml, "diagonal", AFormat, AFormat != nullptr ? DiagonalSide(*AFormat) : cbDiagUp, diag,
            ASources);
  AXml.EndElement("border");
}

void WriteFill(TsXmlWriter& AXml, const TsCellFormat& AFormat, const TsColorSources* ASources) {
  const TsFillPattern& p = AFormat.Background;
  // Keeps the index inside PATTERN_TYPES: a style past fsThinHatchHor is written as a solid fill.
  // A colour that is not defined is simply left out of the pattern below.
  const int style = p.Style <= fsThinHatchHor ? p.Style : fsSolidFill;
  AXml.StartElement("fill").StartElement("patternFill").Attr("patternType", PATTERN_TYPES[style]);
  WriteColorElement(AXml, "fgColor", p.FgColor, ASources);
  WriteColorElement(AXml, "bgColor", p.BgColor, ASources);
  AXml.EndElement("patternFill").EndElement("fill");
}

// The custom number formats of the file's "numFmts" (id, code), ids in the
// range a file uses.
std::vector<std::pair<size_t, std::string>> FileNumFormats(const std::string* AOriginal) {
  std::vector<std::pair<size_t, std::string>> out;
  pugi::xml_document doc;
  // A missing or unparsable list gives an empty result, and WriteStyles then numbers formats as if
  // the file had brought none.
  if (!AOriginal || !doc.load_buffer(AOriginal->data(), AOriginal->size())) return out;
  constexpr int64_t kMaxId = 4096;
  for (pugi::xml_node n = doc.document_element().first_child(); n; n = n.next_sibling()) {
    if (std::strcmp(LocalNameOf(n.name()), "numFmt") != 0) continue;
    int64_t id = 0;
    const std::string code = n.attribute("formatCode").value();
    // Accepts ids 1 to 4095 with a code. The upper bound matters because WriteStyles resizes
    // FNumFormatList to id + 1, so one huge id in a file would otherwise force a huge list.
    if (TryStrToInt64(n.attribute("numFmtId").value(), id) && id > 0 && id < kMaxId &&
        !code.empty())
      out.emplace_back(static_cast<size_t>(id), code);
  }
  return out;
}

// A tint as producers write it: the shortest text that reads back to the
// same number, or, where that takes 16 digits or more, the 17 significant
// digits that spreadsheet applications write (so a tint read from such a
// file is written with the same digits).
std::string TintText(double ATint) {
  std::string text = XmlNumberStr(ATint);
  int digits = 0;
  bool significant = false;
  // Counts significant digits only: sign, point and leading zeros are passed over and the exponent
  // ends the count. "0.4" has 1 digit, "0.3999755851924192" has 16.
  for (char c : text) {
    if (c == 'e' || c == 'E') break;
    if (c < '0' || c > '9') continue;
    if (c != '0') significant = true;
    if (significant) ++digits;
  }
  // With 1 digit, 0.4 stays as it is. The 16 digits of 0.3999755851924192 lead to the long form,
  // "0.39997558519241921". That form needs at most 24 characters, so the buffer is large enough.
  if (digits < 16) return text;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.17g", ATint);
  return buf;
}

// "<AElement .../>" for a plain colour or a colour value alike.
template <class TColor>
void WriteColorElementOf(TsXmlWriter& AXml, std::string_view AElement, const TColor& AColor,
                         const TsColorSources* ASources) {
  // Has to come before EmptyElement: WriteColorAttrs adds nothing for an undefined colour, which
  // would leave an element without attributes behind.
  if (static_cast<TsColor>(AColor) == scNotDefined) return;
  AXml.EmptyElement(AElement);
  WriteColorAttrs(AXml, AColor, ASources);
}

}  // namespace

void WriteColorAttrs(TsXmlWriter& AXml, TsColor AColor, const TsColorSources* ASources) {
  if (AColor == scNotDefined) return;
  // The table is asked before the colour is classified, so a reference from the file wins over the
  // auto, indexed and rgb forms below.
  if (ASources != nullptr) {
    auto it = ASources->find(AColor);
    if (it != ASources->end()) {
      // The table holds finished attribute text without a leading blank, so the blank that
      // separates it from the element name or an earlier attribute is added here.
      AXml.RawAttrs(' ' + it->second);
      return;
    }
  }
  if (AColor == scTransparent) {
    AXml.Attr("auto", "1");
  } else if (IsPaletteColor(AColor)) {
    // The low 24 bits of a palette colour are its index; the bits above only mark it as one.
    AXml.Attr("indexed", static_cast<int64_t>(AColor & 0x00FFFFFFu));
  } else {
    AXml.Attr("rgb", ARGBString(AColor & scRGBMask));
  }
}

void WriteColorElement(TsXmlWriter& AXml, std::string_view AElement, TsColor AColor,
                       const TsColorSources* ASources) {
  WriteColorElementOf(AXml, AElement, AColor, ASources);
}

void WriteColorAttrs(TsXmlWriter& AXml, const TsColorValue& AColor,
                     const TsColorSources* ASources) {
  // Color decides whether anything is written at all, even for a value that has a theme or palette
  // index. After that the theme goes before the palette index, and negative numbers mean that
  // there is no such reference.
  if (AColor.Color == scNotDefined) return;
  if (AColor.Theme >= 0) {
    AXml.Attr("theme", static_cast<int64_t>(AColor.Theme));
    // A tint of 0 is the format's default and is left out.
    if (AColor.Tint != 0) AXml.Attr("tint", TintText(AColor.Tint));
  } else if (AColor.Indexed >= 0) {
    AXml.Attr("indexed", static_cast<int64_t>(AColor.Indexed));
  } else {
    // The table of references is for colours the model holds without one;
    // this colour was given plainly.
    (void)ASources;
    // Passing nullptr keeps the other overload from looking the colour up, so a plain colour is
    // not turned into a reference just because its value matches one in the table.
    WriteColorAttrs(AXml, AColor.Color, nullptr);
  }
}

void WriteColorElement(TsXmlWriter& AXml, std::string_view AElement, const TsColorValue& AColor,
                       const TsColorSources* ASources) {
  WriteColorElementOf(AXml, AElement, AColor, ASources);
}

void WriteFont(TsXmlWriter& AXml, const TsFont& AFont, bool AStyleNode,
               const TsColorSources* ASources) {
  // The two forms differ in the outer element and in the name element, "name" or "rFont".
  // Everything else is shared, so a change here affects cell fonts and rich text runs alike.
  const char* element = AStyleNode ? "font" : "rPr";
  AXml.StartElement(element);
  if (AFont.Style.Contains(fssBold)) AXml.EmptyElement("b");
  if (AFont.Style.Contains(fssItalic)) AXml.EmptyElement("i");
  if (AFont.Style.Contains(fssStrikeOut)) AXml.EmptyElement("strike");
  if (AFont.Style.Contains(fssUnderline)) {
    // Indexed by the underline kind. The first entry is never written: a "u" without "val" already
    // means a single underline, and the same holds for a kind past usDoubleAccounting.
    static const char* const kUnderlines[] = {"", "double", "singleAccounting", "doubleAccounting"};
    AXml.EmptyElement("u");
    if (AFont.Underline != usSingle && AFont.Underline <= usDoubleAccounting)
      AXml.Attr("val", kUnderlines[AFont.Underline]);
  }
  if (AFont.Position == fpSuperscript)
    AXml.EmptyElement("vertAlign").Attr("val", "superscript");
  else if (AFont.Position == fpSubscript)
    AXml.EmptyElement("vertAlign").Attr("val", "subscript");
  // Zero, negative, infinite and NaN sizes are replaced by the default size. The next line rounds
  // to thousandths, so 10.12345 is written as 10.123.
  double size = AFont.Size > 0 && std::isfinite(AFont.Size) ? AFont.Size : DEFAULT_FONTSIZE;
  AXml.EmptyElement("sz").NumberAttr("val", std::round(size * 1000.0) / 1000.0);
  // Plain black is left out unless it was a reference or was given explicitly; without this, a
  // font that asked for black would lose that choice. Transparent is not written, and an undefined
  // colour passes this test but is dropped by WriteColorElement.
  if ((AFont.Color != scBlack || AFont.Color.HasReference() || AFont.ColorGiven) &&
      AFont.Color != scTransparent)
    WriteColorElement(AXml, "color", AFont.Color, ASources);
  AXml.EmptyElement(AStyleNode ? "name" : "rFont")
      .Attr("val", AFont.FontName.empty() ? std::string(DEFAULT_FONTNAME) : AFont.FontName);
  // The limits differ on purpose: family 0 says nothing and is left out, while charset 0 is a real
  // value and only a negative one means that none is set.
  if (AFont.Family > 0) AXml.EmptyElement("family").Attr("val", AFont.Family);
  if (AFont.Charset >= 0) AXml.EmptyElement("charset").Attr("val", AFont.Charset);
  if (!AFont.Scheme.empty()) AXml.EmptyElement("scheme").Attr("val", AFont.Scheme);
  AXml.EndElement(element);
}

// ---------------------------------------------------------------------------
// TsSpreadOOXMLWriter: the styles part

void TsSpreadOOXMLWriter::ListAllFills() {
  const TsCellFormatList& list = FWorkbook->GetCellFormatList();
  FFillList.clear();
  FXfFillId.assign(static_cast<size_t>(list.Count()), 0);
  for (int i = 0; i < list.Count(); ++i) {
    const TsCellFormat* f = list.Items(i);
    if (f == nullptr || !HasFill(*f)) continue;
    // Ids 0 and 1 belong to the two fixed fills that WriteStyles writes first, so entry k has id k
    // + 2. The first fill found gets 0 + 2 = 2; when it is newly added, size 1 plus 1 gives the
    // same 2.
    int32_t id = -1;
    for (size_t k = 0; k < FFillList.size() && id < 0; ++k)
      if (SameFill(*FFillList[k], *f)) id = static_cast<int32_t>(k) + 2;
    if (id < 0) {
      FFillList.push_back(f);
      id = static_cast<int32_t>(FFillList.size()) + 1;
    }
    FXfFillId[static_cast<size_t>(i)] = id;
  }
}

// Works like ListAllFills and has the same need to run before WriteStyles, but only one fixed
// entry comes first, the empty border with id 0. Entry k therefore has id k + 1, and the first
// border found gets 1.
void TsSpreadOOXMLWriter::ListAllBorders() {
  const TsCellFormatList& list = FWorkbook->GetCellFormatList();
  FBorderList.clear();
  FXfBorderId.assign(static_cast<size_t>(list.Count()), 0);
  for (int i = 0; i < list.Count(); ++i) {
    const TsCellFormat* f = list.Items(i);
    if (f == nullptr || !HasBorders(*f)) continue;
    int32_t id = -1;
    for (size_t k = 0; k < FBorderList.size() && id < 0; ++k)
      if (SameBorders(*FBorderList[k], *f)) id = static_cast<int32_t>(k) + 1;
    if (id < 0) {
      FBorderList.push_back(f);
      id = static_cast<int32_t>(FBorderList.size());
    }
    FXfBorderId[static_cast<size_t>(i)] = id;
  }
}

// Returns 0, the general format, when the format has no number format or its code is not found.
// Codes that are not built in are found only after WriteStyles has added them to FNumFormatList,
// so it must not be asked earlier.
int32_t TsSpreadOOXMLWriter::NumFmtIdOf(const TsCellFormat& AFormat) const {
  if (!AFormat.UsedFormattingFields.Contains(uffNumberFormat)) return 0;
  // The format's own string goes before the code behind its index. WriteStyles looks codes up in
  // the same way when it fills the list, and the two must stay alike or a cell format would miss
  // its entry.
  std::string code = AFormat.NumberFormatStr;
  if (code.empty()) {
    const TsNumFormatParams* params = FWorkbook->GetNumberFormat(AFormat.NumberFormatIndex);
    if (params != nullptr) code = params->NumFormatStr();
  }
  if (code.empty() || SameText(code, "General")) return 0;
  const int idx = FindNumFormatInList(code);
  return idx > 0 ? idx : 0;
}

std::string TsSpreadOOXMLWriter::WriteStyles() {
  TsXmlWriter xml;
  const TsCellFormatList& list = FWorkbook->GetCellFormatList();

  // Number formats: the file's own keep their ids, since what the writer
  // carries through unread refers to them by id (the named cell styles,
  // pivot tables); every other code of a cell format that is no built-in
  // one gets the next free id.
  const TsKeptElements& kept = FWorkbook->GetKeptPackage().StylesElements();
  // A code's position in FNumFormatList is its id. On entry the list must hold just the built-in
  // codes, because everything below this mark is taken as built in and is not written.
  const size_t builtinEnd = FNumFormatList.size();
  for (const auto& [id, code] : FileNumFormats(kept.FindOriginal("numFmts"))) {
    if (id < builtinEnd) continue;
    // Gaps are filled with empty strings. If the built-in codes end at 164 and the file has only
    // id 170, slots 164 to 169 stay empty and the next new code gets 171.
    if (FNumFormatList.size() <= id) FNumFormatList.resize(id + 1);
    FNumFormatList[id] = code;
  }
  for (int i = 0; i < list.Count(); ++i) {
    const TsCellFormat* f = list.Items(i);
    if (f == nullptr || !f->UsedFormattingFields.Contains(uffNumberFormat)) continue;
    std::string code = f->NumberFormatStr;
    if (code.empty()) {
      const TsNumFormatParams* params = FWorkbook->GetNumberFormat(f->NumberFormatIndex);
      if (params != nullptr) code = params->NumFormatStr();
    }
    if (code.empty() || SameText(code, "General")) continue;
    // The search before the push keeps a code that several cell formats share from being listed
    // twice. A result of 0 counts as not found, which is harmless for the general format because
    // it was skipped above.
    if (FindNumFormatInList(code) <= 0) FNumFormatList.push_back(code);
  }

  // What the file's styles held beyond the model: named cell styles,
  // differential formats of conditional formats and tables, table styles,
  // the palette, extensions.
  auto keptHas = [&](const char* AName) {
    for (const TsKeptElement& e : kept.Elements)
      if (e.Name == AName) return true;
    return false;
  };
  TsKeptElementWriter keptOut(kpkStyles, &kept, xml);
  const TsColorSources* colors = &FWorkbook->GetKeptPackage().ColorSources();
  xml.Declaration().StartElement("styleSheet");
  WriteRootNamespaces(xml, &kept, {kRootNsMain});
  keptOut.Before("numFmts");
  int64_t numFmtCount = 0;
  // Empty slots are the gaps between the file's ids. They are left out here and in the loop that
  // writes, so that "count" agrees with the elements that follow.
  for (size_t id = builtinEnd; id < FNumFormatList.size(); ++id)
    if (!FNumFormatList[id].empty()) ++numFmtCount;
  if (numFmtCount > 0) {
    xml.StartElement("numFmts").Attr("count", numFmtCount);
    for (size_t id = builtinEnd; id < FNumFormatList.size(); ++id)
      if (!FNumFormatList[id].empty())
        xml.EmptyElement("numFmt")
            .Attr("numFmtId", static_cast<int64_t>(id))
            .Attr("formatCode", FNumFormatList[id]);
    xml.EndElement("numFmts");
  } else if (const std::string* orig = kept.FindOriginal("numFmts")) {
    // No cell uses a format of the file's own, so none of its ids can meet
    // one written here: its list stays as it was.
    xml.Raw(*orig);
  }

  const int fontCount = FWorkbook->GetFontCount();
  // A styles part needs at least one font, as every cell format names one by index. With no fonts
  // in the workbook, the count of 1 is met by the default font written after the loop.
  xml.StartElement("fonts").Attr("count", std::max(fontCount, 1));
  for (int i = 0; i < fontCount; ++i) {
    const TsFont* font = FWorkbook->GetFont(i);
    // A null font is still written, as the default one. Skipping it would shift every later font
    // away from the index that cell formats use.
    WriteFont(xml, font != nullptr ? *font : TsFont(DEFAULT_FONTNAME, DEFAULT_FONTSIZE), true,
              colors);
  }
  if (fontCount == 0) WriteFont(xml, TsFont(DEFAULT_FONTNAME, DEFAULT_FONTSIZE), true);
  xml.EndElement("fonts");

  // The 2 stands for the "none" and "gray125" fills, which the file format reserves for ids 0 and
  // 1. The gathered fills follow in list order, which is what the ids of ListAllFills count on.
  xml.StartElement("fills").Attr("count", static_cast<int64_t>(FFillList.size() + 2));
  for (const char* builtin : {"none", "gray125"})
    xml.StartElement("fill")
        .EmptyElement("patternFill")
        .Attr("patternType", builtin)
        .EndElement("fill");
  for (const TsCellFormat* f : FFillList) WriteFill(xml, *f, colors);
  xml.EndElement("fills");

  xml.StartElement("borders").Attr("count", static_cast<int64_t>(FBorderList.size() + 1));
  WriteBorder(xml, nullptr, colors);
  for (const TsCellFormat* f : FBorderList) WriteBorder(xml, f, colors);
  xml.EndElement("borders");

  // The one cell format of the format's own defaults.
  auto plainXf = [&](bool AWithXfId) {
    xml.EmptyElement("xf")
        .Attr("numFmtId", "0")
        .Attr("fontId", "0")
        .Attr("fillId", "0")
        .Attr("borderId", "0");
    if (AWithXfId) xml.Attr("xfId", "0");
  };
  keptOut.Before("cellStyleXfs");
  if (!keptHas("cellStyleXfs")) {
    xml.StartElement("cellStyleXfs").Attr("count", "1");
    plainXf(false);
    xml.EndElement("cellStyleXfs");
  }
  keptOut.Before("cellXfs");
  // At least one cell format is always written. In an empty list the plain one after the loop
  // makes up the count of 1.
  const int xfCount = std::max(list.Count(), 1);
  xml.StartElement("cellXfs").Attr("count", xfCount);
  for (int i = 0; i < list.Count(); ++i) {
    const TsCellFormat& f = *list.Items(i);
    const TsUsedFormattingFields used = f.UsedFormattingFields;
    const int32_t numFmtId = NumFmtIdOf(f);
    int32_t fontId = used.Contains(uffFont) ? f.FontIndex : 0;
    // A font index outside the fonts written above would make the file refer to a missing entry,
    // so it falls back to font 0.
    if (fontId < 0 || fontId >= fontCount) fontId = 0;
    const int32_t fillId = FXfFillId[static_cast<size_t>(i)];
    const int32_t borderId = FXfBorderId[static_cast<size_t>(i)];

    // The attributes of "alignment" and "protection", gathered first: the
    // "xf" says whether it applies them, and has children only then.
    std::vector<std::pair<const char*, std::string>> align, prot;
    if (used.Contains(uffHorAlign) && f.HorAlignment != haDefault)
      align.emplace_back("horizontal", f.HorAlignment == haLeft               ? "left"
                                       : f.HorAlignment == haCenter           ? "center"
                                       : f.HorAlignment == haFill             ? "fill"
                                       : f.HorAlignment == haJustify          ? "justify"
                                       : f.HorAlignment == haCenterContinuous ? "centerContinuous"
                                       : f.HorAlignment == haDistributed      ? "distributed"
                                                                              : "right");
    // The indent depends on the flag of the horizontal alignment but not on its value, so it is
    // also written where the alignment is the default one.
    if (used.Contains(uffHorAlign) && f.Indent > 0)
      align.emplace_back("indent", std::to_string(f.Indent));
    if (used.Contains(uffVertAlign) && f.VertAlignment != vaDefault)
      align.emplace_back("vertical", f.VertAlignment == vaTop           ? "top"
                                     : f.VertAlignment == vaCenter      ? "center"
                                     : f.VertAlignment == vaJustify     ? "justify"
                                     : f.VertAlignment == vaDistributed ? "distributed"
                                                                        : "bottom");
    // The file puts the angle in one number: 0 to 90 turns the text upwards, 91 to 180 downwards
    // as 90 plus the angle, and 255 stacks the letters. A TextAngle of 45 gives 45, and -30 gives
    // 90 + 30 = 120. The angle is used only when no fixed rotation is set.
    if (used.Contains(uffTextRotation) && f.TextRotation != trHorizontal)
      align.emplace_back("textRotation", f.TextRotation == rt90DegreeClockwiseRotation ? "180"
                                         : f.TextRotation == rt90DegreeCounterClockwiseRotation
                                             ? "90"
                                             : "255");
    else if (used.Contains(uffTextRotation) && f.TextAngle != 0)
      align.emplace_back("textRotation",
                         std::to_string(f.TextAngle > 0 ? f.TextAngle : 90 - f.TextAngle));
    if (f.ShrinkToFit) align.emplace_back("shrinkToFit", "1");
    if (used.Contains(uffWordWrap)) align.emplace_back("wrapText", "1");
    if (used.Contains(uffBiDi) && f.BiDiMode != bdDefault)
      align.emplace_back("readingOrder", f.BiDiMode == bdLTR ? "1" : "2");
    // Cells are locked by default in the file, so only an unlocked one is mentioned; hidden
    // formulas are the other way round. No field flag is asked for protection.
    if (!f.Protection.Contains(cpLockCell)) prot.emplace_back("locked", "0");
    if (f.Protection.Contains(cpHideFormulas)) prot.emplace_back("hidden", "1");

    // An "xf" without children is written as an empty element and needs no end tag, which is why
    // the loop goes on early below. The attributes are the same for both forms.
    const bool empty = align.empty() && prot.empty();
    if (empty)
      xml.EmptyElement("xf");
    else
      xml.StartElement("xf");
    xml.Attr("numFmtId", numFmtId)
        .Attr("fontId", fontId)
        .Attr("fillId", fillId)
        .Attr("borderId", borderId)
        .Attr("xfId", "0");
    // The apply flags follow the ids: 0 means the default entry and gets no flag.
    if (numFmtId > 0) xml.Attr("applyNumberFormat", "1");
    if (fontId > 0) xml.Attr("applyFont", "1");
    if (fillId > 0) xml.Attr("applyFill", "1");
    if (borderId > 0) xml.Attr("applyBorder", "1");
    if (!align.empty()) xml.Attr("applyAlignment", "1");
    if (!prot.empty()) xml.Attr("applyProtection", "1");
    if (empty) continue;
    auto child = [&](const char* AName, const auto& AAttrs) {
      if (AAttrs.empty()) return;
      xml.EmptyElement(AName);
      for (const auto& [name, value] : AAttrs) xml.Attr(name, value);
    };
    // The schema wants "alignment" before "protection". A list without attributes writes no
    // element.
    child("alignment", align);
    child("protection", prot);
    xml.EndElement("xf");
  }
  if (list.Count() == 0) plainXf(true);
  xml.EndElement("cellXfs");
  keptOut.Before("cellStyles");
  // The name "Normal" belongs to entry 0 of "cellStyleXfs", the same entry that every cell format
  // above refers to with its "xfId" of 0.
  if (!keptHas("cellStyles"))
    xml.StartElement("cellStyles")
        .Attr("count", "1")
        .EmptyElement("cellStyle")
        .Attr("name", "Normal")
        .Attr("xfId", "0")
        .Attr("builtinId", "0")
        .EndElement("cellStyles");
  keptOut.Before("dxfs");
  // There are three cases: the formats that the conditional formats bring replace the file's list,
  // else the file's list stays, else an empty list is written. Skip keeps the file's list from
  // being written beside the new one.
  if (const std::string dxfs = FConditionalFormats.DxfsXml(); !dxfs.empty()) {
    keptOut.Skip("dxfs");
    xml.Raw(dxfs);
  } else if (!keptHas("dxfs")) {
    xml.EmptyElement("dxfs").Attr("count", "0");
  }
  keptOut.Before("tableStyles");
  if (!keptHas("tableStyles"))
    xml.EmptyElement("tableStyles")
        .Attr("count", "0")
        .Attr("defaultTableStyle", "TableStyleMedium9")
        .Attr("defaultPivotStyle", "PivotStyleLight16");
  keptOut.Finish();
  xml.EndElement("styleSheet");
  return std::move(xml.Data());
}

}  // namespace tabulon
