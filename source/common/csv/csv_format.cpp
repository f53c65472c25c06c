#include "csv/csv_format.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "core/streams.h"
#include "csv/csv_builder.h"
#include "csv/csv_encoding.h"
#include "csv/csv_parser.h"
#include "model/file_options.h"
#include "model/workbook.h"
#include "model/worksheet.h"
#include "numfmt/number_format_builders.h"
#include "utils/cell_references.h"
#include "utils/date_time.h"
#include "utils/number_text.h"

namespace tabulon {

namespace {

// The delimiter guess looks at the first line within this many bytes.
constexpr size_t GUESS_DELIMITER_BYTES = 65536;

// Rows get their trailing empty fields up to the last used column while the
// used range has at most this many fields, or this many per cell.
constexpr uint64_t CSV_MAX_PADDED_FIELDS = 1u << 20;
constexpr uint64_t CSV_FIELDS_PER_CELL = 64;

// CSV has no row limit of its own; columns stop at the library's maximum.
void SetCSVLimitations(TsSpreadsheetFormatLimitations& ALimits) {
  ALimits.MaxRowCount = UNASSIGNED_ROW_COL_INDEX;
  ALimits.MaxColCount = MAX_COL_COUNT;
  ALimits.MaxSheetNameLength = 2147483647;
}

// A sheet name from a file name: the characters a sheet name may not hold
// become "_"; an empty name becomes "Sheet1".
std::string SheetNameFromFileName(const std::string& AFileName) {
  std::string name = std::filesystem::path(AFileName).stem().string();
  for (char& c : name)
    if (std::string_view("*/:?[\\]").find(c) != std::string_view::npos) c = '_';
  return name.empty() ? std::string("Sheet1") : name;
}

// Text that value entry would not keep as written: its apostrophe prefix
// is dropped and markup is read as rich text. A CSV field is data, so such
// text is stored as it stands. No number, date or boolean contains these.
bool IsLiteralText(std::string_view AText) {
  return AText[0] == '\'' || AText.find_first_of("<&") != std::string_view::npos;
}

// The parameters' FormatSettings with the fields left unset taken from the
// workbook's settings.
TFormatSettings CSVFormatSettings(const TsCSVParams& AParams,
                                  const TFormatSettings& AWorkbookSettings) {
  TFormatSettings result = AParams.FormatSettings;
  ReplaceFormatSettings(result, AWorkbookSettings);
  return result;
}

void SplitLines(const std::string& AText, TsStringList& ALines) {
  size_t start = 0;
  for (size_t i = 0; i < AText.size(); ++i) {
    char c = AText[i];
    if (c != '\r' && c != '\n') continue;
    ALines.push_back(AText.substr(start, i - start));
    if (c == '\r' && i + 1 < AText.size() && AText[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < AText.size()) ALines.push_back(AText.substr(start));
}

}  // namespace

// ---------------------------------------------------------------------------
// Reader

TsCSVReader::TsCSVReader(TsWorkbook* AWorkbook) : TsCSVReader(AWorkbook, CSVParams) {}

TsCSVReader::TsCSVReader(TsWorkbook* AWorkbook, const TsCSVParams& AParams)
    : TsCustomSpreadReader(AWorkbook), FParams(AParams) {
  SetCSVLimitations(FLimitations);
  AddBuiltinNumFormats();
  FFormatSettings = CSVFormatSettings(FParams, AWorkbook->FormatSettings);
}

TsCSVReader::~TsCSVReader() = default;

void TsCSVReader::ReadFromFile(const std::string& AFileName, const std::string& APassword,
                               TsStreamParams AParams) {
  FWorksheetName = SheetNameFromFileName(AFileName);
  TsCustomSpreadReader::ReadFromFile(AFileName, APassword, AParams);
}

void TsCSVReader::ReadFromStream(TStream* AStream, const std::string& /*APassword*/,
                                 TsStreamParams /*AParams*/) {
  // A memory stream (the usual case) is read in place; others are copied.
  std::string copy;
  std::string_view bytes;
  if (auto* memory = dynamic_cast<TMemoryStream*>(AStream)) {
    bytes = memory->Data();
  } else {
    AStream->SetPosition(0);
    copy = AStream->ReadAll();
    bytes = copy;
  }
  std::string encoding = FParams.Encoding;
  // The guess looks at the whole text, not only its start: a file whose first
  // lines are ASCII may still hold single-byte accented letters further down.
  if (encoding.empty()) encoding = GuessEncoding(bytes);
  if (encoding.empty()) encoding = DEFAULT_ENCODING;
  // Text in any other form is converted as a whole first, so that the parser
  // sees the delimiter and quotes of any encoding, UTF-16 included.
  std::string converted;
  bool isConverted = false;
  if (!IsUTF8EncodingName(encoding) || ByteOrderMarkLength(bytes, encoding) > 0 ||
      !IsValidUTF8(bytes)) {
    converted = ConvertToUTF8(bytes, encoding);
    isConverted = true;
    copy = std::string();
  }
  // The parser works on the text in place: a field that needs no unescaping
  // reaches its cell with one copy, so a file of one huge field costs about
  // twice its size.
  const std::string_view text = isConverted ? std::string_view(converted) : bytes;
  char delimiter = FParams.Delimiter;
  if (delimiter == '\0') delimiter = GuessCSVDelimiter(text.substr(0, GUESS_DELIMITER_BYTES));

  FWorksheet = FWorkbook->AddWorksheet(FWorksheetName, true);

  TCSVParser parser;
  parser.SetDelimiter(delimiter);
  parser.LineEnding = LineEndingAsString(FParams.LineEnding);
  parser.SetQuoteChar(FParams.QuoteChar);
  parser.SetText(text);
  FSkippedFields = false;
  while (parser.ParseNextCell()) {
    if (parser.CurrentRow >= static_cast<int64_t>(FLimitations.MaxRowCount) ||
        parser.CurrentCol >= static_cast<int64_t>(FLimitations.MaxColCount)) {
      if (!FSkippedFields && !parser.CurrentCellView().empty()) {
        FWorkbook->AddErrorMsg("Fields beyond column %d were skipped (first in row %d).",
                               static_cast<int>(FLimitations.MaxColCount),
                               static_cast<int>(parser.CurrentRow + 1));
        FSkippedFields = true;
      }
      continue;
    }
    if (parser.CurrentCellView().empty()) continue;
    ReadCellValue(static_cast<uint32_t>(parser.CurrentRow),
                  static_cast<uint32_t>(parser.CurrentCol), parser.TakeCurrentCellText());
  }
}

void TsCSVReader::ReadFromStrings(const TsStringList& AStrings, TsStreamParams AParams) {
  std::string text;
  const std::string lineEnding = LineEndingAsString(FParams.LineEnding);
  for (size_t i = 0; i < AStrings.size(); ++i) {
    if (i > 0) text += lineEnding;
    text += AStrings[i];
  }
  TMemoryStream stream(std::move(text));
  ReadFromStream(&stream, "", AParams);
}

void TsCSVReader::ReadCellValue(uint32_t ARow, uint32_t ACol, std::string AText) {
  if (AText.empty() || FWorksheet == nullptr) return;
  TCell* cell = FWorksheet->GetCell(ARow, ACol);
  if (!FParams.DetectContentType || IsLiteralText(AText)) {
    FWorksheet->WriteText(cell, std::move(AText));
    return;
  }
  bool b = false;
  if (IsBoolValue(AText, FParams.TrueText, FParams.FalseText, b))
    FWorksheet->WriteBoolValue(cell, b);
  else
    FWorksheet->WriteCellValueAsString(cell, std::move(AText), FFormatSettings);
}

// ---------------------------------------------------------------------------
// Writer

TsCSVWriter::TsCSVWriter(TsWorkbook* AWorkbook) : TsCSVWriter(AWorkbook, CSVParams) {}

TsCSVWriter::TsCSVWriter(TsWorkbook* AWorkbook, const TsCSVParams& AParams)
    : TsCustomSpreadWriter(AWorkbook), FParams(AParams) {
  SetCSVLimitations(FLimitations);
  AddBuiltinNumFormats();
  FFormatSettings = CSVFormatSettings(FParams, AWorkbook->FormatSettings);
  FEncoding = FParams.Encoding.empty() ? std::string(DEFAULT_ENCODING) : FParams.Encoding;
}

TsCSVWriter::~TsCSVWriter() = default;

void TsCSVWriter::WriteToStream(TStream* AStream, TsStreamParams AParams) {
  FClipboardMode = AParams.Contains(spClipboard);
  TsWorksheet* sheet = nullptr;
  const int idx = FParams.SheetIndex;
  if (idx >= 0 && idx < FWorkbook->GetWorksheetCount())
    sheet = FWorkbook->GetWorksheetByIndex(idx);
  else
    sheet = FWorkbook->GetFirstWorksheet();
  if (sheet == nullptr) return;

  if (IsUTF8EncodingName(FEncoding)) {
    WriteSheet(AStream, sheet);
    return;
  }
  // Built as UTF-8, then converted as a whole, so that delimiters, quotes and
  // line endings are in the target encoding too (UTF-16 for example).
  TMemoryStream utf8;
  WriteSheet(&utf8, sheet);
  AStream->WriteString(ConvertFromUTF8(utf8.Data(), FEncoding));
}

void TsCSVWriter::WriteToStrings(TsStringList& AStrings, TsStreamParams AParams) {
  TMemoryStream stream;
  WriteToStream(&stream, AParams);
  AStrings.clear();
  SplitLines(stream.Data(), AStrings);
}

void TsCSVWriter::WriteSheet(TStream* AStream, TsWorksheet* AWorksheet) {
  FWorksheet = AWorksheet;
  FCSVBuilder = std::make_unique<TCSVBuilder>();
  FCSVBuilder->SetDelimiter(FParams.Delimiter == '\0' ? ',' : FParams.Delimiter);
  FCSVBuilder->LineEnding = LineEndingAsString(FParams.LineEnding);
  FCSVBuilder->SetQuoteChar(FParams.QuoteChar);
  FCSVBuilder->SetOutput(AStream);

  const size_t count = AWorksheet->GetCellCount();
  if (FClipboardMode && count == 1) {
    WriteCell(AWorksheet->Cells.GetFirstCell());
  } else if (count > 0) {
    // An empty sheet writes nothing (not one empty field).
    uint32_t r1 = 0, c1 = 0;
    if (FClipboardMode) {
      r1 = AWorksheet->GetFirstRowIndex();
      c1 = AWorksheet->GetFirstColIndex();
      if (r1 == UNASSIGNED_ROW_COL_INDEX) r1 = 0;
      if (c1 == UNASSIGNED_ROW_COL_INDEX) c1 = 0;
    }
    const uint32_t r2 = AWorksheet->GetLastOccupiedRowIndex();
    const uint32_t c2 = AWorksheet->GetLastOccupiedColIndex();
    // Walks the cells in row order and fills the gaps with empty fields, so
    // the work follows the cells and the output, never a lookup per position.
    // Every row has a field for each column up to the last one used, as
    // other programs export, unless that would make the output out of
    // proportion to the cells (A1 and XFD1048576: gigabytes of commas); then
    // a row ends at its last value, and the log says so. Every value keeps
    // its position either way.
    const uint64_t fields =
        (static_cast<uint64_t>(r2) - r1 + 1) * (static_cast<uint64_t>(c2) - c1 + 1);
    const bool pad = !FClipboardMode && fields <= std::max<uint64_t>(CSV_MAX_PADDED_FIELDS,
                                                                     CSV_FIELDS_PER_CELL * count);
    if (!pad && !FClipboardMode)
      FWorkbook->AddErrorMsg(
          "Sheet \"%s\": rows end at their last value (the used range %s holds too few cells "
          "to write every field).",
          AWorksheet->GetName(), GetCellRangeString(r1, c1, r2, c2, rfAllRel, true));
    uint64_t row = r1, col = c1;
    auto finishRow = [&]() {
      if (pad) {
        FPendingEmptyFields += c2 + 1 - col;
        for (; FPendingEmptyFields > 0; --FPendingEmptyFields) FCSVBuilder->AppendCell("");
      }
      FPendingEmptyFields = 0;
      FCSVBuilder->AppendRow();
      ++row;
      col = c1;
    };
    for (TCell* cell : AWorksheet->Cells.GetRangeEnumerator(r1, c1, r2, c2)) {
      while (row < cell->Row) finishRow();
      FPendingEmptyFields += cell->Col - col;
      WriteCell(cell);
      col = static_cast<uint64_t>(cell->Col) + 1;
    }
    while (row <= r2) finishRow();
  }
  FPendingEmptyFields = 0;
  FCSVBuilder->Flush();
  FCSVBuilder.reset();
}

void TsCSVWriter::AppendField(const std::string& AUTF8Text) {
  if (AUTF8Text.empty()) {
    ++FPendingEmptyFields;
    return;
  }
  for (; FPendingEmptyFields > 0; --FPendingEmptyFields) FCSVBuilder->AppendCell("");
  FCSVBuilder->AppendCell(AUTF8Text);
}

void TsCSVWriter::WriteCell(TCell* ACell) {
  if (ACell == nullptr) return;
  // CSV holds no formulas: the stored result stands in the field.
  switch (ACell->ContentType) {
    case cctNumber:
      return WriteNumber(ACell->NumberValue, ACell);
    case cctUTF8String:
      return WriteLabel(ACell->UTF8StringValue, ACell);
    case cctDateTime:
      return WriteDateTime(ACell->DateTimeValue, ACell);
    case cctBool:
      return WriteBool(ACell->BoolValue);
    case cctError:
      return AppendField(GetErrorValueStr(ACell->ErrorValue));
    case cctEmpty:
    case cctFormula:  // a formula without a stored result yet
      return AppendField("");
  }
}

void TsCSVWriter::WriteBool(bool AValue) {
  if (FParams.WriteValues)
    AppendField(AValue ? STR_TRUE : STR_FALSE);
  else
    AppendField(AValue ? FParams.TrueText : FParams.FalseText);
}

void TsCSVWriter::WriteDateTime(double AValue, TCell* ACell) {
  AppendField(FParams.WriteValues ? DateTimeToISOText(AValue) : FWorksheet->ReadAsText(ACell));
}

void TsCSVWriter::WriteLabel(const std::string& AValue, TCell* ACell) {
  // Shown text: a text section of the cell's format applies ("@@", a fourth
  // section); values are the text itself.
  if (FParams.WriteValues || ACell == nullptr || FWorksheet == nullptr)
    AppendField(AValue);
  else
    AppendField(FWorksheet->ReadAsText(ACell, FFormatSettings));
}

void TsCSVWriter::WriteNumber(double AValue, TCell* ACell) {
  if (FParams.WriteValues) {
    AppendField(ShortestFloatText(AValue));
    return;
  }
  std::string text;
  if (FParams.NumberFormat.empty() ||
      !FormatNumberPrintf(FParams.NumberFormat, AValue, FFormatSettings, text))
    text = FWorksheet->ReadAsText(ACell, FFormatSettings);
  AppendField(text);
}

// ---------------------------------------------------------------------------

bool FormatNumberPrintf(const std::string& AFormat, double AValue,
                        const TFormatSettings& AFormatSettings, std::string& AResult) {
  // Accepted: literal text ("%%" for a percent sign) around exactly one
  // conversion %[flags][width][.precision]{f,F,e,E,g,G} with width and
  // precision below 100. Anything else could read arguments that are not
  // there, so it is refused.
  std::string prefix, suffix, conversion;
  bool seen = false;
  for (size_t i = 0; i < AFormat.size(); ++i) {
    char c = AFormat[i];
    std::string& lit = seen ? suffix : prefix;
    if (c != '%') {
      lit += c;
      continue;
    }
    if (i + 1 < AFormat.size() && AFormat[i + 1] == '%') {
      lit += '%';
      ++i;
      continue;
    }
    if (seen) return false;
    seen = true;
    size_t j = i + 1;
    while (j < AFormat.size() &&
           std::string_view("-+ #0").find(AFormat[j]) != std::string_view::npos)
      ++j;
    size_t digits = 0;
    while (j < AFormat.size() && AFormat[j] >= '0' && AFormat[j] <= '9') ++j, ++digits;
    if (digits > 2) return false;
    if (j < AFormat.size() && AFormat[j] == '.') {
      ++j;
      digits = 0;
      while (j < AFormat.size() && AFormat[j] >= '0' && AFormat[j] <= '9') ++j, ++digits;
      if (digits > 2) return false;
    }
    if (j >= AFormat.size() ||
        std::string_view("fFeEgG").find(AFormat[j]) == std::string_view::npos)
      return false;
    conversion = AFormat.substr(i, j - i + 1);
    i = j;
  }
  if (!seen) return false;
  char buf[512];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  int n = std::snprintf(buf, sizeof(buf), conversion.c_str(), AValue);
#pragma GCC diagnostic pop
  if (n < 0) return false;
  std::string number(
      buf, static_cast<size_t>(n) < sizeof(buf) ? static_cast<size_t>(n) : sizeof(buf) - 1);
  if (AFormatSettings.DecimalSeparator != '.' && AFormatSettings.DecimalSeparator != '\0')
    for (char& ch : number)
      if (ch == '.') ch = AFormatSettings.DecimalSeparator;
  AResult = prefix + number + suffix;
  return true;
}

void RegisterCsvFormat() {
  if (GetSpreadReaderClass(sfidCSV)) return;
  RegisterSpreadFormat(sfCSV, SpreadReaderClassOf<TsCSVReader, &TsFileOptions::CSV>(),
                       SpreadWriterClassOf<TsCSVWriter, &TsFileOptions::CSV>(), "CSV", "CSV",
                       {".csv", ".txt"});
}

}  // namespace tabulon
