/*
 * Checks the name and value lines the inspector builds for each mode: workbook, worksheet, cell
 * value, cell properties, row and column. A workbook source loaded from a fixture file notifies
 * the inspector of selections, edits and loads, the inspector rebuilds its lines when the current
 * mode is concerned, and OnUpdate lets the tests count those rebuilds. Expected values depend on
 * the contents of the fixture, whose active cell is B2. Row and column numbers in the lines count
 * from 0.
 */
#include "spreadsheet_inspector.h"

#include <gtest/gtest.h>

#include <string>

#include "init/library_init.h"
#include "model/workbook.h"
#include "model/worksheet.h"

using namespace tabulon;

namespace {

const std::string kFixture = std::string(TABULON_FIXTURES_DIR) + "/visual/inspector.xlsx";

// The value of the first line named AName ("" lines need not exist: the
// test asks Has first where it matters).
std::string ValueOf(const TsInspectorLines& ALines, const std::string& AName) {
  // Names must match exactly, including the two leading spaces of detail lines and the "(-) " or
  // "(+) " mark of nodes. So "Font0" would not find "  Font0".
  for (const TsInspectorLine& line : ALines)
    if (line.Name == AName) return line.Value;
  return "<missing " + AName + ">";
}

// Serves for lines whose presence matters but whose value does not, and for proving that a folded
// node hides its details.
bool Has(const TsInspectorLines& ALines, const std::string& AName) {
  for (const TsInspectorLine& line : ALines)
    if (line.Name == AName) return true;
  return false;
}

// Loads the fixture and attaches the inspector before every test. OnUpdate is set last, so the
// rebuild caused by attaching is not counted and each test starts with updates at 0. The source is
// declared before the inspector and is therefore destroyed after it, which lets the inspector
// detach from a source that still exists.
class InspectorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitializeLibrary();
    source.LoadFromSpreadsheetFile(kFixture);
    inspector.SetWorkbookSource(&source);
    inspector.OnUpdate = [this] { ++updates; };
  }
  TsWorkbookSource source;
  TsSpreadsheetInspector inspector;
  int updates = 0;
};

// Without a source the names still appear, 7 lines for a workbook and 15 for a worksheet, so a
// view keeps its rows and shows empty values.
TEST(Inspector, WithoutSourceListsTheNamesWithEmptyValues) {
  TsSpreadsheetInspector inspector;
  ASSERT_EQ(inspector.Lines().size(), 7u);
  EXPECT_EQ(inspector.Lines()[0], (TsInspectorLine{"FileName", ""}));
  EXPECT_EQ(inspector.Lines()[6], (TsInspectorLine{"Protection", ""}));
  inspector.SetMode(imWorksheet);
  ASSERT_EQ(inspector.Lines().size(), 15u);
  for (const TsInspectorLine& line : inspector.Lines()) EXPECT_EQ(line.Value, "") << line.Name;
  inspector.SetMode(imCellValue);
  EXPECT_EQ(ValueOf(inspector.Lines(), "ContentType"), "(none)");
}

TEST_F(InspectorTest, WorkbookMode) {
  const TsInspectorLines& lines = inspector.Lines();
  EXPECT_EQ(ValueOf(lines, "FileName"), kFixture);
  // rfind with position 0 matches at the start of the string or not at all, so comparing with 0
  // tests a prefix. The rest of the value is left open.
  EXPECT_EQ(ValueOf(lines, "FileFormat").rfind("4 [", 0), 0u) << ValueOf(lines, "FileFormat");
  EXPECT_EQ(ValueOf(lines, "ActiveWorksheet"), "Data");
  EXPECT_EQ(ValueOf(lines, "Protection"), "(default)");
  // All nodes start expanded, details indented under "(-) " lines.
  EXPECT_TRUE(Has(lines, "(-) FormatSettings"));
  EXPECT_EQ(ValueOf(lines, "  DecimalSeparator"), ".");
  EXPECT_EQ(ValueOf(lines, "  LongMontNames").rfind("January, February, ", 0), 0u);
  EXPECT_TRUE(Has(lines, "(-) Fonts"));
  EXPECT_NE(ValueOf(lines, "  Font0").find("size"), std::string::npos);
  EXPECT_TRUE(Has(lines, "  CellFormat0"));
  EXPECT_EQ(ValueOf(lines, "  Algorithm"), "caUnknown");
}

