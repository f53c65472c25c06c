// Reading merged ranges, hyperlinks, comments, protection and print settings
// of a worksheet part.
#include "xlsx/xlsx_reader_sheet_extras.h"

#include <cmath>
#include <map>
#include <pugixml.hpp>
#include <vector>

#include "core/cell_containers.h"
#include "model/page_layout.h"
#include "model/workbook.h"
#include "model/worksheet.h"
#include "utils/cell_references.h"
#include "utils/number_text.h"
#include "utils/string_utils.h"
#include "utils/units.h"
#include "xlsx/xlsx_package.h"
#include "xlsx/xlsx_reader_comments.h"
#include "xlsx/xlsx_reader_conditional_formats.h"
#include "xlsx/xlsx_reader_drawing.h"
#include "xlsx/xlsx_reader_protection.h"
#include "xlsx/xlsx_reader_shared_strings.h"
#include "xlsx/xlsx_tables.h"

namespace tabulon {

// Takes the parts of a loaded worksheet tree outside the cell grid and writes them into the sheet
// model. ReadSheetExtras drives the work through one small reader for each kind of element, and a
// missing element leaves the model's settings as they were. Hyperlinks go through three steps:
// they are collected from the sheet, completed from its relationships and then written to cells.
// The cells must already be loaded, because merging and huge link ranges look at which cells
// exist. Bad input is skipped here, in some cases with a message added to the workbook, so that
// the rest of the sheet still loads.
std::string FixLineEnding(const std::string& AText) {
  std::string result;
  result.reserve(AText.size());
  for (size_t i = 0; i < AText.size(); ++i) {
    // Looks back in the source text, not in the result, so "a\nb\r\nc" gains a single carriage
    // return, before the first line feed. The test for i == 0 must come first, as a leading line
    // feed has no character before it.
    if (AText[i] == '\n' && (i == 0 || AText[i - 1] != '\r')) result += '\r';
    result += AText[i];
  }
  return result;
}

// A cell ("B3") or range ("A1:C4") inside the sheet's limits, corners in
// order; false for anything else.
bool ParseRef(const std::string& ARef, TsCellRange& ARange) {
  // ARange is assigned only on success, so callers must not use it after false. A single cell such
  // as "B3" gives a range whose two corners are the same.
  uint32_t r1, c1, r2, c2;
  if (ARef.find(':') != std::string::npos) {
    if (!ParseCellRangeString(ARef, r1, c1, r2, c2)) return false;
  } else {
    if (!ParseCellString(ARef, r1, c1)) return false;
    r2 = r1;
    c2 = c1;
  }
  if (!IsInOOXMLLimits(r1, c1) || !IsInOOXMLLimits(r2, c2)) return false;
  ARange = Range(r1, c1, r2, c2);
  return true;
}

namespace {

// A hyperlink of the sheet part, completed by the relationship part.
struct THyperlinkListData {
  // The relationship id; empty for a link that has only a location inside the workbook.
  std::string ID;
  std::string CellRef;
  // Stays empty until ResolveHyperlinkTargets finds the relationship for ID.
  std::string Target;
  // The "location" attribute, joined to Target after a "#" when the link is written.
  std::string TextMark;
  std::string Display;
  std::string Tooltip;
};

// Work on the cells that exist inside ranges (merging marks them, a huge
// hyperlink range links them) is bounded per sheet: overlapping ranges of a
// hostile file would otherwise visit the same cells again and again, and
// tall ranges beside a column of cells would step through its rows again and
// again. The budget counts the entries a walk looks at, inside the range or
// not; it is ample for the cells and rows of an ordinary sheet.
uint64_t CellVisitBudget(const TsWorksheet& ASheet) {
  return 8 * uint64_t{ASheet.GetCellCount()} + (uint64_t{1} << 18);
}

// The entries a walk over the existing cells of a range looks at, counted up
// to ALimit + 1.
uint64_t RangeWalkCost(const TsWorksheet& ASheet, const TsCellRange& ARange, uint64_t ALimit) {
  auto walk = ASheet.Cells.GetRangeEnumerator(ARange.Row1, ARange.Col1, ARange.Row2, ARange.Col2);
  walk.SetVisitLimit(ALimit);
  while (walk.MoveNext()) {
  }
  return walk.Visits();
}

// ---- Merged cells -----------------------------------------------------------

void ReadMergedCells(TsOOXMLReadContext& AContext, TsWorksheet& ASheet,
                     const pugi::xml_node& AMergeCells) {
  uint64_t budget = CellVisitBudget(ASheet);
  bool reported = false;
  for (pugi::xml_node m : AMergeCells.children()) {
    if (!IsElement(m, "mergeCell")) continue;
    TsCellRange r;
    if (!ParseRef(GetAttrValue(m, "ref"), r)) continue;
    // The model keeps a merge as a range whatever its size; it marks the
    // cells that exist inside.
    uint64_t n = RangeWalkCost(ASheet, r, budget);
    if (n > budget) {
      if (!reported)
        AContext.Workbook->AddErrorMsg(FormatMsg(
            "Too many overlapping merged ranges in part %s; some are ignored.", AContext.PartName));
      reported = true;
      // The walk was work too: once the budget is spent, every later range
      // is ignored after looking at one entry at most.
      budget = 0;
      continue;
    }
    budget -= n;
    ASheet.MergeCells(r.Row1, r.Col1, r.Row2, r.Col2);
  }
}

// ---- Hyperlinks -----------------------------------------------------------

// The relationship id of an element: "r:id", or an "id" under whatever
// prefix the producer bound to the relationships namespace.
std::string RelationshipIdOf(const pugi::xml_node& ANode) {
  // The usual prefix is tried first. The fallback needs at least one character before ":id", so a
  // plain "id" attribute is not taken for a relationship id.
  if (pugi::xml_attribute a = ANode.attribute("r:id")) return a.value();
  for (pugi::xml_attribute a : ANode.attributes()) {
    std::string_view n = a.name();
    if (n.size() > 3 && n.substr(n.size() - 3) == ":id") return a.value();
  }
  return "";
}

// Keeps the document order and does no checking. Empty or malformed references are dropped later,
// in ApplyHyperlinks, once the targets are known.
std::vector<THyperlinkListData> CollectHyperlinks(const pugi::xml_node& AHyperlinks) {
  std::vector<THyperlinkListData> list;
  for (pugi::xml_node h : AHyperlinks.children()) {
    if (!IsElement(h, "hyperlink")) continue;
    THyperlinkListData d;
    d.CellRef = GetAttrValue(h, "ref");
    d.ID = RelationshipIdOf(h);
    d.TextMark = GetAttrValue(h, "location");
    d.Display = GetAttrValue(h, "display");
    d.Tooltip = GetAttrValue(h, "tooltip");
    list.push_back(std::move(d));
  }
  return list;
}

// Fills in the targets that the sheet's relationships give. Relationship ids
// are unique only within this sheet's relationship part; the list holds only
// this sheet's hyperlinks.
void ResolveHyperlinkTargets(std::vector<THyperlinkListData>& AList,
                             const std::vector<TsOOXMLRelationship>& ARels) {
  // Holds pointers into ARels, which must stay unchanged while the map is in use. With duplicate
  // ids emplace keeps the first. Matching the end of the type accepts any namespace in front of
  // "/hyperlink".
  std::map<std::string, const TsOOXMLRelationship*> byId;
  for (const TsOOXMLRelationship& rel : ARels)
    if (!rel.Id.empty() && EndsWith(rel.Type, "/hyperlink")) byId.emplace(rel.Id, &rel);
  for (THyperlinkListData& d : AList) {
    if (d.ID.empty()) continue;
    auto it = byId.find(d.ID);
    // A link whose id has no match keeps its location, so it can still point inside the workbook.
    if (it == byId.end()) continue;
    const TsOOXMLRelationship& rel = *it->second;
    if (!rel.Target.empty()) d.Target = rel.Target;
    // A relationship not marked "External" loses target and location, which makes ApplyHyperlinks
    // pass over the link.
    if (rel.TargetMode != "External") {
      d.Target.clear();
      d.TextMark.clear();
    }
  }
}

// A link on a cell that keeps the format the file gave it: the link look of
// a new link is for cells a user links, not for cells read.
void LinkCell(TsWorksheet& ASheet, uint32_t ARow, uint32_t ACol, const std::string& ATarget,
              const std::string& ATooltip) {
  TCell* cell = ASheet.GetCell(ARow, ACol);
  const int32_t format = cell->FormatIndex;
  ASheet.WriteHyperlink(cell, ATarget, ATooltip);
  if (cell->FormatIndex != format) ASheet.WriteCellFormatIndex(cell, format);
}

void ApplyHyperlinks(TsWorksheet& ASheet, const std::vector<THyperlinkListData>& AList) {
  uint64_t expandBudget = MAX_EXPANDED_HYPERLINK_CELLS;
  uint64_t visitBudget = CellVisitBudget(ASheet);
  for (const THyperlinkListData& d : AList) {
    std::string target;
    if (d.Target.empty())
      target = d.TextMark.empty() ? std::string() : "#" + d.TextMark;
    else
      target = d.TextMark.empty() ? d.Target : d.Target + "#" + d.TextMark;
    if (target.empty()) continue;  // points nowhere
    TsCellRange r;
    if (!ParseRef(d.CellRef, r)) continue;
    const uint64_t cells = uint64_t{r.Row2 - r.Row1 + 1} * uint64_t{r.Col2 - r.Col1 + 1};
    if (cells <= expandBudget) {
      expandBudget -= cells;
      for (uint32_t row = r.Row1; row <= r.Row2; ++row)
        for (uint32_t col = r.Col1; col <= r.Col2; ++col)
          LinkCell(ASheet, row, col, target, d.Tooltip);
      continue;
    }
    // A huge range: the top-left cell and the cells that exist in it.
    std::vector<TsCellCoord> positions;
    auto walk = ASheet.Cells.GetRangeEnumerator(r.Row1, r.Col1, r.Row2, r.Col2);
    walk.SetVisitLimit(visitBudget);
    while (walk.MoveNext()) positions.push_back({walk.Current()->Row, walk.Current()->Col});
    visitBudget -= std::min(visitBudget, walk.Visits());
    LinkCell(ASheet, r.Row1, r.Col1, target, d.Tooltip);
    for (const TsCellCoord& p : positions)
      if (p.Row != r.Row1 || p.Col != r.Col1) LinkCell(ASheet, p.Row, p.Col, target, d.Tooltip);
  }
}

// ---- Print settings ---------------------------------------------------------

void ReadPrintOptions(TsWorksheet& ASheet, const pugi::xml_node& ANode) {
  if (!ANode) return;
  TsPageLayout& pl = ASheet.PageLayout;
  if (StrIsTrue(GetAttrValue(ANode, "headings"))) pl.Options += poPrintHeaders;
  if (StrIsTrue(GetAttrValue(ANode, "gridLines"))) pl.Options += poPrintGridLines;
}

// Margins are stored in millimetres. A bare number in the file is in inches and goes through
// points: 0.75 becomes 54 points, then 54 * 25.4 / 72 = 19.05 mm.
void ReadPageMargins(TsOOXMLReadContext& AContext, TsWorksheet& ASheet,
                     const pugi::xml_node& ANode) {
  if (!ANode) return;
  TsPageLayout& pl = ASheet.PageLayout;
  struct {
    const char* Name;
    double* Field;
  } margins[] = {{"left", &pl.LeftMargin},     {"right", &pl.RightMargin},
                 {"top", &pl.TopMargin},       {"bottom", &pl.BottomMargin},
                 {"header", &pl.HeaderMargin}, {"footer", &pl.FooterMargin}};
  for (const auto& m : margins) {
    pugi::xml_attribute a = ANode.attribute(m.Name);
    if (!a) continue;
    double pts = 0;
    try {
      pts = HTMLLengthStrToPts(a.value(), "in");
    } catch (const ETabulon&) {
      // NaN sends a text that cannot be parsed into the same range check and message as a negative
      // or oversized margin. The upper bound of 72000 points is 1000 inches.
      pts = NAN;
    }
    if (!std::isfinite(pts) || pts < 0 || pts > 72.0 * 1000) {
      AContext.Workbook->AddErrorMsg(FormatMsg("Invalid page margin %s=\"%s\" in part %s.",
                                               std::string(m.Name), std::string(a.value()),
                                               AContext.PartName));
      continue;
    }
    *m.Field = pts * 25.4 / 72.0;
  }
}

// An integer attribute; false when absent or not an integer.
bool IntAttr(const pugi::xml_node& ANode, const char* AName, int32_t& AValue) {
  pugi::xml_attribute a = ANode.attribute(AName);
  return a && TryStrToInt(a.value(), AValue);
}

// Each number is applied only if it parses, so an absent or malformed attribute leaves that
// setting alone.
void ReadPageSetup(TsWorksheet& ASheet, const pugi::xml_node& ANode) {
  if (!ANode) return;
  TsPageLayout& pl = ASheet.PageLayout;
  int32_t n = 0;
  // The code is used directly as an index into PAPER_SIZES, so both bounds must hold before the
  // lookup.
  if (IntAttr(ANode, "paperSize", n) && n >= 0 && n <= MAX_PAPER_SIZE_CODE) {
    pl.PageWidth = PAPER_SIZES[n].Width;
    pl.PageHeight = PAPER_SIZES[n].Height;
  }
  std::string orientation = GetAttrValue(ANode, "orientation");
  if (orientation == "portrait")
    pl.Orientation = spoPortrait;
  else if (orientation == "landscape")
    pl.Orientation = spoLandscape;
  if (IntAttr(ANode, "scale", n)) pl.SetScalingFactor(n);
  if (IntAttr(ANode, "fitToHeight", n)) pl.SetFitHeightToPages(n);
  if (IntAttr(ANode, "fitToWidth", n)) pl.SetFitWidthToPages(n);
  if (IntAttr(ANode, "firstPageNumber", n)) pl.SetStartPageNumber(n);
  // Set on or off after the start page number is stored, so the attribute alone decides the
  // option: a file may give a number and still not use it.
  pl.Options.Set(poUseStartPageNumber, StrIsTrue(GetAttrValue(ANode, "useFirstPageNumber")));
  if (GetAttrValue(ANode, "pageOrder") == "overThenDown") pl.Options += poPrintPagesByRows;
  if (StrIsTrue(GetAttrValue(ANode, "blackAndWhite"))) pl.Options += poMonochrome;
  if (StrIsTrue(GetAttrValue(ANode, "draft"))) pl.Options += poDraftQuality;
}

// The index passed to SetHeaders and SetFooters is 0 for the first page, 1 for odd pages and 2 for
// even pages.
void ReadHeaderFooter(TsWorksheet& ASheet, const pugi::xml_node& ANode) {
  if (!ANode) return;
  TsPageLayout& pl = ASheet.PageLayout;
  if (StrIsTrue(GetAttrValue(ANode, "differentOddEven"))) pl.Options += poDifferentOddEven;
  if (StrIsTrue(GetAttrValue(ANode, "differentFirst"))) pl.Options += poDifferentFirst;
  for (pugi::xml_node c : ANode.children()) {
    if (c.type() != pugi::node_element) continue;
    std::string_view n = c.name();
    if (n.substr(0, 2) == "x:") n.remove_prefix(2);
    std::string text = FixLineEnding(c.text().get());
    if (n == "firstHeader")
      pl.SetHeaders(0, text);
    else if (n == "oddHeader")
      pl.SetHeaders(1, text);
    else if (n == "evenHeader")
      pl.SetHeaders(2, text);
    else if (n == "firstFooter")
      pl.SetFooters(0, text);
    else if (n == "oddFooter")
      pl.SetFooters(1, text);
    else if (n == "evenFooter")
      pl.SetFooters(2, text);
  }
}

// Serves rows and columns alike; the name of the element decides which.
void ReadColRowBreaks(TsWorksheet& ASheet, const pugi::xml_node& ANode) {
  if (!ANode) return;
  std::string_view name = ANode.name();
  const bool isCol = name == "colBreaks" || name == "x:colBreaks";
  for (pugi::xml_node brk : ANode.children()) {
    if (!IsElement(brk, "brk")) continue;
    int64_t id = -1;
    if (!TryStrToInt64(GetAttrValue(brk, "id"), id) || id < 0) continue;
    // Breaks not marked as manual are left out.
    if (!StrIsTrue(GetAttrValue(brk, "man"))) continue;
    if (isCol) {
      // Checked in 64 bits before the cast, so a huge id is dropped and not cut down to a valid
      // column.
      if (id < OOXML_MAX_COL_COUNT) ASheet.AddPageBreakToCol(static_cast<uint32_t>(id));
    } else {
      if (id < OOXML_MAX_ROW_COUNT) ASheet.AddPageBreakToRow(static_cast<uint32_t>(id));
    }
  }
}

}  // namespace

void ReadSheetExtras(TsOOXMLReadContext& AContext, TsWorksheet& AWorksheet,
                     const pugi::xml_node& AWorksheetRoot, const std::string& ASheetPartName) {
  const pugi::xml_node& root = AWorksheetRoot;
  ReadSheetProtection(AContext, AWorksheet, FindChild(root, "sheetProtection"));
  ReadMergedCells(AContext, AWorksheet, FindChild(root, "mergeCells"));
  ReadConditionalFormats(AContext, AWorksheet, root);
  std::vector<THyperlinkListData> hyperlinks = CollectHyperlinks(FindChild(root, "hyperlinks"));
  // Their texts are shown and written like any other text of the workbook.
  for (THyperlinkListData& d : hyperlinks)
    for (std::string* text : {&d.TextMark, &d.Display, &d.Tooltip})
      RepairUTF8(AContext, *text, "a hyperlink of cell " + d.CellRef);
  ReadPrintOptions(AWorksheet, FindChild(root, "printOptions"));
  ReadPageMargins(AContext, AWorksheet, FindChild(root, "pageMargins"));
  ReadPageSetup(AWorksheet, FindChild(root, "pageSetup"));
  ReadColRowBreaks(AWorksheet, FindChild(root, "rowBreaks"));
  ReadColRowBreaks(AWorksheet, FindChild(root, "colBreaks"));
  ReadHeaderFooter(AWorksheet, FindChild(root, "headerFooter"));

  std::vector<TsOOXMLRelationship> rels;
  if (AContext.Package) rels = AContext.Package->ReadRelationships(ASheetPartName);
  ResolveHyperlinkTargets(hyperlinks, rels);

  if (AContext.Package) ReadCommentsPart(AContext, AWorksheet, ASheetPartName, rels);
  ReadDrawings(AContext, AWorksheet, root, rels);
  ApplyHyperlinks(AWorksheet, hyperlinks);
}

}  // namespace tabulon
