/*
 * Drives the CSV reader and writer through a workbook, mostly in memory, and compares cells or
 * exact output bytes. Text goes in through Read, which returns the first worksheet, and comes out
 * through Write; both use the fixture's FOptions, so a test sets its parameters before calling
 * them. The cases cover type detection, quoting, encodings, delimiter guessing, padding of rows
 * and the clipboard mode. The last tests check that options passed with a call stay apart from the
 * process-wide CSVParams, also when two threads read at once.
 */
#include "csv/csv_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "core/streams.h"
#include "csv/csv_encoding.h"
#include "csv/csv_parser.h"
#include "model/file_options.h"
#include "model/workbook.h"
#include "model/worksheet.h"
#include "utils/date_time.h"

namespace tabulon {
namespace {

// Every test reads and writes with options of its own, made from the
// initial parameters; the process-wide defaults are never changed.
class CsvFormat : public ::testing::Test {
 protected:
  // Line ending and number settings are fixed here because the expected outputs are compared byte
  // for byte. Registering again for every test is fine, as a repeated call does no harm.
  void SetUp() override {
    RegisterCsvFormat();
    FOptions.CSV = TsCSVParams();
    FOptions.CSV.LineEnding = leLF;
    FWorkbook.FormatSettings = EnglishFormatSettings();
  }

  // The sheet belongs to the workbook. Tests that read several times expect the first worksheet to
  // show the latest text, so fetch cells anew after each read.
  TsWorksheet* Read(const std::string& AText) {
    TMemoryStream stream(AText);
    FWorkbook.ReadFromStream(&stream, FOptions, sfidCSV);
    return FWorkbook.GetFirstWorksheet();
  }
  std::string Write(TsStreamParams AParams = {}) {
    TMemoryStream stream;
    FWorkbook.WriteToStream(&stream, FOptions, sfidCSV, AParams);
    return stream.Data();
  }
  TsWorksheet* NewSheet(const std::string& AName = "Sheet1") {
    return FWorkbook.AddWorksheet(AName);
  }

  TsWorkbook FWorkbook;
  TsFileOptions FOptions;
};

TEST_F(CsvFormat, ReadsTypedValuesWithInitialParams) {
  TsWorksheet* sheet = Read("a;b;c\r\n1;2,5;TRUE");
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->Name, "Sheet1");
  for (uint32_t c = 0; c < 3; ++c) {
    TCell* cell = sheet->FindCell(0, c);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->ContentType, cctUTF8String);
    EXPECT_EQ(cell->UTF8StringValue, std::string(1, static_cast<char>('a' + c)));
  }
  TCell* one = sheet->FindCell(1, 0);
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(one->ContentType, cctNumber);
  EXPECT_EQ(one->NumberValue, 1.0);
  // "." is the decimal separator here, so 2,5 is no number.
  EXPECT_EQ(sheet->FindCell(1, 1)->ContentType, cctUTF8String);
  TCell* b = sheet->FindCell(1, 2);
  ASSERT_EQ(b->ContentType, cctBool);
  EXPECT_TRUE(b->BoolValue);
}

TEST_F(CsvFormat, DecimalSeparatorFromParams) {
  // The workbook still has "." as its separator; the one in the parameters takes precedence.
  FOptions.CSV.FormatSettings.DecimalSeparator = ',';
  TsWorksheet* sheet = Read("2,5;false");
  ASSERT_EQ(sheet->FindCell(0, 0)->ContentType, cctNumber);
  EXPECT_DOUBLE_EQ(sheet->FindCell(0, 0)->NumberValue, 2.5);
  ASSERT_EQ(sheet->FindCell(0, 1)->ContentType, cctBool);
  EXPECT_FALSE(sheet->FindCell(0, 1)->BoolValue);
}

TEST_F(CsvFormat, UnsetSettingsComeFromTheWorkbook) {
  FWorkbook.FormatSettings.DecimalSeparator = ',';
  // Moved away from the comma so that the two separators cannot coincide.
  FWorkbook.FormatSettings.ThousandSeparator = '.';
  TsWorksheet* sheet = Read("2,5");
  ASSERT_EQ(sheet->FindCell(0, 0)->ContentType, cctNumber);
  EXPECT_DOUBLE_EQ(sheet->FindCell(0, 0)->NumberValue, 2.5);
}

