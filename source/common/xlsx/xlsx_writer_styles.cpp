// The styles part: number formats, fonts, fills, borders and one cell format
// ("xf" of "cellXfs") per cell format of the workbook, in the workbook's
// order, so that a cell's style index is its FormatIndex.
#include "xlsx/xlsx_writer_styles.h"

#include <cmath>

#include "model/workbook.h"
#include "numfmt/number_format_types.h"
#include "utils/string_utils.h"
#include "xlsx/xlsx_tables.h"
#include "xlsx/xlsx_writer.h"
#include "xlsx/xml_writer.h"

namespace tabulon {

namespace {

void AppendHex2(std::string& AOut, uint32_t AByte) {
  static const char* kHex = "0123456789ABCDEF";
  AOut += kHex[(AByte >> 4) & 15];
  AOut += kHex[AByte & 15];
}

// "FFRRGGBB" of an RGB colour (0x00BBGGRR).
std::string ARGBString(TsColor AColor) {
  std::string s = "FF";
  AppendHex2(s, AColor & 0xFF);
  AppendHex2(s, (AColor >> 8) & 0xFF);
  AppendHex2(s, (AColor >> 16) & 0xFF);
  return s;
}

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
  return AFormat.Border.Contains(cbDiagUp) ? cbDiagUp : cbDiagDown;
}

// Equal lines on every side (styles of absent sides do not matter).
bool SameBorders(const TsCellFormat& A, const TsCellFormat& B) {
  if (A.Border != B.Border) return false;
  for (TsCellBorder side : {cbNorth, cbWest, cbEast, cbSouth})
    if (A.Border.Contains(side) && !(A.BorderStyles[side] == B.BorderStyles[side])) return false;
  if (A.Border.Contains(cbDiagUp) || A.Border.Contains(cbDiagDown))
    return A.BorderStyles[DiagonalSide(A)] == B.BorderStyles[DiagonalSide(B)];
  return true;
}

void WriteEdge(TsXmlWriter& AXml, const char* AName, const TsCellFormat* AFormat,
               TsCellBorder ASide, bool APresent, const TsColorSources* ASources) {
  AXml.Raw('<').Raw(AName);
  if (!APresent || AFormat == nullptr) {
    AXml.Raw("/>");
    return;
  }
  const TsCellBorderStyle& st = AFormat->BorderStyles[ASide];
  const int ls = st.LineStyle <= lsSlantDashDot ? st.LineStyle : lsThin;
  AXml.Attr("style", LINE_STYLE_NAMES[ls]).Raw('>');
  WriteColorElement(AXml, "color", st.Color == scNotDefined ? scBlack : st.Color, ASources);
  AXml.Raw("</").Raw(AName).Raw('>');
}

void WriteBorder(TsXmlWriter& AXml, const TsCellFormat* AFormat, const TsColorSources* ASources) {
  AXml.Raw("<border");
  const TsCellBorders b = AFormat != nullptr ? AFormat->Border : TsCellBorders{};
  if (b.Contains(cbDiagUp)) AXml.Raw(" diagonalUp=\"1\"");
  if (b.Contains(cbDiagDown)) AXml.Raw(" diagonalDown=\"1\"");
  AXml.Raw('>');
  WriteEdge(AXml, "left", AFormat, cbWest, b.Contains(cbWest), ASources);
  WriteEdge(AXml, "right", AFormat, cbEast, b.Contains(cbEast), ASources);
  WriteEdge(AXml, "top", AFormat, cbNorth, b.Contains(cbNorth), ASources);
  WriteEdge(AXml, "bottom", AFormat, cbSouth, b.Contains(cbSouth), ASources);
  const bool diag = b.Contains(cbDiagUp) || b.Contains(cbDiagDown);
  WriteEdge(AXml, "diagonal", AFormat, AFormat != nullptr ? DiagonalSide(*AFormat) : cbDiagUp, diag,
            ASources);
  AXml.Raw("</border>");
}

void WriteFill(TsXmlWriter& AXml, const TsCellFormat& AFormat, const TsColorSources* ASources) {
  const TsFillPattern& p = AFormat.Background;
  const int style = p.Style <= fsThinHatchHor ? p.Style : fsSolidFill;
  AXml.Raw("<fill><patternFill").Attr("patternType", PATTERN_TYPES[style]).Raw('>');
  WriteColorElement(AXml, "fgColor", p.FgColor, ASources);
  WriteColorElement(AXml, "bgColor", p.BgColor, ASources);
  AXml.Raw("</patternFill></fill>");
}

}  // namespace

