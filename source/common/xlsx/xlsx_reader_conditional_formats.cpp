/*
 * Turns differential formats and conditional formatting elements into model rules, while keeping
 * the XML of each rule beside them. ReadDxfs must run before any sheet is read, since rules look
 * up their style in AContext.Dxfs by position. For a sheet, the plain elements are read first and
 * added to ASheet.ConditionalFormats; then the extension list is walked, which either amends a
 * rule found there by its id or adds formats of its own. Both passes share ReadRule and
 * ReadRuleDetails, with a flag telling the second pass to respect what the first has set.
 */
#include "xlsx/xlsx_reader_conditional_formats.h"

#include <pugixml.hpp>
#include <string>

#include "model/worksheet.h"
#include "utils/number_text.h"
#include "utils/string_utils.h"
#include "xlsx/xlsx_kept.h"
#include "xlsx/xlsx_reader_drawing.h"
#include "xlsx/xlsx_reader_sheet_extras.h"
#include "xlsx/xlsx_reader_styles.h"
#include "xlsx/xlsx_tables.h"

namespace tabulon {

namespace {

// A file may hold any number of rules; beyond these a sheet's formats are
// ignored rather than evaluated on every paint.
constexpr size_t MAX_CONDITIONAL_FORMATS = 4096;
// Limits thresholds and colours separately, per rule. Five is what the largest icon sets need.
constexpr size_t MAX_RULE_VALUES = 5;

// Elements are matched by local name throughout, so the plain form and the prefixed one of the
// extension list go through the same code.
std::string LocalName(const pugi::xml_node& ANode) { return std::string(LocalElementName(ANode)); }

bool Named(const pugi::xml_node& ANode, const char* AName) {
  return LocalElementName(ANode) == AName;
}

pugi::xml_node Child(const pugi::xml_node& ANode, const char* AName) {
  return LocalChild(ANode, AName);
}

// A missing or unparsable attribute gives ADefault. Numbers outside the 32-bit range are clamped
// to its ends rather than wrapped by the cast.
int32_t IntAttr(const pugi::xml_node& ANode, const char* AName, int32_t ADefault) {
  int64_t v;
  if (!TryStrToInt64(GetAttrValue(ANode, AName), v)) return ADefault;
  return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// Text that is neither a true nor a false word gives ADefault, just as a missing attribute does.
bool BoolAttr(const pugi::xml_node& ANode, const char* AName, bool ADefault) {
  const std::string v = GetAttrValue(ANode, AName);
  if (StrIsTrue(v)) return true;
  if (StrIsFalse(v)) return false;
  return ADefault;
}

// Builds a style that holds only what the format changes. The Has... flags and the sets of styles
// and borders tell a property that is set from one that is left to the cell. Colours and number
// formats come from AContext, so theme and number formats must have been read before.
TsCFStyle ReadDxf(TsOOXMLReadContext& AContext, const pugi::xml_node& ADxf) {
  TsCFStyle st;
  if (pugi::xml_node font = Child(ADxf, "font")) {
    for (pugi::xml_node c : font.children()) {
      const std::string n = LocalName(c);
      // The presence of the element is enough to switch a style on; only an explicit false value
      // switches it off. Off is recorded in ClearStyles, because a rule may remove bold from a
      // bold cell, which differs from not mentioning bold.
      const bool on = !StrIsFalse(GetAttrValue(c, "val"));
      auto flag = [&](TsFontStyle AStyle) {
        if (on)
          st.SetStyles += AStyle;
        else
          st.ClearStyles += AStyle;
      };
      if (n == "b")
        flag(fssBold);
      else if (n == "i")
        flag(fssItalic);
      else if (n == "strike")
        flag(fssStrikeOut);
      else if (n == "u")
        GetAttrValue(c, "val") == "none" ? st.ClearStyles += fssUnderline
                                         : st.SetStyles += fssUnderline;
      else if (n == "color") {
        st.HasFontColor = true;
        st.FontColor = ReadColor(AContext, c);
      }
    }
  }
  if (pugi::xml_node fill = Child(ADxf, "fill")) {
    if (pugi::xml_node pattern = Child(fill, "patternFill")) {
      // In a differential fill a solid pattern's colour is the background
      // colour; a pattern type other than solid draws the foreground on it.
      const std::string type = GetAttrValue(pattern, "patternType");
      pugi::xml_node fg = Child(pattern, "fgColor"), bg = Child(pattern, "bgColor");
      TsFillStyle style = fsSolidFill;
      // A missing pattern type means solid here, and an unknown name is treated as solid too.
      if (!type.empty() && !PatternTypeToFillStyle(type, style)) style = fsSolidFill;
      // An explicit "none" is a change in itself: it sets HasFill with an empty fill, so that the
      // rule can remove the cell's own fill.
      if (style == fsNoFill && type == "none") {
        st.HasFill = true;
        st.Fill = EMPTY_FILL;
      } else if (style == fsSolidFill || style == fsNoFill) {
        // A solid fill without any colour says nothing, so HasFill stays unset. With both colours
        // given, the background one is used.
        if (bg || fg) {
          st.HasFill = true;
          st.Fill.Style = fsSolidFill;
          st.Fill.FgColor = ReadColor(AContext, bg ? bg : fg);
        }
      } else {
        st.HasFill = true;
        st.Fill.Style = style;
        // Patterns need two colours; a missing one falls back to black lines on white.
        st.Fill.FgColor = fg ? ReadColor(AContext, fg) : scBlack;
        st.Fill.BgColor = bg ? ReadColor(AContext, bg) : scWhite;
      }
    }
  }
  if (pugi::xml_node border = Child(ADxf, "border")) {
    const struct {
      const char* Name;
      TsCellBorder Side;
    } sides[] = {{"top", cbNorth},    {"left", cbWest},  {"right", cbEast},
                 {"bottom", cbSouth}, {"start", cbWest}, {"end", cbEast}};
    // The order of the table matters when a file has both names for a side: "start" comes after
    // "left" and overwrites its style. An edge that is absent, or whose style name is not known,
    // leaves that side out of Borders.
    for (const auto& s : sides) {
      pugi::xml_node edge = Child(border, s.Name);
      TsLineStyle ls;
      if (!edge || !LineStyleFromName(GetAttrValue(edge, "style"), ls)) continue;
      st.Borders += s.Side;
      st.BorderStyles[s.Side].LineStyle = ls;
      st.BorderStyles[s.Side].Color = scBlack;
      if (pugi::xml_node color = Child(edge, "color"))
        st.BorderStyles[s.Side].Color = ReadColor(AContext, color);
    }
  }
  if (pugi::xml_node numFmt = Child(ADxf, "numFmt")) {
    st.NumberFormat = GetAttrValue(numFmt, "formatCode");
    // An inline format code wins. Only when it is empty is the id looked up among the workbook's
    // formats, and an id that is not found leaves the number format unset.
    if (st.NumberFormat.empty()) {
      auto it = AContext.NumFormats.find(IntAttr(numFmt, "numFmtId", -1));
      if (it != AContext.NumFormats.end()) st.NumberFormat = it->second;
    }
    st.HasNumberFormat = !st.NumberFormat.empty();
  }
  return st;
}

// The position of AName in a name table; -1 when it is not there.
template <size_t N>
int NameIndex(const char* const (&ANames)[N], const std::string& AName) {
  // The result is cast straight to an enum by the callers, so each name table must list its names
  // in the order of the enum's values.
  for (size_t i = 0; i < N; ++i)
    if (AName == ANames[i]) return static_cast<int>(i);
  return -1;
}

// On false AType keeps its former value. Callers then keep the rule only as XML and do not
// evaluate it.
bool RuleTypeFromName(const std::string& AName, TsCFRuleType& AType) {
  const int i = NameIndex(CF_RULE_TYPE_NAMES, AName);
  if (i < 0) return false;
  AType = static_cast<TsCFRuleType>(i);
  return true;
}

TsCFOperator OperatorFromName(const std::string& AName) {
  const int i = AName.empty() ? -1 : NameIndex(CF_OPERATOR_NAMES, AName);
  return i < 0 ? cfoNone : static_cast<TsCFOperator>(i);
}

// An unknown threshold type leaves the default Kind of TsCFValue. A missing "gte" means that the
// threshold itself belongs to the upper band.
TsCFValue ReadCfvo(const pugi::xml_node& ANode) {
  TsCFValue v;
  const int kind = NameIndex(CF_VALUE_KIND_NAMES, GetAttrValue(ANode, "type"));
  if (kind >= 0) v.Kind = static_cast<TsCFValueKind>(kind);
  v.Value = GetAttrValue(ANode, "val");
  // The extended form keeps the value in a formula child.
  if (pugi::xml_node f = Child(ANode, "f")) v.Value = GetNodeValue(f);
  v.GreaterOrEqual = BoolAttr(ANode, "gte", true);
  return v;
}

// The thresholds and colours of a colour scale, data bar or icon set.
void ReadScaleParts(TsOOXMLReadContext& AContext, const pugi::xml_node& ANode, TsCFRule& ARule,
                    bool AExtended) {
  std::vector<TsCFValue> values;
  std::vector<TsColor> colors;
  for (pugi::xml_node c : ANode.children()) {
    if (Named(c, "cfvo") && values.size() < MAX_RULE_VALUES)
      values.push_back(ReadCfvo(c));
    else if ((Named(c, "color") || Named(c, "fillColor")) && colors.size() < MAX_RULE_VALUES)
      colors.push_back(ReadColor(AContext, c));
  }
  // Lists are replaced as a whole and only by something, so an extension element without
  // thresholds keeps those of the first form.
  if (!values.empty()) ARule.Values = std::move(values);
  // In the extended pass the colours already read from the first form stay; the extension's
  // fillColor serves only a rule that has none.
  if (!colors.empty() && (!AExtended || ARule.Colors.empty())) ARule.Colors = std::move(colors);
}

// Called once by ReadRule for every rule, and again for a rule of the first form when the
// extension list holds more about it. Most fallbacks are therefore the values already in AOut, so
// the second call changes only what the extension states.
void ReadRuleDetails(TsOOXMLReadContext& AContext, const pugi::xml_node& ARule, TsCFRule& AOut,
                     bool AExtended) {
  if (pugi::xml_node scale = Child(ARule, "colorScale"))
    ReadScaleParts(AContext, scale, AOut, false);
  if (pugi::xml_node bar = Child(ARule, "dataBar")) {
    ReadScaleParts(AContext, bar, AOut, AExtended);
    AOut.ShowValue = BoolAttr(bar, "showValue", AOut.ShowValue);
    AOut.MinLength = IntAttr(bar, "minLength", AOut.MinLength);
    AOut.MaxLength = IntAttr(bar, "maxLength", AOut.MaxLength);
    // Bars of the first form are always shaded; the extended form says.
    AOut.Gradient = BoolAttr(bar, "gradient", AExtended ? true : AOut.Gradient);
  }
  if (pugi::xml_node icons = Child(ARule, "iconSet")) {
    ReadScaleParts(AContext, icons, AOut, false);
    const std::string set = GetAttrValue(icons, "iconSet");
    if (!set.empty()) AOut.IconSet = set;
    AOut.ShowValue = BoolAttr(icons, "showValue", AOut.ShowValue);
    AOut.ReverseIcons = BoolAttr(icons, "reverse", false);
  }
}

TsCFRule ReadRule(TsOOXMLReadContext& AContext, const pugi::xml_node& ARule, bool& AValid) {
  TsCFRule rule;
  // The type is checked first but reading goes on regardless; the caller looks at AValid and
  // discards the result for an unknown type.
  AValid = RuleTypeFromName(GetAttrValue(ARule, "type"), rule.Type);
  rule.Priority = IntAttr(ARule, "priority", 0);
  rule.StopIfTrue = BoolAttr(ARule, "stopIfTrue", false);
  rule.Operator = OperatorFromName(GetAttrValue(ARule, "operator"));
  rule.Text = GetAttrValue(ARule, "text");
  rule.TimePeriod = GetAttrValue(ARule, "timePeriod");
  // The fallbacks are the meaning of an absent attribute: a bare top/bottom rule is the top 10
  // items, and a bare average rule looks above the average.
  rule.Rank = IntAttr(ARule, "rank", 10);
  rule.Percent = BoolAttr(ARule, "percent", false);
  rule.Bottom = BoolAttr(ARule, "bottom", false);
  rule.AboveAverage = BoolAttr(ARule, "aboveAverage", true);
  rule.EqualAverage = BoolAttr(ARule, "equalAverage", false);
  rule.StdDev = IntAttr(ARule, "stdDev", 0);
  const int32_t dxf = IntAttr(ARule, "dxfId", -1);
  // An id outside the table leaves the rule without a style instead of reading past the end of
  // Dxfs.
  if (dxf >= 0 && static_cast<size_t>(dxf) < AContext.Dxfs.size()) {
    rule.Style = AContext.Dxfs[static_cast<size_t>(dxf)];
    rule.DxfId = dxf;
  }
  for (pugi::xml_node c : ARule.children())
    if ((Named(c, "formula") || Named(c, "f")) && rule.Formulas.size() < 3)
      rule.Formulas.push_back(GetNodeValue(c));
  // The extended form holds its differential format inline.
  if (pugi::xml_node inlineDxf = Child(ARule, "dxf")) rule.Style = ReadDxf(AContext, inlineDxf);
  ReadRuleDetails(AContext, ARule, rule, false);
  // This id is the link to the extension list: ReadExtensionRules finds the rule again by
  // comparing it with the "id" attribute of the extended cfRule.
  if (pugi::xml_node ext = Child(ARule, "extLst"))
    for (pugi::xml_node e : ext.children())
      if (pugi::xml_node id = Child(e, "id")) rule.ExtensionID = GetNodeValue(id);
  return rule;
}

// Splits a space-separated list: "A1:B2 D4" gives the pieces at 0 to 5 and 6 to 8. Doubled spaces
// make empty pieces, which are skipped, as are pieces that do not parse. Reading stops after 512
// valid ranges.
std::vector<TsCellRange> ReadSqref(const std::string& ASqref) {
  std::vector<TsCellRange> ranges;
  size_t pos = 0;
  while (pos < ASqref.size() && ranges.size() < 512) {
    size_t end = ASqref.find(' ', pos);
    if (end == std::string::npos) end = ASqref.size();
    TsCellRange r;
    if (end > pos && ParseRef(ASqref.substr(pos, end - pos), r)) ranges.push_back(r);
    pos = end + 1;
  }
  return ranges;
}

// The extension list's rules: details of rules of the first form (by id)
// and rules that only the extension holds.
void ReadExtensionRules(TsOOXMLReadContext& AContext, TsWorksheet& ASheet,
                        const pugi::xml_node& ARoot) {
  pugi::xml_node extLst = Child(ARoot, "extLst");
  for (pugi::xml_node ext : extLst.children()) {
    pugi::xml_node list = Child(ext, "conditionalFormattings");
    for (pugi::xml_node cf : list.children()) {
      if (!Named(cf, "conditionalFormatting")) continue;
      TsConditionalFormat format;
      format.Extended = true;
      format.KeptXml = NodeXml(cf);
      if (pugi::xml_node sq = Child(cf, "sqref")) format.Ranges = ReadSqref(GetNodeValue(sq));
      for (pugi::xml_node r : cf.children()) {
        if (!Named(r, "cfRule")) continue;
        TsCFRule* known = ASheet.ConditionalFormats.FindByExtensionID(GetAttrValue(r, "id"));
        // Each rule is amended once. A non-empty KeptExtXml shows that it has its details already,
        // and a further cfRule with the same id is read as a rule of its own.
        if (known != nullptr && known->KeptExtXml.empty()) {
          ReadRuleDetails(AContext, r, *known, true);
          known->KeptExtXml = NodeXml(r);
          continue;
        }
        bool valid;
        TsCFRule rule = ReadRule(AContext, r, valid);
        if (valid) {
          rule.ExtensionID = GetAttrValue(r, "id");
          rule.KeptExtXml = NodeXml(r);
          format.Rules.push_back(std::move(rule));
        } else {
          // Stores how many readable rules came before, so the unreadable one can be put back in
          // its place: for known, unknown, known the entry gets position 1.
          format.KeptRules.push_back({format.Rules.size(), NodeXml(r)});
        }
      }
      // A format whose rules all went into known rules is empty here and is not added. The same
      // holds for one without a valid range.
      if ((!format.Rules.empty() || !format.KeptRules.empty()) && !format.Ranges.empty() &&
          ASheet.ConditionalFormats.Count() < MAX_CONDITIONAL_FORMATS)
        ASheet.ConditionalFormats.Add(std::move(format));
    }
  }
}

}  // namespace

// Positions must match the file's dxfId, so every dxf element gets an entry, even when nothing in
// it could be read.
void ReadDxfs(TsOOXMLReadContext& AContext, const pugi::xml_node& ADxfs) {
  AContext.Dxfs.clear();
  for (pugi::xml_node d : ADxfs.children())
    if (Named(d, "dxf")) AContext.Dxfs.push_back(ReadDxf(AContext, d));
}

void ReadConditionalFormats(TsOOXMLReadContext& AContext, TsWorksheet& ASheet,
                            const pugi::xml_node& AWorksheetRoot) {
  ASheet.ConditionalFormats.Clear();
  for (pugi::xml_node cf : AWorksheetRoot.children()) {
    if (!Named(cf, "conditionalFormatting")) continue;
    // Stops the plain formats only. The extension pass below still runs and can amend rules
    // already read, but adds no formats once the limit is reached.
    if (ASheet.ConditionalFormats.Count() >= MAX_CONDITIONAL_FORMATS) break;
    TsConditionalFormat format;
    format.KeptXml = NodeXml(cf);
    format.Ranges = ReadSqref(GetAttrValue(cf, "sqref"));
    for (pugi::xml_node r : cf.children()) {
      if (!Named(r, "cfRule")) continue;
      bool valid;
      TsCFRule rule = ReadRule(AContext, r, valid);
      if (valid) {
        rule.KeptXml = NodeXml(r);
        format.Rules.push_back(std::move(rule));
      } else {
        format.KeptRules.push_back({format.Rules.size(), NodeXml(r)});
      }
    }
    if ((!format.Rules.empty() || !format.KeptRules.empty()) && !format.Ranges.empty())
      ASheet.ConditionalFormats.Add(std::move(format));
  }
  // Has to follow the loop above, because it searches the sheet's formats for the rules it amends.
  ReadExtensionRules(AContext, ASheet, AWorksheetRoot);
  // Comes last, when both passes have finished changing the rules, so that what is kept is the
  // final state.
  for (TsConditionalFormat& f : ASheet.ConditionalFormats.Items())
    for (TsCFRule& r : f.Rules) r.KeepAsRead();
}

}  // namespace tabulon
