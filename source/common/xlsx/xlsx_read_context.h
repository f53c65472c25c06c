// The state that every part reader of the XLSX reader shares while one
// package is read, and the small helpers they all use.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/core_types.h"
#include "model/conditional_formats.h"
#include "model/file_options.h"

// The part readers work on pugixml documents; this header declares them.
namespace pugi {
class xml_document;
class xml_node;
}  // namespace pugi

namespace tabulon {

class TsCustomSpreadReader;
class TsWorkbook;
class TsWorksheet;
class TsXlsxPackage;

// A fill of the styles part ("fills"/"fill"), index = fillId.
struct TFillListData {
  std::string PatternType;
  TsColorValue FgColor = scWhite;
  TsColorValue BgColor = scBlack;
};

// A border of the styles part ("borders"/"border"), index = borderId.
struct TBorderListData {
  TsCellBorders Borders;
  TsCellBorderStyles BorderStyles = DEFAULT_BORDERSTYLES;
};

// A sheet of the workbook part's sheet list, in file order.
struct TSheetData {
  std::string Name;                  // as written in the file
  std::string ID;                    // the "r:id" relationship id
  bool Hidden = false;               // state "hidden" or "veryHidden"
  std::string State;                 // the "state" attribute as written
  std::string PartName;              // resolved package path of the sheet part; empty = none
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
  // The one sheet whose part is read (TXLSXSettings); -1 and empty: all.
  int32_t OnlySheetIndex = -1;
  std::string OnlySheet;

  // Theme colours in file order (xlsx_theme.cpp fills them).
  std::vector<TsColor> ThemeColors;
  // The indexed-colour palette (ReadStyles fills it, also without a styles
  // part: then it holds the default palette).
  std::vector<TsColor> Palette;

  // The styles part's lists, index = the file's id.
  TsFontList FontList;  // fonts of "fonts" and of rich-text runs
  std::vector<TFillListData> FillList;
  std::vector<TBorderListData> BorderList;
  // Number-format id -> format code; AddBuiltinNumFormats puts in the
  // built-in ids 0..163, the styles part adds its own. A map, so that a huge
  // id from a file allocates nothing per position.
  std::map<int32_t, std::string> NumFormats;
  // The cell formats of "cellXfs"; position = xf index ("s" of cells, rows
  // and columns). ID = position.
  std::vector<TsCellFormat> CellXfs;
  // The differential formats of "dxfs" (conditional formats); position =
  // dxfId.
  std::vector<TsCFStyle> Dxfs;

  // xf index -> index in the workbook's cell-format list; filled lazily by
  // GetWorkbookFormatIndex (-1 = not yet added to the workbook).
  std::vector<int32_t> XfFormatIndex;

  std::vector<TsSharedString> SharedStrings;
  // The shared strings as cell text handles, made on first use: every cell
  // showing a shared string holds the same one.
  std::vector<TsCellTextHandle> SharedTexts;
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

// ---------------------------------------------------------------------------
// Helpers that every part reader uses.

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

}  // namespace tabulon
