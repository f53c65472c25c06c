// TsDrawGrid: a generic owner-drawn grid of cells on QAbstractScrollArea.
//
// It supplies what a spreadsheet view needs of a grid control:
//   - per-index column widths and row heights (TsGridLayout), cheap for
//     millions of rows;
//   - fixed leading columns and rows that do not scroll (headers and frozen
//     panes), optional title row and column (HeaderCount 1);
//   - whole-cell scrolling by top row and left column;
//   - a current cell and a selection of one or several ranges (keyboard,
//     mouse, Shift to extend, Ctrl to add a range);
//   - resizing of columns and rows by dragging their header borders, and
//     automatic sizing on a double click on a border;
//   - hosting of an in-place editor widget over the current cell.
// Subclasses paint (Paint) and react to changes through the virtual hooks.
// No hook lets an exception escape into the Qt event loop: handlers catch
// and report through ReportError.
#pragma once

#include <QAbstractScrollArea>
#include <QPointer>
#include <cstdint>
#include <functional>

#include "grid_layout.h"
#include "grid_selection.h"

namespace tabulon {

enum TsGridOption : uint8_t {
  goHorzLine,
  goVertLine,
  goRangeSelect,
  goMultiRange,
  goColSizing,
  goRowSizing,
  goDblClickAutoSize,
  goEditing
};

class TsDrawGrid : public QAbstractScrollArea {
  Q_OBJECT

 public:
  explicit TsDrawGrid(QWidget* AParent = nullptr);
  ~TsDrawGrid() override;

  // ---- Dimensions --------------------------------------------------------
  int32_t ColCount() const { return FLayout.Cols.Count(); }
  int32_t RowCount() const { return FLayout.Rows.Count(); }
  void SetColCount(int32_t ACount);
  void SetRowCount(int32_t ACount);
  int32_t FixedCols() const { return FLayout.FixedCols(); }
  int32_t FixedRows() const { return FLayout.FixedRows(); }
  void SetFixedCols(int32_t ACount);
  void SetFixedRows(int32_t ACount);
  // Title row and column count (0 or 1); they belong to the fixed cells.
  int32_t HeaderCount() const { return FHeaderCount; }
  void SetHeaderCount(int32_t ACount);

  int ColWidth(int32_t ACol) const { return FLayout.Cols.Size(ACol); }
  int RowHeight(int32_t ARow) const { return FLayout.Rows.Size(ARow); }
  // Sets a size; when it changed, HeaderSized follows.
  void SetColWidth(int32_t ACol, int AWidth);
  void SetRowHeight(int32_t ARow, int AHeight);
  int DefaultColWidth() const { return FLayout.Cols.DefaultSize(); }
  int DefaultRowHeight() const { return FLayout.Rows.DefaultSize(); }
  void SetDefaultColWidth(int AWidth);
  void SetDefaultRowHeight(int AHeight);

  // ---- Scrolling ---------------------------------------------------------
  int32_t TopRow() const { return FLayout.TopRow(); }
  int32_t LeftCol() const { return FLayout.LeftCol(); }
  void SetTopLeft(int32_t ALeftCol, int32_t ATopRow);
  const TsGridLayout& Layout() const { return FLayout; }

  // ---- Current cell and selection ----------------------------------------
  int32_t Col() const { return FSelection.Col(); }
  int32_t Row() const { return FSelection.Row(); }
  const TsGridSelection& Selection() const { return FSelection; }
  // Moves the current cell (optionally extending the selection) and scrolls
  // it into view.
  void MoveExtend(bool AExtend, int32_t ACol, int32_t ARow, bool AAddRange = false);
  void SetSelectionRanges(const std::vector<TsGridRect>& ARanges);

  // ---- Options -----------------------------------------------------------
  bool HasOption(TsGridOption AOption) const { return (FOptions >> AOption) & 1u; }
  void SetOption(TsGridOption AOption, bool AOn);
  bool RightToLeft() const { return FLayout.RightToLeft(); }
  void SetRightToLeft(bool AValue);

  // ---- Geometry ----------------------------------------------------------
  // Pixel rectangle of a cell range in the viewport.
  QRect CellRect(int32_t ACol1, int32_t ARow1, int32_t ACol2, int32_t ARow2) const;
  QRect CellRect(int32_t ACol, int32_t ARow) const { return CellRect(ACol, ARow, ACol, ARow); }
  TsGridHit HitTest(const QPoint& APos) const;

