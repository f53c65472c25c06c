/*
 * Checks how a workbook source owns its workbook and passes changes on to registered listeners. A
 * recording listener stores what it is told, and the tests then compare the number, order and
 * content of those notifications. They cover registration, list changes in the middle of a
 * notification, events raised by the sheet, and replacing the workbook by loading or creating one.
 * Listeners are held by raw pointer and are called back when the source is destroyed, so a
 * recorder has to be declared before its source in order to outlive it.
 */
#include "workbook_source.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "init/library_init.h"
#include "model/workbook.h"
#include "model/worksheet.h"

using namespace tabulon;

namespace {

// Items and Data grow together, one entry per notification, with a default entry when no data is
// passed. Tests that clear only Items can still use Data.back() for the latest notification, but
// the indexes no longer match. OnNotify runs after recording, so a test can act on the source from
// inside the callback.
struct TRecorder : IsSpreadsheetControl {
  std::vector<TsNotificationItems> Items;
  std::vector<TsNotificationData> Data;
  int Removed = 0;
  std::function<void()> OnNotify;
  void ListenerNotification(TsNotificationItems AItems, const TsNotificationData* AData) override {
    Items.push_back(AItems);
    Data.push_back(AData != nullptr ? *AData : TsNotificationData{});
    if (OnNotify) OnNotify();
  }
  void RemoveWorkbookSource() override { ++Removed; }
  // Counts notifications whose set contains the item. One notification carrying several items
  // therefore counts once for each of them.
  int Count(TsNotificationItem AItem) const {
    int n = 0;
    for (auto i : Items) n += i.Contains(AItem) ? 1 : 0;
    return n;
  }
};

TEST(WorkbookSource, StartsWithOneSelectedSheet) {
  TsWorkbookSource source;
  ASSERT_NE(source.Workbook(), nullptr);
  EXPECT_EQ(source.Workbook()->GetWorksheetCount(), 1);
  ASSERT_NE(source.Worksheet(), nullptr);
  EXPECT_EQ(source.Worksheet()->GetName(), "Sheet1");
  // Before anything has been loaded, the file name is empty and the format ID is -1.
  EXPECT_EQ(source.FileName(), "");
  EXPECT_EQ(source.FileFormatID(), -1);
}

TEST(WorkbookSource, ListenersAreKeptOnceAndToldWhenDropped) {
  TRecorder a;
  {
    TsWorkbookSource source;
    source.AddListener(&a);
    // The second registration must have no effect: one notification gives one entry, and the end
    // of the source gives one removal call.
    source.AddListener(&a);
    source.NotifyListeners({lniCell});
    EXPECT_EQ(a.Items.size(), 1u);
    TRecorder stranger;
    // Removing a listener that was never added must not call it back.
    source.RemoveListener(&stranger);
    EXPECT_EQ(stranger.Removed, 0);
  }
  EXPECT_EQ(a.Removed, 1);  // the source's end drops its listeners
}

TEST(WorkbookSource, ListenersMayChangeTheListWhileBeingNotified) {
  TRecorder a, b, c;  // outlive the source, which drops them at its end
  TsWorkbookSource source;
  // The callback runs again on the second notification. By then b is already gone and c already
  // registered, so both calls must be harmless repeats, and c still hears that notification just
  // once.
  a.OnNotify = [&] {
    source.RemoveListener(&b);  // b must not be called after it left
    source.AddListener(&c);     // c joins for the next notification
  };
  source.AddListener(&a);
  source.AddListener(&b);
  source.NotifyListeners({lniCell});
  EXPECT_EQ(a.Items.size(), 1u);
  EXPECT_TRUE(b.Items.empty());
  EXPECT_TRUE(c.Items.empty());
  source.NotifyListeners({lniCell});
  EXPECT_EQ(c.Items.size(), 1u);
}

TEST(WorkbookSource, ModelEventsBecomeNotifications) {
  TRecorder r;
  TsWorkbookSource source;
  source.AddListener(&r);
  TsWorksheet* sheet = source.Worksheet();
  sheet->WriteNumber(2, 3, 1.5);
  // One write gives exactly one cell notification, whose data leads to the changed cell and its
  // new value.
  ASSERT_EQ(r.Count(lniCell), 1);
  EXPECT_EQ(r.Data.back().Row, 2u);
  ASSERT_NE(r.Data.back().Cell, nullptr);
  EXPECT_EQ(r.Data.back().Cell->NumberValue, 1.5);
  r.Items.clear();
  sheet->WriteFont(sheet->FindCell(2, 3), BOLD_FONTINDEX);
  // Only the last two entries are checked, because a font change may send more. The cell
  // notification has to come directly before the row notification.
  ASSERT_GE(r.Items.size(), 2u);
  EXPECT_TRUE(r.Items[r.Items.size() - 2].Contains(lniCell));
  EXPECT_TRUE(r.Items.back().Contains(lniRow));
  r.Items.clear();
  source.SelectCell(4, 5);
  EXPECT_EQ(r.Count(lniSelection), 2);  // the sheet's event and the source's own
  EXPECT_EQ(sheet->ActiveCellRow, 4u);
}

TEST(WorkbookSource, FailedLoadKeepsTheWorkbookAndSaysNothing) {
  InitializeLibrary();
  TRecorder r;
  TsWorkbookSource source;
  source.AddListener(&r);
  TsWorkbook* before = source.Workbook();
  // The new file has to load completely before the current workbook is given up. After the
  // exception the same workbook pointer is still in place and no listener has heard anything.
  EXPECT_THROW(source.LoadFromSpreadsheetFile("/nonexistent/x.xlsx", sfOOXML), ETabulon);
  EXPECT_EQ(source.Workbook(), before);
  EXPECT_TRUE(r.Items.empty());
  EXPECT_THROW(source.LoadFromSpreadsheetFile("x.xlsx", sfUser), ETabulon);
}

TEST(WorkbookSource, LoadNotifiesAndUnhooksTheOldWorkbook) {
  InitializeLibrary();
  TRecorder r;
  TsWorkbookSource source;
  source.AddListener(&r);
  std::vector<std::string> errors;
  // Collects error texts reported during the load, which must be none for this file.
  source.OnError = [&](const std::string& e) { errors.push_back(e); };
  source.LoadFromSpreadsheetFile(std::string(TABULON_FIXTURES_DIR) + "/../../example1.xlsx",
                                 sfOOXML);
  // Lower bounds are enough here, since a load may announce the same item more than once.
  EXPECT_GE(r.Count(lniWorkbook), 1);
  EXPECT_GE(r.Count(lniWorksheet), 1);
  EXPECT_GE(r.Count(lniSelection), 1);
  ASSERT_NE(source.Worksheet(), nullptr);
  EXPECT_EQ(source.Worksheet()->GetName(), "Formats");
  EXPECT_TRUE(errors.empty());
  // The new workbook's events reach the listeners, once.
  r.Items.clear();
  // Exactly one notification shows that the source is attached to the new workbook once and not
  // twice.
  source.Worksheet()->WriteText(40, 0, "x");
  EXPECT_EQ(r.Count(lniCell), 1);
  // A new workbook replaces it; the old one is freed without calling back.
  source.CreateNewWorkbook();
  // The sheet is fetched again from the source, because pointers into the replaced workbook are no
  // longer valid.
  EXPECT_EQ(source.Worksheet()->GetName(), "Sheet1");
}

}  // namespace
