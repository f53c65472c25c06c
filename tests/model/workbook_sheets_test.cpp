// The workbook's sheet list, its lock counters and its events.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/workbook.h"
#include "model/worksheet.h"
#include "test_helpers.h"

namespace tabulon {
namespace {

using testing::MessageOf;

// With no sheet yet, the active and the first sheet are both null, so callers must test for null
// before the first AddWorksheet.
TEST(WorkbookSheetsTest, NewWorkbookDefaults) {
  TsWorkbook wb;
  EXPECT_EQ(wb.GetWorksheetCount(), 0);
  EXPECT_EQ(wb.GetActiveWorksheet(), nullptr);
  EXPECT_EQ(wb.GetFirstWorksheet(), nullptr);
  EXPECT_EQ(wb.FileFormatID, -1);
  EXPECT_EQ(wb.Units, suMillimeters);
  EXPECT_EQ(wb.GetReadWriteFlag(), rwfNormal);
  EXPECT_TRUE(wb.NotificationsEnabled());
  EXPECT_TRUE(wb.Options.Empty());
}

TEST(WorkbookSheetsTest, AddWorksheetSelectsTheFirstAndRaisesAddEvent) {
  TsWorkbook wb;
  std::vector<std::string> added;
  int selected = 0;
  int renamed = 0;
  // The handler reads the name, so the sheet must already carry it when the event fires.
  wb.OnAddWorksheet = [&](TsWorkbook*, TsWorksheet* s) { added.push_back(s->Name); };
  wb.OnSelectWorksheet = [&](TsWorkbook*, TsWorksheet*) { ++selected; };
  wb.OnRenameWorksheet = [&](TsWorkbook*, TsWorksheet*) { ++renamed; };
  TsWorksheet* s1 = wb.AddWorksheet("Sheet1");
  TsWorksheet* s2 = wb.AddWorksheet("Data");
  EXPECT_EQ(added, (std::vector<std::string>{"Sheet1", "Data"}));
  EXPECT_EQ(renamed, 0) << "naming a new sheet is no rename";
  // Adding selects a sheet when none was active: s1 raises the one event, and adding s2 leaves s1
  // active.
  EXPECT_EQ(selected, 1);
  EXPECT_EQ(wb.GetActiveWorksheet(), s1);
  EXPECT_EQ(s2->GetWorkbook(), &wb);
  EXPECT_EQ(s2->ActiveCellRow, 0u);
  EXPECT_EQ(s2->ActiveCellCol, 0u);
  EXPECT_EQ(wb.GetWorksheetIndex(s2), 1);
  EXPECT_EQ(wb.GetWorksheetByIndex(1), s2);
  EXPECT_EQ(wb.GetWorksheetByIndex(2), nullptr);
  EXPECT_EQ(wb.GetWorksheetByIndex(-1), nullptr);
  // Whatever AddWorksheet locks for itself must be released again, or later events and formula
  // rebuilds would stay blocked.
  EXPECT_EQ(wb.GetNotificationLock(), 0);
  EXPECT_FALSE(wb.IsRebuildFormulaLocked());
}

TEST(WorkbookSheetsTest, SheetNameRules) {
  TsWorkbook wb;
  wb.AddWorksheet("Sheet1");
  // Names that differ in letter case alone count as duplicates, and the message quotes the name as
  // it was asked for.
  EXPECT_EQ(MessageOf([&] { wb.AddWorksheet("SHEET1"); }), "Duplicate worksheet \"SHEET1\".");
  EXPECT_EQ(MessageOf([&] { wb.AddWorksheet("a:b"); }), "\"a:b\" is not a valid worksheet name.");
  EXPECT_EQ(MessageOf([&] { wb.AddWorksheet(""); }), "\"\" is not a valid worksheet name.");
  for (const char* bad : {"a*", "a/b", "a?", "[a", "a\\b", "a]"}) {
    std::string name = bad;
    EXPECT_FALSE(wb.ValidWorksheetName(name)) << bad;
  }
  // Forty characters pass, so this check sets no limit at that length.
  std::string longName(40, 'x');
  EXPECT_TRUE(wb.ValidWorksheetName(longName));

  // Replacing a duplicate appends the first free number without separator.
  EXPECT_EQ(wb.AddWorksheet("Sheet1", true)->Name, "Sheet11");
  // Taken numbers are searched without regard to case: "sheet1" exists, "sheet11" collides with
  // "Sheet11", so 2 is the first free number. The spelling asked for is kept.
  EXPECT_EQ(wb.AddWorksheet("sheet1", true)->Name, "sheet12");
  // The name is passed by reference and rewritten when replacing is allowed. "Sheet11" and
  // "sheet12" are taken, which leaves "Sheet13".
  std::string name = "Sheet1";
  EXPECT_FALSE(wb.ValidWorksheetName(name, false));
  EXPECT_TRUE(wb.ValidWorksheetName(name, true));
  EXPECT_EQ(name, "Sheet13");
  // Sheet1, Sheet11 and sheet12 remain. Rejected names add no sheet, and checking a name reserves
  // nothing.
  EXPECT_EQ(wb.GetWorksheetCount(), 3);
}

TEST(WorkbookSheetsTest, FindingSheetsByNameAndCase) {
  TsWorkbook wb;
  TsWorksheet* s = wb.AddWorksheet("Übersicht");
  wb.AddWorksheet("Data");
  EXPECT_EQ(wb.GetWorksheetByName("übersicht"), s) << "letter case ignored beyond ASCII";
  EXPECT_EQ(wb.GetWorksheetByName("ÜBERSICHT"), s);
  EXPECT_EQ(wb.GetWorksheetIndex("übersicht"), -1) << "index by name ignores ASCII case only";
  EXPECT_EQ(wb.GetWorksheetIndex("Übersicht"), 0);
  EXPECT_EQ(wb.GetWorksheetIndex("DATA"), 1);
  EXPECT_EQ(wb.GetWorksheetByName("Dat"), nullptr);
  // The duplicate check folds case beyond ASCII, as GetWorksheetByName does. With ASCII folding
  // alone, two sheets could answer to the same name.
  EXPECT_EQ(MessageOf([&] { wb.AddWorksheet("ÜBERSICHT"); }), "Duplicate worksheet \"ÜBERSICHT\".");
}

// The names are found through an index: it follows renames and removals,
// and the numbering of duplicates still takes the first free number.
TEST(WorkbookSheetsTest, NameLookupFollowsAddsRenamesAndRemovals) {
  TsWorkbook wb;
  // "Data" and "DATA" are the same name here, so both spellings share one run of numbers from 1 to
  // 4, and the first sheet gets no number.
  for (int i = 0; i < 5; ++i) wb.AddWorksheet(i % 2 ? "DATA" : "Data", true);
  std::vector<std::string> names;
  for (int i = 0; i < wb.GetWorksheetCount(); ++i) names.push_back(wb.GetWorksheetByIndex(i)->Name);
  EXPECT_EQ(names, (std::vector<std::string>{"Data", "DATA1", "Data2", "DATA3", "Data4"}));
  TsWorksheet* third = wb.GetWorksheetByIndex(2);
  // The rename has to drop "Data2" from the index as well as enter "Other"; a stale entry would
  // still find the sheet and keep its number taken.
  third->SetName("Other");
  EXPECT_EQ(wb.GetWorksheetByName("other"), third);
  EXPECT_EQ(wb.GetWorksheetByName("data2"), nullptr);
  EXPECT_EQ(wb.AddWorksheet("data", true)->Name, "data2") << "the freed number is taken again";
  EXPECT_EQ(wb.GetWorksheetByName("DATA2"), wb.GetWorksheetByIndex(5));
  // With "data2" back in place, the numbers 1 to 4 are used up again, so the next one is 5.
  EXPECT_EQ(wb.AddWorksheet("Data", true)->Name, "Data5");
  wb.RemoveAllWorksheets();
  EXPECT_EQ(wb.GetWorksheetByName("Data"), nullptr);
  // Removing all sheets empties the index too, so the plain name is free and numbering starts
  // over.
  EXPECT_EQ(wb.AddWorksheet("Data", true)->Name, "Data");
  EXPECT_EQ(wb.AddWorksheet("Data", true)->Name, "Data1");
}

// A sheet name wins over a number, and numbers count from 1. "2" is the name of the third sheet
// and gives index 2, while "1" names no sheet and gives position 1, index 0. With four sheets, "0"
// and "5" are out of range and give -1.
TEST(WorkbookSheetsTest, FindWorksheetIndexByNameOrNumber) {
  TsWorkbook wb;
  for (const char* name : {"Sales", "sales1", "2", "Ärger"}) wb.AddWorksheet(name);
  struct Case {
    const char* Text;
    int Index;
  } cases[] = {{"Sales", 0}, {"SALES", 0}, {"Sales1", 1},    {"2", 2},     {"1", 0},
               {"4", 3},     {"5", -1},    {"0", -1},        {"ärger", 3}, {"", -1},
               {"x", -1},    {"-1", -1},   {"123456789", -1}};
  for (const Case& c : cases) EXPECT_EQ(wb.FindWorksheetIndex(c.Text), c.Index) << c.Text;
}

TEST(WorkbookSheetsTest, SelectWorksheet) {
  TsWorkbook wb, other;
  TsWorksheet* s1 = wb.AddWorksheet("A");
  TsWorksheet* s2 = wb.AddWorksheet("B");
  // This sheet has the same name as s1, so the check must compare the sheet's workbook, not its
  // name.
  TsWorksheet* foreign = other.AddWorksheet("A");
  std::vector<TsWorksheet*> events;
  wb.OnSelectWorksheet = [&](TsWorkbook*, TsWorksheet* s) { events.push_back(s); };
  EXPECT_EQ(MessageOf([&] { wb.SelectWorksheet(foreign); }),
            "[TsWorkbook.SelectSheet] Worksheet does not belong to the workbook");
  EXPECT_EQ(wb.GetActiveWorksheet(), s1);
  wb.SelectWorksheet(s2);
  // Null is a valid argument: it clears the selection and raises the event with a null sheet.
  wb.SelectWorksheet(nullptr);
  EXPECT_EQ(wb.GetActiveWorksheet(), nullptr);
  // Not while reading; notifications do not matter here.
  wb.DisableNotifications();
  wb.SelectWorksheet(s1);
  wb.EnableNotifications();
  // In read mode the sheet still becomes active, but without an event, which is why s2 does not
  // appear a second time in the list.
  wb.SetReadWriteFlag(rwfRead);
  wb.SelectWorksheet(s2);
  wb.SetReadWriteFlag(rwfNormal);
  EXPECT_EQ(events, (std::vector<TsWorksheet*>{s2, nullptr, s1}));
  EXPECT_EQ(wb.GetActiveWorksheet(), s2);
}

TEST(WorkbookSheetsTest, NotificationLockNestsAndSilencesEvents) {
  TsWorkbook wb;
  int adds = 0, removes = 0, changes = 0, removedIndex = 0;
  wb.OnAddWorksheet = [&](TsWorkbook*, TsWorksheet*) { ++adds; };
  // Zero as the start value keeps the -1 expected below apart from "handler not called".
  wb.OnRemoveWorksheet = [&](TsWorkbook*, int i) {
    ++removes;
    removedIndex = i;
  };
  wb.OnChangeWorksheet = [&](TsWorkbook*, TsWorksheet*) { ++changes; };

  wb.DisableNotifications();
  wb.DisableNotifications();
  TsWorksheet* s = wb.AddWorksheet("A");
  wb.ChangedWorksheet(s);
  wb.EnableNotifications();
  EXPECT_FALSE(wb.NotificationsEnabled()) << "two disables need two enables";
  wb.ChangedWorksheet(s);
  wb.EnableNotifications();
  EXPECT_TRUE(wb.NotificationsEnabled());
  EXPECT_EQ(adds + changes, 0);

  wb.ChangedWorksheet(s);
  EXPECT_EQ(changes, 1);
  // The read flag silences change events by itself, with the lock counter at zero.
  wb.SetReadWriteFlag(rwfRead);
  wb.ChangedWorksheet(s);
  wb.SetReadWriteFlag(rwfNormal);
  EXPECT_EQ(changes, 1) << "no change event while reading";

  wb.DisableNotifications();
  wb.RemoveAllWorksheets();
  wb.EnableNotifications();
  EXPECT_EQ(removes, 0);
  wb.AddWorksheet("B");
  // Removing all sheets passes -1 in place of a sheet index, so handlers must not use the argument
  // as an index unchecked.
  wb.RemoveAllWorksheets();
  EXPECT_EQ(removes, 1);
  EXPECT_EQ(removedIndex, -1);
  EXPECT_EQ(wb.GetWorksheetCount(), 0);
  EXPECT_EQ(wb.GetActiveWorksheet(), nullptr);
  // An extra enable does not push the counter below zero.
  wb.EnableNotifications();
  // If the extra enable had taken the counter to -1, this disable would bring it to 0 and events
  // would still be on.
  wb.DisableNotifications();
  EXPECT_FALSE(wb.NotificationsEnabled());
}

TEST(WorkbookSheetsTest, CellEventsFollowTheWorkbookLocks) {
  TsWorkbook wb;
  TsWorksheet* s = wb.AddWorksheet("A");
  int cellEvents = 0;
  s->OnChangeCell = [&](TsWorksheet*, uint32_t, uint32_t) { ++cellEvents; };
  s->WriteNumber(0, 0, 1.0);
  EXPECT_EQ(cellEvents, 1);
  wb.DisableNotifications();
  // Each write uses a new value, so a missing event comes from the lock or the read flag and not
  // from an unchanged cell.
  s->WriteNumber(0, 0, 2.0);
  wb.EnableNotifications();
  wb.SetReadWriteFlag(rwfRead);
  s->WriteNumber(0, 0, 3.0);
  wb.SetReadWriteFlag(rwfNormal);
  EXPECT_EQ(cellEvents, 1);
  s->WriteNumber(0, 0, 4.0);
  EXPECT_EQ(cellEvents, 2);
}

TEST(WorkbookSheetsTest, OtherLockCountersNest) {
  TsWorkbook wb;
  wb.LockCalc();
  wb.LockCalc();
  wb.UnlockCalc();
  EXPECT_TRUE(wb.IsCalcLocked());
  wb.UnlockCalc();
  // One unlock more than there were locks still leaves calculation unlocked.
  wb.UnlockCalc();
  EXPECT_FALSE(wb.IsCalcLocked());
  // LockFormulas is the counter behind IsDeleteFormulaLocked; it keeps a formula in place while a
  // value is written to its cell.
  wb.LockFormulas();
  EXPECT_TRUE(wb.IsDeleteFormulaLocked());
  wb.UnlockFormulas();
  EXPECT_FALSE(wb.IsDeleteFormulaLocked());
  wb.LockRebuildFormulas();
  EXPECT_TRUE(wb.IsRebuildFormulaLocked());
  wb.UnlockRebuildFormulas();
  EXPECT_FALSE(wb.IsRebuildFormulaLocked());
}

TEST(WorkbookSheetsTest, LastRowColIndexOverSheetsAndVirtualMode) {
  TsWorkbook wb;
  // Starting at 99 shows that a workbook without sheets writes zeros to both results.
  uint32_t r = 99, c = 99;
  wb.GetLastRowColIndex(r, c);
  EXPECT_EQ(r, 0u);
  EXPECT_EQ(c, 0u);
  TsWorksheet* a = wb.AddWorksheet("A");
  TsWorksheet* b = wb.AddWorksheet("B");
  // Row and column are maximised separately: row 10 comes from A and column 7 from B, though no
  // cell exists at (10, 7).
  a->WriteNumber(10, 2, 1);
  b->WriteNumber(3, 7, 1);
  wb.GetLastRowColIndex(r, c);
  EXPECT_EQ(r, 10u);
  EXPECT_EQ(c, 7u);

  // In virtual mode the sizes come from the virtual counts, not from the cells: 500 rows give last
  // index 499. A count of 0 gives 0 and must not wrap around to the largest unsigned value.
  wb.Options += boVirtualMode;
  a->VirtualRowCount = 500;
  a->VirtualColCount = 0;
  b->VirtualRowCount = 1000;  // ignored: no OnWriteCellData
  // The handler can be empty, since its presence alone makes the sheet count as virtual.
  a->OnWriteCellData = [](TsWorksheet*, uint32_t, uint32_t, TsCellDataValue&, TCell*&) {};
  wb.GetLastRowColIndex(r, c);
  EXPECT_EQ(r, 499u);
  EXPECT_EQ(c, 0u);
}

}  // namespace
}  // namespace tabulon
