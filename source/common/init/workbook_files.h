// Reading and writing workbook files with options passed as values: the
// parameters of each format travel with the call instead of through the
// process-wide defaults (CSVParams, XLSXSettings), which only fill a
// TsFileOptions made without arguments.
#pragma once

#include <memory>
#include <string>

#include "csv/csv_params.h"
#include "model/format_registry.h"
#include "xlsx/xlsx_settings.h"

namespace tabulon {

class TStream;
class TsBasicSpreadReader;
class TsBasicSpreadWriter;
class TsWorkbook;

struct TsFileOptions {
  TsCSVParams CSV = CSVParams;
  TXLSXSettings XLSX = XLSXSettings;
  // The password of an encrypted workbook (empty: none given).
  std::string Password;
};

// A reader or writer of the format made with the options; formats without
// options of their own come from the registry. Raise the registry's errors
// for a format without reader (writer).
std::unique_ptr<TsBasicSpreadReader> CreateReaderWithOptions(TsWorkbook* AWorkbook,
                                                             TsSpreadFormatID AFormatID,
                                                             const TsFileOptions& AOptions);
std::unique_ptr<TsBasicSpreadWriter> CreateWriterWithOptions(TsWorkbook* AWorkbook,
                                                             TsSpreadFormatID AFormatID,
                                                             const TsFileOptions& AOptions);

// Reads the file with AFormatID; with sfidUnknown the format is chosen by
// the file's header, then its extension (TsWorkbook::GetReadFormatOfFile,
// which raises for a file that is not what its extension says), and the
// workbook's own detection runs when no reader accepts the header. Returns
// the format read.
TsSpreadFormatID ReadWorkbookFile(TsWorkbook& AWorkbook, const std::string& AFileName,
                                  const TsFileOptions& AOptions,
                                  TsSpreadFormatID AFormatID = sfidUnknown);
void WriteWorkbookFile(TsWorkbook& AWorkbook, const std::string& AFileName,
                       TsSpreadFormatID AFormatID, const TsFileOptions& AOptions,
                       bool AOverwriteExisting = false);
void WriteWorkbookStream(TsWorkbook& AWorkbook, TStream* AStream, TsSpreadFormatID AFormatID,
                         const TsFileOptions& AOptions);

}  // namespace tabulon
