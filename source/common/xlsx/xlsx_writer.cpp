// The XLSX writing driver: produces every part (sheets into temporary files,
// the small parts in memory), then the content-type list and the
// relationship parts that tie them together, and assembles the package.
#include "xlsx/xlsx_writer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>

#include "model/workbook.h"
#include "model/worksheet.h"
#include "utils/string_utils.h"
#include "xlsx/xlsx_tables.h"
#include "xlsx/xlsx_writer_package.h"
#include "xlsx/xml_writer.h"

namespace tabulon {

namespace {

// Both public entry points give a fresh package writer to Package, which resets the state kept
// between saves and then builds the parts in order of dependence. The sheets come first, because
// what they leave behind, such as shared strings, links and drawing numbers, decides which later
// parts exist. Part names, relationship ids and content types are all worked out from the same
// zero-based sheet index plus one, so a change to one numbering has to be made in the others too.
constexpr const char* kRelsNs = "http://schemas.openxmlformats.org/package/2006/relationships";
constexpr const char* kRelTypeBase =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
constexpr const char* kMainType =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml";
constexpr const char* kMacroMainType = "application/vnd.ms-excel.sheet.macroEnabled.main+xml";
constexpr const char* kCTBase = "application/vnd.openxmlformats-officedocument.";
constexpr const char* rsFileAlreadyExists = "File \"%s\" already exists.";

// AType is only the last word of the type address, such as "styles", and is joined to
// kRelTypeBase. ATarget is relative to the folder of the part that owns the relationships:
// "worksheets/sheet1.xml" for the workbook, but "xl/workbook.xml" for the package root.
void Relationship(TsXmlWriter& AXml, const std::string& AId, const std::string& ATarget,
                  const char* AType) {
  AXml.Raw("  <Relationship").Attr("Id", AId).Attr("Target", ATarget);
  AXml.Raw(" Type=\"").Raw(kRelTypeBase).Raw(AType).Raw("\"/>\r\n");
}

// APart starts with a slash here ("/xl/styles.xml"), while the same part goes to AddPart without
// one ("xl/styles.xml").
void Override(TsXmlWriter& AXml, const std::string& APart, const std::string& AType) {
  AXml.Raw("  <Override").Attr("PartName", APart).Attr("ContentType", AType).Raw("/>\r\n");
}

// Applies the same limits as WriteComments and WriteVmlDrawing, so a sheet whose comments all lie
// outside them gets neither part instead of two empty ones.
bool SheetHasComments(const TsWorksheet& ASheet) {
  for (const TsComment* c : ASheet.Comments.GetEnumerator())
    if (c->Row < OOXML_MAX_ROW_COUNT && c->Col < OOXML_MAX_COL_COUNT) return true;
  return false;
}

// A name beside AFileName that no file has yet.
std::string TempNameBeside(const std::string& AFileName) {
  // The atomic counter keeps threads of one process apart and the process id keeps processes
  // apart: for "a.xlsx" and process 812 the first name is "a.xlsx.tabulon-812-0.tmp".
  static std::atomic<unsigned> counter{0};
  for (;;) {
    std::string name = AFileName + ".tabulon-" + std::to_string(getpid()) + "-" +
                       std::to_string(counter++) + ".tmp";
    struct stat st {};
    if (stat(name.c_str(), &st) != 0) return name;
  }
}

}  // namespace

TsSpreadOOXMLWriter::TsSpreadOOXMLWriter(TsWorkbook* AWorkbook)
    : TsSpreadOOXMLWriter(AWorkbook, XLSXSettings) {}

TsSpreadOOXMLWriter::TsSpreadOOXMLWriter(TsWorkbook* AWorkbook, const TXLSXSettings& ASettings)
    : TsCustomSpreadWriter(AWorkbook), FDateMode(ASettings.DateMode) {
  // These are counts, so the last valid zero-based row is 1048575 and the last column 16383.
  FLimitations.MaxRowCount = OOXML_MAX_ROW_COUNT;
  FLimitations.MaxColCount = OOXML_MAX_COL_COUNT;
  FLimitations.MaxSheetNameLength = 31;
  FLimitations.MaxCharsInTextCell = 32767;
  // A virtual call inside a constructor reaches this class's version, never an override in a
  // derived class.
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
  AddBuiltinNumFormats();
  FSharedStrings = TsXlsxSharedStrings();
  FVirtualTexts.clear();
  FNextVmlBlock = 1;
  FVmlDrawingCounter = 1;
  ListAllFills();
  ListAllBorders();

  // Sheet parts can be large and so live in temporary files, owned here until AddPart takes them
  // over.
  struct TSheetOut {
    std::unique_ptr<TsTempFile> Part;
    std::string Rels, Comments, Vml;
    TSheetRels Links;
  };
  const int sheetCount = wb.GetWorksheetCount();
  std::vector<TSheetOut> sheets(static_cast<size_t>(sheetCount));
  for (int i = 0; i < sheetCount; ++i) {
    TsWorksheet& sheet = *wb.GetWorksheetByIndex(i);
    TSheetOut& out = sheets[static_cast<size_t>(i)];
    FCurSheetNum = i;
    // Must be settled before WriteWorksheet, which receives these links. Comment parts take the
    // sheet's number, drawings a running one: with comments on sheets 1 and 3 only, the parts are
    // comments1, comments3, vmlDrawing1 and vmlDrawing2. Hyperlink ids then start at 3, leaving 1
    // and 2 for the two comment parts.
    if (SheetHasComments(sheet)) {
      out.Links.CommentsPart = i + 1;
      out.Links.VmlDrawing = FVmlDrawingCounter++;
      out.Links.FirstLinkId = 3;
    }
    out.Part = std::make_unique<TsTempFile>();
    {
      // The inner block ends the XML writer's life before anything else is done with the part.
      TsXmlWriter xml(out.Part->File());
      WriteWorksheet(sheet, xml, out.Links);
    }
    if (out.Links.VmlDrawing > 0) {
      out.Comments = WriteComments(sheet);
      out.Vml = WriteVmlDrawing(sheet);
    }
    // Has to follow WriteWorksheet, which can still add hyperlink targets to the links.
    out.Rels = WriteSheetRels(out.Links);
  }

  std::string styles = WriteStyles();
  std::string workbook = WriteWorkbook();
  std::string sst;
  // Only after the last sheet is the count final. An empty sst later suppresses the relationship,
  // the content type and the part together.
  if (FSharedStrings.Count() > 0) {
    TsXmlWriter xml;
    FSharedStrings.WritePart(wb, xml);
    sst = std::move(xml.Data());
  }

  // Relationships of the workbook: sheets, styles, shared strings.
  TsXmlWriter wbRels;
  wbRels.Raw(XML_HEADER).Raw("<Relationships xmlns=\"").Raw(kRelsNs).Raw("\">\r\n");
  // With three sheets these are rId1..rId3, the styles rId4 and the shared strings rId5. The
  // workbook part refers to its sheets by these ids.
  for (int i = 0; i < sheetCount; ++i)
    Relationship(wbRels, "rId" + std::to_string(i + 1),
                 "worksheets/sheet" + std::to_string(i + 1) + ".xml", "worksheet");
  Relationship(wbRels, "rId" + std::to_string(sheetCount + 1), "styles.xml", "styles");
  if (!sst.empty())
    Relationship(wbRels, "rId" + std::to_string(sheetCount + 2), "sharedStrings.xml",
                 "sharedStrings");
  wbRels.Raw("</Relationships>");

  TsXmlWriter rootRels;
  rootRels.Raw(XML_HEADER).Raw("<Relationships xmlns=\"").Raw(kRelsNs).Raw("\">\r\n");
  Relationship(rootRels, "rId1", "xl/workbook.xml", "officeDocument");
  rootRels.Raw("</Relationships>");

  // Content types: only of the parts that exist.
  TsXmlWriter types;
  types.Raw(XML_HEADER);
  types.Raw("<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">\r\n");
  types.Raw(
      "  <Default Extension=\"rels\" "
      "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>\r\n");
  types.Raw("  <Default Extension=\"xml\" ContentType=\"application/xml\"/>\r\n");
  // The counter starts at 1, so a higher value means at least one sheet has a drawing.
  if (FVmlDrawingCounter > 1)
    types.Raw(
        "  <Default Extension=\"vml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.vmlDrawing\"/>\r\n");
  Override(types, "/xl/workbook.xml", AMacroEnabled ? kMacroMainType : kMainType);
  for (int i = 0; i < sheetCount; ++i)
    Override(types, "/xl/worksheets/sheet" + std::to_string(i + 1) + ".xml",
             std::string(kCTBase) + "spreadsheetml.worksheet+xml");
  for (int i = 0; i < sheetCount; ++i)
    if (sheets[static_cast<size_t>(i)].Links.CommentsPart > 0)
      Override(types, "/xl/comments" + std::to_string(i + 1) + ".xml",
               std::string(kCTBase) + "spreadsheetml.comments+xml");
  Override(types, "/xl/styles.xml", std::string(kCTBase) + "spreadsheetml.styles+xml");
  if (!sst.empty())
    Override(types, "/xl/sharedStrings.xml",
             std::string(kCTBase) + "spreadsheetml.sharedStrings+xml");
  types.Raw("</Types>");

  APackage.AddPart("[Content_Types].xml", std::move(types.Data()));
  APackage.AddPart("_rels/.rels", std::move(rootRels.Data()));
  APackage.AddPart("xl/_rels/workbook.xml.rels", std::move(wbRels.Data()));
  APackage.AddPart("xl/workbook.xml", std::move(workbook));
  APackage.AddPart("xl/styles.xml", std::move(styles));
  // The test reads sst before the move empties it; nothing after this line may rely on its
  // content.
  if (!sst.empty()) APackage.AddPart("xl/sharedStrings.xml", std::move(sst));
  for (int i = 0; i < sheetCount; ++i)
    APackage.AddPart("xl/worksheets/sheet" + std::to_string(i + 1) + ".xml",
                     std::move(sheets[static_cast<size_t>(i)].Part));
  for (int i = 0; i < sheetCount; ++i) {
    TSheetOut& out = sheets[static_cast<size_t>(i)];
    if (out.Links.CommentsPart > 0)
      APackage.AddPart("xl/comments" + std::to_string(out.Links.CommentsPart) + ".xml",
                       std::move(out.Comments));
  }
  for (int i = 0; i < sheetCount; ++i) {
    TSheetOut& out = sheets[static_cast<size_t>(i)];
    if (!out.Rels.empty())
      APackage.AddPart("xl/worksheets/_rels/sheet" + std::to_string(i + 1) + ".xml.rels",
                       std::move(out.Rels));
  }
  for (int i = 0; i < sheetCount; ++i) {
    TSheetOut& out = sheets[static_cast<size_t>(i)];
    if (out.Links.VmlDrawing > 0)
      APackage.AddPart("xl/drawings/vmlDrawing" + std::to_string(out.Links.VmlDrawing) + ".vml",
                       std::move(out.Vml));
  }
}

void TsSpreadOOXMLWriter::WriteToStream(TStream* AStream, TsStreamParams /*AParams*/) {
  TsXlsxPackageWriter pkg;
  // A stream has no file name to judge by, so the workbook gets the plain, not macro-enabled,
  // type.
  Package(pkg, false);
  pkg.SaveToStream(AStream);
}

void TsSpreadOOXMLWriter::WriteToFile(const std::string& AFileName, bool AOverwriteExisting,
                                      TsStreamParams /*AParams*/) {
  struct stat st {};
  const bool exists = stat(AFileName.c_str(), &st) == 0;
  // Refused before any part is built, so nothing is left behind.
  if (exists && !AOverwriteExisting) throw EFCreateError(FormatMsg(rsFileAlreadyExists, AFileName));
  // The extension is compared in lower case, so "Book.XLSM" counts too.
  const bool macro = ExtractFileExtLower(AFileName) == ".xlsm";

  TsXlsxPackageWriter pkg;
  Package(pkg, macro);
  // The archive goes to a new file beside the target, which replaces the
  // target only once it is complete.
  const std::string temp = TempNameBeside(AFileName);
  try {
    pkg.SaveToFile(temp);
    // The rename would otherwise leave the target with the new file's permissions. The mask drops
    // the file type bits: mode 0100640 becomes 0640.
    if (exists && S_ISREG(st.st_mode)) chmod(temp.c_str(), st.st_mode & 07777);
    std::error_code ec;
    // With an error code the call reports failure without throwing, so the message can name the
    // target. The throw below still passes through the handler, which deletes the temporary file
    // and rethrows.
    std::filesystem::rename(temp, AFileName, ec);
    if (ec)
      throw ETabulonWriter(FormatMsg("Cannot replace file \"%s\": %s", AFileName, ec.message()));
  } catch (...) {
    std::remove(temp.c_str());
    throw;
  }
}

}  // namespace tabulon
