// Generates the input of the conversion benchmark: an XLSX workbook with one
// sheet of ROWS x 10 cells (default 100000 rows = 1,000,000 cells): an id,
// a fixed-point number, a text from 1000 shared strings, a date, a boolean
// and five general numbers per row.
//
//   csv_convert big.xlsx [ROWS]
//
// bench/csv_convert_bench.sh runs it and times "tabulon convert big.xlsx
// big.csv" against other converters.
#include <zip.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

namespace {

// Builds a minimal XLSX package by hand and stores it with libzip. The fixed parts are constants;
// main checks its arguments, then builds the shared strings and the sheet as whole strings in
// memory. AddEntry registers each part with the archive, and zip_close does the actual writing.
// The archive refers to the strings without copying them, so they must stay alive and unchanged
// until zip_close returns. Part names, relationship ids, style indexes and string indexes tie the
// parts together and must be changed together.
const char* const kContentTypes =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
    R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
    R"(<Default Extension="xml" ContentType="application/xml"/>)"
    R"(<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>)"
    R"(<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>)"
    R"(<Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/>)"
    R"(<Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/>)"
    R"(</Types>)";

// Entry point of the package: a reader follows this relationship to find the workbook part.
const char* const kRootRels =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>)"
    R"(</Relationships>)";

// The sheet's r:id is resolved through kWorkbookRels, where rId1 leads to the worksheet.
const char* const kWorkbook =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
    R"(<sheets><sheet name="Data" sheetId="1" r:id="rId1"/></sheets></workbook>)";

// Targets are relative to the xl folder, where the workbook part lies.
const char* const kWorkbookRels =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>)"
    R"(<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>)"
    R"(<Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/>)"
    R"(</Relationships>)";

// Cells select a format by position in cellXfs: 0 is general, 1 uses built-in format 2 (two
// decimals) and 2 uses the custom date format 164. Reordering the xf entries changes what the s
// attributes in main mean.
const char* const kStyles =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
    R"(<numFmts count="1"><numFmt numFmtId="164" formatCode="yyyy\-mm\-dd"/></numFmts>)"
    R"(<fonts count="1"><font><sz val="11"/><name val="Calibri"/></font></fonts>)"
    R"(<fills count="2"><fill><patternFill patternType="none"/></fill><fill><patternFill patternType="gray125"/></fill></fills>)"
    R"(<borders count="1"><border><left/><right/><top/><bottom/><diagonal/></border></borders>)"
    R"(<cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs>)"
    R"(<cellXfs count="3"><xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/>)"
    R"(<xf numFmtId="2" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/>)"
    R"(<xf numFmtId="164" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/></cellXfs>)"
    R"(</styleSheet>)";

// Handles a single letter only, so c must be 0 to 25; the sheet uses 0 (A) to 9 (J).
std::string ColName(int c) { return std::string(1, static_cast<char>('A' + c)); }