TEST_F(CsvFormat, QuotedFieldsAndEmptyFields) {
  // The line ending also applies to breaks inside quoted fields when reading: the bare \n in the
  // second record is stored as \r\n.
  FOptions.CSV.LineEnding = leCRLF;
  TsWorksheet* sheet = Read("\"x;y\";;\"say \"\"hi\"\"\"\n\"two\nlines\"");
  EXPECT_EQ(sheet->FindCell(0, 0)->UTF8StringValue, "x;y");
  EXPECT_EQ(sheet->FindCell(0, 1), nullptr);  // empty field, no cell
  EXPECT_EQ(sheet->FindCell(0, 2)->UTF8StringValue, "say \"hi\"");
  EXPECT_EQ(sheet->FindCell(1, 0)->UTF8StringValue, "two\r\nlines");
  EXPECT_EQ(sheet->GetCellCount(), 3u);
}

TEST_F(CsvFormat, WithoutDetectionEverythingIsText) {
  FOptions.CSV.DetectContentType = false;
  TsWorksheet* sheet = Read("1;TRUE;1/2/2020");
  for (uint32_t c = 0; c < 3; ++c) EXPECT_EQ(sheet->FindCell(0, c)->ContentType, cctUTF8String);
  EXPECT_EQ(sheet->FindCell(0, 1)->UTF8StringValue, "TRUE");
}

TEST_F(CsvFormat, DataTextIsKeptAsWritten) {
  // A leading apostrophe, markup and an ampersand are plain characters in CSV and must not be
  // interpreted or escaped.
  TsWorksheet* sheet = Read("'007;<b>bold</b>;a & b");
  EXPECT_EQ(sheet->FindCell(0, 0)->UTF8StringValue, "'007");
  EXPECT_EQ(sheet->FindCell(0, 1)->UTF8StringValue, "<b>bold</b>");
  EXPECT_EQ(sheet->FindCell(0, 2)->UTF8StringValue, "a & b");
}

TEST_F(CsvFormat, DetectsDates) {
  // 24 cannot be a month, so the first field is a date only in month-first order. A time alone
  // counts as a date/time as well.
  TsWorksheet* sheet = Read("12/24/2021;10:30");
  EXPECT_EQ(sheet->FindCell(0, 0)->ContentType, cctDateTime);
  EXPECT_EQ(sheet->FindCell(0, 1)->ContentType, cctDateTime);
}

TEST_F(CsvFormat, EncodingsAreGuessedAndConverted) {
  // The byte E9 followed by a semicolon is not valid UTF-8, so the guess has to fall back to the
  // single-byte code page.
  EXPECT_EQ(Read("caf\xE9;x")->FindCell(0, 0)->UTF8StringValue, "caf\xC3\xA9");  // cp1252
  // The literal is split because a, b and c are hex digits and would otherwise be taken into the
  // last \x escape.
  EXPECT_EQ(Read("\xEF\xBB\xBF"
                 "abc")
                ->FindCell(0, 0)
                ->UTF8StringValue,
            "abc");
  // UTF-16 with a mark: the delimiter is found after conversion.
  TsWorksheet* sheet =
      Read(std::string("\xFF\xFE"
                       "a\0;\0\xE9\0",
                       8));
  EXPECT_EQ(sheet->FindCell(0, 0)->UTF8StringValue, "a");
  EXPECT_EQ(sheet->FindCell(0, 1)->UTF8StringValue, "\xC3\xA9");
  // A named encoding wins over the guess.
  FOptions.CSV.Encoding = "latin1";
  // These two bytes are a valid UTF-8 "é", which a guess would accept. As latin1 they are two
  // characters, and each becomes two bytes of UTF-8.
  EXPECT_EQ(Read("\xC3\xA9")->FindCell(0, 0)->UTF8StringValue, "\xC3\x83\xC2\xA9");
}

