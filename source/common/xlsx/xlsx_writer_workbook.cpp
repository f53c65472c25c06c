// The workbook part: date system, workbook protection, the active sheet,
// the sheet list and the defined names of print ranges and print titles.
#include "model/workbook.h"
#include "model/worksheet.h"
#include "utils/cell_references.h"
#include "xlsx/xlsx_writer.h"
#include "xlsx/xml_writer.h"

namespace tabulon {

namespace {

// The attributes are collected first so that a workbook with neither hash nor locks gets no
// element at all. As for sheets, a caExcel hash goes into the one password attribute and the other
// algorithms use the group with name, hash, salt and spin count.
void WriteWorkbookProtection(const TsWorkbook& AWorkbook, TsXmlWriter& AXml) {
  TsXmlWriter attrs;
  const TsCryptoInfo& ci = AWorkbook.CryptoInfo;
  if (!ci.PasswordHash.empty()) {
    if (ci.Algorithm == caExcel) {
      attrs.Attr("workbookPassword", ci.PasswordHash);
    } else {
      if (ci.Algorithm != caUnknown)
        attrs.Attr("workbookAlgorithmName", AlgorithmToStr(ci.Algorithm, auExcel));
      attrs.Attr("workbookHashValue", ci.PasswordHash);
      if (!ci.SaltValue.empty()) attrs.Attr("workbookSaltValue", ci.SaltValue);
      if (ci.SpinCount != 0) attrs.Attr("workbookSpinCount", ci.SpinCount);
    }
  }
  if (AWorkbook.Protection.Contains(bpLockRevision)) attrs.Raw(" lockRevision=\"1\"");
  if (AWorkbook.Protection.Contains(bpLockStructure)) attrs.Raw(" lockStructure=\"1\"");
  if (AWorkbook.Protection.Contains(bpLockWindows)) attrs.Raw(" lockWindows=\"1\"");
  if (attrs.Empty()) return;
  AXml.Raw("<workbookProtection").Raw(attrs.Data()).Raw("/>");
}

// The sheet name as a defined name's formula wants it: always quoted, inner
// apostrophes doubled.
std::string QuotedSheet(const std::string& AName) {
  // A sheet named Year's end becomes 'Year''s end'. Without the doubling the apostrophe would end
  // the name early and spoil the formula.
  std::string q = "'";
  for (char c : AName) {
    if (c == '\'') q += '\'';
    q += c;
  }
  q += '\'';
  return q;
}

}  // namespace

// The active sheet must be visible; without one the first visible sheet is
// shown. -1 when every sheet is hidden.
int TsSpreadOOXMLWriter::ActiveSheetIndex() const {
  const TsWorkbook& wb = *FWorkbook;
  int active =
      wb.GetActiveWorksheet() != nullptr ? wb.GetWorksheetIndex(wb.GetActiveWorksheet()) : -1;
  // Resetting a hidden sheet to -1 starts the search below, whose condition includes active < 0; a
  // visible active sheet is kept and the loop does not run.
  if (active >= 0 && wb.GetWorksheetByIndex(active)->Options.Contains(soHidden)) active = -1;
  for (int i = 0; i < wb.GetWorksheetCount() && active < 0; ++i)
    if (!wb.GetWorksheetByIndex(i)->Options.Contains(soHidden)) active = i;
  return active;
}

std::string TsSpreadOOXMLWriter::WriteWorkbook() {
  TsWorkbook& wb = *FWorkbook;
  TsXmlWriter xml;
  xml.Raw(XML_HEADER);
  xml.Raw(
      "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
      "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">");
  xml.Raw("<fileVersion appName=\"tabulon\"/>");
  xml.Raw("<workbookPr");
  // Tells the reader to count serial days from 1904. Without it, dates stored in that system would
  // show 1462 days too early.
  if (FDateMode == dm1904) xml.Raw(" date1904=\"1\"");
  xml.Raw(" defaultThemeVersion=\"124226\"/>");
  WriteWorkbookProtection(wb, xml);

  const int active = ActiveSheetIndex();
  int firstVisible = -1;
  // The first visible sheet is independent of the active one: it says which tab stands leftmost,
  // not which sheet is open.
  for (int i = 0; i < wb.GetWorksheetCount() && firstVisible < 0; ++i)
    if (!wb.GetWorksheetByIndex(i)->Options.Contains(soHidden)) firstVisible = i;
  xml.Raw(
      "<bookViews><workbookView xWindow=\"480\" yWindow=\"90\" windowWidth=\"15195\" "
      "windowHeight=\"12525\"");
  // 0 is the default of both attributes and -1 means that no sheet is visible, so only positive
  // values are written.
  if (firstVisible > 0) xml.Attr("firstSheet", firstVisible);
  if (active > 0) xml.Attr("activeTab", active);
  xml.Raw("/></bookViews>");

  xml.Raw("<sheets>");
  for (int i = 0; i < wb.GetWorksheetCount(); ++i) {
    const TsWorksheet* sheet = wb.GetWorksheetByIndex(i);
    // Sheet ids and relationship ids both count from 1 in workbook order. The workbook's
    // relationship part must number the sheets in the same way, or names and contents would be
    // paired wrongly.
    xml.Raw("<sheet").Attr("name", sheet->Name).Attr("sheetId", i + 1);
    if (sheet->Options.Contains(soHidden)) xml.Raw(" state=\"hidden\"");
    xml.Attr("r:id", "rId" + std::to_string(i + 1)).Raw("/>");
  }
  xml.Raw("</sheets>");

  // Print ranges and print titles.
  TsXmlWriter names;
  for (int i = 0; i < wb.GetWorksheetCount(); ++i) {
    const TsWorksheet* sheet = wb.GetWorksheetByIndex(i);
    const TsPageLayout& pl = sheet->PageLayout;
    const std::string q = QuotedSheet(sheet->Name);
    std::string areas;
    for (int k = 0; k < pl.NumPrintRanges(); ++k) {
      TsCellRange r = pl.GetPrintRange(k);
      if (!areas.empty()) areas += ',';
      // Several ranges form one name, joined by commas, and each repeats the sheet:
      // 'Data'!$A$1:$C$9,'Data'!$E$1:$F$9. The empty set of flags asks for no relative rows or
      // columns.
      areas += q + "!" + GetCellRangeString(r, TsRelFlags{}, false);
    }
    // localSheetId is the zero-based position of the sheet, unlike sheetId: the first sheet has
    // sheetId 1 but localSheetId 0. It binds the name to its sheet, so that every sheet can have a
    // print area of its own.
    if (!areas.empty())
      names.Raw("<definedName name=\"_xlnm.Print_Area\"")
          .Attr("localSheetId", i)
          .Raw('>')
          .Text(areas)
          .Raw("</definedName>");
    std::string titles;
    if (pl.HasRepeatedCols()) {
      const TsRowColRange& c = pl.GetRepeatedCols();
      // An open end means a single column, which the formula still writes as a range, such as
      // $A:$A. The rows below are treated alike.
      uint32_t last = c.LastIndex == UNASSIGNED_ROW_COL_INDEX ? c.FirstIndex : c.LastIndex;
      titles += q + "!$" + GetColString(c.FirstIndex) + ":$" + GetColString(last);
    }
    if (pl.HasRepeatedRows()) {
      const TsRowColRange& r = pl.GetRepeatedRows();
      uint32_t last = r.LastIndex == UNASSIGNED_ROW_COL_INDEX ? r.FirstIndex : r.LastIndex;
      // Columns and rows share one name, the columns first: 'Data'!$A:$B,'Data'!$1:$2.
      if (!titles.empty()) titles += ',';
      titles += q + "!$" + GetRowString(r.FirstIndex) + ":$" + GetRowString(last);
    }
    if (!titles.empty())
      names.Raw("<definedName name=\"_xlnm.Print_Titles\"")
          .Attr("localSheetId", i)
          .Raw('>')
          .Text(titles)
          .Raw("</definedName>");
  }
  // The element is left out when there are no names; its place is after "sheets" and before
  // "calcPr".
  if (!names.Empty()) xml.Raw("<definedNames>").Raw(names.Data()).Raw("</definedNames>");

  xml.Raw("<calcPr calcId=\"114210\"/>");
  xml.Raw("</workbook>");
  return std::move(xml.Data());
}

}  // namespace tabulon