  // ---- Updates -----------------------------------------------------------
  void BeginUpdate() { ++FUpdateLock; }
  // At 0, recomputes the scroll bars and repaints (unless ARefresh is false).
  void EndUpdate(bool ARefresh = true);
  bool Updating() const { return FUpdateLock > 0; }
  void VisualChange();

  // ---- Editor hosting ----------------------------------------------------
  // Shows AEditor (a child of the viewport) over the current cell; null
  // hides the hosted editor.
  void SetEditor(QWidget* AEditor);
  QWidget* Editor() const { return FEditor; }
  void PlaceEditor();

  // Reports errors of event handlers (defaults to standard error).
  std::function<void(const std::string&)> ReportError;

 signals:
  void selectionChanged();
  void topLeftChanged();

 protected:
  // Paints the viewport; AClip is the area to repaint.
  virtual void Paint(QPainter& APainter, const QRect& AClip);
  // A column (row) size was set to a new value.
  virtual void HeaderSized(bool AIsColumn, int32_t AIndex);
  // The user drags a header border.
  virtual void HeaderSizing(bool AIsColumn, int32_t AIndex, int ASize);
  virtual void AutoAdjustColumn(int32_t ACol);
  virtual void AutoAdjustRow(int32_t ARow);
  // The current cell changed (after the selection was updated).
  virtual void CurrentCellChanged() {}
  virtual void TopLeftChanged() {}
  // Title text of a header cell (column letters / row numbers by default).
  virtual QString HeaderText(int32_t ACol, int32_t ARow) const;
  // The tooltip of a cell; empty for none.
  virtual QString CellHintText(int32_t, int32_t) { return QString(); }

  // Runs AAction; an exception is reported instead of escaping.
  void Guarded(const std::function<void()>& AAction);
  // Moves the current cell by a step (hidden columns and rows stepped over).
  // False when the target cell refused to be selected.
  bool MoveBy(int ADCol, int ADRow, bool AExtend);
  // A move the user asked for (keys, mouse): MoveExtend unless SelectCell
  // refuses the new current cell.
  bool UserMoveTo(bool AExtend, int32_t ACol, int32_t ARow, bool AAddRange = false);
  // A click on the title of column ACol (ARow 0) or row ARow (ACol 0)
  // selects the whole line; AAdd keeps the other ranges.
  void SelectTitleLine(int32_t ACol, int32_t ARow, bool AAdd);
  // Asked before a user move makes (ACol, ARow) the current cell.
  virtual bool SelectCell(int32_t /*ACol*/, int32_t /*ARow*/) { return true; }
  // Where the hosted editor goes: the current cell by default.
  virtual QRect EditorRect() const { return CellRect(Col(), Row()); }
  // A relative move is about to start from the current cell; a subclass may
  // lengthen the step (to leave a merged range in one move).
  virtual void AdjustMoveStep(int& /*ADCol*/, int& /*ADRow*/) {}

  void paintEvent(QPaintEvent* AEvent) override;
  void resizeEvent(QResizeEvent* AEvent) override;
  void scrollContentsBy(int ADx, int ADy) override;
  void mousePressEvent(QMouseEvent* AEvent) override;
  void mouseMoveEvent(QMouseEvent* AEvent) override;
  void mouseReleaseEvent(QMouseEvent* AEvent) override;
  void mouseDoubleClickEvent(QMouseEvent* AEvent) override;
  void keyPressEvent(QKeyEvent* AEvent) override;
  void wheelEvent(QWheelEvent* AEvent) override;
  bool viewportEvent(QEvent* AEvent) override;
  bool focusNextPrevChild(bool ANext) override;

  TsGridLayout FLayout;
  TsGridSelection FSelection;

 private:
  void UpdateScrollBars();
  void SyncClientSize();

  int32_t FHeaderCount = 0;
  uint32_t FOptions = 0;
  int FUpdateLock = 0;
  bool FSyncingScrollBars = false;
  // Header border drag in progress.
  bool FSizing = false;
  bool FSizingColumn = false;
  int32_t FSizingIndex = -1;
  int FSizingStart = 0;  // pixel position of the dragged index's start
  bool FSelecting = false;
  QPointer<QWidget> FEditor;
};

}  // namespace tabulon
