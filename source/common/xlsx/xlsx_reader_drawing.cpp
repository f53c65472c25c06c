/*
 * Reads a sheet's drawing part into ASheet.Drawings and supplies the helpers for names, colours
 * and text that the chart and conditional format readers also use. ReadDrawings resolves ids in
 * two steps: the sheet's relationships lead to the drawing part, and that part's own relationships
 * lead to images and charts. Each anchor gives a position, and ReadObject fills in the shape,
 * picture or chart; an anchor without a usable object is dropped. Theme colours must be in the
 * context beforehand, since scheme colours are resolved while reading.
 */
#include "xlsx/xlsx_reader_drawing.h"

#include <algorithm>
#include <cmath>
#include <pugixml.hpp>

#include "model/drawings.h"
#include "model/workbook.h"
#include "model/worksheet.h"
#include "utils/colors.h"
#include "utils/number_text.h"
#include "xlsx/xlsx_reader_theme.h"
#include "xlsx/xlsx_tables.h"

namespace tabulon {

namespace {

// A sheet draws at most this many objects; image parts at most this big.
constexpr size_t MAX_DRAWINGS = 2000;
constexpr uint64_t MAX_IMAGE_SIZE = 64u << 20;
// Coordinates are held within 2^40 EMU either way, about 1.2 million inches at 914,400 EMU per
// inch. That leaves ample room in 64 bits for later sums.
constexpr int64_t MAX_EMU = int64_t{1} << 40;

std::string_view Local(const pugi::xml_node& ANode) { return LocalElementName(ANode); }

pugi::xml_node Child(const pugi::xml_node& ANode, std::string_view AName) {
  return LocalChild(ANode, AName);
}

// A path of local names below ANode.
pugi::xml_node Path(pugi::xml_node ANode, std::initializer_list<std::string_view> ANames) {
  // A missing step gives a null node, whose children are null again, so a broken path ends in a
  // null node without checks in between.
  for (std::string_view n : ANames) ANode = Child(ANode, n);
  return ANode;
}

// Takes the number from the element's text, where IntAttr below takes it from an attribute. Both
// give the default for missing or unparsable input, including a null node.
int64_t Int(const pugi::xml_node& ANode, int64_t ADefault = 0) {
  int64_t v;
  if (!TryStrToInt64(ANode.child_value(), v)) return ADefault;
  return std::clamp<int64_t>(v, -MAX_EMU, MAX_EMU);
}

int64_t IntAttr(const pugi::xml_node& ANode, const char* AName, int64_t ADefault = 0) {
  int64_t v;
  if (!TryStrToInt64(ANode.attribute(AName).value(), v)) return ADefault;
  return std::clamp<int64_t>(v, -MAX_EMU, MAX_EMU);
}

// Cells are clamped into the sheet's limits, so an anchor beyond the last column or row sticks to
// it. Missing parts count as 0, and negative offsets are raised to 0.
TsAnchorPoint ReadPoint(const pugi::xml_node& ANode) {
  TsAnchorPoint p;
  p.Col = static_cast<uint32_t>(
      std::clamp<int64_t>(Int(Child(ANode, "col")), 0, OOXML_MAX_COL_COUNT - 1));
  p.Row = static_cast<uint32_t>(
      std::clamp<int64_t>(Int(Child(ANode, "row")), 0, OOXML_MAX_ROW_COUNT - 1));
  p.ColOffset = std::max<int64_t>(0, Int(Child(ANode, "colOff")));
  p.RowOffset = std::max<int64_t>(0, Int(Child(ANode, "rowOff")));
  return p;
}

// Works on each of the three channel bytes alone, with the offset as a share of 255: a channel of
// 200 with factor 0.75 gives 150, and an offset of 0.2 adds 51. Results are rounded and clamped to
// 0 to 255; bits above the three channels are dropped.
TsColor Scaled(TsColor AColor, double AFactor, double AOffset) {
  TsColor out = 0;
  for (int shift : {0, 8, 16}) {
    const double v = ((AColor >> shift) & 0xFF) * AFactor + 255.0 * AOffset;
    out |= static_cast<TsColor>(std::clamp<long>(std::lround(v), 0, 255)) << shift;
  }
  return out;
}

// Accepts exactly six hex digits and leaves AColor alone otherwise, so the caller can supply a
// fallback.
bool ParseHex(const char* AText, TsColor& AColor) {
  uint32_t v;
  std::string_view s(AText);
  if (s.size() != 6 || !TryHexStrToUInt32(s, v)) return false;
  AColor = LongRGBToExcelPhysical(v);
  return true;
}

void ReadShape(const TsOOXMLReadContext& AContext, const pugi::xml_node& ASp, TsDrawing& AOut) {
  AOut.Kind = dkShape;
  pugi::xml_node spPr = Child(ASp, "spPr");
  if (pugi::xml_node geom = Child(spPr, "prstGeom")) {
    const std::string prst = geom.attribute("prst").value();
    if (!prst.empty()) AOut.Geometry = prst;
  }
  if (pugi::xml_node fill = Child(spPr, "solidFill"))
    AOut.HasFill = ReadDrawingColor(AContext, fill, AOut.FillColor);
  if (pugi::xml_node ln = Child(spPr, "ln")) {
    if (pugi::xml_node lf = Child(ln, "solidFill"))
      AOut.HasLine = ReadDrawingColor(AContext, lf, AOut.LineColor);
    // The width is in EMU. 9525 stands for a missing width and is 0.75 points at 12,700 EMU per
    // point.
    const int64_t w = IntAttr(ln, "w", 9525);
    AOut.LineWidth = static_cast<double>(w) / EMU_PER_POINT;
  }
  // Shapes without their own fill or line take the style's references.
  if (pugi::xml_node style = Child(ASp, "style")) {
    // An explicit noFill has to block the style's fill, or a shape meant to be hollow would be
    // painted. An idx of 0 refers to no style entry.
    if (!Child(spPr, "solidFill") && !Child(spPr, "noFill") &&
        IntAttr(Child(style, "fillRef"), "idx") > 0)
      AOut.HasFill = ReadDrawingColor(AContext, Child(style, "fillRef"), AOut.FillColor);
    // Any "ln" element, even one without a readable colour, keeps the style's line from being
    // used.
    if (!Child(spPr, "ln") && IntAttr(Child(style, "lnRef"), "idx") > 0)
      AOut.HasLine = ReadDrawingColor(AContext, Child(style, "lnRef"), AOut.LineColor);
  }
  pugi::xml_node body = Child(ASp, "txBody");
  if (!body) return;
  AOut.Text = ReadDrawingText(body);
  const std::string anchor = Child(body, "bodyPr").attribute("anchor").value();
  AOut.TextVertAlignment = anchor == "ctr" ? vaCenter : anchor == "b" ? vaBottom : vaTop;
  for (pugi::xml_node p : body.children()) {
    if (Local(p) != "p") continue;
    const std::string algn = Child(p, "pPr").attribute("algn").value();
    if (algn == "ctr") AOut.TextAlignment = haCenter;
    if (algn == "r") AOut.TextAlignment = haRight;
    for (pugi::xml_node r : p.children()) {
      if (Local(r) != "r") continue;
      pugi::xml_node rPr = Child(r, "rPr");
      const int64_t sz = IntAttr(rPr, "sz", 0);
      // Sizes are in hundredths of a point, so 1800 gives 18. Values of 4000 points and more, and
      // missing ones, leave the model's default.
      if (sz > 0 && sz < 400000) AOut.TextSize = sz / 100.0;
      const std::string b = rPr.attribute("b").value();
      AOut.TextBold = b == "1" || b == "true";
      // The result can be ignored because ReadDrawingColor leaves TextColor unchanged when it
      // finds no colour.
      if (pugi::xml_node f = Child(rPr, "solidFill")) ReadDrawingColor(AContext, f, AOut.TextColor);
      return;  // the first run's font stands for the text
    }
  }
}

void ReadPicture(const TsOOXMLReadContext& AContext, const pugi::xml_node& APic,
                 const std::vector<TsOOXMLRelationship>& ARels, TsDrawing& AOut) {
  AOut.Kind = dkPicture;
  pugi::xml_node blipFill = Child(APic, "blipFill");
  pugi::xml_node blip = Child(blipFill, "blip");
  const std::string id = blip.attribute("r:embed").value();
  for (const TsOOXMLRelationship& rel : ARels)
    if (rel.Id == id && !rel.IsExternal() && !rel.PartName.empty()) {
      // Part of an image is of no use, so a failed extraction empties the buffer. ReadObject takes
      // empty ImageData as the sign that there is no picture to show.
      if (!AContext.Package->ExtractPart(rel.PartName, AOut.ImageData, MAX_IMAGE_SIZE))
        AOut.ImageData.clear();
      break;
    }
  if (pugi::xml_node crop = Child(blipFill, "srcRect")) {
    // Thousandths of a percent of the image's size.
    auto frac = [&](const char* AName) {
      // A value of 25000 gives 0.25. Negative values are kept down to -1, as the format uses them
      // for a picture that is inset rather than cropped.
      return std::clamp(static_cast<double>(IntAttr(crop, AName)) / 100000.0, -1.0, 1.0);
    };
    AOut.CropLeft = frac("l");
    AOut.CropTop = frac("t");
    AOut.CropRight = frac("r");
    AOut.CropBottom = frac("b");
  }
}

void ReadFrame(TsOOXMLReadContext& AContext, const pugi::xml_node& AFrame,
               const std::vector<TsOOXMLRelationship>& ARels, TsDrawing& AOut) {
  pugi::xml_node chart = Path(AFrame, {"graphic", "graphicData", "chart"});
  const std::string id = chart.attribute("r:id").value();
  if (id.empty()) return;
  for (const TsOOXMLRelationship& rel : ARels)
    if (rel.Id == id && !rel.IsExternal() && !rel.PartName.empty()) {
      auto c = std::make_shared<TsChart>();
      // The chart is built apart and handed over only on success. After a failure AOut.Chart stays
      // null, by which ReadObject knows to drop the frame; frames holding something other than a
      // chart end the same way.
      if (ReadChartPart(AContext, rel.PartName, *c)) {
        AOut.Kind = dkChart;
        AOut.Chart = std::move(c);
      }
      return;
    }
}

// The object of an anchor (a group stands for its first member).
bool ReadObject(TsOOXMLReadContext& AContext, const pugi::xml_node& AAnchor,
                const std::vector<TsOOXMLRelationship>& ARels, TsDrawing& AOut) {
  // Children that are no object, such as the anchor's from and to points, are passed over. The
  // first object found decides, even if it turns out unusable.
  for (pugi::xml_node c : AAnchor.children()) {
    const std::string_view n = Local(c);
    if (n == "pic") {
      ReadPicture(AContext, c, ARels, AOut);
      return !AOut.ImageData.empty();
    }
    if (n == "sp") {
      ReadShape(AContext, c, AOut);
      return true;
    }
    if (n == "graphicFrame") {
      ReadFrame(AContext, c, ARels, AOut);
      return AOut.Chart != nullptr;
    }
    // Only direct shapes and pictures of the group are considered, not charts or nested groups. If
    // it has none, the search goes on with the anchor's next child.
    if (n == "grpSp")
      for (pugi::xml_node g : c.children()) {
        const std::string_view gn = Local(g);
        if (gn == "sp") {
          ReadShape(AContext, g, AOut);
          return true;
        }
        if (gn == "pic") {
          ReadPicture(AContext, g, ARels, AOut);
          return !AOut.ImageData.empty();
        }
      }
  }
  return false;
}

}  // namespace

// "xdr:sp" gives "sp", so the prefix a file chose does not matter. Text and comment nodes give an
// empty name. The view points into the document's memory and must not outlive it.
std::string_view LocalElementName(const pugi::xml_node& ANode) {
  if (ANode.type() != pugi::node_element) return {};
  std::string_view n = ANode.name();
  const size_t colon = n.find(':');
  return colon == std::string_view::npos ? n : n.substr(colon + 1);
}

// Gives the first match in document order, or a null node. Since a null node has no children,
// calls can be nested without checking each one.
pugi::xml_node LocalChild(const pugi::xml_node& ANode, std::string_view AName) {
  for (pugi::xml_node c : ANode.children())
    if (LocalElementName(c) == AName) return c;
  return {};
}

// Takes the first child that yields a colour; one that cannot be read is skipped and the next is
// tried. AParent is the element around the colour, such as a solidFill or a style's fillRef. On
// false AColor is unchanged.
bool ReadDrawingColor(const TsOOXMLReadContext& AContext, const pugi::xml_node& AParent,
                      TsColor& AColor) {
  for (pugi::xml_node c : AParent.children()) {
    if (c.type() != pugi::node_element) continue;
    const std::string_view form = Local(c);
    TsColor color;
    if (form == "srgbClr") {
      if (!ParseHex(c.attribute("val").value(), color)) continue;
    } else if (form == "sysClr") {
      // The file caches the system colour it last saw in lastClr. Without it, "window" becomes
      // white and any other name black.
      if (!ParseHex(c.attribute("lastClr").value(), color))
        color = std::string_view(c.attribute("val").value()) == "window" ? scWhite : scBlack;
    } else if (form == "schemeClr") {
      std::string val = c.attribute("val").value();
      // Text and background names are mapped onto the theme's dark and light slots, as
      // ThemeColorSlot is asked for the latter.
      if (val == "tx1") val = "dk1";
      if (val == "bg1") val = "lt1";
      if (val == "tx2") val = "dk2";
      if (val == "bg2") val = "lt2";
      const int slot = ThemeColorSlot(val);
      if (slot < 0) continue;
      // A theme that was missing or too short is filled up from the default colours, slot by slot.
      color = slot < static_cast<int>(AContext.ThemeColors.size())
                  ? AContext.ThemeColors[static_cast<size_t>(slot)]
                  : DefaultThemeColor(slot);
    } else if (form == "prstClr") {
      const std::string_view val = c.attribute("val").value();
      color = val == "white" ? scWhite : val == "red" ? scRed : scBlack;
    } else {
      continue;
    }
    // Modifiers in hundred-thousandths.
    for (pugi::xml_node m : c.children()) {
      // Modifiers apply in file order, each to the result of the one before. A channel of 200 with
      // lumMod 75000 becomes 150, and lumOff 25000 then adds 63.75, giving 214. Unknown modifiers,
      // such as alpha, change nothing.
      const double v = static_cast<double>(IntAttr(m, "val", 100000)) / 100000.0;
      const std::string_view mod = Local(m);
      if (mod == "shade" || mod == "lumMod")
        color = Scaled(color, std::clamp(v, 0.0, 1.0), 0);
      else if (mod == "lumOff")
        color = Scaled(color, 1, std::clamp(v, 0.0, 1.0));
      else if (mod == "tint")
        color = TintedColor(color, 1.0 - std::clamp(v, 0.0, 1.0));
    }
    AColor = color;
    return true;
  }
  return false;
}

std::string ReadDrawingText(const pugi::xml_node& ANode) {
  std::string text;
  bool first = true;
  for (pugi::xml_node p : ANode.children()) {
    if (Local(p) != "p") continue;
    // The break goes before every paragraph but the first, so empty paragraphs keep their line and
    // no break trails: "A", an empty one and "B" give A, two breaks, B.
    if (!first) text += '\n';
    first = false;
    for (pugi::xml_node r : p.children()) {
      const std::string_view n = Local(r);
      if (n == "r" || n == "fld") text += Child(r, "t").child_value();
      if (n == "br") text += '\n';
    }
  }
  return text;
}

void ReadDrawings(TsOOXMLReadContext& AContext, TsWorksheet& ASheet,
                  const pugi::xml_node& AWorksheetRoot,
                  const std::vector<TsOOXMLRelationship>& ASheetRels) {
  // Cleared before any early return, so a sheet without a readable drawing part ends up with no
  // drawings.
  ASheet.Drawings.Clear();
  if (AContext.Package == nullptr) return;
  const std::string id = Child(AWorksheetRoot, "drawing").attribute("r:id").value();
  if (id.empty()) return;
  std::string part;
  for (const TsOOXMLRelationship& rel : ASheetRels)
    if (rel.Id == id && !rel.IsExternal()) part = rel.PartName;
  pugi::xml_document doc;
  std::vector<TsOOXMLRelationship> rels;
  try {
    if (part.empty() || !AContext.Package->LoadXmlPart(part, doc)) return;
    // These are the drawing part's own relationships. Ids are unique only within one part, so the
    // sheet's list must not be used for the objects below.
    rels = AContext.Package->ReadRelationships(part);
  } catch (const ETabulonReader& e) {
    // A damaged drawing part costs the sheet's drawings, not the workbook
    // (the part itself is written back as the file had it).
    AContext.Workbook->AddErrorMsg(
        FormatMsg("%s; the drawings of sheet \"%s\" are not shown.", e.what(), ASheet.GetName()));
    return;
  }
  for (pugi::xml_node a : doc.document_element().children()) {
    // Counts the drawings added, so anchors that were skipped do not use up the limit.
    if (ASheet.Drawings.Count() >= MAX_DRAWINGS) break;
    const std::string_view kind = Local(a);
    TsDrawing d;
    if (kind == "twoCellAnchor") {
      d.Anchor.Kind = akTwoCell;
      d.Anchor.From = ReadPoint(Child(a, "from"));
      d.Anchor.To = ReadPoint(Child(a, "to"));
    } else if (kind == "oneCellAnchor") {
      d.Anchor.Kind = akOneCell;
      d.Anchor.From = ReadPoint(Child(a, "from"));
    } else if (kind == "absoluteAnchor") {
      d.Anchor.Kind = akAbsolute;
      pugi::xml_node pos = Child(a, "pos");
      d.Anchor.X = std::max<int64_t>(0, IntAttr(pos, "x"));
      d.Anchor.Y = std::max<int64_t>(0, IntAttr(pos, "y"));
    } else {
      continue;
    }
    // One-cell and absolute anchors carry their size here, while a two-cell anchor gets its extent
    // from its two corners.
    if (pugi::xml_node ext = Child(a, "ext")) {
      d.Anchor.Width = std::max<int64_t>(0, IntAttr(ext, "cx"));
      d.Anchor.Height = std::max<int64_t>(0, IntAttr(ext, "cy"));
    }
    try {
      // The drawing is moved into the sheet only after its object was read in full, so an
      // exception leaves no half-read entry, and the loop goes on with the next anchor.
      if (ReadObject(AContext, a, rels, d)) ASheet.Drawings.Add(std::move(d));
    } catch (const ETabulon& e) {
      // A damaged picture or chart costs that object only.
      AContext.Workbook->AddErrorMsg(e.what());
    }
  }
}

}  // namespace tabulon