TEST_F(CsvFormat, FieldsBeyondTheColumnLimitAreSkippedAndLogged) {
  // The second row has MAX_COL_COUNT + 5 empty fields before "far", which thus lies past the
  // limit. Only "a" becomes a cell, and the log gets a single entry however many fields were
  // skipped.
  TsWorksheet* sheet = Read("a\n" + std::string(MAX_COL_COUNT + 5, ';') + "far");
  EXPECT_EQ(sheet->GetCellCount(), 1u);
  ASSERT_EQ(FWorkbook.Log.size(), 1u);
  EXPECT_EQ(FWorkbook.Log[0], "Fields beyond column 65535 were skipped (first in row 2).");
}

TEST_F(CsvFormat, ArbitraryBytesAreReadWithoutHarm) {
  // Any byte soup is some CSV: it must never crash, and what is stored is
  // valid UTF-8 that writes back out.
  uint32_t seed = 12345;
  auto next = [&seed] {
    // A fixed generator makes each run see the same bytes. The multiplication wraps, which is well
    // defined for uint32_t.
    seed = seed * 1103515245u + 12345u;
    return static_cast<char>((seed >> 16) & 0xFF);
  };
  for (int round = 0; round < 20; ++round) {
    std::string bytes;
    for (int i = 0; i < 4000; ++i) {
      // One byte value in eight, those with the low three bits clear, is swapped for a CSV
      // character: 0x28 gives 5 % 5 = 0, a quote. The unsigned cast keeps the index from going
      // negative for bytes above 0x7F.
      char c = next();
      // Plenty of delimiters, quotes and line breaks.
      if ((c & 0x7) == 0) c = "\";\"\r\n'"[(static_cast<unsigned char>(c) >> 3) % 5];
      bytes += c;
    }
    TsWorksheet* sheet = Read(bytes);
    ASSERT_NE(sheet, nullptr);
    for (TCell* cell : sheet->Cells.GetEnumerator()) {
      if (cell->ContentType == cctUTF8String) {
        EXPECT_TRUE(IsValidUTF8(cell->UTF8StringValue));
      }
    }
    EXPECT_FALSE(Write().empty());
  }
}

// Fields start at A1 and a row ends at its last value: values keep their
// positions, and no trailing empty fields make the output grow with the
// sheet's width (a blank cell with a format adds nothing either).
TEST_F(CsvFormat, WritesEveryFieldFromA1ToTheLastUsedColumn) {
  TsWorksheet* sheet = NewSheet();
  sheet->WriteNumber(1, 1, 1);
  sheet->WriteText(2, 3, "text");
  // Columns 0 to 3 are in use, so each of the three lines carries three separators, the empty
  // first row included.
  EXPECT_EQ(Write(), ";;;\n;1;;\n;;;text\n");
  // A formatted blank is part of the used range.
  sheet->WriteBlank(1, 5, true);
  sheet->WriteText(0, 2, "");
  EXPECT_EQ(Write(), ";;;;;\n;1;;;;\n;;;text;;\n");
  sheet->WriteNumber(0, 16383, 2);
  // Column index 16383 needs 16383 separators on every line: 1 + 16382 in the second and 3 + 16380
  // in the third.
  EXPECT_EQ(Write(), std::string(16383, ';') + "2\n;1" + std::string(16382, ';') + "\n;;;text" +
                         std::string(16380, ';') + "\n");
  // This much padding is still written in full, without the notice that the next test expects.
  EXPECT_TRUE(FWorkbook.Log.empty());
}

TEST_F(CsvFormat, RowsEndAtTheirLastValueWhenPaddingWouldBeOutOfProportion) {
  // Two cells at opposite corners of the sheet: every field would be 16
  // gigabytes of separators.
  TsWorksheet* sheet = NewSheet();
  sheet->WriteNumber(0, 0, 1);
  sheet->WriteNumber(1048575, 16383, 2);
  const std::string out = Write();
  EXPECT_EQ(out.substr(0, 3), "1\n\n");
  // "1" and its line end are 2 bytes, the 1048574 empty rows between give one byte each, and the
  // last row has 16383 separators, "2" and a line end.
  EXPECT_EQ(out.size(), 2 + 1048574 + 16383 + 2);
  ASSERT_EQ(FWorkbook.Log.size(), 1u);
  EXPECT_NE(FWorkbook.Log[0].find("rows end at their last value"), std::string::npos)
      << FWorkbook.Log[0];
  EXPECT_NE(FWorkbook.Log[0].find("A1:XFD1048576"), std::string::npos) << FWorkbook.Log[0];
}

