// Reading the styles part: palette, fonts, fills, borders, number formats
// and the cell formats ("cellXfs") that cells, rows and columns refer to by
// position; and resolving every colour reference (rgb, indexed, theme with
// tint, auto).
#include "xlsx/xlsx_reader_styles.h"

#include <algorithm>
#include <cmath>
#include <pugixml.hpp>

#include "model/workbook.h"
#include "numfmt/number_format_builders.h"
#include "numfmt/number_format_types.h"
#include "utils/colors.h"
#include "utils/number_text.h"
#include "utils/palette.h"
#include "utils/string_utils.h"
#include "xlsx/xlsx_reader_conditional_formats.h"
#include "xlsx/xlsx_tables.h"
#include "xlsx/xml_writer.h"

namespace tabulon {

namespace {

// Highest "indexed" value that ReadColorValue looks up in the palette. Larger ones get fixed
// colours there, even when the palette holds an entry at that position.
constexpr int32_t LAST_PALETTE_INDEX = 63;
// Font sizes beyond this are not meant seriously; they are ignored.
constexpr double MAX_FONT_SIZE = 4096.0;

// Filters out text, comments and other non-element nodes, which pugixml also lists among the
// children of a node.
bool IsElementNode(const pugi::xml_node& ANode) { return ANode.type() == pugi::node_element; }

// Parses an id attribute of an xf: absent -> false; present but not an
// integer in 0..INT32_MAX -> reader error.
bool ReadXfId(const TsOOXMLReadContext& AContext, const pugi::xml_node& AXf, const char* AName,
              int32_t AXfIndex, int64_t& AId) {
  // When the attribute is absent AId keeps its old value, so callers must test the result before
  // they use the id.
  pugi::xml_attribute attr = AXf.attribute(AName);
  if (!attr) return false;
  // The upper bound keeps the later casts of the id to int32_t and int lossless.
  if (!TryStrToInt64(attr.value(), AId) || AId < 0 || AId > INT32_MAX)
    RaisePartError(AContext, FormatMsg("Invalid %s \"%s\" in cell format %d.", std::string(AName),
                                       std::string(attr.value()), AXfIndex));
  return true;
}

// Being noreturn, it lets ReadXf index a list directly after its range check.
[[noreturn]] void RaiseIdOutOfRange(const TsOOXMLReadContext& AContext, const char* AName,
                                    int64_t AId, int32_t AXfIndex) {
  RaisePartError(AContext, FormatMsg("%s %d of cell format %d refers to no entry.",
                                     std::string(AName), static_cast<int>(AId), AXfIndex));
}

// An "apply..." attribute: absent counts as applying unless ARequireTrue.
bool Applies(const pugi::xml_node& AXf, const char* AName, bool ARequireTrue) {
  // The two modes differ for absent or unrecognised text: the lenient one counts it as applying,
  // the strict one does not. ReadXf is lenient for the four id attributes and strict for alignment
  // and protection.
  std::string v = GetAttrValue(AXf, AName);
  return ARequireTrue ? StrIsTrue(v) : !StrIsFalse(v);
}

// Hex RRGGBB or AARRGGBB, optionally with "#" in front; alpha is dropped.
bool ParseHexColor(std::string_view AText, TsColor& AColor) {
  if (!AText.empty() && AText.front() == '#') AText.remove_prefix(1);
  // Short forms such as "#FFF" are rejected here. On failure AColor is not set, so both callers
  // put scBlack in its place.
  if (AText.size() != 6 && AText.size() != 8) return false;
  uint32_t v = 0;
  if (!TryHexStrToUInt32(AText, v)) return false;
  // The mask drops the alpha byte: "80FF0000" parses to 0x80FF0000 and leaves 0xFF0000, the same
  // as "FF0000".
  AColor = LongRGBToExcelPhysical(v & 0x00FFFFFFu);
  return true;
}

// Starts from the default colours and lays the file's own "indexedColors" over them from position
// 0. It has to run before fonts, fills and borders are read, because indexed colours are resolved
// the moment they are met.
void ReadPalette(TsOOXMLReadContext& AContext, const pugi::xml_node& AColors) {
  TsPalette palette;
  palette.AddBuiltinColors(false);
  palette.AddExcelColors();
  AContext.Palette.clear();
  for (int32_t i = 0; i < palette.Count(); ++i) AContext.Palette.push_back(palette.GetColor(i));
  // Number of default entries: below this position the file's colours replace, from here on they
  // are appended.
  const size_t n = AContext.Palette.size();
  if (!AColors) return;
  size_t k = 0;
  for (pugi::xml_node list : AColors.children()) {
    if (!IsElement(list, "indexedColors")) continue;
    for (pugi::xml_node rgbColor : list.children()) {
      if (!IsElement(rgbColor, "rgbColor")) continue;
      std::string rgb = GetAttrValue(rgbColor, "rgb");
      if (rgb.empty()) continue;
      TsColor color;
      // An unreadable colour still takes up its position as black, so the colours after it keep
      // their indexes.
      if (!ParseHexColor(rgb, color)) color = scBlack;
      // Position carries the meaning here, so duplicates are appended as long as the list has at
      // most 64 entries. Beyond that a colour is added only if it is new, and the list stops
      // growing at 1024.
      if (k < n) {
        AContext.Palette[k++] = color;
      } else if (AContext.Palette.size() <= LAST_PALETTE_INDEX + 1u ||
                 std::find(AContext.Palette.begin(), AContext.Palette.end(), color) ==
                     AContext.Palette.end()) {
        // Only indexes up to LAST_PALETTE_INDEX are ever looked up; further
        // colours are kept (without duplicates) for completeness.
        if (AContext.Palette.size() < 1024) AContext.Palette.push_back(color);
      }
    }
  }
}

// ---- Fonts ----------------------------------------------------------------

// Name (letter case ignored), size to a thousandth of a point, style,
// colour and position: fonts with equal keys are the same font.
std::string FontKey(const TsFont& AFont) {
  std::string key = LowerCase(AFont.FontName);
  // The zero character ends the name, so a name with trailing digits cannot run into the size that
  // follows.
  key += '\0';
  // Rounding hides the inexactness of a float: 11.1 is stored as roughly 11.1000004 and still
  // gives 11100.
  key += std::to_string(std::llround(static_cast<double>(AFont.Size) * 1000.0));
  key += '/' + std::to_string(AFont.Style.Bits()) + '/' + std::to_string(AFont.Color) + '/' +
         std::to_string(static_cast<int>(AFont.Position)) + '/' + std::to_string(AFont.Family) +
         '/' + AFont.Scheme + '/' + std::to_string(AFont.Charset) + '/' +
         std::to_string(static_cast<int>(AFont.Underline)) + (AFont.ColorGiven ? "/c" : "");
  return key;
}

// ReadFont reuses an existing entry only for an element with an "rFont" child. A font described by
// "name" adds exactly one entry, which keeps the position in FontList equal to the fontId that
// ReadXf looks up.
void ReadFonts(TsOOXMLReadContext& AContext, const pugi::xml_node& AFonts) {
  for (pugi::xml_node font : AFonts.children())
    if (IsElement(font, "font")) ReadFont(AContext, font);
}

// ---- Fills ----------------------------------------------------------------

TFillListData ReadPatternFill(TsOOXMLReadContext& AContext, const pugi::xml_node& APattern) {
  TFillListData fill;
  fill.PatternType = GetAttrValue(APattern, "patternType");
  // Defaults for solid, "none" and untyped patterns. They are swapped below for hatches, and
  // colours given in the element override either pair.
  fill.FgColor = scWhite;
  fill.BgColor = scBlack;
  // A hatch without colours is drawn in black lines on white.
  if (fill.PatternType != "solid" && fill.PatternType != "none" && !fill.PatternType.empty()) {
    fill.FgColor = scBlack;
    fill.BgColor = scWhite;
  }
  for (pugi::xml_node c : APattern.children()) {
    if (IsElement(c, "fgColor"))
      fill.FgColor = ReadColorValue(AContext, c);
    else if (IsElement(c, "bgColor"))
      fill.BgColor = ReadColorValue(AContext, c);
  }
  return fill;
}

TFillListData ReadGradientFill(TsOOXMLReadContext& AContext, const pugi::xml_node& AGradient) {
  TFillListData fill;
  // Gradients are shown as no background; the first stop's colour is kept.
  fill.PatternType = "GradientFill " + std::to_string(AContext.FillList.size());
  fill.FgColor = scBlack;
  pugi::xml_node stop = FindChild(AGradient, "stop");
  pugi::xml_node color = FindChild(stop, "color");
  if (color) fill.FgColor = ReadColor(AContext, color);
  // With both colours equal, it makes no difference which of the two a later user of the fill
  // picks.
  fill.BgColor = fill.FgColor;
  return fill;
}

// One entry per "fill" element, so that the list position stays the fillId
// whatever the element holds.
void ReadFills(TsOOXMLReadContext& AContext, const pugi::xml_node& AFills) {
  for (pugi::xml_node fillNode : AFills.children()) {
    if (!IsElement(fillNode, "fill")) continue;
    TFillListData fill;
    // An empty "fill" element keeps this value, which ReadXf takes as no background.
    fill.PatternType = "none";
    for (pugi::xml_node c : fillNode.children()) {
      // Without this test, white space or a comment before the pattern could end up in the
      // unsupported branch and hide the real pattern behind it.
      if (!IsElementNode(c)) continue;
      if (IsElement(c, "patternFill")) {
        fill = ReadPatternFill(AContext, c);
      } else if (IsElement(c, "gradientFill")) {
        fill = ReadGradientFill(AContext, c);
      } else {
        // The name differs from "none", so ReadXf still copies the colours, but it marks a
        // background as used only if PatternTypeToFillStyle accepts the name.
        fill.PatternType = "Unsupported " + std::string(c.name());
        AContext.Workbook->AddErrorMsg("ReadFills: Unsupported pattern node " +
                                       std::string(c.name()));
      }
      // Only the first child element counts; others after it are ignored.
      break;
    }
    AContext.FillList.push_back(std::move(fill));
  }
}

// ---- Borders --------------------------------------------------------------

// Fills AStyle from a border edge; true when the edge draws a line.
bool ReadBorderStyle(TsOOXMLReadContext& AContext, const pugi::xml_node& AEdge,
                     TsCellBorderStyle& AStyle) {
  // Set before the style name is checked, so an edge that draws no line is left as thin black and
  // holds no leftovers from an earlier element.
  AStyle.LineStyle = lsThin;
  AStyle.Color = scBlack;
  TsLineStyle lineStyle;
  if (!LineStyleFromName(GetAttrValue(AEdge, "style"), lineStyle)) return false;
  AStyle.LineStyle = lineStyle;
  for (pugi::xml_node c : AEdge.children())
    if (IsElement(c, "color")) AStyle.Color = ReadColorValue(AContext, c);
  return true;
}

void ReadBorders(TsOOXMLReadContext& AContext, const pugi::xml_node& ABorders) {
  for (pugi::xml_node borderNode : ABorders.children()) {
    if (!IsElement(borderNode, "border")) continue;
    // Every "border" element adds one entry, even an empty one, because ReadXf uses the borderId
    // as a position in BorderList.
    TBorderListData border;
    if (StrIsTrue(GetAttrValue(borderNode, "diagonalUp"))) border.Borders += cbDiagUp;
    if (StrIsTrue(GetAttrValue(borderNode, "diagonalDown"))) border.Borders += cbDiagDown;
    for (pugi::xml_node edge : borderNode.children()) {
      if (!IsElementNode(edge)) continue;
      TsCellBorder side;
      // "start" and "end" are treated as left and right whatever the reading direction of the
      // cell.
      if (IsElement(edge, "left") || IsElement(edge, "start"))
        side = cbWest;
      else if (IsElement(edge, "right") || IsElement(edge, "end"))
        side = cbEast;
      else if (IsElement(edge, "top"))
        side = cbNorth;
      else if (IsElement(edge, "bottom"))
        side = cbSouth;
      else if (IsElement(edge, "diagonal")) {
        // The diagonal lines themselves come from the two attributes.
        ReadBorderStyle(AContext, edge, border.BorderStyles[cbDiagUp]);
        // A single "diagonal" element describes both lines, so they share style and colour. The
        // continue below skips the update of Borders: a styled diagonal without diagonalUp or
        // diagonalDown draws nothing.
        border.BorderStyles[cbDiagDown] = border.BorderStyles[cbDiagUp];
        continue;
      } else
        continue;
      // The last element for a side decides. If "left" draws a line and a later "start" has no
      // known style, the west border is taken out again.
      if (ReadBorderStyle(AContext, edge, border.BorderStyles[side]))
        border.Borders += side;
      else
        border.Borders -= side;
    }
    AContext.BorderList.push_back(border);
  }
}

// ---- Number formats -------------------------------------------------------

void ReadNumFormats(TsOOXMLReadContext& AContext, const pugi::xml_node& ANumFmts) {
  for (pugi::xml_node numFmt : ANumFmts.children()) {
    if (!IsElement(numFmt, "numFmt")) continue;
    std::string idText = GetAttrValue(numFmt, "numFmtId");
    int64_t id = -1;
    // A bad id here costs only this one format and is reported as a message, whereas a bad id
    // inside an xf stops reading with an error.
    if (!TryStrToInt64(idText, id) || id < 0 || id > INT32_MAX) {
      AContext.Workbook->AddErrorMsg(
          FormatMsg("ReadNumFormats: Invalid number format id \"%s\".", idText));
      continue;
    }
    std::string code = GetAttrValue(numFmt, "formatCode");
    // Read as it will be written (see the sheet names).
    if (ReplaceCharsAttrCannotHold(code))
      AContext.Workbook->AddErrorMsg(
          FormatMsg("Control characters in number format %s replaced with U+2395", idText));
    // Assignment replaces an entry already stored under the id, so the file's definition overrides
    // a built-in one and the last of several duplicates wins.
    AContext.NumFormats[static_cast<int32_t>(id)] = std::move(code);
  }
}

// ---- Cell formats ---------------------------------------------------------

void ReadAlignment(const pugi::xml_node& AAlign, TsCellFormat& AFormat) {
  // Values not listed, as well as a missing attribute, leave the alignment that InitFormatRecord
  // set. The same goes for "vertical" and "readingOrder" below.
  std::string h = GetAttrValue(AAlign, "horizontal");
  if (h == "left")
    AFormat.HorAlignment = haLeft;
  else if (h == "center")
    AFormat.HorAlignment = haCenter;
  else if (h == "right")
    AFormat.HorAlignment = haRight;
  else if (h == "fill")
    AFormat.HorAlignment = haFill;
  else if (h == "justify")
    AFormat.HorAlignment = haJustify;
  else if (h == "centerContinuous")
    AFormat.HorAlignment = haCenterContinuous;
  else if (h == "distributed")
    AFormat.HorAlignment = haDistributed;
  int64_t indent = 0;
  // Out-of-range indents are pulled to the nearest limit: -3 becomes 0 and 400 becomes 250. Text
  // that is no integer leaves the indent as it was.
  if (TryStrToInt64(GetAttrValue(AAlign, "indent"), indent))
    AFormat.Indent = static_cast<int32_t>(std::clamp<int64_t>(indent, 0, 250));
  AFormat.ShrinkToFit = StrIsTrue(GetAttrValue(AAlign, "shrinkToFit"));
  std::string v = GetAttrValue(AAlign, "vertical");
  if (v == "top")
    AFormat.VertAlignment = vaTop;
  else if (v == "center")
    AFormat.VertAlignment = vaCenter;
  else if (v == "bottom")
    AFormat.VertAlignment = vaBottom;
  else if (v == "justify")
    AFormat.VertAlignment = vaJustify;
  else if (v == "distributed")
    AFormat.VertAlignment = vaDistributed;
  std::string order = GetAttrValue(AAlign, "readingOrder");
  if (order == "1")
    AFormat.BiDiMode = bdLTR;
  else if (order == "2")
    AFormat.BiDiMode = bdRTL;
  // Word wrap is recorded directly as a flag; the flags for the other alignment settings are
  // derived from their values at the end of ReadXf.
  if (StrIsTrue(GetAttrValue(AAlign, "wrapText"))) AFormat.UsedFormattingFields += uffWordWrap;
  std::string rot = GetAttrValue(AAlign, "textRotation");
  if (rot == "90")
    AFormat.TextRotation = rt90DegreeCounterClockwiseRotation;
  else if (rot == "180")
    AFormat.TextRotation = rt90DegreeClockwiseRotation;
  else if (rot == "255")
    AFormat.TextRotation = rtStacked;
  else
    AFormat.TextRotation = trHorizontal;
  // Other angles: 1..90 counter-clockwise, 91..180 clockwise by (value - 90).
  int64_t angle = 0;
  // TextAngle is positive for counter-clockwise: "45" gives 45, while "135" gives 90 - 135 = -45.
  // The values 90, 180 and 255 were turned into a TextRotation above and leave TextAngle alone.
  if (AFormat.TextRotation == trHorizontal && TryStrToInt64(rot, angle) && angle > 0 &&
      angle < 180 && angle != 90)
    AFormat.TextAngle = static_cast<int32_t>(angle <= 90 ? angle : 90 - angle);
}

void ReadProtection(const pugi::xml_node& AProt, TsCellFormat& AFormat) {
  // Starting from the default means that only an explicit false unlocks the cell and only an
  // explicit true hides its formulas.
  AFormat.Protection = DEFAULT_CELL_PROTECTION;
  if (StrIsFalse(GetAttrValue(AProt, "locked"))) AFormat.Protection -= cpLockCell;
  if (StrIsTrue(GetAttrValue(AProt, "hidden"))) AFormat.Protection += cpHideFormulas;
}

// Builds one cell format by following the xf's ids into the lists read earlier, then sets the
// used-field flags from the outcome. Number formats, fonts, fills and borders must therefore be
// complete before the first call.
TsCellFormat ReadXf(TsOOXMLReadContext& AContext, const pugi::xml_node& AXf, int32_t AXfIndex) {
  TsWorkbook* wb = AContext.Workbook;
  TsCellFormat fmt;
  InitFormatRecord(fmt);
  fmt.ID = AXfIndex;
  int64_t id = 0;

  // The id is parsed before the "apply..." attribute is consulted, so malformed ids raise an error
  // even where the setting is switched off. An id past the end of a list matters only if it is
  // applied. The same order holds for the three blocks below.
  if (ReadXfId(AContext, AXf, "numFmtId", AXfIndex, id) &&
      Applies(AXf, "applyNumberFormat", false)) {
    // An id the file does not define means General, as for empty entries.
    auto it = AContext.NumFormats.find(static_cast<int32_t>(id));
    std::string code = it == AContext.NumFormats.end() ? std::string() : it->second;
    if (!code.empty() && !SameText(code, "General")) {
      fmt.NumberFormatIndex = wb->AddNumberFormat(code);
      const TsNumFormatParams* params = wb->GetNumberFormat(fmt.NumberFormatIndex);
      // Without parameters for the stored format its kind is unknown, so it counts as custom; the
      // format text is kept either way.
      fmt.NumberFormat = params ? params->NumFormat() : nfCustom;
      fmt.NumberFormatStr = code;
      fmt.UsedFormattingFields += uffNumberFormat;
    }
  }

  if (ReadXfId(AContext, AXf, "fontId", AXfIndex, id) && Applies(AXf, "applyFont", false)) {
    if (id >= static_cast<int64_t>(AContext.FontList.size()))
      RaiseIdOutOfRange(AContext, "fontId", id, AXfIndex);
    const TsFont& f = *AContext.FontList[static_cast<size_t>(id)];
    // FontIndex is a position in the workbook's own font list and need not equal the file's
    // fontId.
    fmt.FontIndex = wb->FindOrAddFont(f);
  }

  if (ReadXfId(AContext, AXf, "fillId", AXfIndex, id) && Applies(AXf, "applyFill", false)) {
    if (id >= static_cast<int64_t>(AContext.FillList.size()))
      RaiseIdOutOfRange(AContext, "fillId", id, AXfIndex);
    const TFillListData& fill = AContext.FillList[static_cast<size_t>(id)];
    if (fill.PatternType != "none") {
      fmt.Background.FgColor = fill.FgColor;
      fmt.Background.BgColor = fill.BgColor;
      TsFillStyle style;
      // A pattern name with no matching fill style, as may happen for gradients, leaves the
      // colours in the record but does not mark the background as used.
      if (PatternTypeToFillStyle(fill.PatternType, style)) {
        fmt.Background.Style = style;
        fmt.UsedFormattingFields += uffBackground;
      }
    }
  }

  if (ReadXfId(AContext, AXf, "borderId", AXfIndex, id) && Applies(AXf, "applyBorder", false)) {
    if (id >= static_cast<int64_t>(AContext.BorderList.size()))
      RaiseIdOutOfRange(AContext, "borderId", id, AXfIndex);
    const TBorderListData& border = AContext.BorderList[static_cast<size_t>(id)];
    fmt.Border = border.Borders;
    fmt.BorderStyles = border.BorderStyles;
  }

  // Unlike the ids above, these child elements are ignored unless the xf explicitly says that they
  // apply.
  const bool applyAlignment = Applies(AXf, "applyAlignment", true);
  const bool applyProtection = Applies(AXf, "applyProtection", true);
  for (pugi::xml_node c : AXf.children()) {
    if (applyAlignment && IsElement(c, "alignment"))
      ReadAlignment(c, fmt);
    else if (applyProtection && IsElement(c, "protection"))
      ReadProtection(c, fmt);
  }

  // The flags are worked out only now, when all the parts have been read, because they depend on
  // the final values.
  TsUsedFormattingFields& used = fmt.UsedFormattingFields;
  if (fmt.FontIndex > 0) used += uffFont;
  if (!fmt.Border.Empty()) used += uffBorder;
  if (fmt.HorAlignment != haDefault) used += uffHorAlign;
  if (fmt.VertAlignment != vaDefault) used += uffVertAlign;
  // Both fields are needed: an oblique angle such as 45 leaves TextRotation at trHorizontal and
  // shows up only in TextAngle.
  if (fmt.TextRotation != trHorizontal || fmt.TextAngle != 0) used += uffTextRotation;
  // An indent needs a side to count from, so default alignment becomes left. An xf with indent 2
  // and no "horizontal" ends up as haLeft, and the test after this line sets the flag that the
  // earlier one could not.
  if (fmt.Indent > 0 && fmt.HorAlignment == haDefault) fmt.HorAlignment = haLeft;
  if (fmt.HorAlignment != haDefault) used += uffHorAlign;
  if (fmt.BiDiMode != bdDefault) used += uffBiDi;
  if (fmt.Protection != DEFAULT_CELL_PROTECTION) used += uffProtection;
  return fmt;
}

void ReadCellXfs(TsOOXMLReadContext& AContext, const pugi::xml_node& ACellXfs) {
  for (pugi::xml_node xf : ACellXfs.children()) {
    if (!IsElement(xf, "xf")) continue;
    // Taken before the append, so the format's ID equals its position in CellXfs, the number by
    // which cells, rows and columns refer to it.
    int32_t index = static_cast<int32_t>(AContext.CellXfs.size());
    AContext.CellXfs.push_back(ReadXf(AContext, xf, index));
  }
  // Kept as long as CellXfs so that one xf index fits both lists; -1 stands for no index assigned.
  AContext.XfFormatIndex.assign(AContext.CellXfs.size(), -1);
}

}  // namespace

// ---------------------------------------------------------------------------

void AddBuiltinNumFormats(TsOOXMLReadContext& AContext) {
  // Has to run before ReadStyles: ReadXf looks ids up in this map while reading, and a built-in id
  // still missing then would turn into General.
  AddBuiltinBiffFormats(AContext.NumFormats, AContext.Workbook->FormatSettings,
                        OOXML_FIRST_CUSTOM_NUMFMT_ID - 1);
}

namespace {

// The colour reference a file used for a colour, for writing it back as
// that reference.
void KeepColorSource(TsOOXMLReadContext& AContext, TsColor AColor, const std::string& ASource) {
  // try_emplace keeps the first source noted for a colour; a later reference that resolves to the
  // same colour does not replace it.
  if (!AContext.VirtualMode)
    AContext.Workbook->GetKeptPackage().ColorSources().try_emplace(AColor, ASource);
}

}  // namespace

// For callers that need just the resolved colour; the palette index or theme and tint it came from
// is dropped.
TsColor ReadColor(TsOOXMLReadContext& AContext, const pugi::xml_node& ANode) {
  return ReadColorValue(AContext, ANode).Color;
}

// The first attribute present decides, in the order auto, rgb, indexed, theme. If its value is
// unusable the result is black and the remaining attributes are not tried, except that an "auto"
// that is not true is passed over. scNotDefined means that there was no node or no usable
// reference in it.
TsColorValue ReadColorValue(TsOOXMLReadContext& AContext, const pugi::xml_node& ANode) {
  if (!ANode) return scNotDefined;
  std::string_view name = ANode.name();
  if (pugi::xml_attribute a = ANode.attribute("auto"); a && StrIsTrue(a.value())) {
    // "Automatic" is the system's text colour for patterns, fonts and lines;
    // only a background colour behind a pattern stays see-through.
    return (name == "bgColor" || name == "x:bgColor") ? scTransparent : scBlack;
  }
  if (pugi::xml_attribute a = ANode.attribute("rgb")) {
    TsColor color;
    return ParseHexColor(a.value(), color) ? color : scBlack;
  }
  if (pugi::xml_attribute a = ANode.attribute("indexed")) {
    int64_t i = -1;
    if (!TryStrToInt64(a.value(), i)) return scBlack;
    // The palette size is tested as well, since a position below 64 need not exist in it.
    if (i >= 0 && i <= LAST_PALETTE_INDEX && i < static_cast<int64_t>(AContext.Palette.size())) {
      const TsColor color = AContext.Palette[static_cast<size_t>(i)];
      // Noted so that the colour can be written back as the same index instead of a plain RGB
      // value.
      KeepColorSource(AContext, color, "indexed=\"" + std::to_string(i) + '"');
      return TsColorValue::OfIndex(color, static_cast<int>(i));
    }
    if (i == 65) return scWhite;
    if (i == 67 || i == 78) return scGray;
    return scBlack;
  }
  if (pugi::xml_attribute a = ANode.attribute("theme")) {
    int64_t t = -1;
    // The theme number in the file is not itself a position in ThemeColors and has to be mapped
    // first. Unreadable and unmapped numbers both end as -1 and give black.
    int slot = TryStrToInt64(a.value(), t) ? ThemeIndexToSlot(t) : -1;
    if (slot < 0) return scBlack;
    // A package without a theme part uses the standard theme.
    TsColor color = slot < static_cast<int>(AContext.ThemeColors.size())
                        ? AContext.ThemeColors[static_cast<size_t>(slot)]
                        : DefaultThemeColor(slot);
    // Built from the file's theme number, not from the slot, because this text is meant for
    // writing back.
    std::string source = "theme=\"" + std::to_string(t) + '"';
    double tint = 0;
    if (pugi::xml_attribute tintAttr = ANode.attribute("tint")) {
      // A tint that is unreadable, not finite or outside -1 to 1 is ignored, and the theme colour
      // is used unchanged.
      if (TryStrToFloat(tintAttr.value(), tint) && std::isfinite(tint) && tint >= -1.0 &&
          tint <= 1.0) {
        color = TintedColor(color, tint);
        // The tint is kept in the file's own spelling, which avoids any change of digits from
        // formatting the parsed number again.
        source += " tint=\"" + XmlAttrEscape(tintAttr.value()) + '"';
      } else {
        // A parsed but rejected value, such as 1.5, may still be in the variable and would
        // otherwise be handed to OfTheme.
        tint = 0;
      }
    }
    // The colour is noted after tinting, so it is the tinted result that leads back to theme and
    // tint.
    KeepColorSource(AContext, color, source);
    return TsColorValue::OfTheme(color, static_cast<int>(t), tint);
  }
  return scNotDefined;
}

// Reads a font of the styles part or of a text run and returns its position in FontList. Fonts
// from "rFont" elements are shared with equal ones already listed; others are appended even when
// they are duplicates, because their position is their id.
int32_t ReadFont(TsOOXMLReadContext& AContext, const pugi::xml_node& ANode) {
  TsWorkbook* wb = AContext.Workbook;
  // Must be determined before the font is appended below.
  const bool isFirstFont = AContext.FontList.empty();
  TsFont font(DEFAULT_FONTNAME, DEFAULT_FONTSIZE, {}, scBlack, fpNormal);
  // Once the first font has been read, this is that font, so later elements without a name or size
  // inherit them from it.
  if (const TsFont* def = wb->GetDefaultFont()) {
    font = *def;
    // Only the name and size stand in for what the element leaves out.
    font.Family = 0;
    font.Scheme.clear();
    font.Charset = -1;
    font.Style = {};
    font.Position = fpNormal;
    font.Underline = usSingle;
    font.Color = scBlack;
    font.ColorGiven = false;
  }

  bool isRunFont = false;
  for (pugi::xml_node c : ANode.children()) {
    if (!IsElementNode(c)) continue;
    std::string_view n = c.name();
    // Accepts element names with or without the "x:" prefix.
    if (n.substr(0, 2) == "x:") n.remove_prefix(2);
    std::string val = GetAttrValue(c, "val");
    // Tells a bare element such as "b" without "val", which switches the style on, from one whose
    // value is present but empty.
    const bool hasVal = static_cast<bool>(c.attribute("val"));
    if (n == "name" || n == "rFont") {
      if (!val.empty()) font.FontName = val;
      if (n == "rFont") isRunFont = true;
    } else if (n == "sz") {
      double size = 0;
      // A size that is unreadable, not positive or too large leaves the inherited one in place.
      if (TryStrToFloat(val, size) && size > 0 && size <= MAX_FONT_SIZE)
        font.Size = static_cast<float>(size);
    } else if (n == "b") {
      font.Style.Set(fssBold, !hasVal || StrIsTrue(val));
    } else if (n == "i") {
      font.Style.Set(fssItalic, !hasVal || StrIsTrue(val));
    } else if (n == "u") {
      // "none" is the file format's own way of saying "not underlined".
      font.Style.Set(fssUnderline, !(StrIsFalse(val) || val == "none"));
      // The kind of line is set even for "none", where it falls back to usSingle; whether the text
      // is underlined at all depends on fssUnderline.
      font.Underline = val == "double"             ? usDouble
                       : val == "singleAccounting" ? usSingleAccounting
                       : val == "doubleAccounting" ? usDoubleAccounting
                                                   : usSingle;
    } else if (n == "strike") {
      font.Style.Set(fssStrikeOut, !StrIsFalse(val));
    } else if (n == "vertAlign") {
      font.Position = val == "superscript" ? fpSuperscript
                      : val == "subscript" ? fpSubscript
                                           : fpNormal;
    } else if (n == "color") {
      font.Color = ReadColorValue(AContext, c);
      font.ColorGiven = true;
    } else if (n == "family") {
      int64_t v = 0;
      if (TryStrToInt64(val, v) && v >= 0 && v <= 14) font.Family = static_cast<uint8_t>(v);
    } else if (n == "charset") {
      int64_t v = 0;
      if (TryStrToInt64(val, v) && v >= 0 && v <= 255) font.Charset = static_cast<int16_t>(v);
    } else if (n == "scheme") {
      if (val == "minor" || val == "major") font.Scheme = val;
    }
  }

  if (isRunFont) {
    // Runs repeat a few fonts many times: look them up by key, not by a walk
    // over the whole list.
    for (; AContext.RunFontIndexedCount < AContext.FontList.size();
         ++AContext.RunFontIndexedCount) {
      // The counter lets each call index only the fonts added since the last one, including those
      // from the styles part. emplace does not overwrite, so among equal fonts the lowest position
      // is found.
      const TsFont& f = *AContext.FontList[AContext.RunFontIndexedCount];
      AContext.RunFontIndex.emplace(FontKey(f), static_cast<int32_t>(AContext.RunFontIndexedCount));
    }
    auto it = AContext.RunFontIndex.find(FontKey(font));
    if (it != AContext.RunFontIndex.end()) return it->second;
  }
  AContext.FontList.push_back(std::make_unique<TsFont>(font));
  if (isFirstFont) {
    // The first font read becomes the workbook's default, which later calls then use as their
    // starting point.
    wb->SetDefaultFont(font.FontName, font.Size);
    // Cells of the default format show the styles' first font as it is: its
    // colour (often a theme colour) and styles too, not only its face. A
    // run's font only lends its theme font and family.
    if (!isRunFont) {
      wb->ReplaceFont(DEFAULT_FONTINDEX, font);
    } else if (const TsFont* def = wb->GetDefaultFont()) {
      // Works on a copy, because ReplaceFont is about to change the entry that def was obtained
      // for.
      TsFont f = *def;
      f.Family = font.Family;
      f.Scheme = font.Scheme;
      f.Charset = font.Charset;
      wb->ReplaceFont(DEFAULT_FONTINDEX, f);
    }
  }
  return static_cast<int32_t>(AContext.FontList.size() - 1);
}

// The order of calls follows the dependencies, not the order of elements in the file: the palette
// comes first because colours need it, and the cell formats come after the four lists that their
// ids point into.
void ReadStyles(TsOOXMLReadContext& AContext, const pugi::xml_document& AStylesDoc) {
  pugi::xml_node root = AStylesDoc.document_element();
  // Done before the test for a root element, so indexed colours resolve to the defaults even when
  // the styles document is empty.
  ReadPalette(AContext, FindChild(root, "colors"));
  if (!root) {
    AContext.XfFormatIndex.assign(AContext.CellXfs.size(), -1);
    return;
  }
  ReadFonts(AContext, FindChild(root, "fonts"));
  ReadFills(AContext, FindChild(root, "fills"));
  ReadBorders(AContext, FindChild(root, "borders"));
  ReadNumFormats(AContext, FindChild(root, "numFmts"));
  ReadCellXfs(AContext, FindChild(root, "cellXfs"));
  ReadDxfs(AContext, FindChild(root, "dxfs"));
}

}  // namespace tabulon
