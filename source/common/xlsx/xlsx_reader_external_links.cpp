// External-link parts.
#include "xlsx/xlsx_reader_external_links.h"

#include <cstring>
#include <pugixml.hpp>
#include <string>
#include <unordered_map>

#include "model/workbook.h"
#include "model/worksheet.h"
#include "utils/cell_references.h"
#include "utils/number_text.h"

namespace tabulon {

namespace {

// The relationship id of an element ("r:id" under any prefix).
std::string RelIdOf(const pugi::xml_node& ANode) {
  // Only a prefixed attribute matches, since strrchr finds no colon in a plain "id". An element
  // without one yields an empty string.
  for (pugi::xml_attribute a = ANode.first_attribute(); a; a = a.next_attribute()) {
    const char* colon = std::strrchr(a.name(), ':');
    if (colon != nullptr && std::strcmp(colon + 1, "id") == 0) return a.value();
  }
  return {};
}

// False means there is nothing to store: no "v" child, or a number text that doesn't parse. A cell
// without a "t" attribute, or with a type not tested here, is read as a number.
bool CellValue(const pugi::xml_node& ACell, TsExternalValue& AValue) {
  pugi::xml_node v = FindChild(ACell, "v");
  if (!v) return false;
  std::string text = v.text().get();
  std::string t = GetAttrValue(ACell, "t");
  if (t == "s" || t == "str" || t == "inlineStr") {
    AValue.Kind = evkText;
    AValue.Text = text;
  } else if (t == "b") {
    AValue.Kind = evkBoolean;
    AValue.Boolean = text == "1" || text == "true";
  } else if (t == "e") {
    AValue.Kind = evkError;
    AValue.Error = ErrorValueFromStr(text);
    // An error cell must not end up holding errOK, which would read as no error at all.
    if (AValue.Error == errOK) AValue.Error = errArgError;
  } else {
    AValue.Kind = evkNumber;
    if (!TryStrToFloat(text, AValue.Number)) return false;
  }
  return true;
}

// The sheet names come first because "sheetId" in the two later sections is a zero-based index
// into AOut.Sheets and is checked against its size. With two sheets, 0 and 1 are accepted and 2 is
// not.
void ReadBook(const pugi::xml_node& ABook, TsExternalBook& AOut) {
  for (pugi::xml_node n : FindChild(ABook, "sheetNames").children())
    if (IsElement(n, "sheetName")) AOut.Sheets.emplace_back().Name = GetAttrValue(n, "val");
  for (pugi::xml_node n : FindChild(ABook, "definedNames").children()) {
    if (!IsElement(n, "definedName")) continue;
    TsExternalName name;
    name.Name = GetAttrValue(n, "name");
    name.RefersTo = GetAttrValue(n, "refersTo");
    std::string sheetId = GetAttrValue(n, "sheetId");
    int64_t id;
    // A missing, malformed or out-of-range id leaves SheetIndex at its initial value, and the name
    // is still added.
    if (!sheetId.empty() && TryStrToInt64(sheetId, id) && id >= 0 &&
        id < static_cast<int64_t>(AOut.Sheets.size()))
      name.SheetIndex = static_cast<int32_t>(id);
    AOut.Names.push_back(std::move(name));
  }
  for (pugi::xml_node data : FindChild(ABook, "sheetDataSet").children()) {
    if (!IsElement(data, "sheetData")) continue;
    int64_t id;
    // Unlike a defined name, cached data without a listed sheet has nowhere to go, so the whole
    // block is skipped.
    if (!TryStrToInt64(GetAttrValue(data, "sheetId"), id) || id < 0 ||
        id >= static_cast<int64_t>(AOut.Sheets.size()))
      continue;
    TsExternalSheet& sheet = AOut.Sheets[static_cast<size_t>(id)];
    for (pugi::xml_node row : data.children()) {
      if (!IsElement(row, "row")) continue;
      for (pugi::xml_node cell : row.children()) {
        if (!IsElement(cell, "cell")) continue;
        uint32_t r, c;
        TsExternalValue value;
        // The order of the tests matters: r and c are set only once ParseCellString succeeds, and
        // the value is moved into the sheet only after CellValue has filled it.
        if (ParseCellString(GetAttrValue(cell, "r"), r, c) && r < MAX_SHEET_ROW_COUNT &&
            c < MAX_SHEET_COL_COUNT && CellValue(cell, value))
          sheet.Set(r, c, std::move(value));
      }
    }
  }
}

}  // namespace

void ReadExternalLinks(TsOOXMLReadContext& AContext, const pugi::xml_document& AWorkbookDoc,
                       const std::vector<TsOOXMLRelationship>& AWorkbookRels) {
  pugi::xml_node refs = FindChild(AWorkbookDoc.document_element(), "externalReferences");
  if (!refs || AContext.Package == nullptr) return;
  TsWorkbook& wb = *AContext.Workbook;
  std::unordered_map<std::string, const TsOOXMLRelationship*> relById;
  // The map points into AWorkbookRels, which must stay unchanged during the loop. For a duplicate
  // id the first relationship wins.
  for (const TsOOXMLRelationship& rel : AWorkbookRels) relById.try_emplace(rel.Id, &rel);
  const TsXlsxPackage& pkg = *AContext.Package;
  for (pugi::xml_node ref : refs.children()) {
    if (!IsElement(ref, "externalReference")) continue;
    // Every reference takes its number, read or not.
    TsExternalBook& book = wb.GetExternalLinks().Add();
    auto it = relById.find(RelIdOf(ref));
    // From here on, a failure leaves the added book in the list without sheets, so if the first
    // link can't be loaded, the second is still number 2.
    if (it == relById.end() || it->second->PartName.empty()) continue;
    pugi::xml_document doc;
    if (!pkg.LoadXmlPart(it->second->PartName, doc)) continue;
    pugi::xml_node ext = FindChild(doc.document_element(), "externalBook");
    if (!ext) continue;
    // This id belongs to the link part's own relationships, not to the workbook's, so it is looked
    // up in a separate list below.
    std::string target = RelIdOf(ext);
    for (const TsOOXMLRelationship& rel : pkg.ReadRelationships(it->second->PartName))
      if (rel.Id == target) book.Target = rel.Target;
    ReadBook(ext, book);
  }
}

}  // namespace tabulon
