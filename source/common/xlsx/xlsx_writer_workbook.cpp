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

// Nothing (false) when the workbook has neither a password nor a lock.
bool WriteWorkbookProtection(const TsWorkbook& AWorkbook, TsXmlWriter& AXml) {
  const TsCryptoInfo& ci = AWorkbook.CryptoInfo;
  const auto p = AWorkbook.Protection;
  const bool locked =
      p.Contains(bpLockRevision) || p.Contains(bpLockStructure) || p.Contains(bpLockWindows);
  // The caller uses the false result to fall back to what the file had, so nothing may be written
  // before this test.
  if (ci.PasswordHash.empty() && !locked) return false;
  AXml.EmptyElement("workbookProtection");
  if (!ci.PasswordHash.empty()) {
    // A caExcel hash goes into the old "workbookPassword" attribute. The other algorithms use the
    // newer group of hash, salt and spin count, and the algorithm's name is left out when it is
    // unknown.
    if (ci.Algorithm == caExcel) {
      AXml.Attr("workbookPassword", ci.PasswordHash);
    } else {
      if (ci.Algorithm != caUnknown)
        AXml.Attr("workbookAlgorithmName", AlgorithmToStr(ci.Algorithm, auExcel));
      AXml.Attr("workbookHashValue", ci.PasswordHash);
      if (!ci.SaltValue.empty()) AXml.Attr("workbookSaltValue", ci.SaltValue);
      if (ci.SpinCount != 0) AXml.Attr("workbookSpinCount", ci.SpinCount);
    }
  }
  // The locks do not depend on a password: a workbook can be locked without one, and then only
  // these attributes appear.
  if (p.Contains(bpLockRevision)) AXml.Attr("lockRevision", "1");
  if (p.Contains(bpLockStructure)) AXml.Attr("lockStructure", "1");
  if (p.Contains(bpLockWindows)) AXml.Attr("lockWindows", "1");
  return true;
}

