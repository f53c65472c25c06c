// The XLSX writer: the writer class registered under sfOOXML. It writes the
// workbook as a package of parts, each through one TsXmlWriter:
//   xlsx_writer.cpp               driver: which parts, under which names
//   xlsx_writer_package.cpp       the zip archive, relationship and content-type parts
//   xlsx_writer_workbook.cpp      workbook part (sheets, protection, names)
//   xlsx_writer_styles.cpp        styles part (formats, fonts, fills, borders)
//   xlsx_writer_shared_strings.cpp shared strings with rich text
//   xlsx_writer_sheet.cpp         sheet part: views, columns, rows, cells
//   xlsx_writer_sheet_extras.cpp  protection, merges, links, page setup
//   xlsx_writer_conditional_formats.cpp conditional formats, their dxfs
//   xlsx_writer_comments.cpp      comments and their note shapes
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/file_options.h"
#include "model/kept_parts.h"
#include "model/spread_reader_writer.h"
#include "xlsx/xlsx_kept.h"
#include "xlsx/xlsx_tables.h"
#include "xlsx/xlsx_writer_conditional_formats.h"
#include "xlsx/xlsx_writer_shared_strings.h"

namespace tabulon {

class TsXmlWriter;
class TsXlsxPackageWriter;

// Thrown message when a package cannot hold what is asked for.
inline constexpr const char* rsOOXMLWriterUnsupportedExt =
    "Cannot write \"%s\": the XLSX writer writes only \".xlsx\" and \".xlsm\" files.";

class TsSpreadOOXMLWriter : public TsCustomSpreadWriter {
 public:
  // Without settings the writer takes the process-wide XLSXSettings.
  explicit TsSpreadOOXMLWriter(TsWorkbook* AWorkbook);
  TsSpreadOOXMLWriter(TsWorkbook* AWorkbook, const TXLSXSettings& ASettings);
  ~TsSpreadOOXMLWriter() override;

  // Writes into a temporary file in the target's folder and renames it over
  // the target once complete: a failed save leaves the old file untouched.
  // A ".xlsm" target is written as a macro-enabled workbook (without
  // macros).
  void WriteToFile(const std::string& AFileName, bool AOverwriteExisting,
                   TsStreamParams AParams) override;
  void WriteToStream(TStream* AStream, TsStreamParams AParams) override;
  void AddBuiltinNumFormats() override;

  // The date system serials are written in (from the settings).
  TDateMode GetDateMode() const { return FDateMode; }
  void SetDateMode(TDateMode AValue) { FDateMode = AValue; }

 private:
  // Per sheet: what the sheet part refers to through its relationships.
  struct TSheetRels {
    int32_t CommentsPart = 0;  // number n of "xl/commentsN.xml", 0 = none
    int32_t VmlDrawing = 0;    // number n of "xl/drawings/vmlDrawingN.vml", 0 = none
    std::vector<std::string> HyperlinkTargets;  // external targets, rId from FirstLinkId
    int32_t FirstLinkId = 1;
    // What the file held beyond the model (nullptr for a sheet of no file),
    // the relationships of it that are written again, with their new ids,
    // and the writer that puts the kept elements in their places.
    const TsKeptSheet* Kept = nullptr;
    std::vector<TsKeptRelationship> KeptRels;
    TsRelIdMap KeptIds;
    TsKeptElementWriter* KeptWriter = nullptr;
  };
  // What writing one sheet part needs, handed down its calls.
  struct TSheetContext {
    TsWorksheet& Sheet;
    TsXmlWriter& Xml;
    int32_t Index;  // of the sheet in the workbook
    TSheetRels& Rels;
    const TsKeptSheet* Kept;  // what the file held beyond the model; nullptr for none
    std::string RowText;      // of the row being written ("12"), for the cell references
  };

