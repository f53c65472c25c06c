// Base classes of every format's reader and writer: the stream a file is read
// from or written to (chosen by the workbook options), the dispatch of one
// cell to the writer's typed operations, the format's limits and how they are
// enforced, and the clean-up passes readers run on column and row records.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/cell_containers.h"
#include "core/core_types.h"
#include "model/format_registry.h"

namespace tabulon {

class TStream;
class TsWorkbook;
class TsWorksheet;

// A lines-of-text list, as text formats read and write it.
using TsStringList = std::vector<std::string>;

// The target file exists and overwriting was not allowed.
class EFCreateError : public ETabulonWriter {
 public:
  using ETabulonWriter::ETabulonWriter;
};

// Default limits of every reader and writer before a format sets its own.
TsSpreadsheetFormatLimitations DefaultSpreadsheetLimitations();

class TsBasicSpreadReaderWriter {
 public:
  explicit TsBasicSpreadReaderWriter(TsWorkbook* AWorkbook);
  virtual ~TsBasicSpreadReaderWriter();
  TsBasicSpreadReaderWriter(const TsBasicSpreadReaderWriter&) = delete;
  TsBasicSpreadReaderWriter& operator=(const TsBasicSpreadReaderWriter&) = delete;

  TsWorkbook* GetWorkbook() const { return FWorkbook; }
  TsSpreadsheetFormatLimitations Limitations() const { return FLimitations; }

 protected:
  TsWorkbook* FWorkbook;
  TsWorksheet* FWorksheet = nullptr;
  TsSpreadsheetFormatLimitations FLimitations;
};

class TsBasicSpreadReader : public TsBasicSpreadReaderWriter {
 public:
  using TsBasicSpreadReaderWriter::TsBasicSpreadReaderWriter;
  virtual void ReadFromFile(const std::string& AFileName, const std::string& APassword,
                            TsStreamParams AParams) = 0;
  virtual void ReadFromStream(TStream* AStream, const std::string& APassword,
                              TsStreamParams AParams) = 0;
  virtual void ReadFromStrings(const TsStringList& AStrings, TsStreamParams AParams) = 0;
};

class TsBasicSpreadWriter : public TsBasicSpreadReaderWriter {
 public:
  using TsBasicSpreadReaderWriter::TsBasicSpreadReaderWriter;
  // Logs rows/columns beyond the format's limits; raises ETabulon for a sheet
  // name longer than the format allows (before anything is written).
  virtual void CheckLimitations();
  virtual void WriteToFile(const std::string& AFileName, bool AOverwriteExisting,
                           TsStreamParams AParams) = 0;
  virtual void WriteToStream(TStream* AStream, TsStreamParams AParams) = 0;
  virtual void WriteToStrings(TsStringList& AStrings, TsStreamParams AParams) = 0;
};

// Reader base. A concrete reader calls AddBuiltinNumFormats() in its own
// constructor (a base constructor cannot reach the derived override). It
// holds what both formats use: the virtual-mode cell and flag, the stream
// choice and the clean-up passes; per-record hooks of record-based formats,
// font and format lists of their own and further header checks have no
// format that uses them.
class TsCustomSpreadReader : public TsBasicSpreadReader {
 public:
  explicit TsCustomSpreadReader(TsWorkbook* AWorkbook);
  ~TsCustomSpreadReader() override;

  // Class-level header test: true when the stream is not a ZIP package. A
  // reader of another kind hides this with its own static CheckFileFormat.
  static bool CheckFileFormat(TStream* AStream);

  // Opens the file as a memory, buffered or file stream (by the workbook's
  // boBufStream / boFileStream options) and calls ReadFromStream.
  void ReadFromFile(const std::string& AFileName, const std::string& APassword,
                    TsStreamParams AParams) override;
  // Text formats: splits the whole stream into lines (CR, LF or CR LF) and
  // calls ReadFromStrings. The password is ignored.
  void ReadFromStream(TStream* AStream, const std::string& APassword,
                      TsStreamParams AParams) override;
  // Raises ETabulon "Tried to read a spreadsheet using an unsupported format".
  void ReadFromStrings(const TsStringList& AStrings, TsStreamParams AParams) override;

  virtual void AddBuiltinNumFormats() {}

  // Clean-up after a sheet was read: uniform widths / heights become the
  // sheet's default, and the records that then carry nothing are dropped.
  void FixCols(TsWorksheet* AWorksheet);
  void FixRows(TsWorksheet* AWorksheet);

  bool IsVirtualMode() const { return FIsVirtualMode; }

 protected:
  TCell FVirtualCell;
  bool FIsVirtualMode = false;
};

// Writer base. A concrete writer calls AddBuiltinNumFormats() in its own
// constructor. How a format writes a cell is its own: the writers differ in
// what they write it into (a field of a line, an element of a sheet part).
class TsCustomSpreadWriter : public TsBasicSpreadWriter {
 public:
  explicit TsCustomSpreadWriter(TsWorkbook* AWorkbook);
  ~TsCustomSpreadWriter() override;

  // Raises EFCreateError "File "%s" already exists." when the file exists and
  // AOverwriteExisting is false. Without boFileStream / boBufStream the whole
  // content is produced in memory first, so a failure leaves the old file.
  void WriteToFile(const std::string& AFileName, bool AOverwriteExisting,
                   TsStreamParams AParams) override;
  // Text formats: WriteToStrings, then the lines (each ended by a line
  // break) into the stream.
  void WriteToStream(TStream* AStream, TsStreamParams AParams) override;
  // Raises ETabulon "Tried to write a spreadsheet using an unsupported format".
  void WriteToStrings(TsStringList& AStrings, TsStreamParams AParams) override;

  virtual void AddBuiltinNumFormats() {}
  // The used block of cells (the virtual block in virtual mode), within the
  // format's limits.
  void GetSheetDimensions(TsWorksheet* AWorksheet, uint32_t& AFirstRow, uint32_t& ALastRow,
                          uint32_t& AFirstCol, uint32_t& ALastCol);

  // Position of the first entry equal to the text ignoring ASCII case, or -1.
  int FindNumFormatInList(const std::string& AFormatStr) const;
  const TsStringList& NumFormatList() const { return FNumFormatList; }

 protected:
  TsStringList FNumFormatList;
};

}  // namespace tabulon
