/*
 * Turns Qt's paint, mouse, key, wheel and scroll events into changes of a grid's layout and
 * selection. FLayout holds sizes and scroll position, FSelection the current cell and ranges;
 * after a change, scroll bars, in-place editor and viewport are brought into line with them. Arrow
 * keys and cell clicks pass through UserMoveTo, which asks SelectCell, and then MoveExtend, which
 * moves without asking. FUpdateLock holds back the general refresh until EndUpdate, and
 * FSyncingScrollBars keeps the grid's own scroll bar changes from being taken for scrolling.
 */
#include "draw_grid.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <QWheelEvent>
#include <algorithm>
#include <exception>
#include <iostream>

#include "utils/cell_references.h"

namespace tabulon {

TsDrawGrid::TsDrawGrid(QWidget* AParent) : QAbstractScrollArea(AParent) {
  // Options are bits of one word, each enum value being a bit number.
  FOptions = (1u << goHorzLine) | (1u << goVertLine) | (1u << goRangeSelect);
  FLayout.Cols.SetDefaultSize(64);
  FLayout.Rows.SetDefaultSize(22);
  setFocusPolicy(Qt::StrongFocus);
  // Without tracking, Qt sends moves only while a button is down, and the cursor couldn't change
  // when it merely passes over a header border.
  viewport()->setMouseTracking(true);
  // Qt no longer clears the background before painting, so Paint has to cover the whole clip
  // itself.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

TsDrawGrid::~TsDrawGrid() = default;

// Qt doesn't support exceptions that escape from an event handler, so they end here. They go to
// ReportError when it is set and to standard error otherwise.
void TsDrawGrid::Guarded(const std::function<void()>& AAction) {
  try {
    AAction();
  } catch (const std::exception& e) {
    if (ReportError)
      ReportError(e.what());
    else
      std::cerr << "Error: " << e.what() << '\n';
  } catch (...) {
    if (ReportError)
      ReportError("Unknown error");
    else
      std::cerr << "Error: unknown error\n";
  }
}

// ---- Dimensions ----------------------------------------------------------------

void TsDrawGrid::SetColCount(int32_t ACount) {
  FLayout.Cols.SetCount(std::max<int32_t>(ACount, 0));
  // Setting the same position again clamps it to the new count. Scroll position and selection both
  // have to be valid before VisualChange reads them.
  FLayout.SetTopLeft(FLayout.LeftCol(), FLayout.TopRow());
  FSelection.Clamp(ColCount(), RowCount(), FHeaderCount, FHeaderCount);
  VisualChange();
}

void TsDrawGrid::SetRowCount(int32_t ACount) {
  FLayout.Rows.SetCount(std::max<int32_t>(ACount, 0));
  FLayout.SetTopLeft(FLayout.LeftCol(), FLayout.TopRow());
  FSelection.Clamp(ColCount(), RowCount(), FHeaderCount, FHeaderCount);
  VisualChange();
}

void TsDrawGrid::SetFixedCols(int32_t ACount) {
  FLayout.SetFixedCols(ACount);
  VisualChange();
}

void TsDrawGrid::SetFixedRows(int32_t ACount) {
  FLayout.SetFixedRows(ACount);
  VisualChange();
}

void TsDrawGrid::SetHeaderCount(int32_t ACount) {
  FHeaderCount = std::clamp<int32_t>(ACount, 0, 1);
  VisualChange();
}

void TsDrawGrid::SetColWidth(int32_t ACol, int AWidth) {
  // Compares with the width clamped to 0, so a negative width for an already hidden column changes
  // nothing and HeaderSized isn't called.
  if (ACol < 0 || ACol >= ColCount() || FLayout.Cols.Size(ACol) == std::max(AWidth, 0)) return;
  FLayout.Cols.SetSize(ACol, AWidth);
  HeaderSized(true, ACol);
  VisualChange();
}

void TsDrawGrid::SetRowHeight(int32_t ARow, int AHeight) {
  if (ARow < 0 || ARow >= RowCount() || FLayout.Rows.Size(ARow) == std::max(AHeight, 0)) return;
  FLayout.Rows.SetSize(ARow, AHeight);
  HeaderSized(false, ARow);
  VisualChange();
}

void TsDrawGrid::SetDefaultColWidth(int AWidth) {
  FLayout.Cols.SetDefaultSize(AWidth);
  VisualChange();
}

void TsDrawGrid::SetDefaultRowHeight(int AHeight) {
  FLayout.Rows.SetDefaultSize(AHeight);
  VisualChange();
}

void TsDrawGrid::SetOption(TsGridOption AOption, bool AOn) {
  if (AOn)
    FOptions |= 1u << AOption;
  else
    FOptions &= ~(1u << AOption);
  viewport()->update();
}

void TsDrawGrid::SetRightToLeft(bool AValue) {
  FLayout.SetRightToLeft(AValue);
  setLayoutDirection(AValue ? Qt::RightToLeft : Qt::LeftToRight);
  VisualChange();
}

// ---- Scrolling -------------------------------------------------------------------

void TsDrawGrid::SetTopLeft(int32_t ALeftCol, int32_t ATopRow) {
  // The layout clamps the request and reports whether the position really changed, so scrolling on
  // at the edge notifies nobody.
  if (FLayout.SetTopLeft(ALeftCol, ATopRow)) {
    UpdateScrollBars();
    PlaceEditor();
    viewport()->update();
    TopLeftChanged();
    emit topLeftChanged();
  }
}

void TsDrawGrid::SyncClientSize() {
  FLayout.SetClientSize(viewport()->width(), viewport()->height());
}

// The bars count whole columns and rows, not pixels. With one fixed row the vertical bar starts at
// 1, and its value is the top row itself.
void TsDrawGrid::UpdateScrollBars() {
  if (FUpdateLock > 0) return;
  SyncClientSize();
  // Setting a range or value makes Qt call scrollContentsBy. Without the flag, that call would
  // read back a position while only one of the two bars is up to date.
  FSyncingScrollBars = true;
  QScrollBar* v = verticalScrollBar();
  v->setRange(FLayout.FixedRows(), FLayout.MaxTopRow());
  // With top row 10 and last visible row 30 a page is 20 rows. The minimum of 1 covers a client
  // area that shows at most one scrolling row.
  v->setPageStep(std::max(1, FLayout.LastVisibleRow() - FLayout.TopRow()));
  v->setSingleStep(1);
  v->setValue(FLayout.TopRow());
  QScrollBar* h = horizontalScrollBar();
  h->setRange(FLayout.FixedCols(), FLayout.MaxLeftCol());
  h->setPageStep(std::max(1, FLayout.LastVisibleCol() - FLayout.LeftCol()));
  h->setSingleStep(1);
  h->setValue(FLayout.LeftCol());
  FSyncingScrollBars = false;
}

void TsDrawGrid::scrollContentsBy(int, int) {
  if (FSyncingScrollBars) return;
  SetTopLeft(horizontalScrollBar()->value(), verticalScrollBar()->value());
  viewport()->update();
}

void TsDrawGrid::VisualChange() {
  if (FUpdateLock > 0) return;
  UpdateScrollBars();
  PlaceEditor();
  viewport()->update();
}

// Locks nest, so only the call that brings the count to 0 refreshes. The count never drops below
// 0.
void TsDrawGrid::EndUpdate(bool ARefresh) {
  if (FUpdateLock > 0) --FUpdateLock;
  if (FUpdateLock == 0 && ARefresh) VisualChange();
}

// ---- Selection -------------------------------------------------------------------

void TsDrawGrid::MoveExtend(bool AExtend, int32_t ACol, int32_t ARow, bool AAddRange) {
  if (ColCount() <= FHeaderCount || RowCount() <= FHeaderCount) return;
  ACol = std::clamp(ACol, FHeaderCount, ColCount() - 1);
  ARow = std::clamp(ARow, FHeaderCount, RowCount() - 1);
  // Has to be worked out before MoveTo, which changes Col and Row.
  const bool moved = ACol != Col() || ARow != Row();
  // With an option switched off, the request falls back to a plain move instead of being refused.
  if (!HasOption(goRangeSelect)) AExtend = false;
  if (!HasOption(goMultiRange)) AAddRange = false;
  FSelection.MoveTo(ACol, ARow, AExtend, AAddRange);
  // ScrollIntoView measures against the client size, so that must be current first.
  SyncClientSize();
  if (FLayout.ScrollIntoView(ACol, ARow)) {
    UpdateScrollBars();
    TopLeftChanged();
    emit topLeftChanged();
  }
  PlaceEditor();
  viewport()->update();
  if (moved) CurrentCellChanged();
  emit selectionChanged();
}

void TsDrawGrid::SetSelectionRanges(const std::vector<TsGridRect>& ARanges) {
  FSelection.SetRanges(ARanges, Col(), Row());
  viewport()->update();
  emit selectionChanged();
}

// Clamps before asking, so SelectCell judges the cell that would really be reached. Staying on the
// current cell needs no consent; a refusal returns false and leaves the selection as it was.
bool TsDrawGrid::UserMoveTo(bool AExtend, int32_t ACol, int32_t ARow, bool AAddRange) {
  if (ColCount() <= FHeaderCount || RowCount() <= FHeaderCount) return false;
  ACol = std::clamp(ACol, FHeaderCount, ColCount() - 1);
  ARow = std::clamp(ARow, FHeaderCount, RowCount() - 1);
  if ((ACol != Col() || ARow != Row()) && !SelectCell(ACol, ARow)) return false;
  MoveExtend(AExtend, ACol, ARow, AAddRange);
  return true;
}

bool TsDrawGrid::MoveBy(int ADCol, int ADRow, bool AExtend) {
  if (!AExtend) AdjustMoveStep(ADCol, ADRow);
  // From column 3 with a step of 1 and columns 4 and 5 at width 0, the target runs from 4 to 6.
  // The loops stop at the first and last cell, and UserMoveTo clamps a target beyond them.
  int32_t c = Col() + ADCol, r = Row() + ADRow;
  // Hidden columns and rows are stepped over.
  const int stepC = ADCol > 0 ? 1 : -1, stepR = ADRow > 0 ? 1 : -1;
  while (ADCol != 0 && c > FHeaderCount && c < ColCount() - 1 && ColWidth(c) == 0) c += stepC;
  while (ADRow != 0 && r > FHeaderCount && r < RowCount() - 1 && RowHeight(r) == 0) r += stepR;
  return UserMoveTo(AExtend, c, r);
}

// ---- Geometry --------------------------------------------------------------------

QRect TsDrawGrid::CellRect(int32_t ACol1, int32_t ARow1, int32_t ACol2, int32_t ARow2) const {
  const TsRect r = FLayout.CellRect(ACol1, ARow1, ACol2, ARow2);
  return QRect(r.Left, r.Top, r.Width(), r.Height());
}

TsGridHit TsDrawGrid::HitTest(const QPoint& APos) const {
  return FLayout.HitTest(APos.x(), APos.y(), FHeaderCount);
}

QString TsDrawGrid::HeaderText(int32_t ACol, int32_t ARow) const {
  if (ARow == 0 && ACol == 0) return QString();
  // Column names count from the first column after the header, so with one header column, grid
  // column 1 asks for the name of index 0. Rows show their grid index unchanged.
  if (ARow == 0)
    return QString::fromStdString(GetColString(static_cast<uint32_t>(ACol - FHeaderCount)));
  return QString::number(ARow);
}

// ---- Hooks -------------------------------------------------------------------------

void TsDrawGrid::HeaderSized(bool, int32_t) {}
// During a drag this runs for each mouse move, when the layout already has the new size;
// HeaderSized follows on release.
void TsDrawGrid::HeaderSizing(bool, int32_t, int) {}
void TsDrawGrid::AutoAdjustColumn(int32_t) {}
void TsDrawGrid::AutoAdjustRow(int32_t) {}

void TsDrawGrid::Paint(QPainter& APainter, const QRect& AClip) {
  APainter.fillRect(AClip, palette().base());
  const int32_t lastCol = FLayout.LastVisibleCol(), lastRow = FLayout.LastVisibleRow();
  APainter.setPen(QColor(0xC0, 0xC0, 0xC0));
  for (int32_t r = 0; r <= lastRow; ++r) {
    // Jumps over the rows scrolled out of view: with one fixed row and top row 50, row 0 is
    // followed by row 50. The columns below do the same.
    if (r >= FLayout.FixedRows() && r < FLayout.TopRow()) r = FLayout.TopRow();
    for (int32_t c = 0; c <= lastCol; ++c) {
      if (c >= FLayout.FixedCols() && c < FLayout.LeftCol()) c = FLayout.LeftCol();
      const QRect rc = CellRect(c, r);
      if (!rc.intersects(AClip)) continue;
      if (c < FHeaderCount || r < FHeaderCount) {
        APainter.fillRect(rc, palette().button());
        APainter.drawText(rc, Qt::AlignCenter, HeaderText(c, r));
      }
      // With a one-pixel pen, drawRect covers one pixel more than the rectangle's width and
      // height, so the frame is reduced to stay inside the cell.
      APainter.drawRect(rc.adjusted(0, 0, -1, -1));
    }
  }
}

// ---- Events --------------------------------------------------------------------------

void TsDrawGrid::paintEvent(QPaintEvent* AEvent) {
  QPainter painter(viewport());
  SyncClientSize();
  const QRect clip = AEvent->rect();
  Guarded([&] { Paint(painter, clip); });
}

void TsDrawGrid::resizeEvent(QResizeEvent* AEvent) {
  QAbstractScrollArea::resizeEvent(AEvent);
  Guarded([&] {
    SyncClientSize();
    // A larger client area lowers the last useful top row and left column, so the old position is
    // clamped again before the scroll bars take it over.
    FLayout.SetTopLeft(FLayout.LeftCol(), FLayout.TopRow());
    UpdateScrollBars();
    PlaceEditor();
  });
}

bool TsDrawGrid::viewportEvent(QEvent* AEvent) {
  if (AEvent->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(AEvent);
    QString hint;
    Guarded([&] {
      const TsGridHit hit = HitTest(help->pos());
      // Header cells and points outside the grid leave the hint empty, which hides a tip that is
      // still showing.
      if (hit.Col >= FHeaderCount && hit.Row >= FHeaderCount) hint = CellHintText(hit.Col, hit.Row);
    });
    if (hint.isEmpty())
      QToolTip::hideText();
    else
      QToolTip::showText(help->globalPos(), hint, viewport());
    return true;
  }
  // The cursor is left alone during a drag, so the sizing cursor stays even when the pointer
  // leaves the border.
  if (AEvent->type() == QEvent::MouseMove && !FSizing && !FSelecting) {
    const QPoint p = static_cast<QMouseEvent*>(AEvent)->position().toPoint();
    const TsGridHit hit = HitTest(p);
    if (hit.SizingCol >= 0 && HasOption(goColSizing))
      viewport()->setCursor(Qt::SplitHCursor);
    else if (hit.SizingRow >= 0 && HasOption(goRowSizing))
      viewport()->setCursor(Qt::SplitVCursor);
    else
      viewport()->unsetCursor();
  }
  return QAbstractScrollArea::viewportEvent(AEvent);
}

void TsDrawGrid::mousePressEvent(QMouseEvent* AEvent) {
  Guarded([&] {
    if (AEvent->button() != Qt::LeftButton) return;
    setFocus();
    const QPoint p = AEvent->position().toPoint();
    const TsGridHit hit = HitTest(p);
    // Borders are tested before cells because a border point also lies in a header cell, and would
    // otherwise select the whole line.
    if (hit.SizingCol >= 0 && HasOption(goColSizing)) {
      FSizing = true;
      FSizingColumn = true;
      FSizingIndex = hit.SizingCol;
      const TsRect r = FLayout.CellRect(hit.SizingCol, 0);
      // The edge that stays put during the drag: the left one normally, the right one in
      // right-to-left layout, where columns grow to the left.
      FSizingStart = RightToLeft() ? r.Right : r.Left;
      return;
    }
    if (hit.SizingRow >= 0 && HasOption(goRowSizing)) {
      FSizing = true;
      FSizingColumn = false;
      FSizingIndex = hit.SizingRow;
      FSizingStart = FLayout.CellRect(0, hit.SizingRow).Top;
      return;
    }
    if (hit.Col < 0 || hit.Row < 0) return;
    const bool shift = AEvent->modifiers() & Qt::ShiftModifier;
    const bool ctrl = AEvent->modifiers() & Qt::ControlModifier;
    if (FHeaderCount > 0 && (hit.Row == 0 || hit.Col == 0)) {
      SelectTitleLine(hit.Col, hit.Row, ctrl);
      return;
    }
    // Shift takes precedence over Ctrl, so both together extend the last range rather than start a
    // new one.
    UserMoveTo(shift, hit.Col, hit.Row, ctrl && !shift);
    FSelecting = true;
  });
}

// Selects a whole column or row from its header. With AAdd and goMultiRange the earlier ranges
// stay in the list, otherwise the line replaces them.
void TsDrawGrid::SelectTitleLine(int32_t ACol, int32_t ARow, bool AAdd) {
  if (ARow == 0 && ACol == 0) return;
  std::vector<TsGridRect> ranges;
  if (AAdd && HasOption(goMultiRange)) ranges = FSelection.Ranges();
  int32_t c = ACol, r = ARow;
  if (ARow == 0) {
    // The current cell goes to the first scrolling row, not to the top of the column, so the view
    // needn't scroll. The header count matters when no rows are fixed and TopRow may be 0.
    r = std::max(FHeaderCount, TopRow());
    ranges.push_back(TsGridRect{ACol, FHeaderCount, ACol, RowCount() - 1});
  } else {
    c = std::max(FHeaderCount, LeftCol());
    ranges.push_back(TsGridRect{FHeaderCount, ARow, ColCount() - 1, ARow});
  }
  const bool moved = c != Col() || r != Row();
  // A refusal leaves the old selection untouched, since the ranges so far are only a local list.
  if (moved && !SelectCell(c, r)) return;
  FSelection.SetRanges(ranges, c, r);
  PlaceEditor();
  if (moved) CurrentCellChanged();
  emit selectionChanged();
  viewport()->update();
}

void TsDrawGrid::mouseMoveEvent(QMouseEvent* AEvent) {
  Guarded([&] {
    const QPoint p = AEvent->position().toPoint();
    if (FSizing) {
      int size;
      // A column that starts at 100 with the pointer at 180 becomes 80 wide; in right-to-left
      // layout the difference is taken the other way round.
      if (FSizingColumn)
        size = RightToLeft() ? FSizingStart - p.x() : p.x() - FSizingStart;
      else
        size = p.y() - FSizingStart;
      // Dragging past the fixed edge gives size 0, which hides the line.
      size = std::max(size, 0);
      // Goes straight to the layout instead of through SetColWidth or SetRowHeight, which would
      // call HeaderSized on every move.
      if (FSizingColumn)
        FLayout.Cols.SetSize(FSizingIndex, size);
      else
        FLayout.Rows.SetSize(FSizingIndex, size);
      HeaderSizing(FSizingColumn, FSizingIndex, size);
      UpdateScrollBars();
      viewport()->update();
      return;
    }
    if (FSelecting && (AEvent->buttons() & Qt::LeftButton)) {
      const TsGridHit hit = HitTest(p);
      const int32_t c = hit.Col >= 0 ? hit.Col : (p.x() < 0 ? LeftCol() : FLayout.LastVisibleCol());
      // Below the last row, the last visible row is the target. If it shows only in part,
      // MoveExtend scrolls it into view, and so the selection can go on past the edge.
      const int32_t r = hit.Row >= 0 ? hit.Row : (p.y() < 0 ? TopRow() : FLayout.LastVisibleRow());
      // Moves within the same cell are dropped, or each of them would repaint and emit
      // selectionChanged.
      if (c != Col() || r != Row()) UserMoveTo(true, c, r);
    }
  });
}

void TsDrawGrid::mouseReleaseEvent(QMouseEvent*) {
  Guarded([&] {
    if (FSizing) {
      // Cleared before the hook runs, so the drag is over even if the hook throws.
      FSizing = false;
      // The size was shown while dragging; now it is committed.
      HeaderSized(FSizingColumn, FSizingIndex);
      VisualChange();
    }
    FSelecting = false;
  });
}

// Qt sends this in place of the second press, so no new drag begins here. Auto-sizing needs both
// goDblClickAutoSize and the sizing option for that direction.
void TsDrawGrid::mouseDoubleClickEvent(QMouseEvent* AEvent) {
  Guarded([&] {
    const TsGridHit hit = HitTest(AEvent->position().toPoint());
    if (!HasOption(goDblClickAutoSize)) return;
    if (hit.SizingCol >= 0 && HasOption(goColSizing)) {
      AutoAdjustColumn(hit.SizingCol);
      VisualChange();
    } else if (hit.SizingRow >= 0 && HasOption(goRowSizing)) {
      AutoAdjustRow(hit.SizingRow);
      VisualChange();
    }
  });
}

void TsDrawGrid::keyPressEvent(QKeyEvent* AEvent) {
  Guarded([&] {
    const bool shift = AEvent->modifiers() & Qt::ShiftModifier;
    const bool ctrl = AEvent->modifiers() & Qt::ControlModifier;
    // One row less than the visible span, so a page move keeps a row of the old view in sight.
    const int page = std::max(1, FLayout.LastVisibleRow() - FLayout.TopRow());
    // In right-to-left layout higher columns lie to the left, so the Left key has to raise the
    // column index.
    const int dir = RightToLeft() ? -1 : 1;
    switch (AEvent->key()) {
      case Qt::Key_Left:
        MoveBy(-dir, 0, shift);
        break;
      case Qt::Key_Right:
        MoveBy(dir, 0, shift);
        break;
      case Qt::Key_Up:
        MoveBy(0, -1, shift);
        break;
      case Qt::Key_Down:
        MoveBy(0, 1, shift);
        break;
      case Qt::Key_PageUp:
        UserMoveTo(shift, Col(), std::max(FHeaderCount, Row() - page));
        break;
      case Qt::Key_PageDown:
        UserMoveTo(shift, Col(), std::min(RowCount() - 1, Row() + page));
        break;
      case Qt::Key_Home:
        UserMoveTo(shift, FHeaderCount, ctrl ? FHeaderCount : Row());
        break;
      case Qt::Key_End:
        UserMoveTo(shift, ColCount() - 1, ctrl ? RowCount() - 1 : Row());
        break;
      // Tab doesn't use dir: it goes to the next column index in either layout. Qt delivers
      // Shift+Tab as Key_Backtab.
      case Qt::Key_Tab:
        MoveBy(1, 0, false);
        break;
      case Qt::Key_Backtab:
        MoveBy(-1, 0, false);
        break;
      case Qt::Key_Return:
      case Qt::Key_Enter:
        MoveBy(0, shift ? -1 : 1, false);
        break;
      default:
        // An ignored key event goes on to the parent widget.
        AEvent->ignore();
        return;
    }
    AEvent->accept();
  });
}

// Returning false stops Qt from using Tab to change focus, so the key reaches keyPressEvent.
bool TsDrawGrid::focusNextPrevChild(bool) { return false; }

void TsDrawGrid::wheelEvent(QWheelEvent* AEvent) {
  Guarded([&] {
    // One notch is 120 units, so 120 / 40 gives three rows. Turning the wheel away from the user
    // is positive and lowers the top row; SetTopLeft clamps the result.
    const int steps = AEvent->angleDelta().y() / 40;  // three rows per notch
    const int hsteps = AEvent->angleDelta().x() / 120;
    SetTopLeft(LeftCol() - hsteps, TopRow() - steps);
    AEvent->accept();
  });
}

// ---- Editor ------------------------------------------------------------------------------

void TsDrawGrid::SetEditor(QWidget* AEditor) {
  // The previous editor is only hidden, not deleted, so it can be set again. Passing null takes
  // the current one away.
  if (FEditor != nullptr && FEditor != AEditor) FEditor->hide();
  FEditor = AEditor;
  if (AEditor != nullptr) {
    // Cell rectangles are in viewport coordinates, so the editor has to be its child. setParent
    // also hides a widget, which is why show comes after it.
    if (AEditor->parentWidget() != viewport()) AEditor->setParent(viewport());
    PlaceEditor();
    AEditor->show();
    AEditor->setFocus();
  }
}

void TsDrawGrid::PlaceEditor() {
  if (FEditor == nullptr) return;
  FEditor->setGeometry(EditorRect());
}

}  // namespace tabulon