  void Package(TsXlsxPackageWriter& APackage, bool AMacroEnabled);
  // The formula element kept for a cell, when the cell was not edited since
  // reading (with AModelFormula the formula the model holds now).
  static const TsKeptFormula* KeptFormulaOf(const TSheetContext& AContext, const TCell* ACell,
                                            const std::string& AModelFormula);
  double SerialOf(const TCell* ACell, double AValue) const;
  // cells (xlsx_writer_sheet.cpp): the "c" element of a cell, by what it holds
  void WriteCell(TSheetContext& AContext, TCell* ACell);
  void WriteCellValue(TSheetContext& AContext, TCell* ACell);
  void WriteCellStart(TSheetContext& AContext, const TCell* ACell, const char* AType,
                      bool AEmpty = false);
  void WriteBlank(TSheetContext& AContext, const TCell* ACell);
  void WriteBool(TSheetContext& AContext, const TCell* ACell, bool AValue);
  void WriteError(TSheetContext& AContext, const TCell* ACell, TsErrorValue AValue);
  void WriteNumber(TSheetContext& AContext, const TCell* ACell, double AValue);
  void WriteLabel(TSheetContext& AContext, const TCell* ACell, std::string_view AValue);
  void WriteFormula(TSheetContext& AContext, TCell* ACell);
  void WriteFormulaCell(TSheetContext& AContext, const TCell* ACell, const std::string& AElement);
  // styles (xlsx_writer_styles.cpp)
  void ListAllFills();
  void ListAllBorders();
  int32_t NumFmtIdOf(const TsCellFormat& AFormat) const;
  std::string WriteStyles();
  // workbook (xlsx_writer_workbook.cpp)
  int ActiveSheetIndex() const;
  std::string WriteWorkbook(const TsRelIdMap& AKeptIds);
  void WriteDefinedNames(TsXmlWriter& AXml);
  // sheets (xlsx_writer_sheet.cpp, xlsx_writer_sheet_extras.cpp)
  void WriteWorksheet(TsWorksheet& ASheet, int32_t AIndex, TsXmlWriter& AXml, TSheetRels& ARels);
  void WriteSheetViews(TSheetContext& AContext);
  void WriteCols(TSheetContext& AContext);
  void WriteSheetData(TSheetContext& AContext);
  void WriteVirtualSheetData(TSheetContext& AContext);
  void WriteRowStart(TSheetContext& AContext, uint32_t ARow, const TRow* ARecord,
                     const std::string* AExtra = nullptr);
  void WriteSheetExtras(TsWorksheet& ASheet, TsXmlWriter& AXml, TSheetRels& ARels);
  std::string WriteSheetRels(const TSheetRels& ARels);
  // comments (xlsx_writer_comments.cpp)
  // The shapes of a legacy drawing part other than note shapes (form
  // controls: buttons, check boxes ...) with the shape types they need
  // besides the note's, as the part held them, and the ids they take.
  struct TKeptShapes {
    std::string Types;
    std::string Shapes;
    std::vector<int64_t> Ids;
    bool Empty() const { return Shapes.empty(); }
  };
  static TKeptShapes OtherShapesOf(const std::string& AVml);
  std::string WriteComments(TsWorksheet& ASheet);
  // The note shapes of the sheet's comments, and AKept as they were.
  std::string WriteVmlDrawing(TsWorksheet& ASheet, const TKeptShapes& AKept);

  TDateMode FDateMode;
  int32_t FFirstNumFormatIndexInFile = OOXML_FIRST_CUSTOM_NUMFMT_ID;
  // Per cell format of the workbook: the ids of the styles part.
  std::vector<int32_t> FXfFillId;
  std::vector<int32_t> FXfBorderId;
  // Formats whose fill (border) was the first of its kind, in id order from
  // id 2 (fills) or 1 (borders).
  std::vector<const TsCellFormat*> FFillList;
  std::vector<const TsCellFormat*> FBorderList;
  TsXlsxSharedStrings FSharedStrings;
  // Shape-id blocks of note shapes: the next free block of 1024 ids.
  int32_t FNextVmlBlock = 1;
  int32_t FVmlDrawingCounter = 1;
  // Texts handed out in virtual mode, kept until the shared strings are
  // written.
  std::deque<std::string> FVirtualTexts;
  // Differential formats the sheets' conditional formats added.
  TsCFWriteState FConditionalFormats;
};

}  // namespace tabulon
