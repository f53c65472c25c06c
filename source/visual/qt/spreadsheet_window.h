// The application window: a QMainWindow around one worksheet grid and its
// workbook source, with the menus, the formula bar (name box and content
// line), the sheet tabs under the grid and a status bar with the sum,
// average and count of the selection and the zoom. Files open here from the
// command line, the desktop, a drop or File > Open; every change goes
// through the source's undo history, and the title shows the file's name
// with "*" while it differs from what was saved.
//
// Questions and messages go through an IUserDialogs sink (modal Qt dialogs
// unless another is given), so tests answer them.
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QSlider>
#include <QTabBar>
#include <QToolButton>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "clipboard.h"
#include "user_messages.h"
#include "workbook_source.h"

class QAction;
class QMenu;
class QCheckBox;

namespace tabulon {

class TsWorksheetGrid;
class TsInspectorWindow;

class TsSpreadsheetWindow : public QMainWindow, public IsSpreadsheetControl {
  Q_OBJECT

 public:
  // ADialogs answers questions and shows messages; nullptr: modal dialogs.
  explicit TsSpreadsheetWindow(IUserDialogs* ADialogs = nullptr, QWidget* AParent = nullptr);
  ~TsSpreadsheetWindow() override;

  // Opens a file into this window (any registered format, detected). False
  // with the cause shown when it cannot be read; the window keeps what it
  // held. Unsaved changes are asked about first (false when cancelled).
  bool OpenFile(const std::string& AFileName, const std::string& ASheet = "");
  // Saves to the current file (Save As without one); AsXLSX/CSV by name.
  bool Save();
  bool SaveAs(const std::string& AFileName);
  // Asks about unsaved changes: true when they may go (saved or discarded).
  bool MaybeSave();
  void NewWorkbook();

  TsWorkbookSource& Source() { return FSource; }
  TsWorksheetGrid* Grid() const { return FGrid; }
  QTabBar* SheetTabs() const { return FTabs; }
  QLineEdit* NameBox() const { return FNameBox; }
  QLineEdit* ContentLine() const { return FContentLine; }
  QLabel* StatusSummary() const { return FSummary; }
  QSlider* ZoomSlider() const { return FZoomSlider; }
  QWidget* FindBar() const { return FFindBar; }
  QLineEdit* FindEdit() const { return FFindEdit; }
  QLineEdit* ReplaceEdit() const { return FReplaceEdit; }
  // The menu command of that name ("Save", "Undo", "Insert Rows", ...).
  QAction* Action(const QString& AName) const;
  // The sheet index behind a tab (hidden sheets have no tab).
  int SheetIndexOfTab(int ATab) const;
  std::vector<std::string> RecentFiles() const;

  // ---- Commands (also reached through the menus) -------------------------
  void GoTo(const std::string& AReference);
  void SelectSheet(int ASheetIndex);
  void AddSheet();
  void DeleteSheet();
  void RenameSheet();
  void MoveSheet(int AFromIndex, int AToIndex);
  void SetSheetHidden(int ASheetIndex, bool AHidden);
  void SetTabColor(TsColor AColor);
  void FindNext();
  void ReplaceOne();
  void ReplaceAll();
  void InsertRowsOrCols(bool AIsRow, bool AInsert);
  void ShiftCellsCommand(bool AInsert, bool ARight);
  void Recalculate();
  void Sort(bool ADescending);
  // Sizes and visibility of the selected rows (AIsRow) or columns; a size
  // in points (rows) or characters (columns).
  void SetRowColSize(bool AIsRow, float ASize);
  void SetRowColHidden(bool AIsRow, bool AHidden);
  // An external hyperlink: http, https and mailto open after the user
  // agrees; every other target is only shown.
  void FollowExternalLink(const std::string& ATarget);
  // Where a followed link would go (tests replace it).
  std::function<void(const std::string&)> OnOpenUrl;

  // ---- IsSpreadsheetControl ---------------------------------------------
  void ListenerNotification(TsNotificationItems AChangedItems,
                            const TsNotificationData* AData = nullptr) override;
  void RemoveWorkbookSource() override {}

 protected:
  void closeEvent(QCloseEvent* AEvent) override;
  void dragEnterEvent(QDragEnterEvent* AEvent) override;
  void dropEvent(QDropEvent* AEvent) override;
  void resizeEvent(QResizeEvent* AEvent) override;
  // Escape in the content line gives back the cell's text.
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

 private:
  void BuildMenus();
  void BuildFormulaBar();
  void BuildStatusBar();
  void BuildFindBar();
  QAction* AddAction(QMenu* AMenu, const QString& AName, const QKeySequence& AKey,
                     const std::function<void()>& AProc);
  // Runs a menu command: errors become an error box, never an escape.
  void Run(const std::function<void()>& AProc);
  // A change of the selected cells as one undo step.
  void ChangeSelection(const std::string& AText,
                       const std::function<void(TsWorksheet&, const TsCellRangeArray&)>& AChange);
  TsCellRangeArray SelectionRanges();
  void FollowSource(TsNotificationItems AItems, const TsNotificationData* AData);
  // Empty cells, headers and grid lines reach the window's edges, whatever
  // the sheet holds.
  void FillGrid();
  void UpdateTitle();
  void UpdateTabs();
  void UpdateFormulaBar();
  void UpdateStatus();
  // The reader's warnings about the file just opened: the first in the
  // status bar until the next message, all of them in its tooltip.
  void ShowReaderLog(const std::vector<std::string>& ALines);
  void UpdateActions();
  void UpdateRecentMenu();
  void AddRecentFile(const std::string& AFileName);
  void CommitContentLine();
  void ApplyZoom(int APercent);
  // Freezes the rows above and the columns left of the active cell, or
  // unfreezes; an undo step.
  void FreezePanes();
  // Adds the window's cell commands (insert, delete, clear, sort) to the
  // grid's context menu.
  void ExtendContextMenu(QMenu* AMenu);
  void ShowTabMenu(const QPoint& APos);
  void OpenDialog();
  bool SaveAsDialog();

  TsWorkbookSource FSource;
  std::unique_ptr<IClipboard> FClipboard;
  std::unique_ptr<IUserDialogs> FOwnedDialogs;
  IUserDialogs* FDialogs;
  TsWorksheetGrid* FGrid;
  QTabBar* FTabs;
  std::vector<int> FTabSheets;  // tab -> sheet index
  QLineEdit* FNameBox;
  QLineEdit* FContentLine;
  QLabel* FSummary;
  QLabel* FZoomLabel;
  QSlider* FZoomSlider;
  QWidget* FFindBar;
  QLineEdit* FFindEdit;
  QLineEdit* FReplaceEdit;
  QCheckBox* FMatchCase;
  QMenu* FRecentMenu = nullptr;
  std::map<QString, QAction*> FActions;
  TsInspectorWindow* FInspector = nullptr;
  int FUpdatingTabs = 0;
  int FKeepTabs = 0;  // a tab is being dragged: the bar keeps its tabs
  bool FContentEdited = false;
};

}  // namespace tabulon