TEST_F(InspectorTest, DoubleClickTogglesTheNode) {
  // The index is searched anew before each double click, because toggling renames the node and
  // shifts the lines after it. An unknown name gives -1, which DblClick refuses, so the
  // surrounding ASSERT_TRUE would stop the test.
  auto lineIndex = [&](const std::string& AName) {
    for (size_t i = 0; i < inspector.Lines().size(); ++i)
      if (inspector.Lines()[i].Name == AName) return static_cast<int>(i);
    return -1;
  };
  const size_t expanded = inspector.Lines().size();
  ASSERT_TRUE(inspector.DblClick(lineIndex("(-) Fonts")));
  EXPECT_FALSE(inspector.ExpandedNodes().Contains(ienFonts));
  EXPECT_EQ(ValueOf(inspector.Lines(), "(+) Fonts"), "(dblclick for more...)");
  EXPECT_FALSE(Has(inspector.Lines(), "  Font0"));
  EXPECT_LT(inspector.Lines().size(), expanded);
  ASSERT_TRUE(inspector.DblClick(lineIndex("(+) Fonts")));
  EXPECT_TRUE(Has(inspector.Lines(), "  Font0"));
  EXPECT_EQ(inspector.Lines().size(), expanded);
  // "Images" stands for the workbook's objects and the sheet's images.
  ASSERT_TRUE(inspector.DblClick(lineIndex("(-) Images")));
  // One "Images" line folds two node flags together, so both must leave the set on a single double
  // click.
  EXPECT_FALSE(inspector.ExpandedNodes().Contains(ienEmbeddedObj));
  EXPECT_FALSE(inspector.ExpandedNodes().Contains(ienImages));
  // Plain lines, negative indexes and indexes past the end must all be refused with false.
  EXPECT_FALSE(inspector.DblClick(lineIndex("FileName")));
  EXPECT_FALSE(inspector.DblClick(-1));
  EXPECT_FALSE(inspector.DblClick(100000));
}

TEST_F(InspectorTest, ModeChangesRebuildOnlyWhenTheModeDiffers) {
  inspector.SetMode(imWorksheet);
  EXPECT_EQ(updates, 1);
  // Setting the same mode again must not rebuild, so the count stays at 1.
  inspector.SetMode(imWorksheet);
  EXPECT_EQ(updates, 1);
}

TEST_F(InspectorTest, WorksheetMode) {
  inspector.SetMode(imWorksheet);
  const TsInspectorLines& lines = inspector.Lines();
  EXPECT_EQ(ValueOf(lines, "Name"), "Data");
  EXPECT_EQ(ValueOf(lines, "Index"), "0");
  EXPECT_EQ(ValueOf(lines, "First row"), "0");
  // The value is zero-based, so 2 means the third row of the sheet.
  EXPECT_EQ(ValueOf(lines, "Last row"), "2");
  EXPECT_EQ(ValueOf(lines, "Last column"), "2");  // D1 of the merged C1:D1 holds no cell
  EXPECT_EQ(ValueOf(lines, "Active cell"), "B2");
  EXPECT_EQ(ValueOf(lines, "Zoom factor"), "150%");
  EXPECT_EQ(ValueOf(lines, "Comments"), "1 items");
  EXPECT_EQ(ValueOf(lines, "Hyperlinks"), "1 items");
  EXPECT_EQ(ValueOf(lines, "MergedCells"), "1 items");
  EXPECT_EQ(ValueOf(lines, "TabColor").rfind("$", 0), 0u);
  EXPECT_NE(ValueOf(lines, "TabColor").find("(red)"), std::string::npos);
  EXPECT_TRUE(Has(lines, "(-) Page layout"));
  EXPECT_EQ(ValueOf(lines, "  Orientation"), "spoPortrait");
  EXPECT_EQ(ValueOf(lines, "Protection"), "(not protected)");
}

