// The XLSX reader: the reading driver class registered under sfOOXML and the
// state that every part reader shares while one package is read.
//
// The driver (xlsx_reader.cpp) opens the package, reads the parts in a fixed
// order and hands each part reader the shared TsOOXMLReadContext:
//   theme      -> ReadThemeColors            (xlsx_theme.cpp)
//   workbook   -> sheet list, date mode, protection, active sheet
//   styles     -> ReadStyles                 (xlsx_reader_styles.cpp)
//   strings    -> shared string table        (xlsx_shared_strings.cpp)
//   worksheets -> views, sizes, cols, rows, cells (xlsx_reader_sheet.cpp,
//                 xlsx_sheet_stream.cpp), then ReadSheetExtras
//                 (xlsx_reader_sheet_extras.cpp)
//   workbook   -> defined names (print ranges, print titles)
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/core_types.h"
#include "model/spread_reader_writer.h"

namespace pugi {
class xml_document;
class xml_node;
}  // namespace pugi

namespace tabulon {

class TStream;
class TsWorkbook;
class TsWorksheet;
class TsXlsxPackage;

// Date system of a file: serial 1 is 1 January 1900 (dm1900) or serial 0 is
// 1 January 1904 (dm1904).
enum TDateMode : uint8_t { dm1900, dm1904 };

// A fill of the styles part ("fills"/"fill"), index = fillId.
struct TFillListData {
  std::string PatternType;
  TsColor FgColor = scWhite;
  TsColor BgColor = scBlack;
};

// A border of the styles part ("borders"/"border"), index = borderId.
struct TBorderListData {
  TsCellBorders Borders;
  TsCellBorderStyles BorderStyles = DEFAULT_BORDERSTYLES;
};

// A sheet of the workbook part's sheet list, in file order.
struct TSheetData {
  std::string Name;            // as written in the file
  std::string ID;              // the "r:id" relationship id
  bool Hidden = false;         // state "hidden" or "veryHidden"
  std::string PartName;        // resolved package path of the sheet part; empty = none
  TsWorksheet* Worksheet = nullptr;  // the sheet created for this entry
};

// One entry of the shared string table.
struct TsSharedString {
  std::string Text;
  TsRichTextParams RichTextParams;  // FontIndex = workbook font index
};

// Everything the part readers share while one package is read.
struct TsOOXMLReadContext {
  TsWorkbook* Workbook = nullptr;
  TsXlsxPackage* Package = nullptr;
  TDateMode DateMode = dm1900;

  // Theme colours in file order (xlsx_theme.cpp fills them).
  std::vector<TsColor> ThemeColors;
  // The indexed-colour palette (ReadStyles fills it, also without a styles
  // part: then it holds the default palette).
  std::vector<TsColor> Palette;

  // The styles part's lists, index = the file's id.
  TsFontList FontList;                    // fonts of "fonts" and of rich-text runs
  std::vector<TFillListData> FillList;
  std::vector<TBorderListData> BorderList;
  // Number-format id -> format code; AddBuiltinNumFormats puts in the
  // built-in ids 0..163, the styles part adds its own. A map, so that a huge
  // id from a file allocates nothing per position.
  std::map<int32_t, std::string> NumFormats;
  // The cell formats of "cellXfs"; position = xf index ("s" of cells, rows
  // and columns). ID = position.
  std::vector<TsCellFormat> CellXfs;

  // xf index -> index in the workbook's cell-format list; filled lazily by
  // GetWorkbookFormatIndex (-1 = not yet added to the workbook).
  std::vector<int32_t> XfFormatIndex;

  std::vector<TsSharedString> SharedStrings;
  std::vector<TSheetData> SheetList;
  int32_t ActiveSheetIndex = -1;

  // The sheet being read and its part name (for messages).
  TsWorksheet* Worksheet = nullptr;
  std::string PartName;
  // Last row and column of the current sheet's "dimension"; 0x7FFFFFFF when
  // unknown.
  uint32_t LastRow = 0x7FFFFFFF;
  uint32_t LastCol = 0x7FFFFFFF;

