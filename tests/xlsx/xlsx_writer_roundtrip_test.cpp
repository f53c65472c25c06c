// Round trips through the XLSX writer and reader: a workbook built in
// memory is written, read back and compared item by item.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "core/streams.h"
#include "model/file_options.h"
#include "model/workbook.h"
#include "model/worksheet.h"
#include "xlsx/xlsx_dates.h"
#include "xlsx/xlsx_format.h"
#include "xlsx/xlsx_writer.h"

namespace tabulon {
namespace {

// Shared fixture: a test fills `out` through `sheet`, calls RoundTrip to write it to memory and
// load the bytes into a fresh workbook `in`, then inspects `back`, the first sheet of `in`. The
// order matters, because `in` and `back` are null until RoundTrip has run. Indices of fonts and
// formats belong to one workbook, so results are looked up through `in` and compared by content,
// not by index.
class XlsxWriterRoundTrip : public ::testing::Test {
 protected:
  // Runs once per test suite. XlsxWriterDates inherits it, so the registration is called again for
  // that suite in the same process.
  static void SetUpTestSuite() { RegisterXlsxFormat(); }
  // A new workbook for every test keeps fonts, formats and log entries of one test out of the
  // next.
  void SetUp() override {
    out = std::make_unique<TsWorkbook>();
    sheet = out->AddWorksheet("Sheet1");
  }
  // Writes `out` and reads it back into `in`.
  void RoundTrip(TsWorkbookOptions AReadOptions = {}, TXLSXSettings ASettings = {}) {
    TMemoryStream stream;
    TsFileOptions options;
    // The settings affect writing alone; the reader has to find out things such as the date mode
    // from the file itself.
    options.XLSX = ASettings;
    out->WriteToStream(&stream, options, sfOOXML);
    in = std::make_unique<TsWorkbook>();
    // Must be set before ReadFromStream, since options such as boReadFormulas steer what is
    // loaded.
    in->Options = AReadOptions;
    // Writing leaves the position behind the last byte; without the rewind the reader would start
    // at the end of the data.
    stream.SetPosition(0);
    in->ReadFromStream(&stream, sfOOXML);
    // Further sheets are reached through `in`, by their zero-based index.
    back = in->GetWorksheetByIndex(0);
    // A fatal assertion returns from this helper only, which is why it is void; the calling test
    // carries on with its next statement.
    ASSERT_NE(back, nullptr);
  }
  // Row and column are zero-based, so Back(3, 0) is A4. The result is null if the file brought
  // back no such cell, hence the ASSERT_NE checks before it is used.
  TCell* Back(uint32_t ARow, uint32_t ACol) { return back->FindCell(ARow, ACol); }
  int32_t AddFormat(const TsCellFormat& AFormat) { return out->AddCellFormat(AFormat); }

