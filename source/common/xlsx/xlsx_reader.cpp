// The XLSX reading driver: opens the package and reads its parts in order.
#include "xlsx/xlsx_reader.h"

#include <charconv>
#include <cstring>
#include <pugixml.hpp>

#include "core/streams.h"
#include "model/format_registry.h"
#include "model/workbook.h"
#include "model/worksheet.h"
#include "utils/string_utils.h"
#include "xlsx/xlsx_package.h"

namespace tabulon {

TXLSXSettings XLSXSettings;

// ---------------------------------------------------------------------------
// Helpers

void RaisePartError(const TsOOXMLReadContext& AContext, const std::string& AMessage) {
  throw ETabulonReader(FormatMsg("Error in part \"%s\": %s", AContext.PartName, AMessage));
}

int32_t GetWorkbookFormatIndex(TsOOXMLReadContext& AContext, int64_t AXfIndex) {
  if (AXfIndex < 0 || AXfIndex >= static_cast<int64_t>(AContext.CellXfs.size())) {
    // A package without styles still names style 0 now and then.
    if (AXfIndex == 0) return 0;
    RaisePartError(AContext, FormatMsg("cell style index %s out of range (%d styles)",
                                       std::to_string(AXfIndex),
                                       static_cast<int>(AContext.CellXfs.size())));
  }
  size_t xf = static_cast<size_t>(AXfIndex);
  if (AContext.XfFormatIndex.size() < AContext.CellXfs.size())
    AContext.XfFormatIndex.resize(AContext.CellXfs.size(), -1);
  int32_t& idx = AContext.XfFormatIndex[xf];
  if (idx < 0) idx = AContext.Workbook->AddCellFormat(AContext.CellXfs[xf]);
  return idx;
}

int32_t GetWorkbookFormatIndex(TsOOXMLReadContext& AContext, const char* AXfText) {
  int64_t v = 0;
  const char* end = AXfText + std::strlen(AXfText);
  auto [ptr, ec] = std::from_chars(AXfText, end, v);
  if (ec != std::errc() || ptr != end)
    RaisePartError(AContext, FormatMsg("invalid cell style index \"%s\"", std::string(AXfText)));
  return GetWorkbookFormatIndex(AContext, v);
}

std::string GetAttrValue(const pugi::xml_node& ANode, const char* AName) {
  if (!ANode) return "";
  return ANode.attribute(AName).value();
}

std::string GetNodeValue(const pugi::xml_node& ANode) {
  // The text of the node: its text children (plain and CDATA) joined.
  std::string result;
  for (pugi::xml_node c = ANode.first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) result += c.value();
  return result;
}

bool StrIsTrue(const std::string& AValue) { return AValue == "1" || SameText(AValue, "true"); }
bool StrIsFalse(const std::string& AValue) { return AValue == "0" || SameText(AValue, "false"); }

bool IsElement(const pugi::xml_node& ANode, const char* AName) {
  if (ANode.type() != pugi::node_element) return false;
  const char* name = ANode.name();
  if (std::strcmp(name, AName) == 0) return true;
  // Any namespace prefix ("x:row", "s:row") names the same element.
  const char* colon = std::strrchr(name, ':');
  return colon && std::strcmp(colon + 1, AName) == 0;
}

pugi::xml_node FindChild(const pugi::xml_node& ANode, const char* AName) {
  for (pugi::xml_node c = ANode.first_child(); c; c = c.next_sibling())
    if (IsElement(c, AName)) return c;
  return pugi::xml_node();
}

// ---------------------------------------------------------------------------
// The driver

namespace {

bool TypeIs(const TsOOXMLRelationship& ARel, const char* ASuffix) {
  size_t n = std::strlen(ASuffix);
  return ARel.Type.size() >= n && ARel.Type.compare(ARel.Type.size() - n, n, ASuffix) == 0;
}

// The internal part of the first relationship of a type, else the fallback
// path.
std::string FindRelatedPart(const TsXlsxPackage& APackage,
                            const std::vector<TsOOXMLRelationship>& ARels, const char* ATypeSuffix,
                            const std::string& AFallback) {
  for (const auto& rel : ARels)
    if (TypeIs(rel, ATypeSuffix) && !rel.IsExternal() && !rel.PartName.empty() &&
        APackage.HasPart(rel.PartName))
      return rel.PartName;
  return AFallback;
}

}  // namespace

void ReadOOXMLPackage(TsOOXMLReadContext& AContext) {
  TsXlsxPackage& pkg = *AContext.Package;
  TsWorkbook& wb = *AContext.Workbook;

  // The workbook part, as the package relationships name it.
  std::string wbPart =
      FindRelatedPart(pkg, pkg.ReadRelationships(""), "/officeDocument", "xl/workbook.xml");
  if (!pkg.HasPart(wbPart)) {
    if (pkg.HasPart("xl/workbook.xml"))
      wbPart = "xl/workbook.xml";
    else
      throw ETabulonReader(FormatMsg("Defective internal structure of %s file.", "xlsx"));
  }
  AContext.PartName = RelsPartNameOf(wbPart);
  std::vector<TsOOXMLRelationship> wbRels = pkg.ReadRelationships(wbPart);

  // 1. Theme colours.
  {
    std::string part = FindRelatedPart(pkg, wbRels, "/theme", "xl/theme/theme1.xml");
    pugi::xml_document doc;
    AContext.PartName = part;
    if (pkg.LoadXmlPart(part, doc)) ReadThemeColors(AContext, doc);
  }

  // 2. Workbook: date mode, protection, sheets, active sheet.
  pugi::xml_document wbDoc;
  AContext.PartName = wbPart;
  if (!pkg.LoadXmlPart(wbPart, wbDoc))
    throw ETabulonReader(FormatMsg("Defective internal structure of %s file.", "xlsx"));
  ReadWorkbookPart(AContext, wbDoc, wbPart);

  // 3. Styles (also without a styles part: the palette is needed anyway).
  {
    std::string part = FindRelatedPart(pkg, wbRels, "/styles", "xl/styles.xml");
    pugi::xml_document doc;
    AContext.PartName = part;
    pkg.LoadXmlPart(part, doc);
    ReadStyles(AContext, doc);
  }

  // 4. Shared strings.
  {
    std::string part = FindRelatedPart(pkg, wbRels, "/sharedStrings", "xl/sharedStrings.xml");
    pugi::xml_document doc;
    AContext.PartName = part;
    if (pkg.LoadXmlPart(part, doc)) ReadSharedStrings(AContext, doc);
  }

  // 5. Worksheets.
  for (size_t i = 0; i < AContext.SheetList.size(); ++i) {
    TSheetData& sd = AContext.SheetList[i];
    TsWorksheet* sheet = sd.Worksheet;
    if (!sheet) continue;
    AContext.Worksheet = sheet;
    if (sd.Hidden) sheet->Options.Include(soHidden);
    if (!sd.PartName.empty()) {
      AContext.PartName = sd.PartName;
      ReadWorksheetPart(AContext, *sheet, sd.PartName);
    }
    if (static_cast<int32_t>(i) == AContext.ActiveSheetIndex) wb.SelectWorksheet(sheet);
  }
  AContext.Worksheet = nullptr;

  // 6. Defined names, after the sheets they refer to.
  AContext.PartName = wbPart;
  ReadDefinedNames(AContext, wbDoc);
}

// ---------------------------------------------------------------------------
// Reader classes

void TsSpreadXMLReader::ReadXMLStream(TStream* AStream, pugi::xml_document& ADoc) {
  std::string data = AStream->ReadAll();
  pugi::xml_parse_result res = ADoc.load_buffer(
      data.data(), data.size(), pugi::parse_default | pugi::parse_ws_pcdata_single);
  if (!res)
    throw ETabulonReader(FormatMsg("Malformed XML: %s at offset %s",
                                   std::string(res.description()), std::to_string(res.offset)));
}

TsSpreadOOXMLReader::TsSpreadOOXMLReader(TsWorkbook* AWorkbook)
    : TsSpreadXMLReader(AWorkbook), FContext(std::make_unique<TsOOXMLReadContext>()) {
  FContext->Workbook = AWorkbook;
  FContext->DateMode = XLSXSettings.DateMode;
  FContext->Reader = this;
  FLimitations.MaxRowCount = OOXML_MAX_ROW_COUNT;
  FLimitations.MaxColCount = OOXML_MAX_COL_COUNT;
  FLimitations.MaxSheetNameLength = 31;
  FLimitations.MaxCharsInTextCell = 32767;
  AddBuiltinNumFormats();
}

TsSpreadOOXMLReader::~TsSpreadOOXMLReader() = default;

bool TsSpreadOOXMLReader::CheckFileFormat(TStream* AStream) { return HasZipHeader(AStream); }

void TsSpreadOOXMLReader::AddBuiltinNumFormats() {
  if (FContext && FContext->Workbook) tabulon::AddBuiltinNumFormats(*FContext);
}

void TsSpreadOOXMLReader::ReadFromStream(TStream* AStream, const std::string& /*APassword*/,
                                         TsStreamParams /*AParams*/) {
  TsXlsxPackage pkg;
  AStream->SetPosition(0);
  // A memory stream (the usual case) is read in place; others are copied.
  if (auto* ms = dynamic_cast<TMemoryStream*>(AStream))
    pkg.OpenBuffer(ms->Memory(), ms->Data().size());
  else
    pkg.OpenMemory(AStream->ReadAll());
  FContext->Package = &pkg;
  FContext->VirtualMode = FIsVirtualMode;
  FContext->VirtualCell = &FVirtualCell;
  try {
    ReadOOXMLPackage(*FContext);
  } catch (...) {
    FContext->Package = nullptr;
    throw;
  }
  FContext->Package = nullptr;
}

}  // namespace tabulon
