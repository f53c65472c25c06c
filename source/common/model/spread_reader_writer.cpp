/*
 * Moves spreadsheet content between a workbook and a file, a stream or a list of text lines.
 * Reading goes from ReadFromFile to ReadFromStream to ReadFromStrings, and writing calls down the
 * same three levels. The base string steps throw, so a text format overrides that last level,
 * while another kind of format can take over at the stream level. Both directions share the
 * workbook pointer and the limits, which start from the defaults. FixCols and FixRows need the
 * cells of the sheet to be loaded already, because they compare the records with the used area.
 */
#include "model/spread_reader_writer.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_set>

#include "core/buffered_stream.h"
#include "core/streams.h"
#include "model/workbook.h"
#include "model/worksheet.h"
#include "numfmt/number_format_types.h"
#include "utils/string_utils.h"

namespace tabulon {

namespace {

// The %d placeholders take plain int arguments, so counts pass through ClampToInt first.
constexpr const char* rsMaxRowsExceeded =
    "This workbook contains %d rows, but the selected file format does not support more than "
    "%d rows.";
constexpr const char* rsMaxColsExceeded =
    "This workbook contains %d columns, but the selected file format does not support more "
    "than %d columns.";
constexpr const char* rsWriteError_WorksheetNameTooLong =
    "File cannot be written because the name of worksheet \"%s\" is too long (max %d "
    "characters).";
constexpr const char* rsFileAlreadyExists = "File \"%s\" already exists.";

// Goes by whether stat succeeds, so a directory of that name counts as existing too, and any
// failure of stat counts as absent.
bool FileExists(const std::string& AFileName) {
  struct stat st {};
  return stat(AFileName.c_str(), &st) == 0;
}

// Limits only the upper end; the callers pass counts, which are not negative. A count of
// 4294967296 becomes 2147483647 instead of wrapping around in the cast.
int ClampToInt(int64_t AValue) {
  return static_cast<int>(std::min<int64_t>(AValue, std::numeric_limits<int>::max()));
}

// Equal column widths: a relative tolerance, at least 0.0001.
bool SameWidth(double A, double B) {
  // For widths 10 and 10.0009 the tolerance is 10 * 0.0001 = 0.001, so they are equal. Below a
  // width of 1 the fixed 0.0001 takes over, which keeps the tolerance from shrinking to nothing
  // near zero.
  double eps = std::max(std::min(std::fabs(A), std::fabs(B)) * 0.0001, 0.0001);
  return std::fabs(A - B) <= eps;
}

// Splits a text into lines at CR, LF or CR LF; a final line break does not
// start another line.
TsStringList SplitLines(const std::string& AText) {
  TsStringList lines;
  size_t start = 0;
  size_t i = 0;
  while (i < AText.size()) {
    char c = AText[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(AText.substr(start, i - start));
      // Steps over the LF of a CR LF pair. Without this, "a\r\nb" would give an empty line between
      // "a" and "b".
      if (c == '\r' && i + 1 < AText.size() && AText[i + 1] == '\n') ++i;
      start = i + 1;
    }
    ++i;
  }
  // Text after the last break is a line of its own. "a\n" gives one line, "a\n\n" gives "a" and an
  // empty line, and an empty text gives no lines.
  if (start < AText.size()) lines.push_back(AText.substr(start));
  return lines;
}

}  // namespace

TsSpreadsheetFormatLimitations DefaultSpreadsheetLimitations() {
  TsSpreadsheetFormatLimitations lim;
  // Row and column limits are counts, so the highest valid indexes are 65535 and 255.
  lim.MaxRowCount = 65536;
  lim.MaxColCount = 256;
  lim.MaxPaletteSize = std::numeric_limits<int32_t>::max();
  // No practical limit, yet still a value that fits the int cast in the error message of
  // CheckLimitations.
  lim.MaxSheetNameLength = std::numeric_limits<int32_t>::max();
  lim.MaxCharsInTextCell = 0;
  return lim;
}

// ---------------------------------------------------------------------------
// TsBasicSpreadReaderWriter, TsBasicSpreadWriter

TsBasicSpreadReaderWriter::TsBasicSpreadReaderWriter(TsWorkbook* AWorkbook)
    : FWorkbook(AWorkbook), FLimitations(DefaultSpreadsheetLimitations()) {}

TsBasicSpreadReaderWriter::~TsBasicSpreadReaderWriter() = default;

// Too many rows or columns only add messages to the workbook and the check goes on, whereas the
// first sheet name that is too long ends it with an exception. Messages added before that stay in
// the workbook.
void TsBasicSpreadWriter::CheckLimitations() {
  uint32_t lastRow = 0;
  uint32_t lastCol = 0;
  FWorkbook->GetLastRowColIndex(lastRow, lastCol);
  // The index is zero-based: a last row of 65536 means 65537 rows and breaks a limit of 65536. The
  // addition is done in 64 bits so that the largest index cannot wrap to 0.
  if (lastRow >= FLimitations.MaxRowCount)
    FWorkbook->AddErrorMsg(rsMaxRowsExceeded, ClampToInt(int64_t{lastRow} + 1),
                           ClampToInt(FLimitations.MaxRowCount));
  if (lastCol >= FLimitations.MaxColCount)
    FWorkbook->AddErrorMsg(rsMaxColsExceeded, ClampToInt(int64_t{lastCol} + 1),
                           ClampToInt(FLimitations.MaxColCount));
  for (int i = 0; i < FWorkbook->GetWorksheetCount(); ++i) {
    const TsWorksheet* sheet = FWorkbook->GetWorksheetByIndex(i);
    if (UTF8Length(sheet->Name) > FLimitations.MaxSheetNameLength)
      throw ETabulon(FormatMsg(rsWriteError_WorksheetNameTooLong, sheet->Name,
                               static_cast<int>(FLimitations.MaxSheetNameLength)));
  }
}

// ---------------------------------------------------------------------------
// TsCustomSpreadReader

TsCustomSpreadReader::TsCustomSpreadReader(TsWorkbook* AWorkbook) : TsBasicSpreadReader(AWorkbook) {
  InitCell(FVirtualCell);
  // Virtual mode needs both the option and a handler that supplies the cells. The null test comes
  // first because the other two dereference the workbook. The flag is computed once, so options
  // changed after construction do not affect this reader.
  FIsVirtualMode = AWorkbook != nullptr && AWorkbook->Options.Contains(boVirtualMode) &&
                   static_cast<bool>(AWorkbook->OnReadCellData);
}

TsCustomSpreadReader::~TsCustomSpreadReader() = default;

// Text formats take what is no binary container.
bool TsCustomSpreadReader::CheckFileFormat(TStream* AStream) {
  return !HasZipHeader(AStream) && !HasCompoundFileHeader(AStream);
}

void TsCustomSpreadReader::ReadFromFile(const std::string& AFileName, const std::string& APassword,
                                        TsStreamParams AParams) {
  // Owns whichever stream is chosen until ReadFromStream has returned or thrown. boFileStream wins
  // when both stream options are set; with neither, the whole file is loaded into memory.
  std::unique_ptr<TStream> stream;
  if (FWorkbook->Options.Contains(boFileStream)) {
    stream = std::make_unique<TFileStream>(AFileName,
                                           static_cast<uint16_t>(fmOpenRead | fmShareDenyNone));
  } else if (FWorkbook->Options.Contains(boBufStream)) {
    stream = std::make_unique<TBufStream>(AFileName,
                                          static_cast<uint16_t>(fmOpenRead | fmShareDenyNone));
  } else {
    auto mem = std::make_unique<TMemoryStream>();
    mem->LoadFromFile(AFileName);
    // Reading starts at the current position, so the stream is set to its beginning before it is
    // handed on.
    mem->SetPosition(0);
    stream = std::move(mem);
  }
  ReadFromStream(stream.get(), APassword, AParams);
}

void TsCustomSpreadReader::ReadFromStream(TStream* AStream, const std::string& /*APassword*/,
                                          TsStreamParams AParams) {
  ReadFromStrings(SplitLines(AStream->ReadAll()), AParams);
}

void TsCustomSpreadReader::ReadFromStrings(const TsStringList& /*AStrings*/,
                                           TsStreamParams /*AParams*/) {
  throw ETabulon(rsUnsupportedReadFormat);
}

// Column records after reading. A file states a width for every column of a
// range; uniform widths turn back into the sheet's default width. A common
// width becomes the default only when the records cover every column up to
// the last used one: otherwise columns without a record (which show the
// default) would change width too.
void TsCustomSpreadReader::FixCols(TsWorksheet* AWorksheet) {
  if (AWorksheet == nullptr) return;
  TsCols& cols = AWorksheet->Cols;
  const TsSizeUnits units = FWorkbook->Units;

  // 1. The file described every column up to the format's limit: drop the
  //    trailing records that repeat the last width and carry nothing else.
  if (cols.Count() > 0 && static_cast<uint32_t>(cols.Count()) == FLimitations.MaxColCount) {
    // Columns that hold cells. Their records stay even if the width repeats, and the trimming
    // stops at the first one met.
    std::unordered_set<uint32_t> occupied;
    for (TCell* cell : AWorksheet->Cells.GetEnumerator()) occupied.insert(cell->Col);
    // Copied before the loop, because the record it comes from may be the first to be removed.
    const float w = cols.Last()->Width;
    // Runs from the last column towards the first and stops at the first record worth keeping.
    // With 256 equal records without options and cells only in columns 0 to 3, it removes columns
    // 255 down to 4 and leaves four records.
    for (int i = cols.Count() - 1; i >= 0; --i) {
      const TCol* col = cols.Items(i);
      if (std::fabs(col->Width - w) > 0.001f || occupied.count(col->Col) > 0 ||
          !col->Options.Empty())
        break;
      AWorksheet->RemoveCol(col->Col);
    }
  }

  // 2. All remaining records of one width: that width becomes the default.
  if (cols.Count() < 2) return;
  // Read in the workbook's units, so that it can be compared with the widths of the records.
  const double defWidth = AWorksheet->ReadDefaultColWidth(units);
  // A record without a custom width shows the sheet's default, so the default is what gets
  // compared, not the number stored in the record.
  auto effective = [&](const TCol* c) -> double {
    return c->ColWidthType == cwtCustom ? c->Width : defWidth;
  };
  const double w0 = effective(cols.Items(0));
  double last = w0;
  for (int i = 1; i < cols.Count(); ++i) {
    last = effective(cols.Items(i));
    // Each width is compared with the first one, not with its neighbour, so small differences
    // cannot add up to a large one along the sheet.
    if (!SameWidth(w0, last)) return;
  }
  // Relies on records in ascending column order without duplicates: then first 0 and last Count -
  // 1 leave no room for a gap. Columns 0, 1, 2 pass; columns 0, 1, 3 fail because 3 is not 2.
  const bool contiguous =
      cols.Items(0)->Col == 0 && cols.Last()->Col == static_cast<uint32_t>(cols.Count() - 1);
  const bool coversUsedArea = contiguous && cols.Last()->Col >= AWorksheet->GetLastColIndex(true);
  // A width that already is the default may go on without full coverage, since columns without a
  // record keep their look.
  if (!coversUsedArea && !SameWidth(last, defWidth)) return;
  AWorksheet->WriteDefaultColWidth(static_cast<float>(last), units);
  // Backwards, so that a removal does not shift the records still to be visited. Records with a
  // format or options stay, because the default width cannot stand in for those.
  for (int i = cols.Count() - 1; i >= 0; --i) {
    const TCol* col = cols.Items(i);
    if (col->FormatIndex == 0 && col->Options.Empty()) AWorksheet->RemoveCol(col->Col);
  }
}

// Row records after reading: a height shared by all records becomes the
// default row height when the records cover every row up to the last used
// one (or the height already is the default).
void TsCustomSpreadReader::FixRows(TsWorksheet* AWorksheet) {
  if (AWorksheet == nullptr) return;
  TsRows& rows = AWorksheet->Rows;
  if (rows.Count() < 2) return;
  // Heights are compared as stored, with a fixed tolerance; there is no test for a custom height
  // as FixCols has for widths.
  const float h = rows.Items(0)->Height;
  for (int i = 1; i < rows.Count(); ++i)
    if (std::fabs(rows.Items(i)->Height - h) > 0.001f) return;

  const TsSizeUnits units = FWorkbook->Units;
  const bool isDefault = std::fabs(AWorksheet->ReadDefaultRowHeight(units) - h) <= 0.001f;
  const bool contiguous =
      rows.Items(0)->Row == 0 && rows.Last()->Row == static_cast<uint32_t>(rows.Count() - 1);
  const bool coversUsedArea = contiguous && rows.Last()->Row >= AWorksheet->GetLastRowIndex(true);
  // With records for rows 0 to 4 at height 20 and cells down to row 9, a new default of 20 would
  // also resize rows 5 to 9, so nothing is changed.
  if (!coversUsedArea && !isDefault) return;

  AWorksheet->WriteDefaultRowHeight(h, units);
  // Same order and same exceptions as the last loop of FixCols.
  for (int i = rows.Count() - 1; i >= 0; --i) {
    const TRow* row = rows.Items(i);
    if (row->FormatIndex == 0 && row->Options.Empty()) AWorksheet->RemoveRow(row->Row);
  }
}

// ---------------------------------------------------------------------------
// TsCustomSpreadWriter

TsCustomSpreadWriter::TsCustomSpreadWriter(TsWorkbook* AWorkbook)
    : TsBasicSpreadWriter(AWorkbook) {}

TsCustomSpreadWriter::~TsCustomSpreadWriter() = default;

void TsCustomSpreadWriter::WriteToFile(const std::string& AFileName, bool AOverwriteExisting,
                                       TsStreamParams AParams) {
  // Tested before any stream is opened, so a refused overwrite does not touch the existing file.
  if (!AOverwriteExisting && FileExists(AFileName))
    throw EFCreateError(FormatMsg(rsFileAlreadyExists, AFileName));
  if (FWorkbook->Options.Contains(boFileStream)) {
    TFileStream stream(AFileName, fmCreate);
    WriteToStream(&stream, AParams);
    stream.Close();
  } else if (FWorkbook->Options.Contains(boBufStream)) {
    TBufStream stream(AFileName, fmCreate);
    WriteToStream(&stream, AParams);
    stream.Close();
  } else {
    // Produced in memory first: the file is created or replaced only once
    // the whole content exists.
    TMemoryStream stream;
    WriteToStream(&stream, AParams);
    stream.SaveToFile(AFileName);
  }
}

void TsCustomSpreadWriter::WriteToStream(TStream* AStream, TsStreamParams AParams) {
  TsStringList lines;
  // All lines are collected before the stream is touched, so an exception from WriteToStrings
  // leaves the stream as it was.
  WriteToStrings(lines, AParams);
  std::string text;
  for (const std::string& line : lines) {
    text += line;
    // The last line gets a break too. SplitLines does not count a final break as another line, so
    // two lines written are read back as two.
    text += '\n';
  }
  AStream->WriteString(text);
}

void TsCustomSpreadWriter::WriteToStrings(TsStringList& /*AStrings*/, TsStreamParams /*AParams*/) {
  throw ETabulon(rsUnsupportedWriteFormat);
}

int TsCustomSpreadWriter::FindNumFormatInList(const std::string& AFormatStr) const {
  for (size_t i = 0; i < FNumFormatList.size(); ++i)
    if (SameText(FNumFormatList[i], AFormatStr)) return static_cast<int>(i);
  return -1;
}

void TsCustomSpreadWriter::GetSheetDimensions(TsWorksheet* AWorksheet, uint32_t& AFirstRow,
                                              uint32_t& ALastRow, uint32_t& AFirstCol,
                                              uint32_t& ALastCol) {
  if (FWorkbook->Options.Contains(boVirtualMode)) {
    AFirstRow = 0;
    AFirstCol = 0;
    // Turns a count into a last index: 10 rows give 9. A count of 0 gives 0, because subtracting 1
    // would wrap around to the largest uint32_t.
    ALastRow = AWorksheet->VirtualRowCount > 0 ? AWorksheet->VirtualRowCount - 1 : 0;
    ALastCol = AWorksheet->VirtualColCount > 0 ? AWorksheet->VirtualColCount - 1 : 0;
  } else {
    FWorkbook->UpdateCaches();
    AFirstRow = AWorksheet->GetFirstRowIndex();
    AFirstCol = AWorksheet->GetFirstColIndex();
    // The marker for "no first row" is no position. It is replaced before the clamping, which
    // could otherwise turn it into the last row of the format.
    if (AFirstRow == UNASSIGNED_ROW_COL_INDEX) AFirstRow = 0;
    if (AFirstCol == UNASSIGNED_ROW_COL_INDEX) AFirstCol = 0;
    ALastRow = AWorksheet->GetLastRowIndex();
    ALastCol = AWorksheet->GetLastColIndex();
  }
  auto clamp = [](uint32_t& AValue, uint32_t ALimit) {
    // A limit of 0 leaves the value alone, which also avoids computing 0 - 1. With a limit of
    // 65536, a last row of 70000 becomes 65535.
    if (ALimit > 0 && AValue >= ALimit) AValue = ALimit - 1;
  };
  clamp(AFirstRow, FLimitations.MaxRowCount);
  clamp(ALastRow, FLimitations.MaxRowCount);
  clamp(AFirstCol, FLimitations.MaxColCount);
  clamp(ALastCol, FLimitations.MaxColCount);
}

}  // namespace tabulon
