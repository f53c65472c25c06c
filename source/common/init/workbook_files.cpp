/*
 * Reads and writes workbooks with format parameters passed by the caller. Two factories pair a
 * format id with the matching part of TsFileOptions, and the read and write functions hand the
 * resulting object to the workbook, which does the actual transfer. Reading first settles the
 * format id, because a reader can only be built once the format is known. Each reader or writer is
 * built for the same workbook that then runs it, and lives for that one call.
 */
#include "init/workbook_files.h"

#include "core/streams.h"
#include "csv/csv_format.h"
#include "model/spread_reader_writer.h"
#include "model/workbook.h"
#include "xlsx/xlsx_reader.h"
#include "xlsx/xlsx_writer.h"

namespace tabulon {

std::unique_ptr<TsBasicSpreadReader> CreateReaderWithOptions(TsWorkbook* AWorkbook,
                                                             TsSpreadFormatID AFormatID,
                                                             const TsFileOptions& AOptions) {
  // Only the built-in readers, as long as the registry holds them.
  if (AFormatID == sfidCSV && GetSpreadReaderClass(AFormatID))
    return std::make_unique<TsCSVReader>(AWorkbook, AOptions.CSV);
  if (AFormatID == sfidOOXML && GetSpreadReaderClass(AFormatID))
    return std::make_unique<TsSpreadOOXMLReader>(AWorkbook, AOptions.XLSX);
  // Other ids end up here, as do CSV and OOXML once their reader is unregistered, so the
  // registry's error is raised instead of a built-in reader being used.
  return CreateSpreadReader(AWorkbook, AFormatID);
}

std::unique_ptr<TsBasicSpreadWriter> CreateWriterWithOptions(TsWorkbook* AWorkbook,
                                                             TsSpreadFormatID AFormatID,
                                                             const TsFileOptions& AOptions) {
  // The writer lookup is separate from the reader lookup: a format registered only for reading
  // falls through to CreateSpreadWriter.
  if (AFormatID == sfidCSV && GetSpreadWriterClass(AFormatID))
    return std::make_unique<TsCSVWriter>(AWorkbook, AOptions.CSV);
  if (AFormatID == sfidOOXML && GetSpreadWriterClass(AFormatID))
    return std::make_unique<TsSpreadOOXMLWriter>(AWorkbook, AOptions.XLSX);
  return CreateSpreadWriter(AWorkbook, AFormatID);
}

TsSpreadFormatID ReadWorkbookFile(TsWorkbook& AWorkbook, const std::string& AFileName,
                                  const TsFileOptions& AOptions, TsSpreadFormatID AFormatID) {
  // An explicit id skips detection: sfidCSV with a file named "a.xlsx" gives the CSV reader.
  TsSpreadFormatID id =
      AFormatID == sfidUnknown ? TsWorkbook::GetReadFormatOfFile(AFileName) : AFormatID;
  if (id == sfidUnknown) {
    // No reader claims the header and the extension names none: the last
    // resort tries every reader, and a text reader takes anything. A binary
    // container (a legacy binary workbook) is no text: say so instead of
    // showing its bytes.
    {
      // The inner block ends the stream's life before ReadFromFile opens the same file by name.
      TFileStream stream(AFileName, fmOpenRead | fmShareDenyNone);
      if (HasCompoundFileHeader(&stream))
        throw ETabulonReader(FormatMsg(
            "\"%s\" is a binary compound file (such as a legacy .xls workbook) that no reader "
            "here reads",
            AFileName));
    }
    AWorkbook.ReadFromFile(AFileName, AOptions.Password);
    // The local id is still sfidUnknown here, so the result has to come from the workbook.
    return AWorkbook.FileFormatID;
  }
  std::unique_ptr<TsBasicSpreadReader> reader = CreateReaderWithOptions(&AWorkbook, id, AOptions);
  AWorkbook.ReadFromFile(AFileName, *reader, id, AOptions.Password);
  return id;
}

void WriteWorkbookFile(TsWorkbook& AWorkbook, const std::string& AFileName,
                       TsSpreadFormatID AFormatID, const TsFileOptions& AOptions,
                       bool AOverwriteExisting) {
  // Creating the writer first means that a format without one raises before WriteToFile is
  // reached.
  std::unique_ptr<TsBasicSpreadWriter> writer =
      CreateWriterWithOptions(&AWorkbook, AFormatID, AOptions);
  AWorkbook.WriteToFile(AFileName, *writer, AFormatID, AOverwriteExisting);
}

// The stream stays the caller's: it is passed on and not deleted here.
void WriteWorkbookStream(TsWorkbook& AWorkbook, TStream* AStream, TsSpreadFormatID AFormatID,
                         const TsFileOptions& AOptions) {
  std::unique_ptr<TsBasicSpreadWriter> writer =
      CreateWriterWithOptions(&AWorkbook, AFormatID, AOptions);
  AWorkbook.WriteToStream(AStream, *writer, AFormatID);
}

}  // namespace tabulon