TEST_F(InspectorTest, WorksheetModeFollowsZoomButNotCellEdits) {
  inspector.SetMode(imWorksheet);
  const int before = updates;
  // F6 lies outside the fixture's used range, which ends at row 2 and column 2, and still the
  // write triggers no rebuild in this mode. A zoom change does, and the factor 0.75 is shown as
  // "75%".
  source.Worksheet()->WriteNumber(5, 5, 1);
  EXPECT_EQ(updates, before);
  source.Worksheet()->SetZoomFactor(0.75);
  EXPECT_EQ(ValueOf(inspector.Lines(), "Zoom factor"), "75%");
}

TEST_F(InspectorTest, CellValueModeFollowsSelectionAndEdits) {
  inspector.SetMode(imCellValue);
  // No cell has been selected by the test yet. Row 1 and column 1 are B2, the active cell stored
  // in the file.
  EXPECT_EQ(ValueOf(inspector.Lines(), "Row"), "1");
  EXPECT_EQ(ValueOf(inspector.Lines(), "Col"), "1");
  EXPECT_EQ(ValueOf(inspector.Lines(), "ContentType"), "cctNumber");
  EXPECT_EQ(ValueOf(inspector.Lines(), "NumberValue"), "1.5");
  EXPECT_EQ(ValueOf(inspector.Lines(), "Comment"), "a note");
  EXPECT_EQ(ValueOf(inspector.Lines(), "Flags"), "[cfHasComment]");

  source.SelectCell(1, 0);  // A2: a hyperlink
  EXPECT_EQ(ValueOf(inspector.Lines(), "UTF8StringValue"), "link");
  EXPECT_EQ(ValueOf(inspector.Lines(), "Hyperlink"), "https://example.com/ (tooltip: Example)");

  source.SelectCell(2, 1);
  EXPECT_EQ(ValueOf(inspector.Lines(), "BoolValue"), "true");
  // The edit turns a boolean cell into text without moving the selection, so the lines must follow
  // the cell's content and not just the selected position.
  source.Worksheet()->WriteText(2, 1, "edited");
  EXPECT_EQ(ValueOf(inspector.Lines(), "UTF8StringValue"), "edited");

  source.SelectCell(50, 50);
  // With no cell at the selected position the list shrinks to three lines, and the content type
  // reads "(none)".
  EXPECT_EQ(inspector.Lines().size(), 3u);
  EXPECT_EQ(ValueOf(inspector.Lines(), "ContentType"), "(none)");
}

TEST_F(InspectorTest, CellPropertiesMode) {
  inspector.SetMode(imCellProperties);
  const TsInspectorLines& lines = inspector.Lines();
  EXPECT_EQ(ValueOf(lines, "HorAlignment"), "haCenter");
  EXPECT_EQ(ValueOf(lines, "VertAlignment"), "(default)");
  EXPECT_EQ(ValueOf(lines, "Borders"), "cbNorth, cbWest, cbEast, cbSouth");
  EXPECT_EQ(ValueOf(lines, "BorderStyles[cbNorth]").rfind("lsThin, ", 0), 0u);
  EXPECT_EQ(ValueOf(lines, "BorderStyles[cbDiagUp]"), "(default)");
  EXPECT_EQ(ValueOf(lines, "Style"), "fsSolidFill");
  EXPECT_EQ(ValueOf(lines, "NumberFormat"), "nfFixed");
  EXPECT_EQ(ValueOf(lines, "NumberFormatStr"), "0.00");
  EXPECT_EQ(ValueOf(lines, "BiDi"), "(bdDefault)");
  EXPECT_EQ(ValueOf(lines, "Rich-text parameters"), "(none)");
  EXPECT_EQ(ValueOf(lines, "Merged range"), "(none)");
  source.SelectCell(0, 3);  // D1 inside the merged C1:D1 (the cell need not exist)
  source.SelectCell(0, 2);
  // Lines() is asked again here instead of using the reference taken at the top, since the
  // selection has changed what is listed.
  EXPECT_EQ(ValueOf(inspector.Lines(), "Merged range"), "C1:D1");
  source.SelectCell(0, 0);
  EXPECT_NE(ValueOf(inspector.Lines(), "FontIndex").find("bold"), std::string::npos);
}

