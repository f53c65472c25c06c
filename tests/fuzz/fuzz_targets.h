// Entry points shared by the libFuzzer harnesses (fuzz_<target>.cpp, clang
// only) and by the regression test that replays the committed corpus under the
// normal build. Each takes arbitrary bytes and must return without crashing,
// hanging or exhausting memory; a broken invariant aborts through FuzzCheck.
#pragma once

#include <zip.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "core/core_types.h"
#include "core/format_settings.h"
#include "core/streams.h"
#include "csv/csv_format.h"
#include "csv/csv_parser.h"
#include "formula/formula_engine_impl.h"
#include "model/conditional_format_eval.h"
#include "model/file_options.h"
#include "model/html_rich_text.h"
#include "model/workbook.h"
#include "model/worksheet.h"
#include "numfmt/number_format_formatter.h"
#include "numfmt/number_format_list.h"
#include "numfmt/number_format_parser.h"
#include "utils/cell_references.h"
#include "xlsx/cfb_reader.h"
#include "xlsx/xlsx_encryption.h"
#include "xlsx/xlsx_format.h"

namespace tabulon::fuzz {

// Aborts with a message: an invariant that holds for every input failed.
inline void FuzzCheck(bool ACondition, const char* AWhat, std::string_view AInput) {
  if (ACondition) return;
  std::fprintf(stderr, "fuzz invariant broken: %s\ninput: %.*s\n", AWhat,
               static_cast<int>(AInput.size() > 200 ? 200 : AInput.size()), AInput.data());
  std::abort();
}

inline std::string_view AsText(const uint8_t* AData, size_t ASize) {
  return {reinterpret_cast<const char*>(AData), ASize};
}

// A second locale that differs from en-US in every separator the parsers use.
inline TFormatSettings GermanFormatSettings() {
  TFormatSettings fs = EnglishFormatSettings();
  fs.DecimalSeparator = ',';
  fs.ThousandSeparator = '.';
  fs.DateSeparator = '.';
  fs.ShortDateFormat = "dd.mm.yyyy";
  fs.CurrencyString = "EUR";
  return fs;
}

// ---- Cell references ------------------------------------------------------

inline void FuzzCellReferences(const uint8_t* AData, size_t ASize) {
  std::string_view s = AsText(AData, ASize);
  uint32_t r1, c1, r2, c2;
  TsRelFlags flags;
  if (ParseCellString(s, r1, c1, flags)) {
    // Whatever was accepted prints to a reference that reads back the same.
    uint32_t rr, cc;
    TsRelFlags ff;
    std::string printed = GetCellString(r1, c1, flags);
    FuzzCheck(ParseCellString(printed, rr, cc, ff) && rr == r1 && cc == c1 && ff == flags,
              "A1 cell round trip", s);
  }
  ParseCellString(s, r1, c1);
  if (ParseCellRangeString(s, r1, c1, r2, c2, flags)) {
    GetCellRangeString(r1, c1, r2, c2, flags);
    GetCellRangeString(r1, c1, r2, c2, flags, true);
    GetCellRangeString_ODS(r1, c1, r2, c2, flags);
  }
  ParseCellRangeString(s, r1, c1, r2, c2);
  TsCellRange range;
  ParseCellRangeString(s, range);
  std::string sheet1, sheet2, sheet;
  if (ParseCellRangeString(s, sheet1, sheet2, r1, c1, r2, c2, flags)) {
    GetCellRangeString(sheet1, sheet2, r1, c1, r2, c2, flags);
    GetCellRangeString_ODS(sheet1, sheet2, r1, c1, r2, c2, flags);
  }
  ParseSheetCellString(s, sheet, r1, c1);
  ParseSheetCellString(s, sheet, r1, c1, '.');
  ParseCellRowString(s, r1);
  ParseCellColString(s, c1);
  static const uint32_t kBases[][2] = {{0, 0}, {5, 3}, {1048575, 16383}, {0xFFFFFFFE, 0xFFFFFFFE}};
  for (const auto& base : kBases) {
    if (ParseCellString_R1C1(s, base[0], base[1], r1, c1, flags)) {
      GetCellString_R1C1(r1, c1, flags, base[0], base[1]);
    }
    if (ParseCellRangeString_R1C1(s, base[0], base[1], r1, c1, r2, c2, flags)) {
      GetCellRangeString_R1C1(r1, c1, r2, c2, flags, base[0], base[1]);
    }
    ParseCellRangeString_R1C1(s, base[0], base[1], sheet1, sheet2, r1, c1, r2, c2, flags);
  }
  UnquoteStr(s);
  std::string unquoted = UnquoteSheetName(s);
  std::string quoted = QuoteSheetNameIfNeeded(std::string(s));
  SheetNameNeedsQuotes(s);
  std::string_view sheetPart, cellPart;
  if (SplitSheetPart(s, sheetPart, cellPart)) ParseSheetNames(sheetPart, sheet1, sheet2);
  // The builders with arbitrary indexes (the reference text must not matter).
  if (ASize >= 9) {
    uint32_t a, b;
    std::memcpy(&a, AData, 4);
    std::memcpy(&b, AData + 4, 4);
    TsRelFlags f = TsRelFlags::FromBits(AData[8] & 0x0F);
    GetColString(a);
    GetRowString(a);
    GetCellString(a, b, f);
    GetCellRangeString(a, b, b, a, f);
    GetCellString_R1C1(a, b, f, b, a);
    GetCellRangeString_R1C1(a, b, b, a, f, a, b);
  }
}

// ---- Number formats -------------------------------------------------------

inline const std::vector<double>& FormatterValues() {
  static const std::vector<double> values = {0.0,
                                             -1.5,
                                             1e300,
                                             -1e300,
                                             45000.75,
                                             0.5,
                                             1e-300,
                                             -1e-300,
                                             1234567.891,
                                             2958465.999999,
                                             -2958466.0,
                                             9.2233720368547758e18,
                                             -9.2233720368547758e18,
                                             1e15,
                                             0.9999999999,
                                             std::numeric_limits<double>::max(),
                                             std::numeric_limits<double>::lowest(),
                                             std::numeric_limits<double>::denorm_min(),
                                             std::numeric_limits<double>::infinity(),
                                             -std::numeric_limits<double>::infinity()};
  return values;
}

inline void FuzzNumberFormat(const uint8_t* AData, size_t ASize) {
  std::string code(AsText(AData, ASize));
  for (const TFormatSettings& fs : {EnglishFormatSettings(), GermanFormatSettings()}) {
    TsNumFormatList list(fs);
    int32_t index = list.AddFormat(code);
    const TsNumFormatParams* params = list.Items(index);
    FuzzCheck(params != nullptr, "AddFormat gives an entry", code);
    for (double v : FormatterValues()) {
      ConvertFloatToStr(v, params, fs);
      SelectNumFormatSection(v, params);
    }
    // The rebuilt code (what a writer saves) parses again. (Not checked: that
    // it rebuilds to itself - "#,?" still grows by "###" on every round.)
    std::string rebuilt = params->GetNumFormatStr();
    TsNumFormatParser parser(code, fs);
    parser.NumFormat();
    parser.IsDateTimeFormat();
    parser.IsTimeFormat();
    if (parser.Status() == psOK) {
      // An accepted code never turns into nothing ("[Red" once did, and the
      // cell showed blank for every value); a locale tag ("[$-409]") alone
      // may.
      FuzzCheck(code.empty() || !rebuilt.empty() || code.find("[$") != std::string::npos,
                "accepted code rebuilds to a code", code);
      TsNumFormatParser again(rebuilt, fs);
      FuzzCheck(again.Status() == psOK, "rebuilt code parses", code);
    }
  }
}

// ---- Value entry ----------------------------------------------------------

inline void FuzzValueEntry(const uint8_t* AData, size_t ASize) {
  std::string text(AsText(AData, ASize));
  TsWorkbook book;
  book.FormatSettings = EnglishFormatSettings();
  TsWorksheet* sheet = book.AddWorksheet("Sheet1");
  TFormatSettings german = GermanFormatSettings();
  TCell* plain = sheet->GetCell(0, 0);
  sheet->WriteCellValueAsString(plain, text);
  sheet->ReadAsText(plain);
  sheet->ReadAsText(plain, german);
  TCell* local = sheet->GetCell(1, 0);
  sheet->WriteCellValueAsString(local, text, german);
  sheet->ReadAsText(local);
  // A second entry over a cell that already holds a typed value and format.
  sheet->WriteCellValueAsString(local, text);
  sheet->ReadAsText(local, german);
}

// ---- HTML rich text -------------------------------------------------------

inline size_t UTF8CharCount(const std::string& AText) {
  size_t n = 0;
  for (unsigned char c : AText) n += (c & 0xC0) != 0x80;
  return n;
}

inline void FuzzHtmlRichText(const uint8_t* AData, size_t ASize) {
  std::string html(AsText(AData, ASize));
  TsWorkbook book;
  std::string plain;
  TsRichTextParams runs;
  HTMLToRichText(&book, book.GetDefaultFont(), html, plain, runs);
  size_t chars = UTF8CharCount(plain);
  int32_t last = -1;
  for (const TsRichTextParam& run : runs) {
    // FirstIndex counts characters from 1; a run may start just past the end.
    FuzzCheck(run.FirstIndex >= 0 && static_cast<size_t>(run.FirstIndex) <= chars + 1,
              "rich-text run inside the text", html);
    FuzzCheck(run.FirstIndex >= last, "rich-text runs in order", html);
    FuzzCheck(book.GetFont(run.FontIndex) != nullptr, "rich-text run font exists", html);
    last = run.FirstIndex;
  }
  HTMLToRichText(&book, book.GetDefaultFont(), html, plain, runs, "prefix ");
  TsHTMLAttrList attrs;
  try {
    attrs.Parse(html);  // raises when the text is no tag
  } catch (const ETabulon&) {
  }
  attrs.ParseStyle(html);
}

// ---- CSV ------------------------------------------------------------------

// The first byte picks delimiter, quote, encoding and detection; the rest is
// the file.
inline void FuzzCsv(const uint8_t* AData, size_t ASize) {
  if (ASize < 1) return;
  static bool registered = (RegisterCsvFormat(), true);
  (void)registered;
  uint8_t opts = AData[0];
  std::string content(AsText(AData + 1, ASize - 1));
  static const char kDelims[] = {',', ';', '\t', '|'};
  static const char kQuotes[] = {'"', '\'', '\0', '"'};
  static const char* kEncodings[] = {"", "utf8", "cp1252", "utf-16"};
  TsFileOptions options;
  options.CSV = TsCSVParams();
  options.CSV.Delimiter = kDelims[opts & 3];
  options.CSV.QuoteChar = kQuotes[(opts >> 2) & 3];
  options.CSV.Encoding = kEncodings[(opts >> 4) & 3];
  options.CSV.DetectContentType = (opts & 0x40) == 0;
  {
    TsWorkbook book;
    book.FormatSettings = (opts & 0x80) ? GermanFormatSettings() : EnglishFormatSettings();
    TMemoryStream stream(content);
    try {
      book.ReadFromStream(&stream, options, sfidCSV);
    } catch (const ETabulon&) {
    }
    if (TsWorksheet* sheet = book.GetFirstWorksheet()) {
      for (TCell* cell : sheet->Cells.GetEnumerator()) sheet->ReadAsText(cell);
      TMemoryStream out;
      try {
        book.WriteToStream(&out, options, sfidCSV);
      } catch (const ETabulon&) {
      }
    }
  }
  {
    TCSVParser parser;
    parser.SetDelimiter(kDelims[opts & 3]);
    parser.SetQuoteChar(kQuotes[(opts >> 2) & 3]);
    TMemoryStream stream(content);
    parser.SetSource(&stream);
    size_t fields = 0;
    while (parser.ParseNextCell()) {
      FuzzCheck(++fields <= content.size() + 1, "CSV parser ends", content);
    }
  }
}

// ---- XLSX -----------------------------------------------------------------

// Reads a package into ABook; false when the reader refused it (a clean
// outcome).
inline bool ReadXlsxInto(TsWorkbook& ABook, std::string APackage) {
  static bool registered = (RegisterXlsxFormat(), true);
  (void)registered;
  ABook.FormatSettings = EnglishFormatSettings();
  TMemoryStream stream(std::move(APackage));
  try {
    ABook.ReadFromStream(&stream, sfidOOXML);
  } catch (const ETabulon&) {
    return false;
  }
  return true;
}

// Reads a package into a fresh workbook and displays every cell (a reader
// error is a clean outcome).
inline void ReadXlsxPackage(std::string APackage) {
  TsWorkbook book;
  if (!ReadXlsxInto(book, std::move(APackage))) return;
  for (int i = 0; i < book.GetWorksheetCount(); ++i) {
    TsWorksheet* sheet = book.GetWorksheetByIndex(i);
    size_t shown = 0;
    for (TCell* cell : sheet->Cells.GetEnumerator()) {
      sheet->ReadAsText(cell);
      if (++shown > 100000) break;
    }
  }
}

// Arbitrary bytes as a package.
inline void FuzzXlsxZip(const uint8_t* AData, size_t ASize) {
  ReadXlsxPackage(std::string(AsText(AData, ASize)));
}

// A package written as text so that mutations hit the XML rather than the zip
// structure: parts follow each other as "\n@@@ <part name>\n<content>" (the
// first separator may start the input). Zips the parts in memory.
inline bool ZipParts(std::string_view AText, std::string& APackage) {
  static constexpr std::string_view kSep = "@@@ ";
  std::vector<std::pair<std::string, std::string>> parts;
  size_t pos = AText.rfind(kSep, 0) == 0 ? 0 : AText.find(std::string("\n") + std::string(kSep));
  if (pos == std::string_view::npos) return false;
  if (pos != 0) ++pos;
  while (pos != std::string_view::npos) {
    size_t nameStart = pos + kSep.size();
    size_t nameEnd = AText.find('\n', nameStart);
    if (nameEnd == std::string_view::npos) nameEnd = AText.size();
    size_t next = AText.find(std::string("\n") + std::string(kSep), nameEnd);
    size_t contentStart = nameEnd < AText.size() ? nameEnd + 1 : nameEnd;
    size_t contentEnd = next == std::string_view::npos ? AText.size() : next;
    if (contentStart > contentEnd) contentStart = contentEnd;
    parts.emplace_back(std::string(AText.substr(nameStart, nameEnd - nameStart)),
                       std::string(AText.substr(contentStart, contentEnd - contentStart)));
    pos = next == std::string_view::npos ? next : next + 1;
  }
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
  zip_error_fini(&error);
  if (!buffer) return false;
  zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, nullptr);
  if (!archive) {
    zip_source_free(buffer);
    return false;
  }
  zip_source_keep(buffer);
  for (auto& part : parts) {
    if (part.first.empty()) continue;
    zip_source_t* src = zip_source_buffer(archive, part.second.data(), part.second.size(), 0);
    if (!src) continue;
    if (zip_file_add(archive, part.first.c_str(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
      zip_source_free(src);
    }
  }
  bool ok = zip_close(archive) == 0;
  if (!ok) zip_discard(archive);
  if (ok && zip_source_open(buffer) == 0) {
    zip_source_seek(buffer, 0, SEEK_END);
    zip_int64_t size = zip_source_tell(buffer);
    zip_source_seek(buffer, 0, SEEK_SET);
    APackage.resize(size > 0 ? static_cast<size_t>(size) : 0);
    ok = size >= 0 && zip_source_read(buffer, APackage.data(), size) == size;
    zip_source_close(buffer);
  } else {
    ok = false;
  }
  zip_source_free(buffer);
  return ok;
}

inline void FuzzXlsxParts(const uint8_t* AData, size_t ASize) {
  std::string package;
  if (ZipParts(AsText(AData, ASize), package)) ReadXlsxPackage(std::move(package));
}

// What a reader made of a package, as text: sheet names and every cell's
// position, shown value and formula. Two reads of equal content print alike.
inline std::string DescribeWorkbook(TsWorkbook& ABook) {
  std::string out;
  for (int i = 0; i < ABook.GetWorksheetCount(); ++i) {
    TsWorksheet* sheet = ABook.GetWorksheetByIndex(i);
    out += "sheet " + sheet->GetName() + "\n";
    for (TCell* cell : sheet->Cells.GetEnumerator()) {
      out += std::to_string(cell->Row) + "," + std::to_string(cell->Col) + " " +
             sheet->ReadAsText(cell) + " =" + sheet->ReadFormula(cell) + "\n";
    }
  }
  return out;
}

// Reads a package, writes it, reads the result: whatever read once must write,
// and the second read must show the same sheets and cells as the first.
inline void RoundTripXlsxPackage(std::string APackage) {
  static bool registered = (RegisterXlsxFormat(), true);
  (void)registered;
  TsWorkbook first;
  first.FormatSettings = EnglishFormatSettings();
  {
    TMemoryStream stream(std::move(APackage));
    try {
      first.ReadFromStream(&stream, sfidOOXML);
    } catch (const ETabulon&) {
      return;
    }
  }
  size_t cells = 0;
  for (int i = 0; i < first.GetWorksheetCount(); ++i)
    cells += first.GetWorksheetByIndex(i)->Cells.Count();
  if (cells > 20000) return;  // keeps one execution short
  std::string before = DescribeWorkbook(first);
  TMemoryStream written;
  try {
    first.WriteToStream(&written, sfidOOXML);
  } catch (const ETabulon& e) {
    // A workbook beyond what the format holds (a sheet name longer than 31
    // characters, which other readers accept) is refused by name; any other
    // failure to write what was read is a fault.
    if (std::string_view(e.what()).rfind("File cannot be written because", 0) == 0) return;
    FuzzCheck(false, e.what(), before);
  }
  TsWorkbook second;
  second.FormatSettings = EnglishFormatSettings();
  TMemoryStream again(written.Data());
  try {
    second.ReadFromStream(&again, sfidOOXML);
  } catch (const ETabulon& e) {
    FuzzCheck(false, e.what(), before);
  }
  std::string after = DescribeWorkbook(second);
  if (before != after) {
    std::fprintf(stderr, "first read:\n%s\nsecond read:\n%s\n", before.c_str(), after.c_str());
    FuzzCheck(false, "a written workbook reads back as read", before);
  }
}

// The parts format of FuzzXlsxParts, through the read-write-read round trip.
inline void FuzzXlsxRoundTrip(const uint8_t* AData, size_t ASize) {
  std::string package;
  if (ZipParts(AsText(AData, ASize), package)) RoundTripXlsxPackage(std::move(package));
}

// ---- Conditional formats, defined names, calculation ------------------------

// The parts format of FuzzXlsxParts, read with the formulas; the workbook is
// calculated (defined names, structured references) and the conditional
// formats are evaluated as a viewer paints them, over a bounded window.
inline void FuzzXlsxConditionalFormats(const uint8_t* AData, size_t ASize) {
  static bool ready = (RegisterXlsxFormat(), InstallFormulaEngine(), true);
  (void)ready;
  std::string package;
  if (!ZipParts(AsText(AData, ASize), package)) return;
  TsWorkbook book;
  book.FormatSettings = EnglishFormatSettings();
  book.Options += boReadFormulas;
  TMemoryStream stream(std::move(package));
  try {
    book.ReadFromStream(&stream, sfidOOXML);
  } catch (const ETabulon&) {
    return;
  }
  size_t cells = 0;
  for (int i = 0; i < book.GetWorksheetCount(); ++i)
    cells += book.GetWorksheetByIndex(i)->Cells.Count();
  if (cells > 5000) return;
  try {
    book.CalcFormulas();
  } catch (const ETabulon&) {
  }
  for (int i = 0; i < book.GetWorksheetCount(); ++i) {
    TsWorksheet* sheet = book.GetWorksheetByIndex(i);
    if (sheet->ConditionalFormats.Empty()) continue;
    TsCFEvaluator eval(*sheet);
    size_t visited = 0;
    for (const TsConditionalFormat& cf : sheet->ConditionalFormats.Items())
      for (const TsCellRange& r : cf.Ranges)
        for (uint32_t row = r.Row1; row <= r.Row2 && row < r.Row1 + 40; ++row)
          for (uint32_t col = r.Col1; col <= r.Col2 && col < r.Col1 + 40; ++col) {
            if (++visited > 4000) break;
            TsCFResult result;
            if (eval.Evaluate(row, col, result)) {
              FuzzCheck(!result.HasDataBar || (result.BarLength >= 0 && result.BarLength <= 1),
                        "data bar length within the cell", "");
              FuzzCheck(result.Icon < 0 || result.Icon < std::max(result.IconCount, 1) ||
                            result.IconCount == 0,
                        "icon within its set", "");
            }
          }
  }
}

// ---- Encrypted workbooks ---------------------------------------------------

// A compound file: its streams, then the decryption with a password (the
// first byte says which) and, when that yields a package, the reading.
inline void FuzzEncryptedPackage(const uint8_t* AData, size_t ASize) {
  if (ASize < 1) return;
  const std::string_view data = AsText(AData + 1, ASize - 1);
  static const char* kPasswords[] = {"", "Tabulon-2027", "secret", "VelvetSweatshop"};
  try {
    TsCompoundFile cfb(data);
    std::string stream;
    for (const char* name : {"EncryptionInfo", "EncryptedPackage", "Workbook"})
      if (cfb.ReadStream(name, stream))
        FuzzCheck(stream.size() <= data.size() * 2 + 4096, "stream within the file", name);
  } catch (const ETabulonReader&) {
  }
  IsEncryptedPackage(data);
  std::string package;
  try {
    package = DecryptPackage(data, kPasswords[AData[0] & 3]);
  } catch (const ETabulonReader&) {
    return;
  }
  ReadXlsxPackage(std::move(package));
}

}  // namespace tabulon::fuzz