TEST_F(CsvFormat, ClipboardModeStartsAtUsedArea) {
  TsWorksheet* sheet = NewSheet();
  sheet->WriteNumber(1, 1, 1);
  sheet->WriteText(2, 3, "text");
  // The used area starts at B2, so column B is the first field. The first line ends at its value
  // here and is not padded to column D.
  EXPECT_EQ(Write({spClipboard}), "1\n;;text\n");
}

TEST_F(CsvFormat, ClipboardSingleCellHasNoLineEnding) {
  NewSheet()->WriteText(4, 4, "only");
  EXPECT_EQ(Write({spClipboard}), "only");
}

TEST_F(CsvFormat, EmptySheetWritesNothing) {
  NewSheet();
  // A sheet without cells gives no bytes at all, not even a line end.
  EXPECT_EQ(Write(), "");
}

TEST_F(CsvFormat, QuotingOnWrite) {
  TsWorksheet* sheet = NewSheet();
  sheet->WriteText(0, 0, " lead");
  sheet->WriteText(0, 1, "a;b");
  sheet->WriteText(0, 2, "q\"q");
  sheet->WriteText(0, 3, "a,b");
  // A leading space, the delimiter and a quote each force quoting. The comma is not the delimiter
  // here, so "a,b" stays bare.
  EXPECT_EQ(Write(), "\" lead\";\"a;b\";\"q\"\"q\";a,b\n");
}

TEST_F(CsvFormat, ErrorsAndFormulaCellsKeepTheRowInPlace) {
  TsWorksheet* sheet = NewSheet();
  sheet->WriteErrorValue(0, 0, errDivideByZero);
  sheet->WriteText(0, 1, "after error");
  // A formula mark without any stored result.
  TCell* f = sheet->WriteText(1, 0, "x");
  // With the type set to cctFormula there is no result to write and the old text "x" must not
  // appear. The field is empty, but its separator stays, so the next cell keeps its column.
  f->ContentType = cctFormula;
  f->Flags += cfHasFormula;
  sheet->WriteText(1, 1, "after formula");
  // A formula whose stored result is an error.
  TCell* fe = sheet->WriteErrorValue(2, 0, errArgError);
  // Only the flag is added; the content type still says error, so the error text is written.
  fe->Flags += cfHasFormula;
  sheet->WriteText(2, 1, "after #N/A");
  EXPECT_EQ(Write(), "#DIV/0!;after error\n;after formula\n#N/A;after #N/A\n");
}

TEST_F(CsvFormat, BooleansAndNumbers) {
  TsWorksheet* sheet = NewSheet();
  sheet->WriteBoolValue(0, 0, true);
  sheet->WriteBoolValue(0, 1, false);
  sheet->WriteNumber(0, 2, 2.5);
  FOptions.CSV.TrueText = "yes";
  EXPECT_EQ(Write(), "yes;FALSE;2.5\n");
}

TEST_F(CsvFormat, NumberFormatParameter) {
  NewSheet()->WriteNumber(0, 0, 3.14159);
  FOptions.CSV.NumberFormat = "%.2f";
  FOptions.CSV.FormatSettings.DecimalSeparator = ',';
  FOptions.CSV.Delimiter = ',';
  // The value becomes 3.14, then 3,14 with the decimal comma. That comma is now also the
  // delimiter, so the field must be quoted.
  EXPECT_EQ(Write(), "\"3,14\"\n");
  // A format that would read a missing argument is not used.
  FOptions.CSV.NumberFormat = "%s";
  FOptions.CSV.FormatSettings.DecimalSeparator = '.';
  // The rejected format falls back to the plain number, and with "." as the separator no quotes
  // are needed.
  EXPECT_EQ(Write(), "3.14159\n");
}

