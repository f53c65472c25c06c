// CSV as a registered file format (sfCSV, "CSV", ".csv" and ".txt"): a reader
// that turns every field into a cell of a new sheet, detecting booleans,
// numbers and dates through value entry, and a writer that writes one sheet,
// one line per row. Both take their parameters as a value when they are made;
// without one they copy the process-wide CSVParams.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/format_settings.h"
#include "model/file_options.h"
#include "model/spread_reader_writer.h"

namespace tabulon {

class TCSVBuilder;
class TUTF8Encoder;

class TsCSVReader : public TsCustomSpreadReader {
 public:
  explicit TsCSVReader(TsWorkbook* AWorkbook);
  TsCSVReader(TsWorkbook* AWorkbook, const TsCSVParams& AParams);
  ~TsCSVReader() override;

  // The sheet is named after the file (without folder and extension).
  void ReadFromFile(const std::string& AFileName, const std::string& APassword,
                    TsStreamParams AParams) override;
  void ReadFromStream(TStream* AStream, const std::string& APassword,
                      TsStreamParams AParams) override;
  // The lines joined with line breaks, read as a stream.
  void ReadFromStrings(const TsStringList& AStrings, TsStreamParams AParams) override;

  // Stores one field: nothing for an empty text; else a boolean, or what
  // value entry makes of the text (or plain text without DetectContentType).
  void ReadCellValue(uint32_t ARow, uint32_t ACol, std::string AText);

  const TFormatSettings& FormatSettings() const { return FFormatSettings; }
  const TsCSVParams& Params() const { return FParams; }

 private:
  TsCSVParams FParams;
  std::string FWorksheetName = "Sheet1";
  TFormatSettings FFormatSettings;
  bool FSkippedFields = false;
};

class TsCSVWriter : public TsCustomSpreadWriter {
 public:
  explicit TsCSVWriter(TsWorkbook* AWorkbook);
  TsCSVWriter(TsWorkbook* AWorkbook, const TsCSVParams& AParams);
  ~TsCSVWriter() override;

  void WriteToStream(TStream* AStream, TsStreamParams AParams) override;
  void WriteToStrings(TsStringList& AStrings, TsStreamParams AParams) override;
  // Writes the sheet's block of cells, one field for every position.
  void WriteSheet(TStream* AStream, TsWorksheet* AWorksheet);

  const std::string& Encoding() const { return FEncoding; }
  const TsCSVParams& Params() const { return FParams; }

 protected:
  // Appends one field of UTF-8 text; derived writers that print values in
  // their own way go through it.
  void AppendField(const std::string& AUTF8Text);

 private:
  // Exactly one field per cell, whatever it holds: a formula's stored
  // result (an empty field when there is none yet), the error's text
  // ("#DIV/0!"), the value as shown or as a value by the parameters.
  void WriteCell(TCell* ACell);
  void WriteBool(bool AValue);
  void WriteDateTime(double AValue, TCell* ACell);
  void WriteLabel(const std::string& AValue, TCell* ACell);
  void WriteNumber(double AValue, TCell* ACell);

  TsCSVParams FParams;
  std::unique_ptr<TCSVBuilder> FCSVBuilder;
  // Empty fields not yet written: they are written only when a field with
  // text follows in the same row, so a row ends at its last value.
  uint64_t FPendingEmptyFields = 0;
  std::unique_ptr<TUTF8Encoder> FEncoder;
  std::string FEncoding;
  TFormatSettings FFormatSettings;
  bool FClipboardMode = false;
};

// Formats a number with a printf-like format of one floating-point
// conversion ("%.2f", "%10.3e", "%g"; "%%" allowed) and the decimal
// separator of the settings. False, with AResult untouched, for any other
// format.
bool FormatNumberPrintf(const std::string& AFormat, double AValue,
                        const TFormatSettings& AFormatSettings, std::string& AResult);

// Registers the CSV reader and writer under sfCSV; once per process.
void RegisterCsvFormat();

}  // namespace tabulon