  // The workbooks are owned here, while `sheet` and `back` are plain pointers into `out` and `in`.
  // A second RoundTrip would replace `in` and leave older cell and font pointers dangling.
  std::unique_ptr<TsWorkbook> out, in;
  TsWorksheet* sheet = nullptr;
  TsWorksheet* back = nullptr;
};

TEST_F(XlsxWriterRoundTrip, NumbersKeepEveryBit) {
  // Values that suffer when too few digits are written: 0.1 and 1/3 have no exact binary form,
  // 123456789012345678 lies above 2^53, and denorm_min is the smallest positive double.
  const double values[] = {0,
                           1,
                           -1,
                           0.1,
                           1.0 / 3,
                           1e-300,
                           1e308,
                           -2.5e-7,
                           43831.5,
                           123456789012345678.0,
                           std::numeric_limits<double>::denorm_min()};
  uint32_t r = 0;
  for (double v : values) sheet->WriteNumber(r++, 0, v);
  RoundTrip();
  r = 0;
  for (double v : values) {
    TCell* c = Back(r++, 0);
    ASSERT_NE(c, nullptr) << v;
    EXPECT_EQ(c->ContentType, cctNumber) << v;
    // Exact comparison on purpose: EXPECT_DOUBLE_EQ would accept a neighbouring double and hide a
    // lost last digit.
    EXPECT_EQ(c->NumberValue, v);
  }
}

// A numeric cell in the file cannot hold NaN or infinity. Both come back as the same error,
// errOverflow, so the difference between them is lost.
TEST_F(XlsxWriterRoundTrip, NotANumberAndInfinityBecomeErrors) {
  sheet->WriteNumber(0, 0, std::nan(""));
  sheet->WriteNumber(1, 0, std::numeric_limits<double>::infinity());
  RoundTrip();
  for (uint32_t r : {0u, 1u}) {
    ASSERT_NE(Back(r, 0), nullptr);
    EXPECT_EQ(Back(r, 0)->ContentType, cctError);
    EXPECT_EQ(Back(r, 0)->ErrorValue, errOverflow);
  }
}

TEST_F(XlsxWriterRoundTrip, TextsKeepEveryCharacter) {
  // Each text is a separate trap: markup characters, outer blanks that need preserving, a carriage
  // return that XML parsers turn into a line feed, control characters XML 1.0 forbids, and a
  // four-byte UTF-8 character. "_x0041_" looks like the format's own escape for "A" and must be
  // escaped itself. The text with a leading "=" must stay text, and "Hello" occurs twice so that
  // equal texts are covered too.
  const std::string texts[] = {"plain",
                               "A&B <c> \"q\" 'a'",
                               "  leading and trailing  ",
                               "tab\there, line\nfeed",
                               "carriage\r\nreturn",
                               std::string("bell\x07 and nul-free \x1F"),
                               "_x0041_ stays literal",
                               "\xF0\x9F\x98\x80 emoji and \xC3\xA4",
                               "=not a formula",
                               "Hello",
                               "Hello"};
  uint32_t r = 0;
  for (const std::string& t : texts) sheet->WriteText(r++, 1, t);
  RoundTrip();
  r = 0;
  for (const std::string& t : texts) {
    TCell* c = Back(r++, 1);
    ASSERT_NE(c, nullptr) << t;
    EXPECT_EQ(c->ContentType, cctUTF8String);
    EXPECT_EQ(c->UTF8StringValue, t);
  }
  // Reading must not have logged anything either; the messages are printed if it has.
  EXPECT_TRUE(in->Log.empty()) << in->ErrorMsg();
}

TEST_F(XlsxWriterRoundTrip, OverlongTextIsCutAndLogged) {
  // 40000 characters exceed the 32767 that an Excel cell can hold. "x" takes one byte, so size()
  // below equals the number of characters.
  sheet->WriteText(0, 0, std::string(40000, 'x'));
  RoundTrip();
  EXPECT_EQ(Back(0, 0)->UTF8StringValue.size(), 32767u);
  // The message is expected in the log of `out`, the workbook being saved, and exactly once.
  ASSERT_EQ(out->Log.size(), 1u);
  EXPECT_NE(out->Log[0].find("32767"), std::string::npos);
}

TEST_F(XlsxWriterRoundTrip, RichTextRuns) {
  const int bold = out->AddFont("Arial", 10, {fssBold}, scRed);
  const int italic = out->AddFont("A&B Sans", 12.5f, {fssItalic}, scBlue, fpSuperscript);
  // The literal is split after \xA9 because a hex escape takes in all hex digits that follow, and
  // "f" is one. The first run starts at 2, so the beginning of the text has no run of its own and
  // must not gain one: two runs go in and two come out.
  sheet->WriteText(0, 0,
                   "abc d\xC3\xA9"
                   "f",
                   {{2, bold, -1}, {5, italic, -1}});
  RoundTrip();
  TCell* c = Back(0, 0);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->UTF8StringValue,
            "abc d\xC3\xA9"
            "f");
  ASSERT_EQ(c->RichTextParams.size(), 2u);
  EXPECT_EQ(c->RichTextParams[0].FirstIndex, 2);
  EXPECT_EQ(c->RichTextParams[1].FirstIndex, 5);
  // The font indices in the runs read back refer to the font list of `in`, not to `bold` and
  // `italic`.
  const TsFont* f1 = in->GetFont(c->RichTextParams[0].FontIndex);
  const TsFont* f2 = in->GetFont(c->RichTextParams[1].FontIndex);
  EXPECT_TRUE(f1->Style.Contains(fssBold));
  EXPECT_EQ(f1->Color, scRed);
  EXPECT_EQ(f2->FontName, "A&B Sans");
  EXPECT_FLOAT_EQ(f2->Size, 12.5f);
  EXPECT_EQ(f2->Position, fpSuperscript);
}

TEST_F(XlsxWriterRoundTrip, BooleansErrorsAndBlanks) {
  sheet->WriteBoolValue(0, 0, true);
  sheet->WriteBoolValue(0, 1, false);
  sheet->WriteErrorValue(1, 0, errDivideByZero);
  sheet->WriteErrorValue(1, 1, errArgError);
  sheet->WriteErrorValue(1, 2, errSpill);
  sheet->WriteErrorValue(1, 3, errFormulaNotSupported);
  TsCellFormat fmt;
  fmt.UsedFormattingFields = {uffBackground};
  fmt.Background = {fsSolidFill, scYellow, scTransparent};
  // An empty cell that matters for its format alone. It must still be written, or the yellow
  // background would be lost.
  TCell* blank = sheet->WriteBlank(2, 0);
  sheet->WriteCellFormatIndex(blank, AddFormat(fmt));
  RoundTrip();
  EXPECT_TRUE(Back(0, 0)->BoolValue);
  // Checked along with the value, since a false BoolValue alone would not show that the cell is a
  // boolean.
  EXPECT_EQ(Back(0, 1)->ContentType, cctBool);
  EXPECT_FALSE(Back(0, 1)->BoolValue);
  EXPECT_EQ(Back(1, 0)->ErrorValue, errDivideByZero);
  EXPECT_EQ(Back(1, 1)->ErrorValue, errArgError);
  EXPECT_EQ(Back(1, 2)->ErrorValue, errSpill);
  EXPECT_EQ(Back(1, 3)->ErrorValue, errWrongName);  // no "<FMLA?>" in a file
  ASSERT_NE(Back(2, 0), nullptr);
  EXPECT_EQ(Back(2, 0)->ContentType, cctEmpty);
  EXPECT_EQ(back->ReadCellFormat(Back(2, 0)).Background.FgColor, scYellow);
}

struct TDateCase {
  double Value;
  TDateMode Mode;
};

// Adds a date parameter to the fixture; each TDateCase below becomes a test of its own.
class XlsxWriterDates : public XlsxWriterRoundTrip,
                        public ::testing::WithParamInterface<TDateCase> {};

TEST_P(XlsxWriterDates, SerialsGoBackToTheFileSystem) {
  const TDateCase& dc = GetParam();
  TsCellFormat fmt;
  fmt.UsedFormattingFields = {uffNumberFormat};
  // XLSX stores a date as a plain number. The date format is what lets the reader return
  // cctDateTime instead of cctNumber.
  fmt.NumberFormatStr = "yyyy-mm-dd hh:mm";
  fmt.NumberFormatIndex = out->AddNumberFormat(fmt.NumberFormatStr);
  TCell* c = sheet->WriteDateTime(0, 0, dc.Value);
  sheet->WriteCellFormatIndex(c, AddFormat(fmt));
  TXLSXSettings settings;
  // Only the writer is told the mode. If the reader missed it in the file, the 1904 cases would
  // come back 1462 days too small.
  settings.DateMode = dc.Mode;
  RoundTrip({}, settings);
  ASSERT_EQ(Back(0, 0)->ContentType, cctDateTime);
  EXPECT_DOUBLE_EQ(Back(0, 0)->DateTimeValue, dc.Value);
}

// Day 2 is 1900-01-01 here but day 1 in Excel, which also counts a 29 February 1900 that never
// existed. So 28 February is 60 here and 59 there, and from 1 March on both say 61; the cases
// 59.5, 60 and 61 surround that step. In 1904 mode 1463 is stored as 1463 - 1462 = 1.
INSTANTIATE_TEST_SUITE_P(Modes, XlsxWriterDates,
                         ::testing::Values(TDateCase{2, dm1900},         // 1900-01-01
                                           TDateCase{59.5, dm1900},      // 1900-02-27 noon
                                           TDateCase{60, dm1900},        // 1900-02-28
                                           TDateCase{61, dm1900},        // 1900-03-01
                                           TDateCase{43831.25, dm1900},  // 2020-01-01 06:00
                                           TDateCase{0.75, dm1900},      // a time
                                           TDateCase{1463, dm1904},      // 1904-01-02
                                           TDateCase{43831.25, dm1904}));

// Checks the stored serial directly, because a round trip would not notice equal and opposite
// mistakes in writing and reading. For 43831 the 1904 serial is 42369.
TEST_F(XlsxWriterRoundTrip, DateSerialInFile) {
  EXPECT_EQ(ConvertDateTimeToExcelDateTime(43831, dm1900), 43831);
  EXPECT_EQ(ConvertDateTimeToExcelDateTime(43831, dm1904), 43831 - 1462);
}

TEST_F(XlsxWriterRoundTrip, FormulasWithCachedResults) {
  // The formula may be given with a leading "="; it is read back without it, as "A2+1".
  TCell* n = sheet->WriteFormula(0, 0, "=A2+1");
  // The results are set by hand after WriteFormula, so the test compares cached values and does
  // not depend on any calculation.
  n->ContentType = cctNumber;
  n->NumberValue = 2;
  TCell* s = sheet->WriteFormula(0, 1, "UPPER(\"a&b\")");
  s->ContentType = cctUTF8String;
  s->UTF8StringValue = "A&B";
  TCell* b = sheet->WriteFormula(0, 2, "1<2");
  b->ContentType = cctBool;
  b->BoolValue = true;
  TCell* e = sheet->WriteFormula(0, 3, "1/0");
  e->ContentType = cctError;
  e->ErrorValue = errDivideByZero;
  TCell* x = sheet->WriteFormula(0, 4, "FOO()");
  x->ContentType = cctError;
  x->ErrorValue = errFormulaNotSupported;
  // Flagged as a formula cell but without a stored formula: its value.
  TCell* lost = sheet->WriteNumber(0, 5, 7);
  // Leaves flag and formula storage in disagreement. The writer must fall back to the plain value
  // 7, and the cell read back has no formula.
  lost->Flags += cfHasFormula;
  // This option makes the reader keep the formulas as well as their results.
  RoundTrip({boReadFormulas});
  EXPECT_EQ(back->ReadFormula(Back(0, 0)), "A2+1");
  EXPECT_EQ(Back(0, 0)->NumberValue, 2);
  EXPECT_EQ(back->ReadFormula(Back(0, 1)), "UPPER(\"a&b\")");
  EXPECT_EQ(Back(0, 1)->UTF8StringValue, "A&B");
  EXPECT_EQ(back->ReadFormula(Back(0, 2)), "1<2");
  EXPECT_TRUE(Back(0, 2)->BoolValue);
  EXPECT_EQ(Back(0, 3)->ErrorValue, errDivideByZero);
  EXPECT_EQ(Back(0, 4)->ErrorValue, errWrongName);
  EXPECT_FALSE(HasFormula(Back(0, 5)));
  EXPECT_EQ(Back(0, 5)->NumberValue, 7);
}

TEST_F(XlsxWriterRoundTrip, CellFormats) {
  TsCellFormat f;
  // Names the parts of the format that are in use; a member set below counts together with its
  // flag here.
  f.UsedFormattingFields = {uffFont,     uffBorder,    uffBackground, uffNumberFormat,
                            uffWordWrap, uffHorAlign,  uffVertAlign,  uffTextRotation,
                            uffBiDi,     uffProtection};
  f.FontIndex = out->AddFont("A&B", 14, {fssBold, fssUnderline, fssStrikeOut}, scGreen);
  // Every side gets its own line style, so that sides mixed up in writing or reading show as a
  // mismatch.
  f.Border = {cbNorth, cbSouth, cbWest, cbEast, cbDiagDown};
  f.BorderStyles[cbNorth] = {lsThick, scRed};
  f.BorderStyles[cbSouth] = {lsDouble, scBlue};
  f.BorderStyles[cbWest] = {lsDashDot, scBlack};
  f.BorderStyles[cbEast] = {lsHair, scGray};
  f.BorderStyles[cbDiagDown] = {lsMediumDash, scRed};
  f.Background = {fsThickHatchDiag, scRed, scYellow};
  // A custom code with a second section for negative numbers, in contrast to the built-in "0.00"
  // of the other cell.
  f.NumberFormatStr = "#,##0.000;[Red]-#,##0.000";
  f.NumberFormatIndex = out->AddNumberFormat(f.NumberFormatStr);
  f.HorAlignment = haCenter;
  f.VertAlignment = vaTop;
  f.TextRotation = rtStacked;
  f.BiDiMode = bdRTL;
  f.Protection = {cpHideFormulas};
  TCell* c = sheet->WriteNumber(0, 0, 1.5);
  sheet->WriteCellFormatIndex(c, AddFormat(f));
  TsCellFormat g;
  g.UsedFormattingFields = {uffNumberFormat};
  g.NumberFormatStr = "0.00";  // a built-in code
  g.NumberFormatIndex = out->AddNumberFormat(g.NumberFormatStr);
  sheet->WriteCellFormatIndex(sheet->WriteNumber(1, 0, 2), AddFormat(g));
  RoundTrip();

  TsCellFormat r = back->ReadCellFormat(Back(0, 0));
  const TsFont* font = in->GetFont(r.FontIndex);
  EXPECT_EQ(font->FontName, "A&B");
  EXPECT_FLOAT_EQ(font->Size, 14);
  EXPECT_EQ(font->Style, (TsFontStyles{fssBold, fssUnderline, fssStrikeOut}));
  EXPECT_EQ(font->Color, scGreen);
  EXPECT_EQ(r.Border, f.Border);
  for (TsCellBorder side : {cbNorth, cbSouth, cbWest, cbEast, cbDiagDown})
    EXPECT_EQ(r.BorderStyles[side], f.BorderStyles[side]) << side;
  EXPECT_EQ(r.Background.Style, fsThickHatchDiag);
  EXPECT_EQ(r.Background.FgColor, scRed);
  EXPECT_EQ(r.Background.BgColor, scYellow);
  EXPECT_EQ(r.NumberFormatStr, f.NumberFormatStr);
  EXPECT_EQ(r.HorAlignment, haCenter);
  EXPECT_EQ(r.VertAlignment, vaTop);
  EXPECT_EQ(r.TextRotation, rtStacked);
  EXPECT_EQ(r.BiDiMode, bdRTL);
  // Word wrap has no value member; the flag is the whole setting.
  EXPECT_TRUE(r.UsedFormattingFields.Contains(uffWordWrap));
  // Comparing the complete set also catches a protection flag that reading adds by default.
  EXPECT_EQ(r.Protection, (TsCellProtections{cpHideFormulas}));
  EXPECT_EQ(back->ReadCellFormat(Back(1, 0)).NumberFormatStr, "0.00");
}

TEST_F(XlsxWriterRoundTrip, UnderlineKinds) {
  for (TsUnderlineStyle kind : {usSingle, usDouble, usSingleAccounting, usDoubleAccounting}) {
    // The font is built as an object because the kind of underline is a member of its own beside
    // fssUnderline. AddFont then takes over ownership.
    auto font = std::make_unique<TsFont>("Arial", 10, TsFontStyles{fssUnderline});
    font->Underline = kind;
    TsCellFormat f;
    f.UsedFormattingFields = {uffFont};
    f.FontIndex = out->AddFont(std::move(font));
    // The enum value doubles as the row number, which gives each kind its own row and lets the
    // second loop find it again.
    sheet->WriteCellFormatIndex(sheet->WriteText(kind, 0, "u"), AddFormat(f));
  }
  RoundTrip();
  for (TsUnderlineStyle kind : {usSingle, usDouble, usSingleAccounting, usDoubleAccounting}) {
    const TsFont* font = in->GetFont(back->ReadCellFormat(Back(kind, 0)).FontIndex);
    ASSERT_NE(font, nullptr);
    EXPECT_TRUE(font->Style.Contains(fssUnderline));
    EXPECT_EQ(font->Underline, kind);
  }
}

TEST_F(XlsxWriterRoundTrip, VerticalJustifyAndDistributed) {
  for (TsVertAlignment v : {vaJustify, vaDistributed}) {
    TsCellFormat f;
    f.UsedFormattingFields = {uffVertAlign};
    f.VertAlignment = v;
    // As with the underlines, the enum value serves as the row.
    sheet->WriteCellFormatIndex(sheet->WriteText(v, 0, "v"), AddFormat(f));
  }
  RoundTrip();
  for (TsVertAlignment v : {vaJustify, vaDistributed})
    EXPECT_EQ(back->ReadCellFormat(Back(v, 0)).VertAlignment, v);
}

TEST_F(XlsxWriterRoundTrip, SheetsProtectionAndPrintSettings) {
  TsWorksheet* second = out->AddWorksheet("Bob's data");
  TsWorksheet* hidden = out->AddWorksheet("Hidden & secret");
  hidden->Options += soHidden;
  // Selects a sheet other than the first, so an active sheet that merely defaults to index 0 would
  // fail.
  out->SelectWorksheet(second);
  out->Protection = {bpLockStructure, bpLockWindows};
  // The hash is carried through as text and compared; no password is checked against it.
  out->CryptoInfo.PasswordHash = "abcd==";
  out->CryptoInfo.Algorithm = caSHA512;
  out->CryptoInfo.SaltValue = "salt";
  out->CryptoInfo.SpinCount = 100000;
  second->Protect(true);
  second->Protection = {spFormatCells, spSelectLockedCells, spSort};
  TsPageLayout& pl = second->PageLayout;
  // Arguments are first row, first column, last row, last column, zero-based and inclusive: this
  // is A1:C20, the next one B31:D41.
  pl.AddPrintRange(0, 0, 19, 2);
  pl.AddPrintRange(30, 1, 40, 3);
  pl.SetRepeatedRows(0, 1);
  pl.SetRepeatedCols(0, 0);
  pl.Orientation = spoLandscape;
  pl.PageWidth = 297;
  pl.PageHeight = 210;
  // Margins are in millimetres here and in inches in the file: 12.7 becomes 0.5, while 20 has no
  // finite inch value and is compared with EXPECT_DOUBLE_EQ.
  pl.LeftMargin = 20;
  pl.TopMargin = 12.7;
  pl.SetFitWidthToPages(1);
  // Zero pages means no limit on the height, so only the width is fitted to one page.
  pl.SetFitHeightToPages(0);
  pl.Options += poPrintGridLines;
  pl.Options += poDifferentFirst;
  // Index 1 holds the text for odd pages and index 0 the one for the first page, which goes with
  // poDifferentFirst. &L and &R start the left and right sections and &P is the page number.
  pl.SetHeaders(1, "&LLeft & \"odd\"&RPage &P");
  pl.SetHeaders(0, "First page");
  pl.SetFooters(1, "Footer line 1\r\nline 2");
  second->AddPageBreakToRow(10);
  second->AddPageBreakToCol(4);
  second->WriteText(0, 0, "x");
  RoundTrip();

  ASSERT_EQ(in->GetWorksheetCount(), 3);
  TsWorksheet* s2 = in->GetWorksheetByIndex(1);
  EXPECT_EQ(s2->Name, "Bob's data");
  EXPECT_EQ(in->GetActiveWorksheet(), s2);
  EXPECT_TRUE(in->GetWorksheetByIndex(2)->Options.Contains(soHidden));
  EXPECT_EQ(in->GetWorksheetByIndex(2)->Name, "Hidden & secret");
  EXPECT_EQ(in->Protection, out->Protection);
  EXPECT_EQ(in->CryptoInfo.PasswordHash, "abcd==");
  EXPECT_EQ(in->CryptoInfo.Algorithm, caSHA512);
  EXPECT_EQ(in->CryptoInfo.SpinCount, 100000);
  EXPECT_TRUE(s2->IsProtected());
  // Reading a protected sheet adds spCells to the set, so it is taken out before comparing with
  // the three flags set above.
  EXPECT_EQ(s2->Protection - TsWorksheetProtections{spCells}, second->Protection);
  const TsPageLayout& q = s2->PageLayout;
  ASSERT_EQ(q.NumPrintRanges(), 2);
  EXPECT_EQ(q.GetPrintRange(0), (TsCellRange{0, 0, 19, 2}));
  EXPECT_EQ(q.GetPrintRange(1), (TsCellRange{30, 1, 40, 3}));
  EXPECT_EQ(q.GetRepeatedRows().FirstIndex, 0u);
  EXPECT_EQ(q.GetRepeatedRows().LastIndex, 1u);
  EXPECT_EQ(q.GetRepeatedCols().FirstIndex, 0u);
  EXPECT_EQ(q.Orientation, spoLandscape);
  // The paper is A4 (code 9), read back in its portrait measures.
  EXPECT_DOUBLE_EQ(std::max(q.PageWidth, q.PageHeight), 297);
  EXPECT_DOUBLE_EQ(std::min(q.PageWidth, q.PageHeight), 210);
  EXPECT_DOUBLE_EQ(q.LeftMargin, 20);
  EXPECT_DOUBLE_EQ(q.TopMargin, 12.7);
  // The test never sets this option itself; it has to follow from the fit-to-pages values.
  EXPECT_TRUE(q.Options.Contains(poFitPages));
  EXPECT_EQ(q.FitWidthToPages, 1);
  EXPECT_TRUE(q.Options.Contains(poPrintGridLines));
  EXPECT_EQ(q.GetHeaders(1), pl.GetHeaders(1));
  EXPECT_EQ(q.GetHeaders(0), "First page");
  EXPECT_EQ(q.GetFooters(1), "Footer line 1\r\nline 2");
  // Row 10 and column 4 hold no cells. Their records exist after reading because of the page
  // breaks alone.
  ASSERT_NE(s2->FindRow(10), nullptr);
  EXPECT_TRUE(s2->FindRow(10)->Options.Contains(croPageBreak));
  ASSERT_NE(s2->FindCol(4), nullptr);
  EXPECT_TRUE(s2->FindCol(4)->Options.Contains(croPageBreak));
}

TEST_F(XlsxWriterRoundTrip, ViewsColumnsAndRows) {
  sheet->Options += soHasFrozenPanes;
  sheet->Options -= soShowGridLines;
  sheet->LeftPaneWidth = 1;
  sheet->TopPaneHeight = 2;
  // D5 lies below the two frozen rows and right of the frozen column, so the selection belongs to
  // the bottom right pane.
  sheet->SelectCell(4, 3);
  sheet->SetTabColor(scRed);
  // Two neighbouring columns of equal width can share one entry in the file; both must get their
  // width back.
  sheet->WriteColWidth(1, 30, suChars);
  sheet->WriteColWidth(2, 30, suChars);
  sheet->WriteRowHeight(3, 40, suPoints);
  TCol hiddenCol;
  hiddenCol.Options += croHidden;
  // With the default width, croHidden is all that sets this column apart, and it must be enough to
  // have the column written.
  hiddenCol.Width = sheet->ReadDefaultColWidth(out->Units);
  sheet->WriteColInfo(5, hiddenCol);
  sheet->WriteNumber(10, 6, 1);
  RoundTrip();
  EXPECT_TRUE(back->Options.Contains(soHasFrozenPanes));
  EXPECT_FALSE(back->Options.Contains(soShowGridLines));
  EXPECT_EQ(back->LeftPaneWidth, 1);
  EXPECT_EQ(back->TopPaneHeight, 2);
  EXPECT_EQ(back->ActiveCellRow, 4u);
  EXPECT_EQ(back->ActiveCellCol, 3u);
  EXPECT_EQ(back->GetTabColor(), scRed);
  // The tolerance leaves room for rounding when widths and heights are converted between units.
  EXPECT_NEAR(back->GetColWidth(1, suChars), 30, 0.01);
  EXPECT_NEAR(back->GetColWidth(2, suChars), 30, 0.01);
  EXPECT_NEAR(back->GetRowHeight(3, suPoints), 40, 0.01);
  ASSERT_NE(back->FindCol(5), nullptr);
  EXPECT_TRUE(back->FindCol(5)->Options.Contains(croHidden));
}

TEST_F(XlsxWriterRoundTrip, MergesLinksAndComments) {
  sheet->WriteText(0, 0, "merged");
  sheet->MergeCells(0, 0, 1, 2);
  sheet->WriteText(3, 0, "web");
  // The "&" and the quotes need escaping in XML, and the part after "#" must be joined to the
  // address again.
  sheet->WriteHyperlink(3, 0, "https://example.com/a?b=1&c=2#frag", "tip & \"quote\"");
  sheet->WriteHyperlink(4, 0, "#'Other sheet'!B2");
  // A file path comes back as a URI, so the check converts it with URIToFileName before comparing.
  sheet->WriteHyperlink(5, 0, "/tmp/some file.xlsx");
  sheet->WriteComment(6, 1, "note <1> & more\r\nsecond line");
  // Added after the comment further down, so the order of creation differs from the order of the
  // cells.
  sheet->WriteComment(0, 0, "first");
  RoundTrip();
  TsCellRange r;
  // Asks for the last cell of the merged block, A1:C2, which must lead to the whole range.
  ASSERT_TRUE(back->FindMergedRangeAt(1, 2, r));
  EXPECT_EQ(r, (TsCellRange{0, 0, 1, 2}));
  EXPECT_EQ(back->ReadHyperlink(Back(3, 0)).Target, "https://example.com/a?b=1&c=2#frag");
  EXPECT_EQ(back->ReadHyperlink(Back(3, 0)).Tooltip, "tip & \"quote\"");
  EXPECT_EQ(back->ReadHyperlink(Back(4, 0)).Target, "#'Other sheet'!B2");
  EXPECT_EQ(URIToFileName(back->ReadHyperlink(Back(5, 0)).Target), "/tmp/some file.xlsx");
  EXPECT_EQ(back->ReadComment(Back(6, 1)), "note <1> & more\r\nsecond line");
  EXPECT_EQ(back->ReadComment(Back(0, 0)), "first");
}

TEST_F(XlsxWriterRoundTrip, ManyCommentsOnSeveralSheets) {
  // The sheet between the two commented ones stays without comments, so "third" must reach the
  // third sheet although it is only the second with comments.
  TsWorksheet* s2 = out->AddWorksheet("Two");
  TsWorksheet* s3 = out->AddWorksheet("Three");
  for (uint32_t i = 0; i < 1100; ++i) sheet->WriteComment(i, 0, "c" + std::to_string(i));
  s3->WriteComment(0, 0, "third");
  (void)s2;
  RoundTrip();
  EXPECT_EQ(back->Comments.Count(), 1100u);
  // The last of the 1100 comments, i = 1099, shows that a long list is neither cut short nor
  // shifted.
  EXPECT_EQ(back->ReadComment(Back(1099, 0)), "c1099");
  EXPECT_EQ(in->GetWorksheetByIndex(2)->ReadComment(in->GetWorksheetByIndex(2)->FindCell(0, 0)),
            "third");
}

// A sheet without cells must still give a file that can be read, with its name kept and no cells
// made up.
TEST_F(XlsxWriterRoundTrip, EmptyWorkbookSheet) {
  RoundTrip();
  EXPECT_EQ(back->GetCellCount(), 0u);
  EXPECT_EQ(back->Name, "Sheet1");
}

}  // namespace
}  // namespace tabulon