TEST_F(CsvFormat, FormatNumberPrintf) {
  const TFormatSettings& en = EnglishFormatSettings();
  // A format is accepted with exactly one floating-point conversion of reasonable width; %% is a
  // literal and does not count. "%08.1f%%" rounds to 1234.6, pads it to eight characters and adds
  // the percent sign.
  struct Case {
    const char* Format;
    bool Ok;
    const char* Result;
  } cases[] = {{"%.2f", true, "1234.57"},
               {"%g", true, "1234.57"},
               {"%08.1f%%", true, "001234.6%"},
               {"EUR %.0f", true, "EUR 1235"},
               {"%d", false, ""},
               {"%s", false, ""},
               {"%n", false, ""},
               {"%f%f", false, ""},
               {"%999f", false, ""},
               {"plain", false, ""}};
  for (const auto& c : cases) {
    std::string r;
    EXPECT_EQ(FormatNumberPrintf(c.Format, 1234.5678, en, r), c.Ok) << c.Format;
    // The result is compared only on success; what r holds after a refusal is not part of the
    // contract.
    if (c.Ok) {
      EXPECT_EQ(r, c.Result) << c.Format;
    }
  }
}

TEST_F(CsvFormat, SheetIndexOutOfRangeWritesFirstSheet) {
  NewSheet("One")->WriteText(0, 0, "first");
  NewSheet("Two")->WriteText(0, 0, "second");
  // The index is zero-based, so 5 is out of range with two sheets, while 1 is the second.
  FOptions.CSV.SheetIndex = 5;
  EXPECT_EQ(Write(), "first\n");
  FOptions.CSV.SheetIndex = 1;
  EXPECT_EQ(Write(), "second\n");
}

TEST_F(CsvFormat, WritesTheChosenEncoding) {
  TsWorksheet* sheet = NewSheet();
  sheet->WriteText(0, 0, "caf\xC3\xA9");
  sheet->WriteText(0, 1, "x");
  FOptions.CSV.Encoding = "cp1252";
  EXPECT_EQ(Write(), "caf\xE9;x\n");
  FOptions.CSV.Encoding = "UTF-16LE";
  // Seven characters of two bytes each, with no byte order mark in front. The length is given
  // because the text is full of zero bytes.
  EXPECT_EQ(Write(), std::string("c\0a\0f\0\xE9\0;\0x\0\n\0", 14));
}

TEST_F(CsvFormat, RoundTrip) {
  TsWorksheet* sheet = NewSheet();
  sheet->WriteText(0, 0, "multi\nline; \"quoted\"");
  // -0.125 is exact in binary, so the comparison after reading can be for equality.
  sheet->WriteNumber(0, 2, -0.125);
  sheet->WriteBoolValue(3, 1, true);
  sheet->WriteText(3, 3, "  padded  ");
  // Kept before Read, which loads its result into the same workbook.
  const std::string written = Write();
  TsWorksheet* back = Read(written);
  EXPECT_EQ(back->FindCell(0, 0)->UTF8StringValue, "multi\nline; \"quoted\"");
  EXPECT_EQ(back->FindCell(0, 2)->NumberValue, -0.125);
  EXPECT_TRUE(back->FindCell(3, 1)->BoolValue);
  EXPECT_EQ(back->FindCell(3, 3)->UTF8StringValue, "  padded  ");
  // The gap at (0, 1) and the empty rows 1 and 2 are written as empty fields, but must not come
  // back as cells.
  EXPECT_EQ(back->GetCellCount(), 4u);
  EXPECT_EQ(Write(), written);
}

TEST_F(CsvFormat, ReadFromFileNamesTheSheetAfterTheFile) {
  auto path = std::filesystem::temp_directory_path() / "tabulon csv [test].csv";
  // The temporary stream closes at the end of the statement, so the file is complete before it is
  // read.
  std::ofstream(path) << "a;1\n";
  FWorkbook.ReadFromFile(path.string(), FOptions, sfidCSV);
  // The sheet name drops the extension, and the square brackets become underscores.
  EXPECT_EQ(FWorkbook.GetFirstWorksheet()->Name, "tabulon csv _test_");
  // Through a file stream (not read in place), also in another encoding.
  FWorkbook.Options += boFileStream;
  FWorkbook.ReadFromFile(path.string(), FOptions, sfidCSV);
  EXPECT_EQ(FWorkbook.GetFirstWorksheet()->FindCell(0, 1)->NumberValue, 1.0);
  std::ofstream(path) << "caf\xE9;2\n";
  FWorkbook.ReadFromFile(path.string(), FOptions, sfidCSV);
  EXPECT_EQ(FWorkbook.GetFirstWorksheet()->FindCell(0, 0)->UTF8StringValue, "caf\xC3\xA9");
  std::filesystem::remove(path);
}