void WriteColorAttrs(TsXmlWriter& AXml, TsColor AColor, const TsColorSources* ASources) {
  if (AColor == scNotDefined) return;
  if (ASources != nullptr) {
    auto it = ASources->find(AColor);
    if (it != ASources->end()) {
      AXml.Raw(' ').Raw(it->second);
      return;
    }
  }
  if (AColor == scTransparent) {
    AXml.Raw(" auto=\"1\"");
  } else if (IsPaletteColor(AColor)) {
    AXml.Attr("indexed", static_cast<int64_t>(AColor & 0x00FFFFFFu));
  } else {
    AXml.Attr("rgb", ARGBString(AColor & scRGBMask));
  }
}

void WriteColorElement(TsXmlWriter& AXml, std::string_view AElement, TsColor AColor,
                       const TsColorSources* ASources) {
  if (AColor == scNotDefined) return;
  AXml.Raw('<').Raw(AElement);
  WriteColorAttrs(AXml, AColor, ASources);
  AXml.Raw("/>");
}

void WriteFont(TsXmlWriter& AXml, const TsFont& AFont, bool AStyleNode,
               const TsColorSources* ASources) {
  AXml.Raw(AStyleNode ? "<font>" : "<rPr>");
  if (AFont.Style.Contains(fssBold)) AXml.Raw("<b/>");
  if (AFont.Style.Contains(fssItalic)) AXml.Raw("<i/>");
  if (AFont.Style.Contains(fssStrikeOut)) AXml.Raw("<strike/>");
  if (AFont.Style.Contains(fssUnderline)) {
    static const char* const kUnderlines[] = {"<u/>", "<u val=\"double\"/>",
                                              "<u val=\"singleAccounting\"/>",
                                              "<u val=\"doubleAccounting\"/>"};
    AXml.Raw(kUnderlines[AFont.Underline <= usDoubleAccounting ? AFont.Underline : usSingle]);
  }
  if (AFont.Position == fpSuperscript)
    AXml.Raw("<vertAlign val=\"superscript\"/>");
  else if (AFont.Position == fpSubscript)
    AXml.Raw("<vertAlign val=\"subscript\"/>");
  double size = AFont.Size > 0 && std::isfinite(AFont.Size) ? AFont.Size : DEFAULT_FONTSIZE;
  AXml.Raw("<sz val=\"").Number(std::round(size * 1000.0) / 1000.0).Raw("\"/>");
  if (AFont.Color != scBlack && AFont.Color != scTransparent)
    WriteColorElement(AXml, "color", AFont.Color, ASources);
  AXml.Raw(AStyleNode ? "<name" : "<rFont")
      .Attr("val", AFont.FontName.empty() ? std::string(DEFAULT_FONTNAME) : AFont.FontName)
      .Raw("/>");
  AXml.Raw(AStyleNode ? "</font>" : "</rPr>");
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

int32_t TsSpreadOOXMLWriter::NumFmtIdOf(const TsCellFormat& AFormat) const {
  if (!AFormat.UsedFormattingFields.Contains(uffNumberFormat)) return 0;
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

  // Number formats: every code of a cell format that is no built-in one
  // gets the next free id from 164 on.
  const size_t builtinEnd = FNumFormatList.size();
  for (int i = 0; i < list.Count(); ++i) {
    const TsCellFormat* f = list.Items(i);
    if (f == nullptr || !f->UsedFormattingFields.Contains(uffNumberFormat)) continue;
    std::string code = f->NumberFormatStr;
    if (code.empty()) {
      const TsNumFormatParams* params = FWorkbook->GetNumberFormat(f->NumberFormatIndex);
      if (params != nullptr) code = params->NumFormatStr();
    }
    if (code.empty() || SameText(code, "General")) continue;
    if (FindNumFormatInList(code) <= 0) FNumFormatList.push_back(code);
  }

  // What the file's styles held beyond the model: named cell styles,
  // differential formats of conditional formats and tables, table styles,
  // the palette, extensions.
  const TsKeptElements& kept = FWorkbook->GetKeptPackage().StylesElements();
  auto keptHas = [&](const char* AName) {
    for (const TsKeptElement& e : kept.Elements)
      if (e.Name == AName) return true;
    return false;
  };
  TsKeptElementWriter keptOut(kpkStyles, &kept, xml);
  const TsColorSources* colors = &FWorkbook->GetKeptPackage().ColorSources();
  xml.Raw(XML_HEADER);
  const std::string root =
      "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";
  xml.Raw(root).Raw(KeptRootAttributes(kept, root)).Raw('>');
  keptOut.Before("numFmts");
  if (FNumFormatList.size() > builtinEnd) {
    xml.Raw("<numFmts").Attr("count", static_cast<int64_t>(FNumFormatList.size() - builtinEnd));
    xml.Raw('>');
    for (size_t id = builtinEnd; id < FNumFormatList.size(); ++id)
      xml.Raw("<numFmt")
          .Attr("numFmtId", static_cast<int64_t>(id))
          .Attr("formatCode", FNumFormatList[id])
          .Raw("/>");
    xml.Raw("</numFmts>");
  }

  const int fontCount = FWorkbook->GetFontCount();
  xml.Raw("<fonts").Attr("count", std::max(fontCount, 1)).Raw('>');
  for (int i = 0; i < fontCount; ++i) {
    const TsFont* font = FWorkbook->GetFont(i);
    WriteFont(xml, font != nullptr ? *font : TsFont(DEFAULT_FONTNAME, DEFAULT_FONTSIZE), true,
              colors);
  }
  if (fontCount == 0) WriteFont(xml, TsFont(DEFAULT_FONTNAME, DEFAULT_FONTSIZE), true);
  xml.Raw("</fonts>");

  xml.Raw("<fills").Attr("count", static_cast<int64_t>(FFillList.size() + 2)).Raw('>');
  xml.Raw("<fill><patternFill patternType=\"none\"/></fill>");
  xml.Raw("<fill><patternFill patternType=\"gray125\"/></fill>");
  for (const TsCellFormat* f : FFillList) WriteFill(xml, *f, colors);
  xml.Raw("</fills>");

  xml.Raw("<borders").Attr("count", static_cast<int64_t>(FBorderList.size() + 1)).Raw('>');
  WriteBorder(xml, nullptr, colors);
  for (const TsCellFormat* f : FBorderList) WriteBorder(xml, f, colors);
  xml.Raw("</borders>");

  keptOut.Before("cellStyleXfs");
  if (!keptHas("cellStyleXfs"))
    xml.Raw(
        "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/>"
        "</cellStyleXfs>");
  keptOut.Before("cellXfs");
  const int xfCount = std::max(list.Count(), 1);
  xml.Raw("<cellXfs").Attr("count", xfCount).Raw('>');
  for (int i = 0; i < list.Count(); ++i) {
    const TsCellFormat& f = *list.Items(i);
    const TsUsedFormattingFields used = f.UsedFormattingFields;
    const int32_t numFmtId = NumFmtIdOf(f);
    int32_t fontId = used.Contains(uffFont) ? f.FontIndex : 0;
    if (fontId < 0 || fontId >= fontCount) fontId = 0;
    const int32_t fillId = FXfFillId[static_cast<size_t>(i)];
    const int32_t borderId = FXfBorderId[static_cast<size_t>(i)];

    TsXmlWriter align;
    if (used.Contains(uffHorAlign) && f.HorAlignment != haDefault)
      align.Attr("horizontal", f.HorAlignment == haLeft               ? "left"
                               : f.HorAlignment == haCenter           ? "center"
                               : f.HorAlignment == haFill             ? "fill"
                               : f.HorAlignment == haJustify          ? "justify"
                               : f.HorAlignment == haCenterContinuous ? "centerContinuous"
                               : f.HorAlignment == haDistributed      ? "distributed"
                                                                      : "right");
    if (used.Contains(uffHorAlign) && f.Indent > 0) align.Attr("indent", f.Indent);
    if (used.Contains(uffVertAlign) && f.VertAlignment != vaDefault)
      align.Attr("vertical", f.VertAlignment == vaTop           ? "top"
                             : f.VertAlignment == vaCenter      ? "center"
                             : f.VertAlignment == vaJustify     ? "justify"
                             : f.VertAlignment == vaDistributed ? "distributed"
                                                                : "bottom");
    if (used.Contains(uffTextRotation) && f.TextRotation != trHorizontal)
      align.Attr("textRotation", f.TextRotation == rt90DegreeClockwiseRotation          ? 180
                                 : f.TextRotation == rt90DegreeCounterClockwiseRotation ? 90
                                                                                        : 255);
    else if (used.Contains(uffTextRotation) && f.TextAngle != 0)
      align.Attr("textRotation", f.TextAngle > 0 ? f.TextAngle : 90 - f.TextAngle);
    if (f.ShrinkToFit) align.Raw(" shrinkToFit=\"1\"");
    if (used.Contains(uffWordWrap)) align.Raw(" wrapText=\"1\"");
    if (used.Contains(uffBiDi) && f.BiDiMode != bdDefault)
      align.Attr("readingOrder", f.BiDiMode == bdLTR ? 1 : 2);
    TsXmlWriter prot;
    if (!f.Protection.Contains(cpLockCell)) prot.Raw(" locked=\"0\"");
    if (f.Protection.Contains(cpHideFormulas)) prot.Raw(" hidden=\"1\"");

    xml.Raw("<xf")
        .Attr("numFmtId", numFmtId)
        .Attr("fontId", fontId)
        .Attr("fillId", fillId)
        .Attr("borderId", borderId)
        .Raw(" xfId=\"0\"");
    if (numFmtId > 0) xml.Raw(" applyNumberFormat=\"1\"");
    if (fontId > 0) xml.Raw(" applyFont=\"1\"");
    if (fillId > 0) xml.Raw(" applyFill=\"1\"");
    if (borderId > 0) xml.Raw(" applyBorder=\"1\"");
    if (!align.Empty()) xml.Raw(" applyAlignment=\"1\"");
    if (!prot.Empty()) xml.Raw(" applyProtection=\"1\"");
    if (align.Empty() && prot.Empty()) {
      xml.Raw("/>");
      continue;
    }
    xml.Raw('>');
    if (!align.Empty()) xml.Raw("<alignment").Raw(align.Data()).Raw("/>");
    if (!prot.Empty()) xml.Raw("<protection").Raw(prot.Data()).Raw("/>");
    xml.Raw("</xf>");
  }
  if (list.Count() == 0)
    xml.Raw("<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>");
  xml.Raw("</cellXfs>");
  keptOut.Before("cellStyles");
  if (!keptHas("cellStyles"))
    xml.Raw(
        "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/>"
        "</cellStyles>");
  keptOut.Before("dxfs");
  if (!keptHas("dxfs")) xml.Raw("<dxfs count=\"0\"/>");
  keptOut.Before("tableStyles");
  if (!keptHas("tableStyles"))
    xml.Raw(
        "<tableStyles count=\"0\" defaultTableStyle=\"TableStyleMedium9\" "
        "defaultPivotStyle=\"PivotStyleLight16\"/>");
  keptOut.Finish();
  xml.Raw("</styleSheet>");
  return std::move(xml.Data());
}

}  // namespace tabulon
