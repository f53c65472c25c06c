// The XLSX writing driver: produces every part (sheets into temporary files,
// the small parts in memory), then the content-type list and the
// relationship parts that tie them together, and assembles the package.
#include "xlsx/xlsx_writer.h"

#include <sys/stat.h>

#include <map>
#include <pugixml.hpp>
#include <set>

#include "core/file_replacement.h"
#include "model/workbook.h"
#include "model/worksheet.h"
#include "utils/string_utils.h"
#include "xlsx/xlsx_package.h"
#include "xlsx/xlsx_read_context.h"
#include "xlsx/xlsx_tables.h"
#include "xlsx/xlsx_writer_package.h"
#include "xlsx/xml_writer.h"

namespace tabulon {

namespace {

constexpr const char* kMainType =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml";
constexpr const char* kMacroMainType = "application/vnd.ms-excel.sheet.macroEnabled.main+xml";
constexpr const char* kCTBase = "application/vnd.openxmlformats-officedocument.";
constexpr const char* rsFileAlreadyExists = "File \"%s\" already exists.";

// The file the workbook was read from counted its dates from 1904: its
// serial numbers are written back as they were read.
bool KeptDate1904(const TsKeptPackage& AKept) {
  const std::string* pr = AKept.WorkbookElements().FindOriginal("workbookPr");
  pugi::xml_document doc;
  if (pr == nullptr || !doc.load_string(pr->c_str())) return false;
  return StrIsTrue(doc.document_element().attribute("date1904").value());
}

// Applies the same limits as WriteComments and WriteVmlDrawing, so a sheet whose comments all lie
// outside them gets neither part instead of two empty ones.
bool SheetHasComments(const TsWorksheet& ASheet) {
  for (const TsComment* c : ASheet.Comments.GetEnumerator())
    if (c->Row < OOXML_MAX_ROW_COUNT && c->Col < OOXML_MAX_COL_COUNT) return true;
  return false;
}

}  // namespace

TsSpreadOOXMLWriter::TsSpreadOOXMLWriter(TsWorkbook* AWorkbook)
    : TsSpreadOOXMLWriter(AWorkbook, XLSXSettings) {}

TsSpreadOOXMLWriter::TsSpreadOOXMLWriter(TsWorkbook* AWorkbook, const TXLSXSettings& ASettings)
    : TsCustomSpreadWriter(AWorkbook),
      // A workbook read from a file counting dates from 1904 stays so: its
      // plain numbers used as dates are serials of that system.
      FDateMode(AWorkbook != nullptr && AWorkbook->Dates1904 ? dm1904 : ASettings.DateMode) {
  FLimitations.MaxRowCount = OOXML_MAX_ROW_COUNT;
  FLimitations.MaxColCount = OOXML_MAX_COL_COUNT;
  FLimitations.MaxSheetNameLength = 31;
  FLimitations.MaxCharsInTextCell = 32767;
  AddBuiltinNumFormats();
}

TsSpreadOOXMLWriter::~TsSpreadOOXMLWriter() = default;

void TsSpreadOOXMLWriter::AddBuiltinNumFormats() {
  FFirstNumFormatIndexInFile = OOXML_FIRST_CUSTOM_NUMFMT_ID;
  std::map<int32_t, std::string> builtins;
  AddBuiltinBiffFormats(builtins, FWorkbook->FormatSettings, OOXML_FIRST_CUSTOM_NUMFMT_ID - 1);
  // The list index is the format id. Replacing the whole list drops entries of an earlier save and
  // leaves slots 0..163, so the next entry appended gets index 164, the first custom id. Ids
  // without a built-in code, and id 0, stay empty.
  FNumFormatList.assign(static_cast<size_t>(OOXML_FIRST_CUSTOM_NUMFMT_ID), std::string());
  for (const auto& [id, code] : builtins)
    if (id > 0 && id < OOXML_FIRST_CUSTOM_NUMFMT_ID) FNumFormatList[static_cast<size_t>(id)] = code;
}

void TsSpreadOOXMLWriter::Package(TsXlsxPackageWriter& APackage, bool AMacroEnabled) {
  TsWorkbook& wb = *FWorkbook;
  const TsKeptPackage& kept = wb.GetKeptPackage();
  if (KeptDate1904(kept)) FDateMode = dm1904;
  AddBuiltinNumFormats();
  FSharedStrings = TsXlsxSharedStrings();
  FVirtualTexts.clear();
  FNextVmlBlock = 1;
  FVmlDrawingCounter = 1;
  ListAllFills();
  ListAllBorders();
  FConditionalFormats.Begin(kept.StylesElements(), &kept.ColorSources());
  const int sheetCount = wb.GetWorksheetCount();

  // The kept parts written again: those the written parts still reach.
  std::vector<const TsKeptPart*> keptOut;
  // The parts written here under fixed names: a kept part of such a name (a
  // damaged file's styles related under an unknown type) is not written
  // a second time.
  std::set<std::string> taken{"[Content_Types].xml", "_rels/.rels",   "xl/_rels/workbook.xml.rels",
                              "xl/workbook.xml",     "xl/styles.xml", "xl/sharedStrings.xml"};
  std::vector<std::string> pending;
  auto reach = [&](const TsKeptRelationship& ARel) {
    if (!ARel.IsExternal() && !ARel.PartName.empty()) pending.push_back(ARel.PartName);
  };
  auto keepRel = [&](const TsKeptRelationship& ARel) {
    // Macros only go into a macro-enabled package.
    return AMacroEnabled || !EndsWith(ARel.Type, "/vbaProject");
  };
  for (const TsKeptRelationship& rel : kept.PackageRelationships()) reach(rel);
  for (const TsKeptRelationship& rel : kept.WorkbookRelationships())
    if (keepRel(rel)) reach(rel);
  for (int i = 0; i < sheetCount; ++i)
    if (const TsKeptSheet* ks = kept.FindSheet(wb.GetWorksheetByIndex(i))) {
      if (!ks->IsWorksheet) pending.push_back(ks->PartName);
      for (const TsKeptRelationship& rel : ks->Relationships) reach(rel);
      // What the form controls beside the notes refer to (their pictures).
      if (const TsKeptPart* shapes = kept.FindPart(ks->NoteShapesPart))
        for (const TsKeptRelationship& rel : shapes->Relationships) reach(rel);
    }
  while (!pending.empty()) {
    const std::string name = pending.back();
    pending.pop_back();
    const TsKeptPart* part = kept.FindPart(name);
    if (!part || !taken.insert(name).second) continue;
    keptOut.push_back(part);
    if (const TsKeptPart* rels = kept.FindPart(RelsPartNameOf(name));
        rels && taken.insert(rels->Name).second)
      keptOut.push_back(rels);
    for (const TsKeptRelationship& rel : part->Relationships) reach(rel);
  }
  // Names of parts made here skip the names kept parts hold.
  auto freeName = [&](const std::string& APrefix, int& ANumber, const char* AExt) {
    while (taken.count(APrefix + std::to_string(ANumber) + AExt)) ++ANumber;
    std::string name = APrefix + std::to_string(ANumber) + AExt;
    taken.insert(name);
    return name;
  };

  struct TSheetOut {
    std::unique_ptr<TsTempFile> Part;
    std::string Name, Rels, Comments, Vml, VmlRels, CommentsName, VmlName;
    TSheetRels Links;
  };
  std::vector<TSheetOut> sheets(static_cast<size_t>(sheetCount));
  int nextSheetNumber = 1, nextCommentsNumber = 1;
  for (int i = 0; i < sheetCount; ++i) {
    TsWorksheet& sheet = *wb.GetWorksheetByIndex(i);
    TSheetOut& out = sheets[static_cast<size_t>(i)];
    const TsKeptSheet* ks = kept.FindSheet(&sheet);
    if (ks && !ks->IsWorksheet) continue;  // written back from its kept part
    out.Links.Kept = ks;
    out.Name = freeName("xl/worksheets/sheet", nextSheetNumber, ".xml");
    // The legacy drawing holds the note shapes of the comments and the form
    // controls the file had beside them.
    const TsKeptPart* shapesPart = ks ? kept.FindPart(ks->NoteShapesPart) : nullptr;
    const TKeptShapes shapes = shapesPart ? OtherShapesOf(shapesPart->Data) : TKeptShapes();
    const bool notes = SheetHasComments(sheet);
    if (notes) {
      out.CommentsName = freeName("xl/comments", nextCommentsNumber, ".xml");
      out.Links.CommentsPart = nextCommentsNumber;
    }
    if (notes || !shapes.Empty()) {
      out.VmlName = freeName("xl/drawings/vmlDrawing", FVmlDrawingCounter, ".vml");
      out.Links.VmlDrawing = FVmlDrawingCounter;
      out.Links.FirstLinkId = 3;
    }
    if (ks) {
      // Kept relationships get ids after every id the sheet's own may take.
      int64_t next = out.Links.FirstLinkId + static_cast<int64_t>(sheet.Hyperlinks.Count());
      for (const TsKeptRelationship& rel : ks->Relationships) {
        const std::string id = "rId" + std::to_string(next++);
        out.Links.KeptIds[rel.Id] = id;
        out.Links.KeptRels.push_back(rel);
        out.Links.KeptRels.back().Id = id;
      }
    }
    out.Part = std::make_unique<TsTempFile>();
    {
      TsXmlWriter xml(out.Part->File());
      WriteWorksheet(sheet, i, xml, out.Links);
    }
    if (notes) {
      out.Comments = WriteComments(sheet);
      ++nextCommentsNumber;
    }
    if (out.Links.VmlDrawing > 0) {
      out.Vml = WriteVmlDrawing(sheet, shapes);
      // The shapes refer to their pictures by the ids of the part they came
      // from: the relationships keep them.
      if (!shapes.Empty() && !shapesPart->Relationships.empty()) {
        std::vector<TsRelationshipOut> rels;
        for (const TsKeptRelationship& rel : shapesPart->Relationships)
          rels.push_back(KeptRelationshipOut(rel, rel.Id));
        out.VmlRels = RelationshipsPart(rels);
      }
      ++FVmlDrawingCounter;
    }
    out.Rels = WriteSheetRels(out.Links);
  }

  // Relationships of the workbook: sheets, styles, shared strings, then the
  // kept ones under new ids.
  std::string styles = WriteStyles();
  std::vector<TsRelationshipOut> wbRels;
  for (int i = 0; i < sheetCount; ++i) {
    const TsKeptSheet* ks = kept.FindSheet(wb.GetWorksheetByIndex(i));
    const std::string id = "rId" + std::to_string(i + 1);
    if (ks && !ks->IsWorksheet)
      wbRels.push_back({id, ks->RelType, "/" + ks->PartName, false});
    else
      wbRels.push_back(
          {id, OfficeRelType("worksheet"), sheets[static_cast<size_t>(i)].Name.substr(3), false});
  }
  wbRels.push_back({"rId" + std::to_string(sheetCount + 1), OfficeRelType("styles"), "styles.xml"});
  TsRelIdMap wbIds;
  int next = sheetCount + 3;
  for (const TsKeptRelationship& rel : kept.WorkbookRelationships()) {
    if (!keepRel(rel)) continue;
    if (!rel.IsExternal() && !rel.PartName.empty() && !kept.FindPart(rel.PartName)) continue;
    const std::string id = "rId" + std::to_string(next++);
    wbIds[rel.Id] = id;
    wbRels.push_back(KeptRelationshipOut(rel, id));
  }
  std::string workbook = WriteWorkbook(wbIds);
  std::string sst;
  if (FSharedStrings.Count() > 0) {
    TsXmlWriter xml;
    FSharedStrings.WritePart(wb, xml);
    sst = std::move(xml.Data());
    wbRels.push_back({"rId" + std::to_string(sheetCount + 2), OfficeRelType("sharedStrings"),
                      "sharedStrings.xml"});
  }

  std::vector<TsRelationshipOut> rootRels{
      {"rId1", OfficeRelType("officeDocument"), "xl/workbook.xml"}};
  next = 2;
  for (const TsKeptRelationship& rel : kept.PackageRelationships())
    if (rel.IsExternal() || rel.PartName.empty() || taken.count(rel.PartName))
      rootRels.push_back(KeptRelationshipOut(rel, "rId" + std::to_string(next++)));

  // The parts, each with its content type when no default of its extension
  // names it; the content-type list follows from them.
  std::string mainType = AMacroEnabled ? kMacroMainType : kMainType;
  if (!kept.WorkbookContentType().empty() &&
      (kept.WorkbookContentType().find("macroEnabled") != std::string::npos) == AMacroEnabled)
    mainType = kept.WorkbookContentType();  // a template stays a template
  const std::string ml = std::string(kCTBase) + "spreadsheetml.";
  APackage.AddPart("_rels/.rels", RelationshipsPart(rootRels));
  APackage.AddPart("xl/_rels/workbook.xml.rels", RelationshipsPart(wbRels));
  APackage.AddPart("xl/workbook.xml", std::move(workbook), mainType);
  APackage.AddPart("xl/styles.xml", std::move(styles), ml + "styles+xml");
  if (!sst.empty())
    APackage.AddPart("xl/sharedStrings.xml", std::move(sst), ml + "sharedStrings+xml");
  for (TSheetOut& out : sheets)
    if (out.Part) APackage.AddPart(out.Name, std::move(out.Part), ml + "worksheet+xml");
  for (TSheetOut& out : sheets)
    if (!out.CommentsName.empty())
      APackage.AddPart(out.CommentsName, std::move(out.Comments), ml + "comments+xml");
  for (TSheetOut& out : sheets)
    if (!out.Rels.empty()) APackage.AddPart(RelsPartNameOf(out.Name), std::move(out.Rels));
  for (TSheetOut& out : sheets)
    if (!out.VmlName.empty()) APackage.AddPart(out.VmlName, std::move(out.Vml));
  for (TSheetOut& out : sheets)
    if (!out.VmlRels.empty()) APackage.AddPart(RelsPartNameOf(out.VmlName), std::move(out.VmlRels));
  for (const TsKeptPart* part : keptOut)
    APackage.AddPart(part->Name, part->Data, part->ContentType);
  // The format's defaults first, then the file's.
  std::map<std::string, std::string> defaults{
      {"rels", "application/vnd.openxmlformats-package.relationships+xml"},
      {"xml", "application/xml"},
      {"vml", std::string(kCTBase) + "vmlDrawing"}};
  for (const auto& [ext, type] : kept.Defaults()) defaults.try_emplace(ext, type);
  APackage.AddContentTypes(defaults);
}

void TsSpreadOOXMLWriter::WriteToStream(TStream* AStream, TsStreamParams /*AParams*/) {
  // A stream has no name to tell: a workbook read with macros keeps them.
  const bool macro =
      FWorkbook->GetKeptPackage().WorkbookContentType().find("macroEnabled") != std::string::npos;
  TsXlsxPackageWriter pkg;
  Package(pkg, macro);
  pkg.SaveToStream(AStream);
}

void TsSpreadOOXMLWriter::WriteToFile(const std::string& AFileName, bool AOverwriteExisting,
                                      TsStreamParams /*AParams*/) {
  struct stat st {};
  const bool exists = stat(AFileName.c_str(), &st) == 0;
  if (exists && !AOverwriteExisting) throw EFCreateError(FormatMsg(rsFileAlreadyExists, AFileName));
  const bool macro = ExtractFileExtLower(AFileName) == ".xlsm";

  TsXlsxPackageWriter pkg;
  Package(pkg, macro);
  // The archive goes to a new file beside the target, which replaces the
  // target only once it is complete.
  TsFileReplacement temp(AFileName);
  try {
    pkg.SaveToFile(temp.Path());
    temp.Commit();
  } catch (const ETabulonWriter& e) {
    throw ETabulonWriter(temp.NamingTarget(e.what()));
  }
}

}  // namespace tabulon