TEST_F(CsvFormat, StringsInAndOut) {
  CreateSpreadReader(&FWorkbook, sfidCSV, {}, FOptions)->ReadFromStrings({"a;b", "1"}, {});
  TsWorksheet* sheet = FWorkbook.GetFirstWorksheet();
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->FindCell(1, 0)->NumberValue, 1.0);
  TsStringList lines;
  CreateSpreadWriter(&FWorkbook, sfidCSV, {}, FOptions)->WriteToStrings(lines, {});
  // Each string is one line without its line end. The second is padded to the two columns in use.
  EXPECT_EQ(lines, (TsStringList{"a;b", "1;"}));
}

TEST_F(CsvFormat, Registered) {
  EXPECT_EQ(GetSpreadFormatsFromFileName(faRead, "x.TXT"), TsSpreadFormatIDArray{sfidCSV});
  EXPECT_EQ(GetSpreadFormatExt(sfidCSV), ".csv");
  EXPECT_EQ(GetSpreadTechnicalName(sfidCSV), "CSV");
  RegisterCsvFormat();  // a second call is harmless
  // PK\x03\x04 opens a ZIP archive, so the CSV check has to refuse it even though nearly any bytes
  // can be read as CSV.
  TMemoryStream zip(std::string("PK\x03\x04rest"));
  EXPECT_FALSE(TsCSVReader::CheckFileFormat(&zip));
  TMemoryStream text(std::string("a;b"));
  EXPECT_TRUE(TsCSVReader::CheckFileFormat(&text));
}

TEST_F(CsvFormat, ParametersPassedAsValueLeaveTheDefaultsAlone) {
  TsFileOptions options;
  options.CSV.Delimiter = '|';
  options.CSV.LineEnding = leLF;
  // TrueText works both ways: "yes" is recognised as a boolean when reading and written again for
  // true.
  options.CSV.TrueText = "yes";
  TMemoryStream in(std::string("a|yes\n1|2"));
  FWorkbook.ReadFromStream(&in, options, sfidCSV);
  TsWorksheet* sheet = FWorkbook.GetFirstWorksheet();
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->FindCell(0, 1)->ContentType, cctBool);
  EXPECT_EQ(sheet->FindCell(1, 1)->NumberValue, 2.0);
  TMemoryStream out;
  FWorkbook.WriteToStream(&out, options, sfidCSV);
  EXPECT_EQ(out.Data(), "a|yes\n1|2\n");
  EXPECT_EQ(CSVParams.Delimiter, ';');  // the process-wide defaults are untouched
  EXPECT_EQ(CSVParams.TrueText, "TRUE");
}

TEST_F(CsvFormat, NoDelimiterGuessesItFromTheFirstLine) {
  // Only the first line counts, and only outside quotes. In the second case comma and semicolon
  // tie with one each and the comma wins, whatever follows in the next line; without a candidate
  // the comma is used too.
  struct Case {
    const char* Text;
    char Delimiter;
  } cases[] = {{"a;b;c\n1,5;2;3", ';'},
               {"a,b;c\n1;2;3;4;5", ','},
               {"a\tb\tc,d\n", '\t'},
               {"\"x;y;z\",b\n", ','},
               {"plain\n", ','}};
  for (const Case& c : cases) {
    EXPECT_EQ(GuessCSVDelimiter(c.Text), c.Delimiter) << c.Text;
  }
  // A zero delimiter asks for the guess. The tab found by reading is not carried over to the write
  // below.
  FOptions.CSV.Delimiter = '\0';
  TsWorksheet* sheet = Read("a\tb\n1\t2");
  EXPECT_EQ(sheet->FindCell(1, 1)->NumberValue, 2.0);
  // Written with a comma.
  EXPECT_EQ(Write(), "a,b\n1,2\n");
}

