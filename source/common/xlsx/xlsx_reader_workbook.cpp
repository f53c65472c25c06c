// The workbook part: sheet list, date system, workbook protection, active
// sheet, and the defined names that carry print ranges and print titles.
#include "xlsx/xlsx_reader_workbook.h"

#include <algorithm>
#include <cstring>
#include <pugixml.hpp>
#include <unordered_map>

#include "model/workbook.h"
#include "model/worksheet.h"
#include "utils/cell_references.h"
#include "utils/number_text.h"
#include "utils/string_utils.h"
#include "xlsx/xlsx_package.h"
#include "xlsx/xlsx_reader_protection.h"
#include "xlsx/xlsx_reader_shared_strings.h"
#include "xlsx/xlsx_tables.h"
#include "xlsx/xml_writer.h"

namespace tabulon {

namespace {

void ReadDateMode(TsOOXMLReadContext& AContext, const pugi::xml_node& ANode) {
  if (ANode && StrIsTrue(GetAttrValue(ANode, "date1904"))) {
    AContext.DateMode = dm1904;
    if (AContext.Workbook != nullptr) AContext.Workbook->Dates1904 = true;
  }
}

// The relationship id of a "sheet": "r:id", whatever the prefix is called.
std::string SheetRelId(const pugi::xml_node& ASheet) {
  // The part after the last colon decides, so "r:id" and "rel:id" both match, while the plain
  // "sheetId" has no colon and is passed over.
  for (pugi::xml_attribute a = ASheet.first_attribute(); a; a = a.next_attribute()) {
    const char* name = a.name();
    const char* colon = std::strrchr(name, ':');
    if (colon && std::strcmp(colon + 1, "id") == 0) return a.value();
  }
  return "";
}

void ReadSheetList(TsOOXMLReadContext& AContext, const pugi::xml_node& ANode,
                   const std::vector<TsOOXMLRelationship>& ARels) {
  if (!ANode) return;
  TsWorkbook& wb = *AContext.Workbook;
  const TsXlsxPackage& pkg = *AContext.Package;
  // Relationship id -> the first relationship of that id; package entry of a
  // sheet part -> the first sheet that reads it. Both keep a list of many
  // sheets linear.
  std::unordered_map<std::string, const TsOOXMLRelationship*> relById;
  for (const auto& rel : ARels) relById.try_emplace(rel.Id, &rel);
  std::unordered_map<int64_t, size_t> sheetOfPart;
  for (pugi::xml_node n = ANode.first_child(); n; n = n.next_sibling()) {
    if (!IsElement(n, "sheet")) continue;
    TSheetData sd;
    sd.Name = GetAttrValue(n, "name");
    RepairUTF8(AContext, sd.Name, "a sheet name");
    // Read as it will be written: a saved copy then names its sheets as
    // this workbook does.
    if (ReplaceCharsAttrCannotHold(sd.Name))
      wb.AddErrorMsg("Control characters in sheet name \"%s\" replaced with U+2395", sd.Name);
    std::string state = GetAttrValue(n, "state");
    sd.Hidden = state == "hidden" || state == "veryHidden";
    sd.State = state;
    sd.ID = SheetRelId(n);
    // The part of the sheet: through its relationship; by position when the
    // relationship is missing.
    auto found = sd.ID.empty() ? relById.end() : relById.find(sd.ID);
    if (found != relById.end()) {
      const TsOOXMLRelationship& rel = *found->second;
      // Chart sheets have no cells; macro and dialog sheets are laid out
      // like worksheets.
      if (EndsWith(rel.Type, "/worksheet") || EndsWith(rel.Type, "/dialogsheet") ||
          EndsWith(rel.Type, "/xlMacrosheet") || EndsWith(rel.Type, "/xlIntlMacrosheet")) {
        if (!rel.IsExternal()) sd.PartName = rel.PartName;
        // A worksheet elsewhere than in the package cannot be read.
        if (sd.PartName.empty())
          wb.AddErrorMsg("Sheet \"%s\": its part \"%s\" is outside the package; read as empty.",
                         sd.Name, rel.Target);
      }
    } else {
      sd.PartName =
          FormatMsg("xl/worksheets/sheet%d.xml", static_cast<int>(AContext.SheetList.size()) + 1);
    }
    if (!sd.PartName.empty()) {
      const int64_t entry = pkg.PartIndex(sd.PartName);
      if (entry < 0) {
        wb.AddErrorMsg("Sheet \"%s\": its part \"%s\" is missing; read as empty.", sd.Name,
                       sd.PartName);
        sd.PartName.clear();
      } else if (auto [it, first] = sheetOfPart.try_emplace(entry, AContext.SheetList.size());
                 !first) {
        // Entries sharing a part would each read it again (and hold its
        // cells again): the first one reads it.
        wb.AddErrorMsg("Sheet \"%s\": its part \"%s\" is the part of sheet \"%s\"; read as empty.",
                       sd.Name, sd.PartName, AContext.SheetList[it->second].Name);
        sd.PartName.clear();
      }
    }
    try {
      sd.Worksheet = wb.AddWorksheet(sd.Name, true);
    } catch (const ETabulonReader&) {
      throw;
    } catch (const ETabulon& e) {
      RaisePartError(AContext, e.what());
    }
    AContext.SheetList.push_back(std::move(sd));
  }
}

// Returns -1 when the views are absent or activeTab is not a number. The index is returned as
// read, not compared with the number of sheets.
int32_t ReadActiveSheet(const pugi::xml_node& ANode) {
  if (!ANode) return -1;
  pugi::xml_node view = FindChild(ANode, "workbookView");
  int32_t idx;
  if (view && TryStrToInt(GetAttrValue(view, "activeTab"), idx)) return idx;
  return -1;
}

// Splits at commas, keeping empty items.
std::vector<std::string> SplitList(const std::string& AText) {
  // Yields at least one item: "" gives one empty string, and "A,,B" gives "A", "" and "B".
  std::vector<std::string> items;
  size_t start = 0;
  for (;;) {
    size_t comma = AText.find(',', start);
    items.push_back(
        AText.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return items;
}

// Removes the quotes around a sheet name, so "'My Sheet'!$A$1" becomes "My Sheet!$A$1".
std::string WithoutApostrophes(std::string AText) {
  AText.erase(std::remove(AText.begin(), AText.end(), '\''), AText.end());
  return AText;
}

// Text without "!" comes back unchanged, which lets callers use this on references with or without
// a sheet name.
std::string AfterSheet(const std::string& AText) {
  size_t bang = AText.find('!');
  return bang == std::string::npos ? AText : AText.substr(bang + 1);
}

// One corner of a print range: a cell ("$A$1"), a whole column ("$A") or a
// whole row ("$1"). AIsStart decides which end of the sheet an open side
// takes.
bool ParseCorner(const std::string& AText, bool AIsStart, uint32_t& ARow, uint32_t& ACol) {
  // A full cell is tried first, then a column, then a row. For "$A:$C" the first corner becomes
  // row 0, column 0 and the second the last row, column 2, so the range spans the columns
  // completely. An index past the sheet limits makes the corner invalid.
  if (ParseCellString(AText, ARow, ACol)) {
    return ARow < OOXML_MAX_ROW_COUNT && ACol < OOXML_MAX_COL_COUNT;
  }
  if (ParseCellColString(AText, ACol)) {
    ARow = AIsStart ? 0 : OOXML_MAX_ROW_COUNT - 1;
    return ACol < OOXML_MAX_COL_COUNT;
  }
  if (ParseCellRowString(AText, ARow)) {
    ACol = AIsStart ? 0 : OOXML_MAX_COL_COUNT - 1;
    return ARow < OOXML_MAX_ROW_COUNT;
  }
  return false;
}

}  // namespace

void ReadWorkbookPart(TsOOXMLReadContext& AContext, const pugi::xml_document& AWorkbookDoc,
                      const std::string& AWorkbookPartName) {
  pugi::xml_node root = AWorkbookDoc.document_element();
  ReadDateMode(AContext, FindChild(root, "workbookPr"));
  ReadWorkbookProtection(AContext, FindChild(root, "workbookProtection"));
  ReadSheetList(AContext, FindChild(root, "sheets"),
                AContext.Package->ReadRelationships(AWorkbookPartName));
  AContext.ActiveSheetIndex = ReadActiveSheet(FindChild(root, "bookViews"));
  // Iterative calculation: cycles the workbook means to have.
  if (pugi::xml_node calc = FindChild(root, "calcPr"); calc && AContext.Workbook != nullptr) {
    auto& it = AContext.Workbook->IterativeCalc;
    it.Enabled = StrIsTrue(GetAttrValue(calc, "iterate"));
    const std::string count = GetAttrValue(calc, "iterateCount");
    const std::string delta = GetAttrValue(calc, "iterateDelta");
    int64_t n;
    double d;
    if (!count.empty() && TryStrToInt64(count, n) && n >= 1 && n <= 32767)
      it.MaxCount = static_cast<int32_t>(n);
    if (!delta.empty() && TryStrToFloat(delta, d) && d >= 0) it.MaxChange = d;
  }
}

namespace {

bool IsPrintName(const std::string& AName) {
  return AName == "_xlnm.Print_Area" || AName == "_xlnm.Print_Titles";
}

TsDefinedName DefinedNameOf(const pugi::xml_node& ANode, TsWorksheet* AScope) {
  TsDefinedName d;
  d.Name = GetAttrValue(ANode, "name");
  d.RefersTo = GetNodeValue(ANode);
  d.Scope = AScope;
  d.Hidden = StrIsTrue(GetAttrValue(ANode, "hidden"));
  d.Function = StrIsTrue(GetAttrValue(ANode, "function"));
  d.VbProcedure = StrIsTrue(GetAttrValue(ANode, "vbProcedure"));
  d.Xlm = StrIsTrue(GetAttrValue(ANode, "xlm"));
  d.PublishToServer = StrIsTrue(GetAttrValue(ANode, "publishToServer"));
  d.WorkbookParameter = StrIsTrue(GetAttrValue(ANode, "workbookParameter"));
  int32_t group;
  if (TryStrToInt(GetAttrValue(ANode, "functionGroupId"), group) && group >= 0)
    d.FunctionGroupId = group;
  d.Comment = GetAttrValue(ANode, "comment");
  d.Description = GetAttrValue(ANode, "description");
  d.Help = GetAttrValue(ANode, "help");
  d.StatusBar = GetAttrValue(ANode, "statusBar");
  d.CustomMenu = GetAttrValue(ANode, "customMenu");
  d.ShortcutKey = GetAttrValue(ANode, "shortcutKey");
  return d;
}

// The sheet a name is scoped to: nullptr for the workbook; false for a
// scope that names no sheet.
bool NameScope(const TsWorkbook& AWorkbook, const pugi::xml_node& ANode, TsWorksheet*& ASheet) {
  ASheet = nullptr;
  pugi::xml_attribute local = ANode.attribute("localSheetId");
  if (!local) return true;
  int32_t idx;
  if (!TryStrToInt(local.value(), idx)) return false;
  ASheet = AWorkbook.GetWorksheetByIndex(idx);
  return ASheet != nullptr;
}

}  // namespace

void ReadDefinedNameList(TsOOXMLReadContext& AContext, const pugi::xml_document& AWorkbookDoc) {
  pugi::xml_node names = FindChild(AWorkbookDoc.document_element(), "definedNames");
  if (!names) return;
  TsWorkbook& wb = *AContext.Workbook;
  for (pugi::xml_node n = names.first_child(); n; n = n.next_sibling()) {
    if (!IsElement(n, "definedName")) continue;
    TsWorksheet* sheet;
    if (!NameScope(wb, n, sheet)) continue;  // ReadDefinedNames reports it
    TsDefinedName d = DefinedNameOf(n, sheet);
    // Print ranges and titles go to the page layouts; the list keeps only
    // those the layouts cannot hold (ReadDefinedNames).
    if (d.Name.empty() || (sheet && IsPrintName(d.Name))) continue;
    RepairUTF8(AContext, d.Name, "a defined name");
    RepairUTF8(AContext, d.RefersTo, "a defined name");
    wb.GetDefinedNames().Add(d);
  }
}

void ReadDefinedNames(TsOOXMLReadContext& AContext, const pugi::xml_document& AWorkbookDoc) {
  pugi::xml_node names = FindChild(AWorkbookDoc.document_element(), "definedNames");
  if (!names) return;
  TsWorkbook& wb = *AContext.Workbook;
  for (pugi::xml_node n = names.first_child(); n; n = n.next_sibling()) {
    if (!IsElement(n, "definedName")) continue;
    TsWorksheet* sheet = nullptr;
    pugi::xml_attribute local = n.attribute("localSheetId");
    if (local) {
      int32_t idx;
      if (!TryStrToInt(local.value(), idx)) {
        wb.AddErrorMsg("Invalid localSheetID in \"definedName\" node");
        continue;
      }
      sheet = wb.GetWorksheetByIndex(idx);
    }
    std::string name = GetAttrValue(n, "name");
    if (name == "_xlnm.Print_Area") {
      if (!sheet) {
        wb.AddErrorMsg("No localSheetID found for defined name \"_xlnm.Print_Area\"");
        continue;
      }
      bool gone = false;
      bool kept = false;
      for (const std::string& raw : SplitList(GetNodeValue(n))) {
        // A print area whose cells were deleted ("#REF!") prints nothing:
        // there is no range for the layout, and nothing is wrong with the
        // file; the name itself is kept below.
        if (raw.find("#REF!") != std::string::npos) {
          gone = true;
          continue;
        }
        std::string item = AfterSheet(WithoutApostrophes(raw));
        size_t colon = item.find(':');
        std::string first = colon == std::string::npos ? item : item.substr(0, colon);
        std::string last = colon == std::string::npos ? item : item.substr(colon + 1);
        uint32_t r1, c1, r2, c2;
        if (!ParseCorner(first, true, r1, c1) || !ParseCorner(AfterSheet(last), false, r2, c2)) {
          wb.AddErrorMsg("invalid cell range reference in \"definedName\" node");
          // The layout cannot hold it: the name is kept as it stands.
          if (sheet->PageLayout.NumPrintRanges() == 0) {
            wb.GetDefinedNames().Add(DefinedNameOf(n, sheet));
            kept = true;
          }
          break;
        }
        sheet->PageLayout.AddPrintRange(r1, c1, r2, c2);
      }
      if (gone && !kept && sheet->PageLayout.NumPrintRanges() == 0)
        wb.GetDefinedNames().Add(DefinedNameOf(n, sheet));
    } else if (name == "_xlnm.Print_Titles") {
      if (!sheet) {
        wb.AddErrorMsg("No localSheetID found for defined name \"_xlnm.Print_Titles\"");
        continue;
      }
      for (const std::string& raw : SplitList(GetNodeValue(n))) {
        std::string item = AfterSheet(WithoutApostrophes(raw));
        size_t colon = item.find(':');
        std::string left = colon == std::string::npos ? item : item.substr(0, colon);
        std::string right = colon == std::string::npos ? item : item.substr(colon + 1);
        uint32_t c1, c2, r1, r2;
        bool cols = ParseCellColString(left, c1) && ParseCellColString(right, c2) &&
                    c1 < OOXML_MAX_COL_COUNT && c2 < OOXML_MAX_COL_COUNT;
        bool rows = ParseCellRowString(left, r1) && ParseCellRowString(right, r2) &&
                    r1 < OOXML_MAX_ROW_COUNT && r2 < OOXML_MAX_ROW_COUNT;
        if (rows) sheet->PageLayout.SetRepeatedRows(r1, r2);
        if (cols) sheet->PageLayout.SetRepeatedCols(c1, c2);
      }
    }
  }
}

}  // namespace tabulon
