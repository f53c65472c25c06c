// The XLSX reader: the reading driver class registered under sfOOXML.
//
// The driver (xlsx_reader.cpp) opens the package, reads the parts in a fixed
// order and hands each part reader the shared TsOOXMLReadContext
// (xlsx_read_context.h):
//   theme      -> ReadThemeColors            (xlsx_reader_theme.h)
//   workbook   -> sheet list, date mode, protection, active sheet
//                                            (xlsx_reader_workbook.h)
//   styles     -> ReadStyles                 (xlsx_reader_styles.h)
//   strings    -> shared string table        (xlsx_reader_shared_strings.h)
//   worksheets -> views, sizes, cols, rows, cells (xlsx_reader_sheet.h,
//                 xlsx_xml_pull_parser.h), then ReadSheetExtras
//                 (xlsx_reader_sheet_extras.h)
//   workbook   -> defined names (print ranges, print titles)
#pragma once

#include <memory>
#include <string>

#include "model/file_options.h"
#include "model/spread_reader_writer.h"
#include "xlsx/xlsx_read_context.h"
#include "xlsx/xlsx_tables.h"

namespace tabulon {

class TStream;
class TsWorkbook;

// Reads a whole package into AContext.Workbook (the driver's steps).
void ReadOOXMLPackage(TsOOXMLReadContext& AContext);

// ---------------------------------------------------------------------------
// The reader classes.

class TsSpreadOOXMLReader : public TsCustomSpreadReader {
 public:
  // Without settings the reader starts from the process-wide XLSXSettings.
  explicit TsSpreadOOXMLReader(TsWorkbook* AWorkbook);
  TsSpreadOOXMLReader(TsWorkbook* AWorkbook, const TXLSXSettings& ASettings);
  ~TsSpreadOOXMLReader() override;
  // True when the stream begins with the ZIP local-file signature.
  static bool CheckFileFormat(TStream* AStream);
  // Reads the whole package; the password and parameters are ignored.
  void ReadFromStream(TStream* AStream, const std::string& APassword,
                      TsStreamParams AParams) override;
  // Reads the package from the file as its parts are inflated, without a
  // copy of the file in memory.
  void ReadFromFile(const std::string& AFileName, const std::string& APassword,
                    TsStreamParams AParams) override;
  // Puts the built-in number formats into the read context.
  void AddBuiltinNumFormats() override;
  TsOOXMLReadContext& Context() { return *FContext; }

 private:
  void ReadPackage(TsXlsxPackage& APackage);
  std::unique_ptr<TsOOXMLReadContext> FContext;
};

}  // namespace tabulon