TEST_F(CsvFormat, EveryCellIsOneFieldWhateverItHolds) {
  TsWorksheet* sheet = NewSheet();
  sheet->WriteBlank(0u, 0u);
  TCell* commented = sheet->WriteNumber(0, 1, 7);
  sheet->WriteComment(commented, "a note adds no field");
  TCell* formula = sheet->WriteNumber(0, 2, 5);
  formula->Flags += cfHasFormula;  // its stored result stands in the field
  sheet->WriteErrorValue(0, 3, errDivideByZero);
  sheet->WriteText(0, 4, "end");
  // Five fields, four separators: the blank is empty, the comment is not written, and the flagged
  // formula shows its stored 5.
  EXPECT_EQ(Write(), ";7;5;#DIV/0!;end\n");
}

TEST_F(CsvFormat, WritesValuesInsteadOfDisplayText) {
  TsWorksheet* sheet = NewSheet();
  sheet->WriteNumber(sheet->GetCell(0, 0), 1.0 / 3.0, nfFixed, 2);
  sheet->WriteDateTime(sheet->GetCell(0, 1), EncodeDate(2024, 3, 1) + EncodeTime(13, 45, 0, 0),
                       nfShortDateTime);
  sheet->WriteDateTime(sheet->GetCell(0, 2), EncodeTime(12, 0, 0, 0), nfLongTime);
  sheet->WriteBoolValue(0, 3, true);
  sheet->WriteNumber(sheet->GetCell(0, 4), 0.125, nfPercentage, 0);
  FOptions.CSV.TrueText = "yes";
  EXPECT_EQ(Write(), "0.33;3/1/2024 13:45;12:00:00;yes;13%\n");
  FOptions.CSV.WriteValues = true;
  // Values ignore both the cell formats and TrueText: 13% becomes 0.125 again and "yes" becomes
  // TRUE. Dates take the ISO form, and a time without a date stays a time.
  EXPECT_EQ(Write(), "0.3333333333333333;2024-03-01T13:45:00;12:00:00;TRUE;0.125\n");
}

// Two reads at the same time, each with its own delimiter: the options
// travel with each read, so neither sees the other's, and the defaults stay.
TEST_F(CsvFormat, ConcurrentReadsWithDifferentDelimitersKeepTheirOwnOptions) {
  const TsCSVParams defaults = CSVParams;
  const std::string text = "a;b|c\n1;2|3\n";
  struct Run {
    char Delimiter;
    uint32_t Columns;
    // The same first line splits into "a" and "b|c" or into "a;b" and "c". Both give two columns,
    // so the first field is what tells the delimiters apart.
    std::string FirstField;
  } runs[] = {{';', 2, "a"}, {'|', 2, "a;b"}};
  constexpr int kRepeats = 50;
  // One slot per thread, sized before the threads start and never resized, so no lock is needed.
  // An empty string means no failure.
  std::vector<std::string> failures(2);
  std::vector<std::thread> threads;
  for (size_t i = 0; i < 2; ++i)
    threads.emplace_back([&, i] {
      TsFileOptions options;
      options.CSV.Delimiter = runs[i].Delimiter;
      for (int n = 0; n < kRepeats && failures[i].empty(); ++n) {
        TsWorkbook book;
        TMemoryStream stream(text);
        book.ReadFromStream(&stream, options, sfidCSV);
        TsWorksheet* sheet = book.GetFirstWorksheet();
        // The order of the tests matters: the sheet and the cell are checked for null before they
        // are used.
        if (sheet == nullptr || sheet->GetLastColIndex() + 1 != runs[i].Columns ||
            sheet->FindCell(0, 0) == nullptr ||
            sheet->FindCell(0, 0)->UTF8StringValue != runs[i].FirstField)
          failures[i] = std::string("delimiter ") + runs[i].Delimiter + " read wrongly";
      }
    });
  // The failures may be read only after both threads have ended.
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(failures[0], "");
  EXPECT_EQ(failures[1], "");
  EXPECT_EQ(CSVParams.Delimiter, defaults.Delimiter);
}

}  // namespace
}  // namespace tabulon
