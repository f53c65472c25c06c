// The XLSX reading driver: opens the package and reads its parts in order.
#include "xlsx/xlsx_reader.h"

#include <charconv>
#include <cstring>
#include <fstream>
#include <memory>
#include <pugixml.hpp>
#include <set>

#include "core/streams.h"
#include "model/format_registry.h"
#include "model/workbook.h"
#include "model/worksheet.h"
#include "utils/string_utils.h"
#include "xlsx/cfb_reader.h"
#include "xlsx/xlsx_encryption.h"
#include "xlsx/xlsx_kept.h"
#include "xlsx/xlsx_package.h"
#include "xlsx/xlsx_reader_external_links.h"
#include "xlsx/xlsx_reader_shared_strings.h"
#include "xlsx/xlsx_reader_sheet.h"
#include "xlsx/xlsx_reader_styles.h"
#include "xlsx/xlsx_reader_theme.h"
#include "xlsx/xlsx_reader_workbook.h"
#include "xlsx/xlsx_xml_markup.h"

namespace tabulon {

// ---------------------------------------------------------------------------
// The driver

namespace {

// The internal part of the first relationship of a type, else the fallback
// path.
std::string FindRelatedPart(const TsXlsxPackage& APackage,
                            const std::vector<TsOOXMLRelationship>& ARels, const char* ATypeSuffix,
                            const std::string& AFallback) {
  // Only the end of the type is compared, so the URI in front of it may vary. A relationship whose
  // target does not exist is passed over and the search goes on.
  for (const auto& rel : ARels)
    if (EndsWith(rel.Type, ATypeSuffix) && !rel.IsExternal() && !rel.PartName.empty() &&
        APackage.HasPart(rel.PartName))
      return rel.PartName;
  // The fallback is returned without a check that it exists; callers find that out when they load
  // it.
  return AFallback;
}

}  // namespace

void ReadOOXMLPackage(TsOOXMLReadContext& AContext) {
  TsXlsxPackage& pkg = *AContext.Package;
  TsWorkbook& wb = *AContext.Workbook;
  // Parts read twice (the workbook's relationships) say what is wrong once.
  auto said = std::make_shared<std::set<std::string>>();
  pkg.OnWarning = [&wb, said](const std::string& AMsg) {
    if (said->insert(AMsg).second) wb.AddErrorMsg(AMsg);
  };

  // The workbook part, as the package relationships name it.
  std::string wbPart =
      FindRelatedPart(pkg, pkg.ReadRelationships(""), "/officeDocument", "xl/workbook.xml");
  if (!pkg.HasPart(wbPart)) {
    if (pkg.HasPart("xl/workbook.xml"))
      wbPart = "xl/workbook.xml";
    else
      throw ETabulonReader(FormatMsg("Defective internal structure of %s file.", "xlsx") +
                           FormatMsg(" The workbook part \"%s\" is missing.", wbPart));
  }
  if (!pkg.HasPart("[Content_Types].xml"))
    pkg.OnWarning(
        "The package has no part \"[Content_Types].xml\" (the types of its parts); "
        "read without it.");
  AContext.PartName = RelsPartNameOf(wbPart);
  std::vector<TsOOXMLRelationship> wbRels = pkg.ReadRelationships(wbPart);

  // 1. Theme colours.
  {
    std::string part = FindRelatedPart(pkg, wbRels, "/theme", "xl/theme/theme1.xml");
    pugi::xml_document doc;
    AContext.PartName = part;
    if (pkg.LoadXmlPart(part, doc)) {
      CheckRootNamespace(doc.document_element(), part, kNsDrawingML, pkg.OnWarning);
      ReadThemeColors(AContext, doc);
    }
  }

  // 2. Workbook: date mode, protection, sheets, active sheet.
  pugi::xml_document wbDoc;
  AContext.PartName = wbPart;
  if (!pkg.LoadXmlPart(wbPart, wbDoc))
    throw ETabulonReader(FormatMsg("Defective internal structure of %s file.", "xlsx") +
                         FormatMsg(" The workbook part \"%s\" is missing.", wbPart));
  CheckRootNamespace(wbDoc.document_element(), wbPart, kNsSpreadsheetML, pkg.OnWarning);
  ReadWorkbookPart(AContext, wbDoc, wbPart);
  ReadDefinedNameList(AContext, wbDoc);
  ReadExternalLinks(AContext, wbDoc, wbRels);
  KeepPackageParts(AContext, wbPart, wbRels);
  if (!AContext.VirtualMode)
    KeepElements(kpkWorkbook, wbDoc.document_element(), wb.GetKeptPackage().WorkbookElements());

  // 3. Styles (also without a styles part: the palette is needed anyway).
  {
    std::string part = FindRelatedPart(pkg, wbRels, "/styles", "xl/styles.xml");
    pugi::xml_document doc;
    AContext.PartName = part;
    if (pkg.LoadXmlPart(part, doc))
      CheckRootNamespace(doc.document_element(), part, kNsSpreadsheetML, pkg.OnWarning);
    ReadStyles(AContext, doc);
    if (!AContext.VirtualMode)
      KeepElements(kpkStyles, doc.document_element(), wb.GetKeptPackage().StylesElements());
  }

  // 4. Shared strings.
  {
    std::string part = FindRelatedPart(pkg, wbRels, "/sharedStrings", "xl/sharedStrings.xml");
    pugi::xml_document doc;
    AContext.PartName = part;
    if (pkg.LoadXmlPart(part, doc)) {
      CheckRootNamespace(doc.document_element(), part, kNsSpreadsheetML, pkg.OnWarning);
      ReadSharedStrings(AContext, doc);
    }
  }

  // 5. Worksheets: every one, or the one chosen (a name that matches no
  // sheet: none). The sheets created from the list keep its positions.
  const int32_t only = AContext.OnlySheetIndex >= 0 ? AContext.OnlySheetIndex
                       : AContext.OnlySheet.empty() ? -1
                                                    : wb.FindWorksheetIndex(AContext.OnlySheet);
  const bool readAll = AContext.OnlySheetIndex < 0 && AContext.OnlySheet.empty();
  for (size_t i = 0; i < AContext.SheetList.size(); ++i) {
    TSheetData& sd = AContext.SheetList[i];
    TsWorksheet* sheet = sd.Worksheet;
    if (!sheet) continue;
    AContext.Worksheet = sheet;
    if (sd.Hidden) sheet->Options.Include(soHidden);
    if (!sd.PartName.empty() && (readAll || static_cast<int32_t>(i) == only)) {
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

TsSpreadOOXMLReader::TsSpreadOOXMLReader(TsWorkbook* AWorkbook)
    : TsSpreadOOXMLReader(AWorkbook, XLSXSettings) {}

TsSpreadOOXMLReader::TsSpreadOOXMLReader(TsWorkbook* AWorkbook, const TXLSXSettings& ASettings)
    : TsCustomSpreadReader(AWorkbook), FContext(std::make_unique<TsOOXMLReadContext>()) {
  FContext->Workbook = AWorkbook;
  FContext->DateMode = ASettings.DateMode;
  FContext->OnlySheetIndex = ASettings.OnlySheetIndex;
  FContext->OnlySheet = ASettings.OnlySheet;
  FContext->Reader = this;
  FLimitations.MaxRowCount = OOXML_MAX_ROW_COUNT;
  FLimitations.MaxColCount = OOXML_MAX_COL_COUNT;
  FLimitations.MaxSheetNameLength = 31;
  FLimitations.MaxCharsInTextCell = 32767;
  AddBuiltinNumFormats();
}

TsSpreadOOXMLReader::~TsSpreadOOXMLReader() = default;

bool TsSpreadOOXMLReader::CheckFileFormat(TStream* AStream) {
  if (HasZipHeader(AStream)) return true;
  // An encrypted workbook is a compound file around the package.
  if (!HasCompoundFileHeader(AStream)) return false;
  const int64_t pos = AStream->GetPosition();
  AStream->SetPosition(0);
  const bool encrypted = IsEncryptedPackage(AStream->ReadAll());
  AStream->SetPosition(pos);
  return encrypted;
}

void TsSpreadOOXMLReader::AddBuiltinNumFormats() {
  // The qualifier picks the free function that fills NumFormats; the bare name would find this
  // method instead.
  if (FContext && FContext->Workbook) tabulon::AddBuiltinNumFormats(*FContext);
}

void TsSpreadOOXMLReader::ReadFromStream(TStream* AStream, const std::string& APassword,
                                         TsStreamParams /*AParams*/) {
  TsXlsxPackage pkg;
  AStream->SetPosition(0);
  // A memory stream (the usual case) is read in place; others are copied.
  // An encrypted workbook is decrypted into memory first.
  auto* ms = dynamic_cast<TMemoryStream*>(AStream);
  std::string copy = ms ? std::string() : AStream->ReadAll();
  std::string_view data = ms ? std::string_view(ms->Data()) : std::string_view(copy);
  if (HasCompoundFileSignature(data))
    pkg.OpenMemory(DecryptPackage(data, APassword));
  else if (ms)
    pkg.OpenBuffer(ms->Memory(), ms->Data().size());
  else
    pkg.OpenMemory(std::move(copy));
  ReadPackage(pkg);
}

void TsSpreadOOXMLReader::ReadFromFile(const std::string& AFileName, const std::string& APassword,
                                       TsStreamParams /*AParams*/) {
  TsXlsxPackage pkg;
  // A zip package is read from the file as it is needed; an encrypted
  // workbook (a compound file) is read whole and decrypted into memory.
  char head[8] = {};
  {
    std::ifstream in(AFileName, std::ios::binary);
    in.read(head, sizeof head);
  }
  if (HasCompoundFileSignature(std::string_view(head, sizeof head))) {
    TFileStream file(AFileName, fmOpenRead);
    pkg.OpenMemory(DecryptPackage(file.ReadAll(), APassword));
  } else {
    pkg.OpenFile(AFileName);
  }
  ReadPackage(pkg);
}

void TsSpreadOOXMLReader::ReadPackage(TsXlsxPackage& APackage) {
  FContext->Package = &APackage;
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
