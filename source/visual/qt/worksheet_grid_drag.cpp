// TsWorksheetGrid: moving or copying the selection by dragging its border.
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "model/worksheet.h"
#include "selection_move.h"
#include "worksheet_grid.h"

namespace tabulon {

// Lets the user move or copy the selected cells by dragging the selection's border.
// StartSelectionDrag notes the grabbed cell and sets FDragging; mouseMoveEvent then shifts
// FDragSelection, which DrawDragFrame paints as a preview. mouseReleaseEvent ends the drag and
// calls DropSelection, which works out the offset afresh from the release point and changes the
// sheet through the workbook source. Outside a drag, moves and releases go on to TsDrawGrid.
// DrawCopyMarquee is independent of this and frames the ranges in FCopiedRanges.
bool TsWorksheetGrid::MouseOnCellBorder(const QPoint& APos, const TsGridRect& ARect) const {
  const QRect r = CellRect(ARect.Left, ARect.Top, ARect.Right, ARect.Bottom);
  if (r.isEmpty()) return false;
  const int d = CELL_BORDER_DELTA;
  // The sensitive zone is a ring around the outline: with d = 2, a left edge at x = 100 responds
  // from 98 to 101.
  return r.adjusted(-d, -d, d, d).contains(APos) && !r.adjusted(d, d, -d, -d).contains(APos);
}

bool TsWorksheetGrid::StartSelectionDrag(QMouseEvent* AEvent) {
  if (AEvent->button() != Qt::LeftButton || !HasOption(goEditing) || Worksheet() == nullptr)
    return false;
  // Several ranges cannot be dragged; mouseMoveEvent makes the same test before it shows the move
  // cursor.
  if (Selection().Ranges().size() != 1) return false;
  const TsGridRect range = Selection().LastRange();
  const QPoint p = AEvent->position().toPoint();
  if (!MouseOnCellBorder(p, range)) return false;
  const TsGridHit hit = HitTest(p);
  // The grabbed cell: the selection's cell nearest to the press.
  FDragStartCol = std::clamp(hit.Col >= 0 ? hit.Col : Col(), range.Left, range.Right);
  // The ring reaches outside the range, so the press may hit a neighbouring cell: row 6 beside a
  // range of rows 3 to 5 becomes 5. A press on no row at all falls back to the current one.
  FDragStartRow = std::clamp(hit.Row >= 0 ? hit.Row : Row(), range.Top, range.Bottom);
  FDragSelection = range;
  FDragging = true;
  setFocus();
  return true;
}

void TsWorksheetGrid::mouseMoveEvent(QMouseEvent* AEvent) {
  // A return inside the lambda leaves only the lambda, so this flag is what keeps the base class
  // out of a drag.
  bool handled = false;
  Guarded([&] {
    const QPoint p = AEvent->position().toPoint();
    // Moving the pressed mouse cancels following a hyperlink.
    if ((AEvent->buttons() & Qt::LeftButton) && FHyperlinkPending) FHyperlinkPending = false;
    if (FDragging) {
      handled = true;
      const TsGridHit hit = HitTest(p);
      // Over the headers or outside the cells the frame stays where it last was.
      if (hit.Col < HeaderCount() || hit.Row < HeaderCount()) return;
      const TsGridRect range = Selection().LastRange();
      // The offset counts from the grabbed cell and is applied to the unmoved selection, so it
      // does not add up over events. Grabbing column 4 of 3 to 5 and pointing at column 7 gives 6
      // to 8.
      const int32_t dc = hit.Col - FDragStartCol, dr = hit.Row - FDragStartRow;
      FDragSelection =
          TsGridRect{range.Left + dc, range.Top + dr, range.Right + dc, range.Bottom + dr};
      viewport()->setCursor(AEvent->modifiers() & Qt::ControlModifier ? Qt::DragCopyCursor
                                                                      : Qt::DragMoveCursor);
      viewport()->update();
      return;
    }
    if (AEvent->buttons() == Qt::NoButton && HasOption(goEditing) &&
        Selection().Ranges().size() == 1) {
      if (MouseOnCellBorder(p, Selection().LastRange()))
        viewport()->setCursor(Qt::SizeAllCursor);
      else if (viewport()->cursor().shape() == Qt::SizeAllCursor)
        viewport()->unsetCursor();
    }
  });
  if (!handled) TsDrawGrid::mouseMoveEvent(AEvent);
}

void TsWorksheetGrid::mouseReleaseEvent(QMouseEvent* AEvent) {
  // A short click does not follow a hyperlink.
  FHyperlinkPending = false;
  if (FHyperlinkTimer != nullptr) FHyperlinkTimer->stop();
  if (!FDragging) {
    TsDrawGrid::mouseReleaseEvent(AEvent);
    return;
  }
  // Cleared before the drop, so the drag is over whatever DropSelection does.
  FDragging = false;
  Guarded([&] {
    viewport()->unsetCursor();
    // Ctrl counts as it is at the release, so the user can still change between move and copy
    // during the drag.
    DropSelection(AEvent->position().toPoint(), AEvent->modifiers() & Qt::ControlModifier);
    viewport()->update();
  });
}

void TsWorksheetGrid::DropSelection(const QPoint& APos, bool ACopy) {
  TsWorksheet* sheet = Worksheet();
  if (sheet == nullptr || !HasOption(goEditing)) return;
  const TsGridHit hit = HitTest(APos);
  // Letting go over a header or outside the cells cancels the drag without touching the sheet.
  if (hit.Col < HeaderCount() || hit.Row < HeaderCount()) return;
  const int32_t dc = hit.Col - FDragStartCol, dr = hit.Row - FDragStartRow;
  // The sources are read from the sheet's own selection, which must first match the grid's.
  WriteSelectionToSheet();
  // The sources and where they land: what the drop may touch.
  const TsCellRangeArray sources = sheet->GetSelection();
  TsCellRangeArray touched = sources;
  for (const TsCellRange& r : sources) {
    auto shift = [](uint32_t AIndex, int64_t ADelta, uint32_t ALimit) {
      // The sum is taken in 64 bits because an unsigned index would wrap: 2 with an offset of -5
      // gives -3, which is clamped to 0.
      return static_cast<uint32_t>(std::clamp<int64_t>(int64_t{AIndex} + ADelta, 0, ALimit - 1));
    };
    touched.push_back(TsCellRange{
        shift(r.Row1, dr, MAX_SHEET_ROW_COUNT), shift(r.Col1, dc, MAX_SHEET_COL_COUNT),
        shift(r.Row2, dr, MAX_SHEET_ROW_COUNT), shift(r.Col2, dc, MAX_SHEET_COL_COUNT)});
  }
  // If the change does not go through, the selection stays at its old place.
  if (!GetWorkbookSource()->RecordCellChange(ACopy ? "Drag Copy" : "Drag Move", touched, [&] {
        return MoveSelectedCells(*sheet, sources, dr, dc, ACopy);
      }))
    return;
  // The selection follows the cells.
  const TsGridRect range = Selection().LastRange();
  // Clamping to the cell area shrinks a block that passes the edge: with one header, columns 2 to
  // 4 moved by -3 become just column 1.
  const TsGridRect moved =
      NormalizedRect(std::clamp(range.Left + dc, HeaderCount(), ColCount() - 1),
                     std::clamp(range.Top + dr, HeaderCount(), RowCount() - 1),
                     std::clamp(range.Right + dc, HeaderCount(), ColCount() - 1),
                     std::clamp(range.Bottom + dr, HeaderCount(), RowCount() - 1));
  // The current cell keeps its place within the block as far as the clamped range allows.
  MoveExtend(false, std::clamp(Col() + dc, moved.Left, moved.Right),
             std::clamp(Row() + dr, moved.Top, moved.Bottom));
  SetSelectionRanges({moved});
  WriteSelectionToSheet();
}

void TsWorksheetGrid::DrawDragFrame(QPainter& APainter) {
  if (!FDragging) return;
  const QRect r = CellRect(FDragSelection.Left, FDragSelection.Top, FDragSelection.Right,
                           FDragSelection.Bottom);
  if (r.isEmpty()) return;
  // The frame may extend beyond the clip in force. The painter is handed back with clipping off
  // and another pen and brush.
  APainter.setClipping(false);
  APainter.setPen(QPen(Qt::darkGray, 3, Qt::DotLine));
  APainter.setBrush(Qt::NoBrush);
  // The inset keeps the 3-pixel pen inside the range: for pixels 100 to 199 the lines at 101 and
  // 198 cover 100 to 102 and 197 to 199.
  APainter.drawRect(r.adjusted(1, 1, -2, -2));
}

void TsWorksheetGrid::DrawCopyMarquee(QPainter& APainter) {
  // Ranges copied from another sheet get no frame here.
  if (FCopiedRanges.empty() || FCopiedSheet != Worksheet()) return;
  APainter.setClipping(false);
  QPen pen(QColor(0x21, 0x73, 0x46), 2, Qt::DashLine);
  APainter.setPen(pen);
  APainter.setBrush(Qt::NoBrush);
  for (const TsCellRange& r : FCopiedRanges) {
    // Indexes are limited to the sheet before conversion, and the far corner then to the grid, so
    // a range that runs past the grid's last row ends there.
    const QRect rect =
        CellRect(GetGridCol(std::min(r.Col1, MAX_SHEET_COL_COUNT - 1)),
                 GetGridRow(std::min(r.Row1, MAX_SHEET_ROW_COUNT - 1)),
                 std::min(GetGridCol(std::min(r.Col2, MAX_SHEET_COL_COUNT - 1)), ColCount() - 1),
                 std::min(GetGridRow(std::min(r.Row2, MAX_SHEET_ROW_COUNT - 1)), RowCount() - 1));
    if (!rect.isEmpty()) APainter.drawRect(rect.adjusted(1, 1, -2, -2));
  }
}

}  // namespace tabulon
