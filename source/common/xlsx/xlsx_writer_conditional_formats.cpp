/*
 * Turns a sheet's conditional formats into worksheet XML, in two passes that share one
 * TsCFWriteState. WriteConditionalFormats numbers the rules without a priority and writes the
 * first form; WriteSheetExtensionList then writes the extended forms into the sheet's extension
 * list. For one sheet they have to run in that order, because the first pass clears the link ids
 * and the second must repeat the ones it gave out. A rule unchanged since reading goes out as its
 * kept text, while a changed one is rebuilt and merged with the element it came from. New styles
 * gather in the state across sheets, so Begin comes before the first sheet and DxfsXml after the
 * last.
 */
#include "xlsx/xlsx_writer_conditional_formats.h"

#include <algorithm>
#include <cstdio>
#include <pugixml.hpp>

#include "model/conditional_formats.h"
#include "model/worksheet.h"
#include "utils/cell_references.h"
#include "xlsx/xlsx_kept_moves.h"
#include "xlsx/xlsx_tables.h"
#include "xlsx/xml_writer.h"

namespace tabulon {

namespace {

constexpr const char* X14_NS = "http://schemas.microsoft.com/office/spreadsheetml/2009/9/main";
constexpr const char* XM_NS = "http://schemas.microsoft.com/office/excel/2006/main";
// The extension of a sheet that holds the extended conditional formats, and
// the one of a rule that links it to its extended form.
constexpr const char* CF_LIST_URI = "{78C0D931-6437-407d-A8EE-F0AAD7539E65}";
constexpr const char* CF_RULE_URI = "{B025F937-C7B1-47D3-B67F-A62EFF666E3E}";
// Extensions whose items name cells: data validations, sparklines.
constexpr const char* DV_LIST_URI = "{CCE6A557-97BC-4b89-ADB6-D9C93CAAB3DF}";
constexpr const char* SPARKLINES_URI = "{05C60535-1F16-4fd2-B633-F4F36F0B64E0}";

// Attributes of "cfRule" the model holds (both forms).
const std::vector<const char*> RULE_ATTRS = {
    "type",     "dxfId", "priority",   "stopIfTrue", "aboveAverage", "percent",      "bottom",
    "operator", "text",  "timePeriod", "rank",       "stdDev",       "equalAverage", "id"};

// False for empty text as well as for text that does not parse, so callers need no check of their
// own. The whitespace flag keeps a text of blanks alone, which pugixml would otherwise drop from
// an element. load_buffer copies its input, so AXml need not outlive ADoc.
bool ParseFragment(const std::string& AXml, pugi::xml_document& ADoc) {
  return !AXml.empty() && ADoc.load_buffer(AXml.data(), AXml.size(),
                                           pugi::parse_default | pugi::parse_ws_pcdata_single);
}

// The element a rule was read from, for asking what it said.
struct TOriginal {
  // Root is only a handle into Doc, so Doc has to live as long as Root is used. For a new rule,
  // which has no kept text, Root stays null and Has answers false for any attribute.
  pugi::xml_document Doc;
  pugi::xml_node Root;
  explicit TOriginal(const std::string& AXml) {
    if (ParseFragment(AXml, Doc)) Root = Doc.document_element();
  }
  bool Has(const char* AAttr) const { return Root && Root.attribute(AAttr); }
};

bool IsTextRule(TsCFRuleType AType) {
  return AType == cfrContainsText || AType == cfrNotContainsText || AType == cfrBeginsWith ||
         AType == cfrEndsWith;
}

// Makes a string literal for a formula, where a quote inside is doubled: say "hi" becomes "say
// ""hi""".
std::string Quoted(const std::string& AText) {
  std::string out = "\"";
  for (char c : AText) {
    out += c;
    if (c == '"') out += '"';
  }
  return out + '"';
}

// The formula a rule of a fixed kind is evaluated by, written for the cell
// ACell (the top-left cell of the first range), as applications write it.
std::string StandardFormula(const TsCFRule& ARule, const std::string& ACell) {
  const std::string t = Quoted(ARule.Text);
  switch (ARule.Type) {
    case cfrContainsText:
      return "NOT(ISERROR(SEARCH(" + t + "," + ACell + ")))";
    case cfrNotContainsText:
      return "ISERROR(SEARCH(" + t + "," + ACell + "))";
    case cfrBeginsWith:
      return "LEFT(" + ACell + ",LEN(" + t + "))=" + t;
    case cfrEndsWith:
      return "RIGHT(" + ACell + ",LEN(" + t + "))=" + t;
    case cfrContainsBlanks:
      return "LEN(TRIM(" + ACell + "))=0";
    case cfrNotContainsBlanks:
      return "LEN(TRIM(" + ACell + "))>0";
    case cfrContainsErrors:
      return "ISERROR(" + ACell + ")";
    case cfrNotContainsErrors:
      return "NOT(ISERROR(" + ACell + "))";
    default:
      break;
  }
  if (ARule.Type != cfrTimePeriod) return {};
  // Both drop the time of day, so that a cell with 45000.75 counts as day 45000 when compared with
  // TODAY().
  const std::string d = "FLOOR(" + ACell + ",1)", r = "ROUNDDOWN(" + ACell + ",0)";
  const std::string& p = ARule.TimePeriod;
  if (p == "yesterday") return d + "=TODAY()-1";
  if (p == "tomorrow") return d + "=TODAY()+1";
  if (p == "last7Days") return "AND(TODAY()-" + d + "<=6," + d + "<=TODAY())";
  // Month and year are both compared, or the same month of another year would match. EDATE carries
  // over the turn of the year: in January a shift of "0-1" gives December of the year before.
  auto month = [&](const char* AShift) {
    const std::string m = std::string("EDATE(TODAY(),") + AShift + ")";
    return "AND(MONTH(" + ACell + ")=MONTH(" + m + "),YEAR(" + ACell + ")=YEAR(" + m + "))";
  };
  if (p == "thisMonth")
    return "AND(MONTH(" + ACell + ")=MONTH(TODAY()),YEAR(" + ACell + ")=YEAR(TODAY()))";
  if (p == "lastMonth") return month("0-1");
  if (p == "nextMonth") return month("0+1");
  // WEEKDAY counts from Sunday as 1. On a Wednesday it gives 4, so this week reaches 3 days back
  // to Sunday and 3 days ahead to Saturday; last week is 4 to 10 days back and next week 4 to 10
  // days ahead.
  if (p == "thisWeek")
    return "AND(TODAY()-" + r + "<=WEEKDAY(TODAY())-1," + r + "-TODAY()<=7-WEEKDAY(TODAY()))";
  if (p == "lastWeek")
    return "AND(TODAY()-" + r + ">=(WEEKDAY(TODAY())),TODAY()-" + r + "<(WEEKDAY(TODAY())+7))";
  if (p == "nextWeek")
    return "AND(" + r + "-TODAY()>(7-WEEKDAY(TODAY()))," + r + "-TODAY()<(15-WEEKDAY(TODAY())))";
  // Serves "today", and also an empty or unknown period; WriteCommonAttrs likewise writes an empty
  // period as "today".
  return d + "=TODAY()";
}

// The formulas to write: the model's, or the standard one of a rule of a
// fixed kind when it has none or its text or period changed since reading.
std::vector<std::string> FormulasOf(const TsCFRule& ARule, const TsConditionalFormat& AFormat) {
  // The range test needs the four blanks and errors kinds to stay next to each other in
  // TsCFRuleType.
  const bool fixed = IsTextRule(ARule.Type) || ARule.Type == cfrTimePeriod ||
                     (ARule.Type >= cfrContainsBlanks && ARule.Type <= cfrNotContainsErrors);
  // Without a range there is no top-left cell to write a standard formula for, so the model's
  // formulas go out even if there are none.
  if (!fixed || AFormat.Ranges.empty()) return ARule.Formulas;
  // Stale means that the text or period was edited but the formulas were not: a rule read with
  // "abc" and now set to "xyz" would still search for "abc". Formulas that were changed too are
  // taken as meant and stay.
  const bool stale =
      ARule.AsRead && ARule.AsRead->Formulas == ARule.Formulas &&
      (ARule.AsRead->Text != ARule.Text || ARule.AsRead->TimePeriod != ARule.TimePeriod);
  if (!ARule.Formulas.empty() && !stale) return ARule.Formulas;
  const TsCellRange& base = AFormat.Ranges.front();
  return {StandardFormula(ARule, GetCellString(base.Row1, base.Col1))};
}

// Ranges that start outside the format's limits are dropped and the others are cut at the last row
// and column. The result can be empty, which callers take as a sign to skip the whole format.
std::string Sqref(const std::vector<TsCellRange>& ARanges) {
  std::string out;
  for (const TsCellRange& r : ARanges) {
    if (!IsInOOXMLLimits(r.Row1, r.Col1)) continue;
    TsCellRange clipped = r;
    clipped.Row2 = std::min(r.Row2, OOXML_MAX_ROW_COUNT - 1);
    clipped.Col2 = std::min(r.Col2, OOXML_MAX_COL_COUNT - 1);
    if (!out.empty()) out += ' ';
    out += GetCellRangeString(clipped, rfAllRel, true);
  }
  return out;
}

// A new dataBar rule needs the extended form for what the first form
// cannot say (solid bars, lengths of its own, automatic limits).
bool NeedsExtension(const TsCFRule& ARule) {
  // A rule that already has an extended form keeps it whatever its values are now. A data bar read
  // without one is not given one later; only a new bar is tested for values that differ from the
  // first form's 10 and 90, a solid fill or automatic limits.
  if (!ARule.ExtensionID.empty()) return true;
  if (ARule.Type != cfrDataBar || ARule.AsRead) return false;
  bool autoLimits = false;
  for (const TsCFValue& v : ARule.Values)
    autoLimits |= v.Kind == cfvAutoMin || v.Kind == cfvAutoMax;
  return !ARule.Gradient || ARule.MinLength != 10 || ARule.MaxLength != 90 || autoLimits;
}

// Both forms of a rule must carry the same id, so a new one is remembered under the rule's
// address; the rules must therefore not move in memory between the two passes. The counter fills
// the last group in hexadecimal, so a NextId of 10 ends in 00000000000A.
std::string ExtensionIdOf(const TsCFRule& ARule, TsCFWriteState& AState) {
  if (!ARule.ExtensionID.empty()) return ARule.ExtensionID;
  auto it = AState.NewIds.find(&ARule);
  if (it != AState.NewIds.end()) return it->second;
  char id[64];
  std::snprintf(id, sizeof id, "{5A0C3E71-2D4B-4F86-9C1A-%012X}",
                static_cast<unsigned>(AState.NextId++));
  return AState.NewIds[&ARule] = id;
}

// Priorities given out for this sheet win over the model's, which stays unchanged for rules that
// have none.
int32_t PriorityOf(const TsCFRule& ARule, const TsCFWriteState& AState) {
  auto it = AState.Priorities.find(&ARule);
  return it != AState.Priorities.end() ? it->second : ARule.Priority;
}

// A value equal to the default is left out unless the file's element spelled it out, so that
// editing one property does not strip the others. A priority of zero or less is not written at
// all.
void WriteCommonAttrs(TsXmlWriter& AXml, const TsCFRule& ARule, const TOriginal& AOrig,
                      int32_t APriority) {
  if (APriority > 0) AXml.Attr("priority", APriority);
  if (ARule.StopIfTrue || AOrig.Has("stopIfTrue")) AXml.Attr("stopIfTrue", ARule.StopIfTrue);
  if (ARule.Type == cfrAboveAverage && (!ARule.AboveAverage || AOrig.Has("aboveAverage")))
    AXml.Attr("aboveAverage", ARule.AboveAverage);
  if (ARule.Type == cfrTop10) {
    if (ARule.Percent || AOrig.Has("percent")) AXml.Attr("percent", ARule.Percent);
    if (ARule.Bottom || AOrig.Has("bottom")) AXml.Attr("bottom", ARule.Bottom);
  }
  // Indexed by the distance of the rule type from cfrContainsText, so the order here must follow
  // the enumerators. The names are operators, not rule types: the second is "notContains".
  static const char* kTextOperators[] = {"containsText", "notContains", "beginsWith", "endsWith"};
  if (ARule.Type == cfrCellIs && ARule.Operator != cfoNone)
    AXml.Attr("operator", CF_OPERATOR_NAMES[ARule.Operator]);
  else if (IsTextRule(ARule.Type))
    AXml.Attr("operator", kTextOperators[ARule.Type - cfrContainsText]);
  if (IsTextRule(ARule.Type)) AXml.Attr("text", ARule.Text);
  if (ARule.Type == cfrTimePeriod)
    AXml.Attr("timePeriod", ARule.TimePeriod.empty() ? "today" : ARule.TimePeriod);
  if (ARule.Type == cfrTop10) AXml.Attr("rank", ARule.Rank);
  if (ARule.Type == cfrAboveAverage) {
    if (ARule.StdDev != 0 || AOrig.Has("stdDev")) AXml.Attr("stdDev", ARule.StdDev);
    if (ARule.EqualAverage || AOrig.Has("equalAverage"))
      AXml.Attr("equalAverage", ARule.EqualAverage);
  }
}

// A threshold: `<cfvo type= val=/>` in the first form, `<x14:cfvo
// type=><xm:f>..</xm:f></x14:cfvo>` in the extended one.
void WriteCfvo(TsXmlWriter& AXml, const TsCFValue& AValue, bool AExtended, bool AIcons) {
  // Works on a copy of the kind, since the same value may be written in both forms: an automatic
  // minimum goes out as "min" in the first form and keeps its own kind in the extended one.
  TsCFValueKind kind = AValue.Kind;
  // The first form knows no automatic limits.
  if (!AExtended && kind == cfvAutoMin) kind = cfvMin;
  if (!AExtended && kind == cfvAutoMax) kind = cfvMax;
  // Limits are found from the data and need no value; the other kinds carry a number, percentage
  // or formula.
  const bool hasValue =
      kind != cfvMin && kind != cfvMax && kind != cfvAutoMin && kind != cfvAutoMax;
  AXml.Raw(AExtended ? "<x14:cfvo" : "<cfvo").Attr("type", CF_VALUE_KIND_NAMES[kind]);
  // A missing "gte" means greater or equal, so only the strict comparison of an icon threshold is
  // written.
  if (AIcons && !AValue.GreaterOrEqual) AXml.Raw(" gte=\"0\"");
  if (!AExtended) {
    // Files often give the limits a value too ("min" with val="0").
    if (hasValue || !AValue.Value.empty()) AXml.Attr("val", AValue.Value);
    AXml.Raw("/>");
  } else if (hasValue) {
    AXml.Raw("><xm:f>").Text(AValue.Value).Raw("</xm:f></x14:cfvo>");
  } else {
    AXml.Raw("/>");
  }
}

// The colour scale, data bar or icon set of a rule, merged with the one
// the file had.
std::string ScaleXml(const TsCFRule& ARule, const TOriginal& AOrig, bool AExtended,
                     const TsCFWriteState& AState) {
  const std::string p = AExtended ? "x14:" : "";
  const std::string* original = nullptr;
  std::string origText;
  // Looks for the child by its local name, so "dataBar" finds the element with or without the x14
  // prefix. The text is held in origText, and original points at it; it stays null for a new rule
  // or when the element is absent.
  auto keep = [&](const char* AName) {
    if (!AOrig.Root) return;
    for (pugi::xml_node c = AOrig.Root.first_child(); c; c = c.next_sibling())
      if (std::string_view(LocalNameOf(c.name())) == AName) {
        origText = NodeXml(c);
        original = &origText;
        return;
      }
  };
  TsXmlWriter x;
  const TsColorSources* colors = AState.Colors();
  if (ARule.Type == cfrColorScale) {
    keep("colorScale");
    x.Raw('<').Raw(p).Raw("colorScale>");
    for (const TsCFValue& v : ARule.Values) WriteCfvo(x, v, AExtended, false);
    for (TsColor c : ARule.Colors) WriteColorElement(x, p + "color", c, colors);
    x.Raw("</").Raw(p).Raw("colorScale>");
    return MergeWithOriginal(original, x.Data(), {"cfvo", "color"}, {"cfvo", "color"});
  }
  if (ARule.Type == cfrDataBar) {
    keep("dataBar");
    // The extended form holds the lengths and the shading of a bar that has
    // one; the first form then keeps what it said.
    const bool lengths = AExtended || ARule.ExtensionID.empty();
    x.Raw('<').Raw(p).Raw("dataBar");
    // Default lengths of 10 and 90 are left out unless the file gave at least one of them; then
    // both are written, so that a length set back to its default still replaces the file's.
    const bool said = original && (original->find("minLength=") != std::string::npos ||
                                   original->find("maxLength=") != std::string::npos);
    if (lengths && (ARule.MinLength != 10 || ARule.MaxLength != 90 || said))
      x.Attr("minLength", ARule.MinLength).Attr("maxLength", ARule.MaxLength);
    if (!AExtended && !ARule.ShowValue) x.Raw(" showValue=\"0\"");
    if (AExtended && !ARule.Gradient) x.Raw(" gradient=\"0\"");
    x.Raw('>');
    // A bar takes exactly two thresholds, the lower one first. Missing ones are filled in: no
    // values give min and max, one value gives that value and max, and values past the second are
    // not written.
    for (size_t i = 0; i < 2; ++i) {
      TsCFValue limit;
      limit.Kind = i ? cfvMax : cfvMin;
      WriteCfvo(x, i < ARule.Values.size() ? ARule.Values[i] : limit, AExtended, false);
    }
    // TsColor holds red in its lowest byte, so 0xC68E63 is red 63, green 8E and blue C6.
    const TsColor defaultBar = 0xC68E63;  // #638EC6, the applications' blue
    const TsColor bar = ARule.Colors.empty() ? defaultBar : ARule.Colors.front();
    // The extended form of a linked rule takes its bar colour from the first.
    if (!AExtended)
      WriteColorElement(x, "color", bar, colors);
    else if (ARule.ExtensionID.empty() || !original)
      WriteColorElement(x, "x14:fillColor", bar, colors);
    x.Raw("</").Raw(p).Raw("dataBar>");
    std::vector<const char*> owned = {"cfvo", "color", "showValue"};
    // The lengths count as the model's only when they may be written above; otherwise the merge
    // would take them away from the first form of a linked bar.
    if (lengths) {
      owned.push_back("minLength");
      owned.push_back("maxLength");
    }
    if (AExtended) owned.push_back("gradient");
    return MergeWithOriginal(original, x.Data(), owned,
                             {"cfvo", "color", "fillColor", "borderColor", "negativeFillColor",
                              "negativeBorderColor", "axisColor", "extLst"});
  }
  if (ARule.Type != cfrIconSet) return {};
  keep("iconSet");
  x.Raw('<').Raw(p).Raw("iconSet");
  // This set is the default of the attribute and is named only if the file named it.
  if (ARule.IconSet != "3TrafficLights1" ||
      (original && original->find("iconSet=") != std::string::npos))
    x.Attr("iconSet", ARule.IconSet);
  if (!ARule.ShowValue) x.Raw(" showValue=\"0\"");
  if (ARule.ReverseIcons) x.Raw(" reverse=\"1\"");
  x.Raw('>');
  for (const TsCFValue& v : ARule.Values) WriteCfvo(x, v, AExtended, true);
  x.Raw("</").Raw(p).Raw("iconSet>");
  return MergeWithOriginal(original, x.Data(), {"cfvo", "iconSet", "showValue", "reverse"},
                           {"cfvo", "cfIcon", "extLst"});
}

// A rule in the first form.
std::string RuleXml(const TsCFRule& ARule, const TsConditionalFormat& AFormat,
                    TsCFWriteState& AState) {
  // The kept text may hold a "dxfId". It stays right because new styles are added behind the
  // file's own and never renumber them.
  if (ARule.Unchanged()) return ARule.KeptXml;
  const TOriginal orig(ARule.KeptXml);
  TsXmlWriter x;
  x.Raw("<cfRule").Attr("type", CF_RULE_TYPE_NAMES[ARule.Type]);
  // DxfIdOf may add a style to the state, so this call has to come before DxfsXml writes the list.
  // A negative result means no style, and the attribute is left out.
  const int32_t dxf = AState.DxfIdOf(ARule);
  if (dxf >= 0) x.Attr("dxfId", dxf);
  WriteCommonAttrs(x, ARule, orig, PriorityOf(ARule, AState));
  x.Raw('>');
  for (const std::string& f : FormulasOf(ARule, AFormat))
    x.Raw("<formula>").Text(f).Raw("</formula>");
  x.Raw(ScaleXml(ARule, orig, false, AState));
  // A rule with an extended form names it; the file's link stays as it was.
  if (NeedsExtension(ARule) && !orig.Root.child("extLst"))
    x.Raw("<extLst><ext")
        .Attr("uri", CF_RULE_URI)
        .Attr("xmlns:x14", X14_NS)
        .Raw("><x14:id>")
        .Text(ExtensionIdOf(ARule, AState))
        .Raw("</x14:id></ext></extLst>");
  x.Raw("</cfRule>");
  // A copy, because the child elements are added to it and RULE_ATTRS is shared with the extended
  // form.
  std::vector<const char*> owned = RULE_ATTRS;
  for (const char* c : {"formula", "colorScale", "dataBar", "iconSet"}) owned.push_back(c);
  // A new rule has no element to merge with and passes null.
  return MergeWithOriginal(orig.Root ? &ARule.KeptXml : nullptr, x.Data(), owned,
                           {"formula", "colorScale", "dataBar", "iconSet", "extLst"});
}

// A rule in the extended form: the details of a rule of the first form
// (linked by its id), or a whole rule that only the extension holds.
std::string ExtendedRuleXml(const TsCFRule& ARule, const TsConditionalFormat& AFormat,
                            TsCFWriteState& AState) {
  // Being unchanged is not enough: without kept extended text the element has to be built.
  if (ARule.Unchanged() && !ARule.KeptExtXml.empty()) return ARule.KeptExtXml;
  const TOriginal orig(ARule.KeptExtXml);
  // A format marked as extended has its rules only here, so they need their priority, conditions,
  // formulas and style. A linked rule has those in its first form and repeats just the type, the
  // id and the scale.
  const bool whole = AFormat.Extended;
  TsXmlWriter x;
  x.Raw("<x14:cfRule").Attr("type", CF_RULE_TYPE_NAMES[ARule.Type]);
  if (whole) WriteCommonAttrs(x, ARule, orig, PriorityOf(ARule, AState));
  x.Attr("id", ExtensionIdOf(ARule, AState)).Raw('>');
  std::vector<const char*> owned = RULE_ATTRS;
  for (const char* c : {"colorScale", "dataBar", "iconSet"}) owned.push_back(c);
  if (whole) {
    owned.push_back("f");
    for (const std::string& f : FormulasOf(ARule, AFormat)) x.Raw("<xm:f>").Text(f).Raw("</xm:f>");
  }
  x.Raw(ScaleXml(ARule, orig, true, AState));
  // An unchanged style keeps the file's element.
  const bool styleChanged = !ARule.AsRead || ARule.AsRead->Style != ARule.Style;
  if (whole && styleChanged) {
    owned.push_back("dxf");
    // The style is written inside the rule, not as an index into the shared list. An emptied style
    // writes nothing but is still listed as owned, so that the file's element does not come back.
    if (!ARule.Style.Empty()) x.Raw(AState.DxfXml(ARule.Style, "x14:dxf"));
  }
  x.Raw("</x14:cfRule>");
  return MergeWithOriginal(orig.Root ? &ARule.KeptExtXml : nullptr, x.Data(), owned,
                           {"f", "colorScale", "dataBar", "iconSet", "dxf", "extLst"});
}

// A font flag has three states: set writes the bare element, cleared writes it with its "off"
// value, and neither writes nothing, which leaves the cell's own setting in force. Underline is
// switched off by "none", not "0".
void WriteFontPart(TsXmlWriter& AXml, const TsCFStyle& AStyle, const TsColorSources* AColors) {
  auto flag = [&](TsFontStyle AFlag, const char* AName, const char* AOff) {
    if (AStyle.SetStyles.Contains(AFlag))
      AXml.Raw('<').Raw(AName).Raw("/>");
    else if (AStyle.ClearStyles.Contains(AFlag))
      AXml.Raw('<').Raw(AName).Raw(" val=\"").Raw(AOff).Raw("\"/>");
  };
  flag(fssBold, "b", "0");
  flag(fssItalic, "i", "0");
  flag(fssStrikeOut, "strike", "0");
  flag(fssUnderline, "u", "none");
  if (AStyle.HasFontColor) WriteColorElement(AXml, "color", AStyle.FontColor, AColors);
}

// The rules of a format with the kept ones of unknown kinds in their places.
template <class TRuleXml>
void WriteRules(TsXmlWriter& AXml, const TsConditionalFormat& AFormat, const TRuleXml& ARuleXml) {
  // Before is the index of the rule that a kept one precedes, and KeptRules must be sorted by it.
  // With three rules and kept ones at 0 and 2, the order is kept, rule 0, rule 1, kept, rule 2.
  // Those placed past the last rule follow at the end.
  size_t kept = 0;
  for (size_t i = 0; i < AFormat.Rules.size(); ++i) {
    for (; kept < AFormat.KeptRules.size() && AFormat.KeptRules[kept].Before <= i; ++kept)
      AXml.Raw(AFormat.KeptRules[kept].Xml);
    AXml.Raw(ARuleXml(AFormat.Rules[i]));
  }
  for (; kept < AFormat.KeptRules.size(); ++kept) AXml.Raw(AFormat.KeptRules[kept].Xml);
}

}  // namespace

// ---------------------------------------------------------------------------
// TsCFWriteState

void TsCFWriteState::Begin(const TsKeptElements& AStyles, const TsColorSources* AColors) {
  // Only the address is held, and DxfsXml reads through it again, so AStyles has to outlive the
  // writing of the sheets.
  FStyles = &AStyles;
  FColors = AColors;
  FBase = 0;
  FAdded.clear();
  FIndex.clear();
  FNumFmtIds.clear();
  Priorities.clear();
  NewIds.clear();
  NextId = 1;
  for (const TsKeptElement& e : AStyles.Elements) {
    if (e.Name != "dxfs") continue;
    pugi::xml_document doc;
    if (!ParseFragment(e.Xml, doc)) break;
    // Comments and other nodes are not counted, as "dxfId" counts styles from zero: with five in
    // the file, FBase is 5 and the first new style gets index 5.
    for (pugi::xml_node d = doc.document_element().first_child(); d; d = d.next_sibling())
      if (std::string_view(LocalNameOf(d.name())) == "dxf") ++FBase;
    break;
  }
}

std::string TsCFWriteState::DxfXml(const TsCFStyle& AStyle, const char* AElement) const {
  TsXmlWriter x;
  x.Raw('<').Raw(AElement).Raw('>');
  // A cleared flag needs the font element as much as a set one, since it overrides the cell's
  // font.
  if (!AStyle.SetStyles.Empty() || !AStyle.ClearStyles.Empty() || AStyle.HasFontColor) {
    x.Raw("<font>");
    WriteFontPart(x, AStyle, FColors);
    x.Raw("</font>");
  }
  // The first code gets DXF_NUMFMT_BASE, the next new one the number after it, and a repeated code
  // the id it had. Equal styles thus give equal text, which DxfIdOf relies on to find them again.
  if (AStyle.HasNumberFormat) {
    // The code says the format; the id only has to be one of its own.
    auto it = FNumFmtIds.try_emplace(AStyle.NumberFormat,
                                     DXF_NUMFMT_BASE + static_cast<int32_t>(FNumFmtIds.size()));
    x.Raw("<numFmt")
        .Attr("numFmtId", it.first->second)
        .Attr("formatCode", AStyle.NumberFormat)
        .Raw("/>");
  }
  if (AStyle.HasFill) {
    const TsFillPattern& f = AStyle.Fill;
    // No fill is written out as "none", because leaving the element away would let the cell's own
    // fill show.
    if (f.Style == fsNoFill) {
      x.Raw("<fill><patternFill patternType=\"none\"/></fill>");
    } else if (f.Style == fsSolidFill) {
      // In a differential fill the solid colour is the background colour.
      x.Raw("<fill><patternFill>");
      WriteColorElement(x, "bgColor", f.FgColor, FColors);
      x.Raw("</patternFill></fill>");
    } else {
      // Unlike a solid fill, a pattern keeps its foreground and background colours in their own
      // places.
      x.Raw("<fill><patternFill").Attr("patternType", PATTERN_TYPES[f.Style]).Raw('>');
      WriteColorElement(x, "fgColor", f.FgColor, FColors);
      WriteColorElement(x, "bgColor", f.BgColor, FColors);
      x.Raw("</patternFill></fill>");
    }
  }
  if (!AStyle.Borders.Empty()) {
    x.Raw("<border>");
    // The schema fixes this order of the sides; the order of TsCellBorder does not matter here.
    const struct {
      const char* Name;
      TsCellBorder Side;
    } sides[] = {{"left", cbWest}, {"right", cbEast}, {"top", cbNorth}, {"bottom", cbSouth}};
    for (const auto& s : sides) {
      if (!AStyle.Borders.Contains(s.Side)) continue;
      const TsCellBorderStyle& b = AStyle.BorderStyles[s.Side];
      x.Raw('<').Raw(s.Name).Attr("style", LINE_STYLE_NAMES[b.LineStyle]).Raw('>');
      WriteColorElement(x, "color", b.Color, FColors);
      x.Raw("</").Raw(s.Name).Raw('>');
    }
    x.Raw("</border>");
  }
  x.Raw("</").Raw(AElement).Raw('>');
  return std::move(x.Data());
}

// An untouched style keeps the index it had in the file, which has to be asked first so that it is
// not added a second time. Otherwise the XML text is the key, and rules with equal styles share
// one entry, across sheets too.
int32_t TsCFWriteState::DxfIdOf(const TsCFRule& ARule) {
  if (ARule.StyleUnchanged()) return ARule.DxfId;
  if (ARule.Style.Empty()) return -1;
  std::string xml = DxfXml(ARule.Style);
  auto it = FIndex.find(xml);
  if (it != FIndex.end()) return it->second;
  // With five styles in the file and two added before, the new one gets index 7, which is its
  // place after DxfsXml has appended it.
  const int32_t index = static_cast<int32_t>(FBase + FAdded.size());
  // The map takes a copy, so this must come before the text is moved into the list.
  FIndex.emplace(xml, index);
  FAdded.push_back(std::move(xml));
  return index;
}

std::string TsCFWriteState::DxfsXml() const {
  // Empty text says that no style was added and the file's list, if there is one, can stand as it
  // is.
  if (FAdded.empty()) return {};
  pugi::xml_document doc;
  pugi::xml_node root;
  if (FStyles)
    for (const TsKeptElement& e : FStyles->Elements)
      if (e.Name == "dxfs" && ParseFragment(e.Xml, doc)) {
        root = doc.document_element();
        break;
      }
  if (!root) root = doc.append_child("dxfs");
  // Appended in the order of FAdded, since the indexes already written into the rules count on it.
  for (const std::string& d : FAdded) {
    pugi::xml_document one;
    if (ParseFragment(d, one)) root.append_copy(one.document_element());
  }
  // The attribute is created only if it is missing; its value is set in either case, as the file's
  // count no longer fits.
  if (!root.attribute("count")) root.prepend_attribute("count");
  root.attribute("count") = static_cast<unsigned long long>(FBase + FAdded.size());
  return NodeXml(root);
}

// ---------------------------------------------------------------------------

void WriteConditionalFormats(const TsWorksheet& ASheet, TsXmlWriter& AXml, TsCFWriteState& AState) {
  // Both maps are keyed by the addresses of one sheet's rules and mean nothing for the next sheet.
  // NextId is not reset, so new link ids do not repeat between sheets.
  AState.Priorities.clear();
  AState.NewIds.clear();
  // Rules made without a priority come after every other.
  int32_t last = 0;
  // Extended formats take part as well, because their rules share the sheet's one sequence. With
  // priorities 3, 0, 1 and 0, the highest is 3 and the two unset rules get 4 and 5.
  for (const TsConditionalFormat& f : ASheet.ConditionalFormats.Items())
    for (const TsCFRule& r : f.Rules) last = std::max(last, r.Priority);
  for (const TsConditionalFormat& f : ASheet.ConditionalFormats.Items())
    for (const TsCFRule& r : f.Rules)
      if (r.Priority <= 0) AState.Priorities[&r] = ++last;

  for (const TsConditionalFormat& f : ASheet.ConditionalFormats.Items()) {
    if (f.Extended) continue;
    const std::string sqref = Sqref(f.Ranges);
    // Nothing is written for a format whose ranges all lie outside the limits or that has no rules
    // of either sort.
    if (sqref.empty() || (f.Rules.empty() && f.KeptRules.empty())) continue;
    TsXmlWriter x;
    x.Raw("<conditionalFormatting").Attr("sqref", sqref).Raw('>');
    WriteRules(x, f, [&](const TsCFRule& ARule) { return RuleXml(ARule, f, AState); });
    x.Raw("</conditionalFormatting>");
    AXml.Raw(f.KeptXml.empty()
                 ? x.Data()
                 : MergeWithOriginal(&f.KeptXml, x.Data(), {"sqref", "cfRule"}, {"cfRule"}));
  }
}

namespace {

// The extension with the extended conditional formats; "" when there are none.
std::string ExtendedFormatsXml(const TsWorksheet& ASheet, TsCFWriteState& AState) {
  TsXmlWriter list;
  for (const TsConditionalFormat& f : ASheet.ConditionalFormats.Items()) {
    const std::string sqref = Sqref(f.Ranges);
    if (sqref.empty()) continue;
    TsXmlWriter rules;
    // An extended format writes all its rules here, with the kept ones between them. Of any other
    // format only the rules with an extended form are taken, and often that leaves nothing.
    if (f.Extended)
      WriteRules(rules, f,
                 [&](const TsCFRule& ARule) { return ExtendedRuleXml(ARule, f, AState); });
    else
      for (const TsCFRule& r : f.Rules)
        if (NeedsExtension(r)) rules.Raw(ExtendedRuleXml(r, f, AState));
    if (rules.Empty()) continue;
    TsXmlWriter x;
    x.Raw("<x14:conditionalFormatting").Attr("xmlns:xm", XM_NS).Raw('>');
    x.Raw(rules.Data()).Raw("<xm:sqref>").Text(sqref).Raw("</xm:sqref>");
    x.Raw("</x14:conditionalFormatting>");
    // Only an extended format's kept text has this element's shape; that of the others is the
    // first form's "conditionalFormatting" and must not be merged in here.
    list.Raw(f.Extended && !f.KeptXml.empty()
                 ? MergeWithOriginal(&f.KeptXml, x.Data(), {"sqref", "cfRule"}, {"cfRule"})
                 : x.Data());
  }
  if (list.Empty()) return {};
  TsXmlWriter ext;
  ext.Raw("<ext").Attr("uri", CF_LIST_URI).Attr("xmlns:x14", X14_NS).Raw('>');
  ext.Raw("<x14:conditionalFormattings>").Raw(list.Data()).Raw("</x14:conditionalFormattings>");
  ext.Raw("</ext>");
  return std::move(ext.Data());
}

}  // namespace

void WriteSheetExtensionList(TsWorksheet& ASheet, const std::string* AOriginal, TsXmlWriter& AXml,
                             TsCFWriteState& AState, const TsRelIdMap* AIds,
                             const std::vector<TsLineMove>* AMoves) {
  // Built before the file's list is walked, since it may have to go in the middle of it.
  const std::string formats = ExtendedFormatsXml(ASheet, AState);
  pugi::xml_document doc;
  pugi::xml_node root;
  if (AOriginal && ParseFragment(*AOriginal, doc)) root = doc.document_element();
  std::string inner;
  bool placed = false;
  for (pugi::xml_node c = root.first_child(); c; c = c.next_sibling()) {
    if (c.type() != pugi::node_element) continue;
    // The new text takes the place of the file's extension, so the order of the others holds. With
    // no extended formats left the extension disappears, and a second one with the same uri is
    // dropped.
    if (std::string_view(LocalNameOf(c.name())) == "ext" &&
        std::string_view(c.attribute("uri").value()) == CF_LIST_URI) {
      if (!placed) inner += formats;
      placed = true;
      continue;
    }
    std::string xml = NodeXml(c);
    const std::string_view uri = c.attribute("uri").value();
    // The kept text still names cells as they were when read, so ranges in these two extensions
    // have to follow the rows and columns moved since.
    if (AMoves && (uri == DV_LIST_URI || uri == SPARKLINES_URI))
      xml = MoveKeptRanges(ASheet, xml, *AMoves);
    inner += AIds ? RemapRelIds(xml, *AIds) : xml;
  }
  // The conditional formats come first, where applications put them.
  if (!placed) inner = formats + inner;
  // An extension list without entries is left out altogether.
  if (inner.empty()) return;
  AXml.Raw("<extLst");
  // The root's attributes can declare namespaces that the kept extensions use, so the prefixes
  // would be undeclared without them. With no list in the file, root is null and the loop does
  // nothing.
  for (pugi::xml_attribute a = root.first_attribute(); a; a = a.next_attribute())
    AXml.Attr(a.name(), a.value());
  AXml.Raw('>').Raw(inner).Raw("</extLst>");
}

}  // namespace tabulon
