// Every producer file of the fixture corpus (tests/fixtures/xlsx) is read,
// written back by the XLSX writer and read again: the second workbook must
// hold what the first one held (sheets, cell types and values, number
// formats, fonts, fills, borders, merged ranges, comments, hyperlinks,
// column widths and row heights).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "core/streams.h"
#include "model/workbook.h"
#include "model/worksheet.h"
#include "utils/cell_references.h"
#include "utils/string_utils.h"
#include "xlsx/xlsx_format.h"

namespace tabulon {
namespace {

namespace fs = std::filesystem;

// Gives the stems, without extension, that become the test parameters; the test body puts ".xlsx"
// back on. Calling rfind with position 0 is a prefix check, so "handmade_bad..." is dropped while
// other "handmade_..." files stay in.
std::vector<std::string> ProducerFixtures() {
  std::vector<std::string> names;
  const fs::path dir = fs::path(TABULON_FIXTURES_DIR) / "xlsx";
  for (const auto& e : fs::directory_iterator(dir)) {
    std::string n = e.path().filename().string();
    // Files the reader refuses have nothing to write back.
    if (e.path().extension() == ".xlsx" && n.rfind("handmade_bad", 0) != 0 &&
        n.rfind("handmade_nonnumeric", 0) != 0)
      names.push_back(e.path().stem().string());
  }
  // A directory iterator returns entries in no particular order. Sorting keeps each parameter's
  // index, and with it the default GoogleTest name of the case, the same on every machine.
  std::sort(names.begin(), names.end());
  return names;
}

std::string Where(const TsWorksheet& ASheet, uint32_t ARow, uint32_t ACol) {
  return ASheet.Name + "!" + GetCellString(ARow, ACol);
}

// Formats are resolved through each cell's own sheet and compared by content. The font indexes are
// used for lookup and not compared, because each workbook numbers its own fonts. The ASSERT near
// the end leaves this helper alone, not the calling test.
void ExpectSameFormat(const TsWorkbook& A, const TsWorkbook& B, const TsWorksheet& ASheetA,
                      const TsWorksheet& ASheetB, const TCell* ACellA, const TCell* ACellB) {
  const TsCellFormat fa = ASheetA.ReadCellFormat(ACellA);
  const TsCellFormat fb = ASheetB.ReadCellFormat(ACellB);
  const std::string at = Where(ASheetA, ACellA->Row, ACellA->Col);
  EXPECT_EQ(fa.NumberFormatStr, fb.NumberFormatStr) << at;
  // A fill the reader could not use (gradients) shows nothing either way.
  if (fa.UsedFormattingFields.Contains(uffBackground) ||
      fb.UsedFormattingFields.Contains(uffBackground)) {
    // It is enough that one side uses a fill, so a fill that was lost or gained in writing fails
    // here as well.
    EXPECT_EQ(fa.Background, fb.Background) << at;
  }
  EXPECT_EQ(fa.Border, fb.Border) << at;
  // Line style and colour matter where a border is drawn. Looking at the first format's set is
  // enough, since the check above already reports sets that differ.
  for (TsCellBorder side : {cbNorth, cbWest, cbEast, cbSouth}) {
    if (fa.Border.Contains(side)) {
      EXPECT_EQ(fa.BorderStyles[side], fb.BorderStyles[side]) << at;
    }
  }
  EXPECT_EQ(fa.HorAlignment, fb.HorAlignment) << at;
  EXPECT_EQ(fa.VertAlignment, fb.VertAlignment) << at;
  EXPECT_EQ(fa.TextRotation, fb.TextRotation) << at;
  EXPECT_EQ(fa.UsedFormattingFields.Contains(uffWordWrap),
            fb.UsedFormattingFields.Contains(uffWordWrap))
      << at;
  EXPECT_EQ(fa.Protection, fb.Protection) << at;
  const TsFont* fontA = A.GetFont(fa.FontIndex);
  const TsFont* fontB = B.GetFont(fb.FontIndex);
  // Has to be an ASSERT: the lines below dereference both pointers.
  ASSERT_TRUE(fontA != nullptr && fontB != nullptr) << at;
  EXPECT_EQ(fontA->FontName, fontB->FontName) << at;
  EXPECT_NEAR(fontA->Size, fontB->Size, 0.001) << at;
  EXPECT_EQ(fontA->Style, fontB->Style) << at;
  EXPECT_EQ(fontA->Color, fontB->Color) << at;
  EXPECT_EQ(fontA->Position, fontB->Position) << at;
}

// The rich-text runs that start inside the text (a run behind the last
// character formats nothing and has no place in a file).
size_t RunsInText(const TCell& ACell) {
  // FirstIndex counts characters from 1, not bytes, so the limit is the UTF-8 length. In a text of
  // 5 characters a run at 5 counts and a run at 6 does not.
  const int32_t n = UTF8Length(ACell.UTF8StringValue);
  size_t k = 0;
  for (const TsRichTextParam& p : ACell.RichTextParams)
    if (p.FirstIndex <= n) ++k;
  return k;
}

// The content type selects which value field is meaningful, so a mismatch ends the comparison
// before any value is read.
void ExpectSameCell(const TCell& A, const TCell& B, const std::string& AWhere) {
  ASSERT_EQ(A.ContentType, B.ContentType) << AWhere;
  switch (A.ContentType) {
    case cctNumber:
      // Exact equality on purpose: the number text in the file must parse back to the same double.
      EXPECT_EQ(A.NumberValue, B.NumberValue) << AWhere;
      break;
    case cctDateTime:
      EXPECT_EQ(A.DateTimeValue, B.DateTimeValue) << AWhere;
      break;
    case cctUTF8String:
      EXPECT_EQ(A.UTF8StringValue, B.UTF8StringValue) << AWhere;
      // Compares how many runs there are, not where they start or which fonts they use.
      EXPECT_EQ(RunsInText(A), RunsInText(B)) << AWhere;
      break;
    case cctBool:
      EXPECT_EQ(A.BoolValue, B.BoolValue) << AWhere;
      break;
    case cctError:
      EXPECT_EQ(A.ErrorValue, B.ErrorValue) << AWhere;
      break;
    // The remaining types have no value compared here; having the same type is enough.
    default:
      break;
  }
}

class XlsxWriterFixtures : public ::testing::TestWithParam<std::string> {
 protected:
  // Runs once, before the first test of the suite, so the format is registered before any sfOOXML
  // call.
  static void SetUpTestSuite() { RegisterXlsxFormat(); }
};

TEST_P(XlsxWriterFixtures, WrittenFileReadsAsTheOriginal) {
  const std::string path =
      (fs::path(TABULON_FIXTURES_DIR) / "xlsx" / (GetParam() + ".xlsx")).string();
  // Each pass starts from two fresh workbooks, first without and then with formulas being read.
  for (bool formulas : {false, true}) {
    // Hand-made files hold no formulas: one pass is enough.
    if (formulas && GetParam().rfind("handmade_", 0) == 0) continue;
    SCOPED_TRACE(formulas ? "with formulas" : "values only");
    TsWorkbook a;
    // Must be set before reading, and on both workbooks alike, or ReadFormula would be compared
    // between different reading modes.
    if (formulas) a.Options += boReadFormulas;
    a.ReadFromFile(path, sfOOXML);
    TMemoryStream stream;
    a.WriteToStream(&stream, sfOOXML);
    TsWorkbook b;
    if (formulas) b.Options += boReadFormulas;
    // The stream that was just written is read from its beginning.
    stream.SetPosition(0);
    b.ReadFromStream(&stream, sfOOXML);

    // An ASSERT, because the loop below uses the first workbook's count to index into the second.
    ASSERT_EQ(a.GetWorksheetCount(), b.GetWorksheetCount());
    // Compares positions, since the worksheet pointers belong to different workbooks.
    EXPECT_EQ(a.GetWorksheetIndex(a.GetActiveWorksheet()),
              b.GetWorksheetIndex(b.GetActiveWorksheet()));
    for (int i = 0; i < a.GetWorksheetCount(); ++i) {
      TsWorksheet& sa = *a.GetWorksheetByIndex(i);
      TsWorksheet& sb = *b.GetWorksheetByIndex(i);
      EXPECT_EQ(sa.Name, sb.Name);
      EXPECT_EQ(sa.Options.Contains(soHidden), sb.Options.Contains(soHidden)) << sa.Name;
      // Works together with the loop below: the loop finds cells missing from the second sheet,
      // the count reveals extra ones.
      EXPECT_EQ(sa.GetCellCount(), sb.GetCellCount()) << sa.Name;
      for (TCell* ca : sa.Cells.GetEnumerator()) {
        const std::string at = Where(sa, ca->Row, ca->Col);
        TCell* cb = sb.FindCell(ca->Row, ca->Col);
        ASSERT_NE(cb, nullptr) << at;
        ExpectSameCell(*ca, *cb, at);
        EXPECT_EQ(sa.ReadFormula(ca), sb.ReadFormula(cb)) << at;
        ExpectSameFormat(a, b, sa, sb, ca, cb);
        // An ASSERT inside the helpers returns from the helper alone, so the failure state is
        // checked here. The return ends the whole test, including the second pass, and keeps one
        // bad file from reporting thousands of cells.
        if (::testing::Test::HasFailure()) return;
      }
      EXPECT_EQ(sa.MergedCells.Count(), sb.MergedCells.Count()) << sa.Name;
      for (TsCellRange* r : sa.MergedCells.GetEnumerator()) {
        // Looks the range up by its top left corner, then compares all of it.
        const TsCellRange* rb = sb.MergedCells.FindByRowCol(r->Row1, r->Col1);
        EXPECT_TRUE(rb != nullptr && *rb == *r) << sa.Name;
      }
      EXPECT_EQ(sa.Comments.Count(), sb.Comments.Count()) << sa.Name;
      for (TsComment* c : sa.Comments.GetEnumerator()) {
        TsComment* d = sb.Comments.FindByRowCol(c->Row, c->Col);
        ASSERT_NE(d, nullptr) << Where(sa, c->Row, c->Col);
        EXPECT_EQ(c->Text, d->Text) << Where(sa, c->Row, c->Col);
      }
      EXPECT_EQ(sa.Hyperlinks.Count(), sb.Hyperlinks.Count()) << sa.Name;
      for (TsHyperlink* h : sa.Hyperlinks.GetEnumerator()) {
        TsHyperlink* k = sb.Hyperlinks.FindByRowCol(h->Row, h->Col);
        ASSERT_NE(k, nullptr) << Where(sa, h->Row, h->Col);
        EXPECT_EQ(h->Target, k->Target) << Where(sa, h->Row, h->Col);
        EXPECT_EQ(h->Tooltip, k->Tooltip) << Where(sa, h->Row, h->Col);
      }
      // Walks the column records of the first sheet and asks the second for the width by index.
      // The tolerance of 0.01 allows for rounding in the unit conversion.
      for (const TCol* col : sa.Cols)
        EXPECT_NEAR(sa.GetColWidth(col->Col, suChars), sb.GetColWidth(col->Col, suChars), 0.01)
            << sa.Name << " column " << col->Col;
      for (const TRow* row : sa.Rows)
        EXPECT_NEAR(sa.GetRowHeight(row->Row, suPoints), sb.GetRowHeight(row->Row, suPoints), 0.01)
            << sa.Name << " row " << row->Row;
      // Compares the number of print ranges, not their corners.
      EXPECT_EQ(sa.PageLayout.NumPrintRanges(), sb.PageLayout.NumPrintRanges()) << sa.Name;
      EXPECT_EQ(sa.IsProtected(), sb.IsProtected()) << sa.Name;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Corpus, XlsxWriterFixtures, ::testing::ValuesIn(ProducerFixtures()));

}  // namespace
}  // namespace tabulon