TEST_F(InspectorTest, RowAndColumnModes) {
  inspector.SetMode(imRow);
  EXPECT_EQ(ValueOf(inspector.Lines(), "Row"), "1");
  EXPECT_NE(ValueOf(inspector.Lines(), "Height").find(" mm ("), std::string::npos);
  // The height is given in millimetres and points. Only the points are compared as a number; for
  // the millimetres the unit is enough.
  EXPECT_NE(ValueOf(inspector.Lines(), "Height").find("30.0 pt)"), std::string::npos);
  EXPECT_EQ(ValueOf(inspector.Lines(), "RowHeightType"), "Custom");
  EXPECT_EQ(ValueOf(inspector.Lines(), "Hidden"), "false");
  source.SelectCell(20, 5);
  EXPECT_TRUE(Has(inspector.Lines(), "No row record"));
  EXPECT_TRUE(Has(inspector.Lines(), "DefaultRowHeight"));

  inspector.SetMode(imCol);
  EXPECT_EQ(ValueOf(inspector.Lines(), "Col"), "5");
  EXPECT_TRUE(Has(inspector.Lines(), "No column record"));
  source.SelectCell(0, 1);
  EXPECT_EQ(ValueOf(inspector.Lines(), "ColWidthType"), "Custom");
  // The count is taken after the last selection, which may itself cause an update, so the increase
  // can come only from the width change. The number of rebuilds per change is left open.
  const int before = updates;
  source.Worksheet()->WriteColWidth(1, 30, suChars);
  EXPECT_GT(updates, before);  // lniCol
}

TEST_F(InspectorTest, WorkbookModeIgnoresSelectionAndFollowsLoads) {
  // In workbook mode a selection changes nothing that is listed, so the count must stay put. A new
  // workbook replaces everything, and the file name becomes empty.
  const int before = updates;
  source.SelectCell(3, 3);
  EXPECT_EQ(updates, before);
  source.CreateNewWorkbook();
  EXPECT_EQ(ValueOf(inspector.Lines(), "FileName"), "");
  EXPECT_EQ(ValueOf(inspector.Lines(), "ActiveWorksheet"), "Sheet1");
}

TEST(Inspector, LeavesItsSourceEitherWay) {
  TsWorkbookSource source;
  {
    TsSpreadsheetInspector inspector;
    inspector.SetWorkbookSource(&source);
    EXPECT_TRUE(source.HasListener(&inspector));
  }
  EXPECT_FALSE(source.HasListener(nullptr));
  TsSpreadsheetInspector inspector;
  {
    // Here the source dies first while the inspector is still attached. The inspector must then
    // forget its pointer and rebuild, and since it stays in worksheet mode the "Name" line remains
    // but its value turns from "Sheet1" to empty.
    TsWorkbookSource other;
    inspector.SetWorkbookSource(&other);
    inspector.SetMode(imWorksheet);
    EXPECT_EQ(ValueOf(inspector.Lines(), "Name"), "Sheet1");
  }
  EXPECT_EQ(inspector.WorkbookSource(), nullptr);
  EXPECT_EQ(ValueOf(inspector.Lines(), "Name"), "");
}

}  // namespace