// The sheet name as a defined name's formula wants it: always quoted, inner
// apostrophes doubled.
std::string QuotedSheet(const std::string& AName) {
  // Inside quotes an apostrophe would end the name, hence the doubling: It's becomes 'It''s'.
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
  // A hidden active sheet is treated like none at all, so the loop below chooses instead. With
  // sheet 0 hidden but active and sheet 1 visible, the result is 1. When a visible sheet is active
  // the loop does not run.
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
  // "definedNames" is started with its first name: it may not be empty.
  bool started = false;
  // Every name has to be started through this helper, which opens the outer element on first use.
  // The end of the method closes it only if that happened.
  auto names = [&]() -> TsXmlWriter& {
    if (!started) AXml.StartElement("definedNames");
    started = true;
    return AXml;
  };
  // One flag per sheet, by sheet index, remembers which names came from a layout. The loop over
  // the defined names needs them complete, so the layouts are handled first.
  std::vector<bool> areaWritten(static_cast<size_t>(wb.GetWorksheetCount()), false);
  std::vector<bool> titlesWritten(areaWritten.size(), false);
  for (int i = 0; i < wb.GetWorksheetCount(); ++i) {
    const TsWorksheet* sheet = wb.GetWorksheetByIndex(i);
    const TsPageLayout& pl = sheet->PageLayout;
    const std::string q = QuotedSheet(sheet->Name);
    std::string areas;
    for (int k = 0; k < pl.NumPrintRanges(); ++k) {
      TsCellRange r = pl.GetPrintRange(k);
      // Several ranges are joined by commas, and each one repeats the sheet name, as the formula
      // of a defined name requires.
      if (!areas.empty()) areas += ',';
      areas += q + "!" + GetCellRangeString(r, TsRelFlags{}, false);
    }
    if (!areas.empty()) {
      areaWritten[static_cast<size_t>(i)] = true;
      // "localSheetId" is the zero-based position of the sheet, so it fits only as long as
      // WriteWorkbook lists the sheets in the same order.
      names()
          .StartElement("definedName")
          .Attr("name", "_xlnm.Print_Area")
          .Attr("localSheetId", i)
          .Text(areas)
          .EndElement("definedName");
    }
    std::string titles;
    if (pl.HasRepeatedCols()) {
      const TsRowColRange& c = pl.GetRepeatedCols();
      // An unassigned last index means a single column; the first index is then used for both
      // ends, since the file wants a full span. Rows are treated alike below.
      uint32_t last = c.LastIndex == UNASSIGNED_ROW_COL_INDEX ? c.FirstIndex : c.LastIndex;
      titles += q + "!$" + GetColString(c.FirstIndex) + ":$" + GetColString(last);
    }
    if (pl.HasRepeatedRows()) {
      const TsRowColRange& r = pl.GetRepeatedRows();
      uint32_t last = r.LastIndex == UNASSIGNED_ROW_COL_INDEX ? r.FirstIndex : r.LastIndex;
      // Columns and rows share one name. The comma is needed only when columns were written
      // before.
      if (!titles.empty()) titles += ',';
      titles += q + "!$" + GetRowString(r.FirstIndex) + ":$" + GetRowString(last);
    }
    if (!titles.empty()) {
      titlesWritten[static_cast<size_t>(i)] = true;
      names()
          .StartElement("definedName")
          .Attr("name", "_xlnm.Print_Titles")
          .Attr("localSheetId", i)
          .Text(titles)
          .EndElement("definedName");
    }
  }
  for (const TsDefinedName& n : wb.GetDefinedNames()) {
    if (n.Name.empty()) continue;
    // A scope of -1 stands for a name of the whole workbook, which gets no "localSheetId". Such
    // names are not compared with the layouts, whose names belong to single sheets.
    int scope = -1;
    if (n.Scope != nullptr) {
      scope = wb.GetWorksheetIndex(n.Scope);
      // This test also protects the lookups that follow, where the scope is an index into the two
      // flag lists.
      if (scope < 0) continue;  // its sheet is gone
      if ((SameText(n.Name, "_xlnm.Print_Area") && areaWritten[static_cast<size_t>(scope)]) ||
          (SameText(n.Name, "_xlnm.Print_Titles") && titlesWritten[static_cast<size_t>(scope)]))
        continue;
    }
    // Called only after all the tests that skip a name; otherwise a list of nothing but skipped
    // names would leave an empty "definedNames" element.
    TsXmlWriter& name = names().StartElement("definedName").Attr("name", n.Name);
    if (!n.Comment.empty()) name.Attr("comment", n.Comment);
    if (!n.CustomMenu.empty()) name.Attr("customMenu", n.CustomMenu);
    if (!n.Description.empty()) name.Attr("description", n.Description);
    if (!n.Help.empty()) name.Attr("help", n.Help);
    if (!n.StatusBar.empty()) name.Attr("statusBar", n.StatusBar);
    if (scope >= 0) name.Attr("localSheetId", scope);
    if (n.Hidden) name.Attr("hidden", "1");
    if (n.Function) name.Attr("function", "1");
    if (n.VbProcedure) name.Attr("vbProcedure", "1");
    if (n.Xlm) name.Attr("xlm", "1");
    // Group 0 is written, as only a negative number means that no group is set.
    if (n.FunctionGroupId >= 0) name.Attr("functionGroupId", n.FunctionGroupId);
    if (!n.ShortcutKey.empty()) name.Attr("shortcutKey", n.ShortcutKey);
    if (n.PublishToServer) name.Attr("publishToServer", "1");
    if (n.WorkbookParameter) name.Attr("workbookParameter", "1");
    name.Text(n.RefersTo).EndElement("definedName");
  }
  if (started) AXml.EndElement("definedNames");
}

