// The workbook part: date system, workbook protection, the active sheet,
// the sheet list and the defined names of print ranges and print titles.
#include "model/workbook.h"
#include "model/worksheet.h"
#include "utils/cell_references.h"
#include "utils/string_utils.h"
#include "xlsx/xlsx_kept.h"
#include "xlsx/xlsx_writer.h"
#include "xlsx/xml_writer.h"

namespace tabulon {

namespace {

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
  if (active >= 0 && wb.GetWorksheetByIndex(active)->Options.Contains(soHidden)) active = -1;
  for (int i = 0; i < wb.GetWorksheetCount() && active < 0; ++i)
    if (!wb.GetWorksheetByIndex(i)->Options.Contains(soHidden)) active = i;
  return active;
}

// Every defined name of the model, and the print ranges and print titles of
// the page layouts. The layout is the one source of a sheet's print range
// and titles: a name of the list for them is written only for a sheet whose
// layout has none (a range the layout cannot hold).
void TsSpreadOOXMLWriter::WriteDefinedNames(TsXmlWriter& AXml) {
  const TsWorkbook& wb = *FWorkbook;
  TsXmlWriter names;
  std::vector<bool> areaWritten(static_cast<size_t>(wb.GetWorksheetCount()), false);
  std::vector<bool> titlesWritten(areaWritten.size(), false);
  for (int i = 0; i < wb.GetWorksheetCount(); ++i) {
    const TsWorksheet* sheet = wb.GetWorksheetByIndex(i);
    const TsPageLayout& pl = sheet->PageLayout;
    const std::string q = QuotedSheet(sheet->Name);
    std::string areas;
    for (int k = 0; k < pl.NumPrintRanges(); ++k) {
      TsCellRange r = pl.GetPrintRange(k);
      if (!areas.empty()) areas += ',';
      areas += q + "!" + GetCellRangeString(r, TsRelFlags{}, false);
    }
    if (!areas.empty()) {
      areaWritten[static_cast<size_t>(i)] = true;
      names.Raw("<definedName name=\"_xlnm.Print_Area\"")
          .Attr("localSheetId", i)
          .Raw('>')
          .Text(areas)
          .Raw("</definedName>");
    }
    std::string titles;
    if (pl.HasRepeatedCols()) {
      const TsRowColRange& c = pl.GetRepeatedCols();
      uint32_t last = c.LastIndex == UNASSIGNED_ROW_COL_INDEX ? c.FirstIndex : c.LastIndex;
      titles += q + "!$" + GetColString(c.FirstIndex) + ":$" + GetColString(last);
    }
    if (pl.HasRepeatedRows()) {
      const TsRowColRange& r = pl.GetRepeatedRows();
      uint32_t last = r.LastIndex == UNASSIGNED_ROW_COL_INDEX ? r.FirstIndex : r.LastIndex;
      if (!titles.empty()) titles += ',';
      titles += q + "!$" + GetRowString(r.FirstIndex) + ":$" + GetRowString(last);
    }
    if (!titles.empty()) {
      titlesWritten[static_cast<size_t>(i)] = true;
      names.Raw("<definedName name=\"_xlnm.Print_Titles\"")
          .Attr("localSheetId", i)
          .Raw('>')
          .Text(titles)
          .Raw("</definedName>");
    }
  }
  for (const TsDefinedName& n : wb.GetDefinedNames()) {
    if (n.Name.empty()) continue;
    int scope = -1;
    if (n.Scope != nullptr) {
      scope = wb.GetWorksheetIndex(n.Scope);
      if (scope < 0) continue;  // its sheet is gone
      if ((SameText(n.Name, "_xlnm.Print_Area") && areaWritten[static_cast<size_t>(scope)]) ||
          (SameText(n.Name, "_xlnm.Print_Titles") && titlesWritten[static_cast<size_t>(scope)]))
        continue;
    }
    names.Raw("<definedName").Attr("name", n.Name);
    if (!n.Comment.empty()) names.Attr("comment", n.Comment);
    if (!n.CustomMenu.empty()) names.Attr("customMenu", n.CustomMenu);
    if (!n.Description.empty()) names.Attr("description", n.Description);
    if (!n.Help.empty()) names.Attr("help", n.Help);
    if (!n.StatusBar.empty()) names.Attr("statusBar", n.StatusBar);
    if (scope >= 0) names.Attr("localSheetId", scope);
    if (n.Hidden) names.Raw(" hidden=\"1\"");
    if (n.Function) names.Raw(" function=\"1\"");
    if (n.VbProcedure) names.Raw(" vbProcedure=\"1\"");
    if (n.Xlm) names.Raw(" xlm=\"1\"");
    if (n.FunctionGroupId >= 0) names.Attr("functionGroupId", n.FunctionGroupId);
    if (!n.ShortcutKey.empty()) names.Attr("shortcutKey", n.ShortcutKey);
    if (n.PublishToServer) names.Raw(" publishToServer=\"1\"");
    if (n.WorkbookParameter) names.Raw(" workbookParameter=\"1\"");
    names.Raw('>').Text(n.RefersTo).Raw("</definedName>");
  }
  if (!names.Empty()) AXml.Raw("<definedNames>").Raw(names.Data()).Raw("</definedNames>");
}

std::string TsSpreadOOXMLWriter::WriteWorkbook(const TsRelIdMap& AKeptIds) {
  TsWorkbook& wb = *FWorkbook;
  const TsKeptPackage& keptPkg = wb.GetKeptPackage();
  const TsKeptElements& kept = keptPkg.WorkbookElements();
  TsXmlWriter xml;
  TsKeptElementWriter keptOut(kpkWorkbook, &kept, xml, &AKeptIds);
  xml.Raw(XML_HEADER);
  const std::string root =
      "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
      "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";
  xml.Raw(root).Raw(KeptRootAttributes(kept, root)).Raw('>');
  keptOut.Before("fileVersion");
  if (const std::string* fv = kept.FindOriginal("fileVersion"))
    xml.Raw(*fv);
  else
    xml.Raw("<fileVersion appName=\"tabulon\"/>");
  keptOut.Before("workbookPr");
  {
    TsXmlWriter pr;
    pr.Raw("<workbookPr");
    if (FDateMode == dm1904) pr.Raw(" date1904=\"1\"");
    if (!kept.FindOriginal("workbookPr")) pr.Raw(" defaultThemeVersion=\"124226\"");
    pr.Raw("/>");
    // The code name macros know the workbook by, and the other settings.
    const std::string merged =
        MergeWithOriginal(kept.FindOriginal("workbookPr"), pr.Data(), {"date1904"}, {});
    xml.Raw(merged.empty() ? std::string("<workbookPr/>") : merged);
  }
  keptOut.Before("workbookProtection");
  {
    TsXmlWriter prot;
    WriteWorkbookProtection(wb, prot);
    xml.Raw(prot.Empty() ? OriginalSayingNothing(kept.FindOriginal("workbookProtection"))
                         : prot.Data());
  }

  keptOut.Before("bookViews");
  const int active = ActiveSheetIndex();
  int firstVisible = -1;
  for (int i = 0; i < wb.GetWorksheetCount() && firstVisible < 0; ++i)
    if (!wb.GetWorksheetByIndex(i)->Options.Contains(soHidden)) firstVisible = i;
  {
    TsXmlWriter view;
    view.Raw("<workbookView");
    const std::string orig = FirstChildXml(kept.FindOriginal("bookViews"), "workbookView");
    if (orig.empty())
      view.Raw(" xWindow=\"480\" yWindow=\"90\" windowWidth=\"15195\" windowHeight=\"12525\"");
    if (firstVisible > 0) view.Attr("firstSheet", firstVisible);
    if (active > 0) view.Attr("activeTab", active);
    view.Raw("/>");
    // The window's place and size, the tab ratio ... as the file had them.
    const std::string merged = MergeWithOriginal(orig.empty() ? nullptr : &orig, view.Data(),
                                                 {"firstSheet", "activeTab"}, {});
    xml.Raw("<bookViews>")
        .Raw(merged.empty() ? std::string("<workbookView/>") : merged)
        .Raw("</bookViews>");
  }

  keptOut.Before("sheets");
  xml.Raw("<sheets>");
  for (int i = 0; i < wb.GetWorksheetCount(); ++i) {
    const TsWorksheet* sheet = wb.GetWorksheetByIndex(i);
    const TsKeptSheet* ks = keptPkg.FindSheet(sheet);
    xml.Raw("<sheet").Attr("name", sheet->Name).Attr("sheetId", i + 1);
    if (sheet->Options.Contains(soHidden))
      xml.Raw(ks && ks->State == "veryHidden" ? " state=\"veryHidden\"" : " state=\"hidden\"");
    xml.Attr("r:id", "rId" + std::to_string(i + 1)).Raw("/>");
  }
  xml.Raw("</sheets>");

  keptOut.Before("definedNames");
  WriteDefinedNames(xml);

  keptOut.Before("calcPr");
  {
    const std::string* orig = kept.FindOriginal("calcPr");
    xml.Raw(orig ? *orig : std::string("<calcPr calcId=\"114210\"/>"));
  }
  keptOut.Finish();
  xml.Raw("</workbook>");
  return std::move(xml.Data());
}

}  // namespace tabulon
