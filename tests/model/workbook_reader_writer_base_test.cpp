// The reader and writer base classes: tidying of column and row records
// after reading, the format's limits, the dispatch of a cell to the writer
// and the text-format fallbacks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/streams.h"
#include "model/spread_reader_writer.h"
#include "model/workbook.h"
#include "model/worksheet.h"
#include "test_helpers.h"

namespace tabulon {
namespace {

// Tests the shared groundwork of readers and writers through thin subclasses that open up
// protected members. After a read, FixRows and FixCols tidy the size records: a size shared by all
// used rows or columns becomes the sheet's default, and records that say nothing more are dropped.
// On the writer side the tests cover size limits, the used range, the list of number formats and
// the errors for unsupported text access. The tidying changes the sheet's defaults and records, so
// a second call in the same test starts from the result of the first.
class TestReader : public TsCustomSpreadReader {
 public:
  explicit TestReader(TsWorkbook* AWorkbook, uint32_t AMaxColCount = 256)
      : TsCustomSpreadReader(AWorkbook) {
    // FixCols compares the number of column records with this limit, so a small value lets a test
    // describe all columns of a format.
    FLimitations.MaxColCount = AMaxColCount;
  }
};

// A writer of no format of its own, for the helpers of the base.
class PlainWriter : public TsCustomSpreadWriter {
 public:
  explicit PlainWriter(TsWorkbook* AWorkbook) : TsCustomSpreadWriter(AWorkbook) {}
  void SetLimits(uint32_t ARows, uint32_t ACols, int32_t ANameLength) {
    FLimitations.MaxRowCount = ARows;
    FLimitations.MaxColCount = ACols;
    FLimitations.MaxSheetNameLength = ANameLength;
  }
  // The position of a code in this list is the index that FindNumFormatInList returns.
  void AddNumFormat(const std::string& ACode) { FNumFormatList.push_back(ACode); }
};

class ReaderWriterBaseTest : public ::testing::Test {
 protected:
  TCol* Col(uint32_t ACol, float AWidth, TsColWidthType AType = cwtCustom) {
    TCol* c = sheet->AddCol(ACol);
    c->Width = AWidth;
    c->ColWidthType = AType;
    return c;
  }
  TRow* Row(uint32_t ARow, float AHeight) {
    TRow* r = sheet->AddRow(ARow);
    r->Height = AHeight;
    r->RowHeightType = rhtCustom;
    return r;
  }
  TsWorkbook wb;
  // Relies on members being initialized in the order of their declaration: wb has to stay above
  // this line.
  TsWorksheet* sheet = wb.AddWorksheet("S");
};

TEST_F(ReaderWriterBaseTest, DefaultLimitations) {
  TestReader reader(&wb);
  TsSpreadsheetFormatLimitations lim = DefaultSpreadsheetLimitations();
  EXPECT_EQ(lim.MaxRowCount, 65536u);
  EXPECT_EQ(lim.MaxColCount, 256u);
  EXPECT_EQ(lim.MaxPaletteSize, 2147483647);
  EXPECT_EQ(lim.MaxSheetNameLength, 2147483647);
  EXPECT_EQ(lim.MaxCharsInTextCell, 0);
  EXPECT_EQ(reader.Limitations().MaxSheetNameLength, 2147483647);
  EXPECT_EQ(reader.GetWorkbook(), &wb);
  EXPECT_FALSE(reader.IsVirtualMode());
  wb.Options += boVirtualMode;
  // Virtual mode needs a callback that supplies the cells, so the option and the callback are both
  // set before the reader is asked.
  wb.OnReadCellData = [](TsWorkbook*, uint32_t, uint32_t, const TCell*) {};
  EXPECT_TRUE(TestReader(&wb).IsVirtualMode());
}

TEST_F(ReaderWriterBaseTest, FixRowsPromotesAHeightSharedByEveryUsedRow) {
  for (uint32_t r = 0; r < 5; ++r) {
    Row(r, 8.0f);
    // Puts a cell in each row, so that the five records cover exactly the used rows 0 to 4.
    sheet->WriteNumber(r, 0, r);
  }
  // Rows 2 and 3 share the height but carry something else that would be lost with the record.
  sheet->FindRow(2)->FormatIndex = 1;
  sheet->FindRow(3)->Options = {croHidden};
  TestReader(&wb).FixRows(sheet);
  EXPECT_NEAR(sheet->ReadDefaultRowHeight(wb.Units), 8.0, 1e-4);
  // Rows 0, 1 and 4 held nothing but the height, which the new default now supplies.
  ASSERT_EQ(sheet->Rows.Count(), 2) << "records with a format or options stay";
  EXPECT_EQ(sheet->Rows.Items(0)->Row, 2u);
  EXPECT_EQ(sheet->Rows.Items(1)->Row, 3u);
}

TEST_F(ReaderWriterBaseTest, FixRowsLeavesPartialRunsAlone) {
  const float def = sheet->ReadDefaultRowHeight(wb.Units);
  struct Case {
    std::vector<uint32_t> Rows;
    std::vector<float> Heights;
    uint32_t LastCellRow;
    const char* What;
  };
  // Each case breaks one condition for promotion: records up to the last used row, no gaps, a
  // start at row 0, equal heights and more than one record.
  const std::vector<Case> cases = {
      {{0, 1, 2}, {8, 8, 8}, 9, "rows 1-3 tall, data down to row 10"},
      {{0, 2, 4}, {8, 8, 8}, 4, "gaps between the records"},
      {{3, 4}, {8, 8}, 4, "records not starting at the first row"},
      {{0, 1}, {8, 9}, 1, "different heights"},
      {{0}, {8}, 0, "a single record"},
  };
  for (const Case& c : cases) {
    // A workbook per case keeps a changed default height from reaching the next one.
    TsWorkbook w;
    TsWorksheet* s = w.AddWorksheet("S");
    for (size_t i = 0; i < c.Rows.size(); ++i) s->AddRow(c.Rows[i])->Height = c.Heights[i];
    s->WriteNumber(c.LastCellRow, 0, 1);
    TestReader(&w).FixRows(s);
    EXPECT_NEAR(s->ReadDefaultRowHeight(w.Units), def, 1e-4) << c.What;
    EXPECT_EQ(s->Rows.Count(), static_cast<int>(c.Rows.size())) << c.What;
  }
  // Records that already have the default height are dropped wherever they are.
  sheet->AddRow(4)->Height = def;
  sheet->AddRow(9)->Height = def;
  // The cell in row 20 rules out a promotion, so the two records can only go because they match
  // the default.
  sheet->WriteNumber(20, 0, 1);
  TestReader(&wb).FixRows(sheet);
  EXPECT_EQ(sheet->Rows.Count(), 0);
}

TEST_F(ReaderWriterBaseTest, FixColsPromotesOnlyWhenEveryUsedColumnHasARecord) {
  const float def = sheet->ReadDefaultColWidth(wb.Units);
  // A file that widens only A:C while data runs to J: nothing changes.
  for (uint32_t c = 0; c < 3; ++c) Col(c, 40.0f);
  // Column index 9 is J, so seven used columns have no record; a new default would change their
  // width as well.
  sheet->WriteNumber(0, 9, 1);
  TestReader(&wb).FixCols(sheet);
  EXPECT_NEAR(sheet->ReadDefaultColWidth(wb.Units), def, 1e-4);
  EXPECT_EQ(sheet->Cols.Count(), 3);

  // Records for A:J, all of one width: it becomes the default width.
  for (uint32_t c = 3; c < 10; ++c) Col(c, 40.0f);
  // The format keeps this record alive when the other nine are dropped.
  sheet->FindCol(5)->FormatIndex = 1;
  TestReader(&wb).FixCols(sheet);
  EXPECT_NEAR(sheet->ReadDefaultColWidth(wb.Units), 40.0, 1e-4);
  ASSERT_EQ(sheet->Cols.Count(), 1);
  EXPECT_EQ(sheet->Cols.Items(0)->Col, 5u);
}

TEST_F(ReaderWriterBaseTest, FixColsComparesEffectiveWidths) {
  const float def = sheet->ReadDefaultColWidth(wb.Units);
  // A default-type record counts with the sheet's default width.
  Col(0, def, cwtCustom);
  // The stored 99 must not count, because the type says that the column uses the default width.
  Col(1, 99.0f, cwtDefault);
  // Off by a hundred-thousandth, which still counts as equal; an exact comparison would keep this
  // record.
  Col(2, def * 1.00001f, cwtCustom);
  TestReader(&wb).FixCols(sheet);
  EXPECT_EQ(sheet->Cols.Count(), 0);
  EXPECT_NEAR(sheet->ReadDefaultColWidth(wb.Units), def, 1e-3);

  Col(0, 30.0f);
  Col(1, 31.0f);
  // 30 and 31 are a real difference, so there is no common width and both records stay.
  TestReader(&wb).FixCols(sheet);
  EXPECT_EQ(sheet->Cols.Count(), 2);
}

TEST_F(ReaderWriterBaseTest, FixColsDropsTrailingRecordsOfAFullyDescribedSheet) {
  // The format allows 8 columns and the file described all of them.
  for (uint32_t c = 0; c < 8; ++c) Col(c, c < 2 ? 20.0f : 35.0f);
  sheet->FindCol(4)->Options = {croPageBreak};
  // The data ends at column 3, so columns 4 to 7 lie beyond it and could be trimmed.
  sheet->WriteNumber(0, 3, 1);
  TestReader(&wb, 8).FixCols(sheet);
  // 7, 6, 5 go; 4 has options, so the walk stops there.
  ASSERT_EQ(sheet->Cols.Count(), 5);
  EXPECT_EQ(sheet->Cols.Last()->Col, 4u);

  // Fewer records than the limit: the first step is skipped.
  TsWorkbook w;
  TsWorksheet* s = w.AddWorksheet("S");
  // Seven records against a limit of 8: the equal widths at the end are kept.
  for (uint32_t c = 0; c < 7; ++c) {
    TCol* col = s->AddCol(c);
    col->Width = c < 2 ? 20.0f : 35.0f;
    col->ColWidthType = cwtCustom;
  }
  TestReader(&w, 8).FixCols(s);
  EXPECT_EQ(s->Cols.Count(), 7);
}

TEST_F(ReaderWriterBaseTest, CheckLimitationsLogsRowsAndColumnsAndRejectsLongNames) {
  PlainWriter writer(&wb);
  // Indexes count from 0, so this cell makes exactly 65536 rows and 256 columns, which still fit.
  sheet->WriteNumber(65535, 255, 1);
  writer.CheckLimitations();
  EXPECT_TRUE(wb.Log.empty());
  sheet->WriteNumber(65536, 256, 1);
  writer.CheckLimitations();
  // Too many rows or columns are only logged and the call returns normally; a sheet name that is
  // too long throws, as shown below.
  ASSERT_EQ(wb.Log.size(), 2u);
  EXPECT_EQ(wb.Log[0],
            "This workbook contains 65537 rows, but the selected file format does not support "
            "more than 65536 rows.");
  EXPECT_EQ(wb.Log[1],
            "This workbook contains 257 columns, but the selected file format does not support "
            "more than 256 columns.");

  // Raises the row and column limits so that only the name length matters from here on.
  writer.SetLimits(1048576, 16384, 31);
  wb.AddWorksheet(std::string(31, 'a'));
  EXPECT_NO_THROW(writer.CheckLimitations());
  std::string longName = std::string(31, 'b') + "\xC3\xA4";  // 32 characters, 33 bytes
  wb.AddWorksheet(longName);
  try {
    writer.CheckLimitations();
    FAIL() << "no exception";
  } catch (const ETabulon& e) {
    EXPECT_EQ(std::string(e.what()), "File cannot be written because the name of worksheet \"" +
                                         longName + "\" is too long (max 31 characters).");
  }
}

TEST_F(ReaderWriterBaseTest, SheetDimensionsAreClampedToTheFormat) {
  PlainWriter writer(&wb);
  uint32_t r1, r2, c1, c2;
  writer.GetSheetDimensions(sheet, r1, r2, c1, c2);
  EXPECT_EQ(r1, 0u) << "an empty sheet starts at 0";
  EXPECT_EQ(c1, 0u);
  sheet->WriteNumber(3, 2, 1);
  // Lies beyond both limits; the range must end at the last index the format can hold, 65535 and
  // 255.
  sheet->WriteNumber(70000, 300, 1);
  writer.GetSheetDimensions(sheet, r1, r2, c1, c2);
  EXPECT_EQ(r1, 3u);
  EXPECT_EQ(c1, 2u);
  EXPECT_EQ(r2, 65535u);
  EXPECT_EQ(c2, 255u);

  wb.Options += boVirtualMode;
  // In virtual mode the range comes from these counts and not from the cells: 10 rows and 4
  // columns give last indexes 9 and 3, and the start goes back to 0 although the first cell is at
  // row 3.
  sheet->VirtualRowCount = 10;
  sheet->VirtualColCount = 4;
  writer.GetSheetDimensions(sheet, r1, r2, c1, c2);
  EXPECT_EQ(r1, 0u);
  EXPECT_EQ(r2, 9u);
  EXPECT_EQ(c1, 0u);
  EXPECT_EQ(c2, 3u);
}

TEST_F(ReaderWriterBaseTest, NumberFormatListOfTheWriterIgnoresLetterCase) {
  PlainWriter writer(&wb);
  writer.AddNumFormat("0.00");
  writer.AddNumFormat("General");
  ASSERT_EQ(writer.NumFormatList().size(), 2u);
  EXPECT_EQ(writer.FindNumFormatInList("0.00"), 0);
  EXPECT_EQ(writer.FindNumFormatInList("GENERAL"), 1);
  // A different code with the same value is no match; only letter case is ignored.
  EXPECT_EQ(writer.FindNumFormatInList("0.0"), -1);
}

TEST_F(ReaderWriterBaseTest, TextFallbacksOfTheBaseClasses) {
  TestReader reader(&wb);
  PlainWriter writer(&wb);
  TMemoryStream stream(std::string("a\nb"));
  TsStringList lines;
  auto messageOf = testing::MessageOf<ETabulon>;
  // A reader or writer that overrides neither the text nor the stream methods must report an error
  // and not silently yield an empty result.
  EXPECT_EQ(messageOf([&] { reader.ReadFromStream(&stream, "", {}); }),
            "Tried to read a spreadsheet using an unsupported format");
  EXPECT_EQ(messageOf([&] { writer.WriteToStrings(lines, {}); }),
            "Tried to write a spreadsheet using an unsupported format");
  EXPECT_EQ(messageOf([&] { writer.WriteToStream(&stream, {}); }),
            "Tried to write a spreadsheet using an unsupported format");
  // The base header test accepts anything that is not a ZIP package.
  TMemoryStream tiny(std::string("PK"));
  // Two bytes are too few for the signature, so this is not taken for a package.
  EXPECT_TRUE(TsCustomSpreadReader::CheckFileFormat(&tiny));
  TMemoryStream zip(std::string("PK\x03\x04", 4));
  EXPECT_FALSE(TsCustomSpreadReader::CheckFileFormat(&zip));
}

}  // namespace
}  // namespace tabulon