  // Virtual mode: cells go to the workbook's OnReadCellData through this
  // one cell instead of into the sheet.
  bool VirtualMode = false;
  TCell* VirtualCell = nullptr;
  // The reader, for the tidy-up passes after a sheet (FixCols, FixRows).
  TsCustomSpreadReader* Reader = nullptr;

  // Used by the sheet reader: per xf index, how a number is stored (0 = not
  // yet known, 1 = number, 2 = date-time, 3 = time interval, 4 = text).
  std::vector<uint8_t> XfValueKind;
  // Used by the string readers: FontList index -> workbook font index.
  std::vector<int32_t> FontMap;
  // Used by ReadFont to reuse fonts of rich-text runs: a key of the font's
  // attributes -> the first FontList index with them; the first
  // RunFontIndexedCount entries of FontList are in it.
  std::map<std::string, int32_t> RunFontIndex;
  size_t RunFontIndexedCount = 0;
};

// Limits of the format (also the reader's TsSpreadsheetFormatLimitations).
inline constexpr uint32_t OOXML_MAX_ROW_COUNT = 1048576;
inline constexpr uint32_t OOXML_MAX_COL_COUNT = 16384;
inline constexpr int32_t OOXML_FIRST_CUSTOM_NUMFMT_ID = 164;

// ---------------------------------------------------------------------------
// Helpers of the driver, usable by every part reader (xlsx_reader.cpp).

// Index in the workbook's cell-format list for an xf index of the file
// (adds the format on first use). An index outside CellXfs raises
// ETabulonReader naming the part; CellXfs empty and AXfIndex 0 give 0.
int32_t GetWorkbookFormatIndex(TsOOXMLReadContext& AContext, int64_t AXfIndex);
// Same for the text of an "s" attribute; non-numeric text raises.
int32_t GetWorkbookFormatIndex(TsOOXMLReadContext& AContext, const char* AXfText);

// Raises ETabulonReader "Error in part "<part>": <message>".
[[noreturn]] void RaisePartError(const TsOOXMLReadContext& AContext, const std::string& AMessage);

// Attribute and element helpers on pugixml nodes: GetAttrValue gives "" for an
// absent node or attribute; StrIsTrue: "1" or "true" (any case); StrIsFalse:
// "0" or "false" (any case). IsElement: the name is AName or "x:" + AName.
std::string GetAttrValue(const pugi::xml_node& ANode, const char* AName);
std::string GetNodeValue(const pugi::xml_node& ANode);
bool StrIsTrue(const std::string& AValue);
bool StrIsFalse(const std::string& AValue);
bool IsElement(const pugi::xml_node& ANode, const char* AName);
// First child element named AName or "x:" + AName.
pugi::xml_node FindChild(const pugi::xml_node& ANode, const char* AName);

// ---------------------------------------------------------------------------
// Part readers of the driver (xlsx_reader_workbook.cpp,
// xlsx_shared_strings.cpp, xlsx_reader_sheet.cpp).

// Date mode, workbook protection, sheet list (creates the worksheets and
// finds their parts through the workbook's relationships), active sheet.
void ReadWorkbookPart(TsOOXMLReadContext& AContext, const pugi::xml_document& AWorkbookDoc,
                      const std::string& AWorkbookPartName);
// Print ranges and print titles of the "definedNames" element.
void ReadDefinedNames(TsOOXMLReadContext& AContext, const pugi::xml_document& AWorkbookDoc);
// Fills AContext.SharedStrings from the shared-strings part.
void ReadSharedStrings(TsOOXMLReadContext& AContext, const pugi::xml_document& ADoc);
// One string item ("si" of the shared strings or "is" of an inline string):
// its text and the rich-text runs (workbook font indexes).
TsSharedString ReadStringItem(TsOOXMLReadContext& AContext, const pugi::xml_node& AItem);
// Decodes the escapes "_xHHHH_" (a UTF-16 code unit in four hex digits;
// "_x005F_" is an escaped underscore) that string texts of the format use for
// characters XML cannot hold (control characters, CR). Surrogate pairs are
// joined; text without escapes stays untouched.
void DecodeOOXMLEscapes(std::string& AText);
// The workbook font index for an AContext.FontList index (added on first use).
int32_t GetWorkbookFontIndex(TsOOXMLReadContext& AContext, int32_t AFontListIndex);
// Reads one worksheet part into AWorksheet: views, default sizes, columns,
// rows and cells (streamed), then ReadSheetExtras. False when the package has
// no such part.
bool ReadWorksheetPart(TsOOXMLReadContext& AContext, TsWorksheet& AWorksheet,
                       const std::string& ASheetPartName);
// Reads a whole package into AContext.Workbook (the driver's steps).
void ReadOOXMLPackage(TsOOXMLReadContext& AContext);

// ---------------------------------------------------------------------------
// Implemented by the styles and theme module (xlsx_theme.cpp,
// xlsx_reader_styles.cpp).

// Fills AContext.ThemeColors from the theme part's document.
void ReadThemeColors(TsOOXMLReadContext& AContext, const pugi::xml_document& AThemeDoc);
// Puts the built-in number formats 0..163 into AContext.NumFormats (uses the
// workbook's format settings). Called before the styles part is read.
void AddBuiltinNumFormats(TsOOXMLReadContext& AContext);
// Reads the styles part: palette, fonts, fills, borders, number formats,
// cellXfs. Called with an empty document when the package has no styles part
// (then the palette is the default one and the lists stay empty).
void ReadStyles(TsOOXMLReadContext& AContext, const pugi::xml_document& AStylesDoc);
// Reads a "font" element or a rich-text run's "rPr"; returns the index in
// AContext.FontList.
int32_t ReadFont(TsOOXMLReadContext& AContext, const pugi::xml_node& ANode);
// Resolves a colour element (rgb, indexed, theme + tint, auto).
TsColor ReadColor(TsOOXMLReadContext& AContext, const pugi::xml_node& ANode);

// ---------------------------------------------------------------------------
// Implemented by the worksheet-extras module (xlsx_reader_sheet_extras.cpp).

// Reads everything of a worksheet part that is not cells, rows, columns or
// views: sheet protection, merged cells, hyperlinks (with the targets of the
// sheet's relationship part), print options, margins, page setup, breaks,
// header/footer, comments (the comments part named by the relationships).
// AWorksheetRoot is the root element of the sheet part with all its
// children except the content of "sheetData". ASheetPartName is the sheet
// part's package path (e.g. "xl/worksheets/sheet1.xml"); relationships and
// comments are found through AContext.Package.
void ReadSheetExtras(TsOOXMLReadContext& AContext, TsWorksheet& AWorksheet,
                     const pugi::xml_node& AWorksheetRoot, const std::string& ASheetPartName);

// ---------------------------------------------------------------------------
// The reader classes.

// Base of the XML-based readers: parses a stream into a DOM.
class TsSpreadXMLReader : public TsCustomSpreadReader {
 public:
  using TsCustomSpreadReader::TsCustomSpreadReader;
  // Parses the stream from its position (whitespace kept, names literal);
  // malformed XML raises ETabulonReader.
  static void ReadXMLStream(TStream* AStream, pugi::xml_document& ADoc);
};

class TsSpreadOOXMLReader : public TsSpreadXMLReader {
 public:
  explicit TsSpreadOOXMLReader(TsWorkbook* AWorkbook);
  ~TsSpreadOOXMLReader() override;
  // True when the stream begins with the ZIP local-file signature.
  static bool CheckFileFormat(TStream* AStream);
  // Reads the whole package; the password and parameters are ignored.
  void ReadFromStream(TStream* AStream, const std::string& APassword,
                      TsStreamParams AParams) override;
  // Puts the built-in number formats into the read context.
  void AddBuiltinNumFormats() override;
  TsOOXMLReadContext& Context() { return *FContext; }

 private:
  std::unique_ptr<TsOOXMLReadContext> FContext;
};

// Module setting: the date mode readers start from.
struct TXLSXSettings {
  TDateMode DateMode = dm1900;
};
extern TXLSXSettings XLSXSettings;

}  // namespace tabulon