std::string TsSpreadOOXMLWriter::WriteWorkbook(const TsRelIdMap& AKeptIds) {
  TsWorkbook& wb = *FWorkbook;
  const TsKeptPackage& keptPkg = wb.GetKeptPackage();
  const TsKeptElements& kept = keptPkg.WorkbookElements();
  TsXmlWriter xml;
  TsKeptElementWriter keptOut(kpkWorkbook, &kept, xml, &AKeptIds);
  xml.Declaration().StartElement("workbook");
  WriteRootNamespaces(xml, &kept, {kRootNsMain, kRootNsR});
  keptOut.Before("fileVersion");
  if (const std::string* fv = kept.FindOriginal("fileVersion"))
    xml.Raw(*fv);
  else
    xml.EmptyElement("fileVersion").Attr("appName", "tabulon");
  keptOut.Before("workbookPr");
  {
    // The element is built in a writer of its own because it is merged with the file's element
    // before it goes into the part.
    TsXmlWriter pr;
    pr.EmptyElement("workbookPr");
    // The date system comes from FDateMode and not from the file's old element, so "date1904" is
    // named in the merge as the attribute that the writer decides. The theme version is added only
    // where the file had no element of its own.
    if (FDateMode == dm1904) pr.Attr("date1904", "1");
    if (!kept.FindOriginal("workbookPr")) pr.Attr("defaultThemeVersion", "124226");
    // The code name macros know the workbook by, and the other settings.
    const std::string merged =
        MergeWithOriginal(kept.FindOriginal("workbookPr"), pr.Data(), {"date1904"}, {});
    if (merged.empty())
      xml.EmptyElement("workbookPr");
    else
      xml.Raw(merged);
  }
  keptOut.Before("workbookProtection");
  {
    // The file's element is considered only when the model has no protection to write, so the two
    // cannot both appear.
    if (!WriteWorkbookProtection(wb, xml))
      xml.Raw(OriginalSayingNothing(kept.FindOriginal("workbookProtection")));
  }

  keptOut.Before("bookViews");
  const int active = ActiveSheetIndex();
  int firstVisible = -1;
  for (int i = 0; i < wb.GetWorksheetCount() && firstVisible < 0; ++i)
    if (!wb.GetWorksheetByIndex(i)->Options.Contains(soHidden)) firstVisible = i;
  {
    TsXmlWriter view;
    view.EmptyElement("workbookView");
    const std::string orig = FirstChildXml(kept.FindOriginal("bookViews"), "workbookView");
    // The default window place and size serve only workbooks without a view from a file; otherwise
    // they would compete with the values kept from it.
    if (orig.empty())
      view.Attr("xWindow", "480")
          .Attr("yWindow", "90")
          .Attr("windowWidth", "15195")
          .Attr("windowHeight", "12525");
    // Index 0 is the default for both attributes and is left out, as is -1 when every sheet is
    // hidden. With sheet 0 hidden and sheet 2 active, "firstSheet" is 1 and "activeTab" is 2.
    if (firstVisible > 0) view.Attr("firstSheet", firstVisible);
    if (active > 0) view.Attr("activeTab", active);
    // The window's place and size, the tab ratio ... as the file had them.
    const std::string merged = MergeWithOriginal(orig.empty() ? nullptr : &orig, view.Data(),
                                                 {"firstSheet", "activeTab"}, {});
    xml.StartElement("bookViews");
    if (merged.empty())
      xml.EmptyElement("workbookView");
    else
      xml.Raw(merged);
    xml.EndElement("bookViews");
  }

  keptOut.Before("sheets");
  xml.StartElement("sheets");
  for (int i = 0; i < wb.GetWorksheetCount(); ++i) {
    const TsWorksheet* sheet = wb.GetWorksheetByIndex(i);
    const TsKeptSheet* ks = keptPkg.FindSheet(sheet);
    // Sheet ids start at 1, so sheet 0 has "sheetId" 1 and the relationship "rId1". The
    // relationships of the workbook part must number the sheets in the same way, or a tab would
    // open the wrong sheet.
    xml.EmptyElement("sheet").Attr("name", sheet->Name).Attr("sheetId", i + 1);
    // The model knows only hidden or not. The stricter "veryHidden" comes from the kept record of
    // the sheet and applies only while the sheet is still hidden.
    if (sheet->Options.Contains(soHidden))
      xml.Attr("state", ks && ks->State == "veryHidden" ? "veryHidden" : "hidden");
    xml.Attr("r:id", "rId" + std::to_string(i + 1));
  }
  xml.EndElement("sheets");

  keptOut.Before("definedNames");
  WriteDefinedNames(xml);

  keptOut.Before("calcPr");
  {
    // The file's calculation settings are passed on unchanged; the default element is written only
    // where there are none.
    if (const std::string* orig = kept.FindOriginal("calcPr"))
      xml.Raw(*orig);
    else
      xml.EmptyElement("calcPr").Attr("calcId", "114210");
  }
  keptOut.Finish();
  xml.EndElement("workbook");
  return std::move(xml.Data());
}

}  // namespace tabulon