// The final 0 tells libzip not to free the buffer, which stays the caller's. A successful
// zip_file_add takes over the source; after a failure it still belongs to this function and has to
// be freed here.
bool AddEntry(zip_t* zip, const char* name, std::string* data) {
  zip_source_t* src = zip_source_buffer(zip, data->data(), data->size(), 0);
  if (src == nullptr) return false;
  if (zip_file_add(zip, name, src, ZIP_FL_OVERWRITE) < 0) {
    zip_source_free(src);
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: csv_convert OUT.xlsx [ROWS]\n");
    return 2;
  }
  // Text without leading digits parses as 0 and is refused by the range check below.
  const long rows = argc > 2 ? std::strtol(argv[2], nullptr, 10) : 100000;
  if (rows <= 0 || rows > 1048575) {
    std::fprintf(stderr, "ROWS must be between 1 and 1048575\n");
    return 2;
  }
  constexpr int kStrings = 1000;

  // Each row uses one shared string, so count equals the number of rows, while uniqueCount is the
  // size of the table.
  std::string shared =
      R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
      R"(<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count=")" +
      std::to_string(rows) + R"(" uniqueCount=")" + std::to_string(kStrings) + R"(">)";
  // Every seventh string (0, 7, 14 and so on) contains a comma, which obliges a comma-separated
  // export to quote that field.
  for (int i = 0; i < kStrings; ++i)
    shared += "<si><t>item " + std::to_string(i) + (i % 7 == 0 ? ", with comma" : "") + "</t></si>";
  shared += "</sst>";

  // The fixed seed repeats the same numbers from run to run, so timings compare like with like.
  std::mt19937_64 rng(42);
  std::uniform_real_distribution<double> uni(-1e6, 1e6);
  std::string sheet;
  // An estimate that spares repeated regrowth: 100,000 rows reserve 40,000,000 bytes. A longer
  // sheet would still grow normally.
  sheet.reserve(static_cast<size_t>(rows) * 400);
  sheet +=
      R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
      R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)";
  char buf[64];
  for (long r = 0; r < rows; ++r) {
    const std::string rn = std::to_string(r + 1);
    sheet += "<row r=\"" + rn + "\">";
    // The attributes are pasted straight after the reference, so a non-empty one must begin with a
    // space. The value is not escaped, so it must hold no XML special characters; the calls below
    // pass only numbers.
    auto cell = [&](int c, const char* attrs, const std::string& v) {
      sheet += "<c r=\"" + ColName(c) + rn + "\"" + attrs + "><v>" + v + "</v></c>";
    };
    cell(0, "", std::to_string(r + 1));
    // Values lie between -1000 and 1000. Seventeen significant digits preserve the double exactly,
    // though style 1 shows just two decimals.
    std::snprintf(buf, sizeof(buf), "%.17g", uni(rng) / 1000);
    cell(1, " s=\"1\"", buf);
    // With t="s" the value is an index into the shared strings. It wraps, so row 1001 uses string
    // 0 again.
    cell(2, " t=\"s\"", std::to_string(r % kStrings));
    // Date serials run from 40000 to 49999 and then repeat; style 2 is what makes them dates.
    cell(3, " s=\"2\"", std::to_string(40000 + r % 10000));
    cell(4, " t=\"b\"", (r % 2) ? "1" : "0");
    for (int c = 5; c < 10; ++c) {
      std::snprintf(buf, sizeof(buf), "%.17g", uni(rng));
      cell(c, "", buf);
    }
    sheet += "</row>";
  }
  sheet += "</sheetData></worksheet>";

  int err = 0;
  zip_t* zip = zip_open(argv[1], ZIP_CREATE | ZIP_TRUNCATE, &err);
  if (zip == nullptr) {
    std::fprintf(stderr, "cannot create %s\n", argv[1]);
    return 1;
  }
  // Paired by index with names below, so both arrays need the same order and length, as does the
  // loop bound.
  std::string parts[] = {kContentTypes, kRootRels, kWorkbook, kWorkbookRels, kStyles};
  const char* names[] = {"[Content_Types].xml", "_rels/.rels", "xl/workbook.xml",
                         "xl/_rels/workbook.xml.rels", "xl/styles.xml"};
  bool ok = true;
  // Once one entry fails, the && skips the remaining ones.
  for (int i = 0; i < 5; ++i) ok = ok && AddEntry(zip, names[i], &parts[i]);
  ok = ok && AddEntry(zip, "xl/sharedStrings.xml", &shared);
  ok = ok && AddEntry(zip, "xl/worksheets/sheet1.xml", &sheet);
  // A failed entry short-circuits the test, so zip_close is not called and the archive is not
  // written.
  if (!ok || zip_close(zip) != 0) {
    std::fprintf(stderr, "cannot write %s\n", argv[1]);
    return 1;
  }
  std::printf("%s: %ld rows x 10 columns = %ld cells\n", argv[1], rows, rows * 10);
  return 0;
}
