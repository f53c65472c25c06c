// Painting of the worksheet grid: panes, cells with their fills, grid lines,
// text (trimmed or overflowing), merged ranges, borders, comment markers,
// page breaks, frozen-pane separators and the selection frame. Only the
// cells of the visible range are looked at.
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <algorithm>
#include <set>
#include <unordered_map>

#include "model/workbook.h"
#include "model/worksheet.h"
#include "numfmt/number_format_types.h"
#include "qt_canvas.h"
#include "text_painter.h"
#include "worksheet_grid.h"

namespace tabulon {

// Paints the grid from cached cell styles, in up to four panes: the scrolling cells, the frozen
// rows, the frozen columns and their corner. Paint lends the painter to the canvas, sets up the
// conditional formats and the style cache, then sends each pane through PaintPane, which draws
// rows, borders and drawings in that order. Page breaks, frozen edges and the selection frame
// follow on top, across panes. StyleAt resolves a position once per paint and shares the result
// between the drawing steps, so BeginPaintCells must have run before it is called.
struct TsWorksheetGrid::TPane {
  int32_t Col1, Col2, Row1, Row2;  // grid indexes, inclusive
  QRect Rect;                      // the pane's area in the viewport
  // Text overflow stays within these columns: the frozen columns and the
  // scrolling ones are separate views, and a column scrolled out of view
  // has no place in the frozen pane.
  int32_t MinCol, MaxCol;
};

// The styles of one paint: dense slots over the rows and columns it shows
// (with one more at each end, where borders and overflowing texts come
// from), a map for positions further out. The slots are kept for the next
// paint, so a paint allocates little.
struct TsWorksheetGrid::TPaintCells {
  // Frozen and scrolling indexes lie back to back in one run of slots. With Fixed 2, First 10 and
  // Last 12 there are 5 slots: index 1 has slot 1, index 11 has slot 3, and index 5, scrolled out
  // of view, has none. First must not be below Fixed, or an index would have two places.
  struct TAxis {
    uint32_t Fixed = 0;  // frozen sheet indexes 0..Fixed-1
    uint32_t First = 0;  // then First..Last
    uint32_t Last = 0;
    size_t Count() const { return Fixed + (Last >= First ? Last - First + 1 : 0); }
    // SIZE_MAX outside the slots.
    size_t Slot(uint32_t AIndex) const {
      if (AIndex < Fixed) return AIndex;
      if (AIndex >= First && AIndex <= Last) return Fixed + (AIndex - First);
      return SIZE_MAX;
    }
  };
  TAxis Rows, Cols;
  std::vector<TCellStyle> Slots;
  // One flag for each slot in use; a slot's style may be read only while its flag is 1.
  std::vector<uint8_t> Resolved;
  std::unordered_map<uint64_t, TCellStyle> Others;

  // Must run at the start of each paint. The styles hold pointers to cells and formats, which an
  // edit between two paints may change, so the flags are zeroed and the map emptied. Slots itself
  // only grows: old styles stay in it, unread until they are overwritten. The axes must not change
  // until the next call, as the column count is the stride of the slot index.
  void Begin(const TAxis& ARows, const TAxis& ACols) {
    Rows = ARows;
    Cols = ACols;
    const size_t n = Rows.Count() * Cols.Count();
    if (Slots.size() < n) Slots.resize(n);
    Resolved.assign(n, 0);
    Others.clear();
  }
};

namespace {

// Besides being the empty background, this colour acts as the eraser: it clears grid lines under
// overflowing text, the gaps of dashed borders and the middle of double ones.
const QColor kWindowColor(255, 255, 255);
const QColor kGridLineColor(0xC0, 0xC0, 0xC0);
const QColor kHeaderColor(0xF0, 0xF0, 0xF0);
const QColor kHeaderSelectedColor(0xD8, 0xD8, 0xD8);
const QColor kHeaderLineColor(0xA0, 0xA0, 0xA0);

// Transparent and undefined colours have no RGB value to convert, so they show as the window
// colour.
QColor FillColor(TsColor AColor) {
  if (AColor == scTransparent || AColor == scNotDefined) return kWindowColor;
  return ToQColor(ResolveColor(AColor));
}

// The brush of a fill pattern; tiles are kept, a sheet uses few of them.
QBrush PatternBrush(TsFillStyle AStyle, TsColor AFg, TsColor ABg) {
  // Shared by all grids and kept between paints, since building a pixmap for each patterned cell
  // would be costly.
  static std::unordered_map<uint64_t, QBrush> cache;
  // The style starts at bit 56, the foreground takes bits 28 to 55 and the background bits 0 to
  // 27, so the three parts do not overlap.
  const uint64_t key = (static_cast<uint64_t>(AStyle) << 56) ^
                       (static_cast<uint64_t>(AFg & 0xFFFFFFFu) << 28) ^ (ABg & 0xFFFFFFFu);
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  const QColor fg = FillColor(AFg), bg = FillColor(ABg);
  const TsPatternTile tile = FillPatternTile(AStyle, 1, 0);
  QImage img(8, 4, QImage::Format_RGB32);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x)
      img.setPixelColor(x, y, tile[static_cast<size_t>(y)][static_cast<size_t>(x)] == 1 ? fg : bg);
  // A bound on memory when many colour pairs are used. Clearing happens before the new brush goes
  // in, and brushes are returned by value, so one handed out earlier stays valid.
  if (cache.size() > 256) cache.clear();
  return cache.emplace(key, QBrush(QPixmap::fromImage(img))).first->second;
}

QRect Intersect(const QRect& A, const QRect& B) { return A.intersected(B); }

}  // namespace

void TsWorksheetGrid::BeginPaintCells() {
  const int32_t h = HeaderCount();
  // Turns grid indexes into sheet indexes and adds one line at each end. With one header row,
  // FixedRows() 3, TopRow() 10 and last visible row 30, Fixed is 2, First is max(3, 9) - 1 = 8 and
  // Last is 31 - 1 = 30. If TopRow() is 3, First becomes 2, directly after the frozen rows, so the
  // two parts never overlap.
  auto axis = [h](int32_t AFixed, int32_t AFirst, int32_t ALast) {
    TPaintCells::TAxis a;
    a.Fixed = static_cast<uint32_t>(std::max(0, AFixed - h));
    a.First = static_cast<uint32_t>(std::max(AFixed, AFirst - 1) - h);
    a.Last = static_cast<uint32_t>(std::max(AFirst, ALast + 1) - h);
    return a;
  };
  FPaintCells->Begin(axis(FixedRows(), TopRow(), FLayout.LastVisibleRow()),
                     axis(FixedCols(), LeftCol(), FLayout.LastVisibleCol()));
}

void TsWorksheetGrid::Paint(QPainter& APainter, const QRect& AClip) {
  // Areas beyond the last row or column are not touched by any pane's cells and keep this colour.
  APainter.fillRect(AClip, kWindowColor);
  TsQtCanvas& canvas = *FPaintCanvas;
  canvas.SetPainter(&APainter);
  FConditional = BeginConditionalPaint();
  if (FPaintCells == nullptr) FPaintCells = std::make_shared<TPaintCells>();
  BeginPaintCells();
  // Runs on every way out, the early return without a worksheet and an exception included. Without
  // it the canvas would keep a pointer to a painter that is gone, and the conditional results
  // would live on after the paint.
  struct TRelease {
    TsQtCanvas& C;
    std::shared_ptr<TPaintConditional>& Conditional;
    ~TRelease() {
      C.SetPainter(nullptr);
      Conditional.reset();
    }
  } release{canvas, FConditional};
  // Built once here because every header cell of this paint uses it.
  FHeaderQFont = MakeQFont(HeaderFont(), FPixelsPerInch);
  const int cw = viewport()->width(), ch = viewport()->height();
  // Limited to the viewport, so in a window narrower than the frozen part the scrolling panes get
  // an empty area and are skipped below.
  const int fw = std::min(FLayout.FixedWidth(), cw), fh = std::min(FLayout.FixedHeight(), ch);
  const int32_t h = HeaderCount();
  // Panes are laid out as if left to right and mirrored here. Right and bottom are exclusive,
  // hence the change to width and height for QRect.
  auto rect = [&](int l, int t, int r, int b) {
    const TsRect m = FLayout.Mirror(TsRect{l, t, r, b});
    return QRect(m.Left, m.Top, m.Width(), m.Height());
  };
  const int32_t lastCol = FLayout.LastVisibleCol(), lastRow = FLayout.LastVisibleRow();
  const int32_t minScroll = FLayout.FixedCols(), maxCol = ColCount() - 1;
  const int32_t maxFrozen = FixedCols() - 1;
  const TPane panes[4] = {
      {LeftCol(), lastCol, TopRow(), lastRow, rect(fw, fh, cw, ch), minScroll, maxCol},
      {LeftCol(), lastCol, 0, FixedRows() - 1, rect(fw, 0, cw, fh), minScroll, maxCol},
      {0, maxFrozen, TopRow(), lastRow, rect(0, fh, fw, ch), h, maxFrozen},
      {0, maxFrozen, 0, FixedRows() - 1, rect(0, 0, fw, fh), h, maxFrozen},
  };
  for (const TPane& pane : panes) {
    // A grid without header and frozen lines has Col2 or Row2 of -1 in the frozen panes, so they
    // drop out here.
    if (pane.Rect.isEmpty() || pane.Col1 > pane.Col2 || pane.Row1 > pane.Row2) continue;
    if (!pane.Rect.intersects(AClip)) continue;
    APainter.save();
    // Only the area shrinks to the damaged region. The column limits stay those of the whole pane,
    // since a text may start in a column outside the damage and still run into it.
    PaintPane(APainter, canvas,
              TPane{pane.Col1, pane.Col2, pane.Row1, pane.Row2, Intersect(pane.Rect, AClip),
                    pane.MinCol, pane.MaxCol});
    APainter.restore();
  }
  // Without a sheet the panes have drawn a bare grid, and the steps below have nothing to read.
  if (Worksheet() == nullptr) return;
  APainter.setClipRect(AClip);
  // Each step paints over the previous one, so the selection frame stays visible across page
  // breaks and frozen edges.
  DrawPageBreaks(APainter, AClip);
  DrawFrozenPaneBorders(APainter);
  DrawSelection(APainter);
  DrawDragFrame(APainter);
  DrawCopyMarquee(APainter);
}

// Rows come first and borders in a second pass. A border lies on pixels of the neighbouring cell,
// so drawing it together with its own cell would let the neighbour's background wipe it out.
void TsWorksheetGrid::PaintPane(QPainter& APainter, TsQtCanvas& ACanvas, const TPane& APane) {
  APainter.setClipRect(APane.Rect);
  for (int32_t r = APane.Row1; r <= APane.Row2 && r < RowCount(); ++r) {
    if (RowHeight(r) == 0) continue;
    DrawRow(APainter, ACanvas, APane, r);
  }
  if (Worksheet() == nullptr) return;
  // Border lines lie on the last pixel row/column of the cell before, so the
  // pane's clip reaches one pixel further up and left.
  APainter.setClipRect(APane.Rect.adjusted(RightToLeft() ? 0 : -1, -1, RightToLeft() ? 1 : 0, 0));
  DrawBorders(APainter, APane);
  DrawConditionalBorders(APainter, APane.Col1, APane.Col2, APane.Row1, APane.Row2);
  // Drawings lie over the cells, never over the headers.
  const int32_t h = HeaderCount();
  // The area without the titles. The two flags passed with it tell whether the pane scrolls
  // horizontally and vertically.
  const TsRect cells = FLayout.Mirror(TsRect{h > 0 ? ColWidth(0) : 0, h > 0 ? RowHeight(0) : 0,
                                             viewport()->width(), viewport()->height()});
  DrawDrawings(APainter,
               APane.Rect.intersected(QRect(cells.Left, cells.Top, cells.Width(), cells.Height())),
               APane.Col1 >= FixedCols(), APane.Row1 >= FixedRows());
}

// Collects what the drawing steps need to know about one position. Inside a merged range Row, Col,
// Cell and Format are those of the top-left cell, so any position of the range yields the same
// look. Without a sheet the result is a blank style that carries only its position.
TsWorksheetGrid::TCellStyle TsWorksheetGrid::ResolveCellStyle(uint32_t ASheetRow,
                                                              uint32_t ASheetCol) {
  TsWorksheet* sheet = Worksheet();
  TCellStyle s;
  s.Row = ASheetRow;
  s.Col = ASheetCol;
  if (sheet == nullptr) return s;
  const TCell* own = sheet->FindCell(ASheetRow, ASheetCol);
  s.Merged = sheet->FindMergedRangeAt(ASheetRow, ASheetCol, s.Range);
  s.Cell = own;
  if (s.Merged) {
    s.Row = s.Range.Row1;
    s.Col = s.Range.Col1;
    s.Cell = s.Row == ASheetRow && s.Col == ASheetCol ? own : sheet->FindCell(s.Row, s.Col);
  }
  // Empty means that a neighbour's text may run through. A merged range never counts as empty,
  // even when it is blank, so a text stops at its edge. A cell with only a format, or with a
  // zero-length string, does count.
  s.Empty = !s.Merged && (own == nullptr || own->ContentType == cctEmpty ||
                          (own->ContentType == cctUTF8String && own->UTF8StringValue.empty()));
  // A position without a cell still asks the sheet for a format, so a fill can show where no cell
  // exists.
  s.Format = s.Cell != nullptr ? Workbook()->GetPointerToCellFormat(s.Cell->FormatIndex)
                               : sheet->GetPointerToEffectiveCellFormat(s.Row, s.Col);
  if (s.Format != nullptr) s.Used = s.Format->UsedFormattingFields;
  if (s.Used.Contains(uffNumberFormat))
    s.NumberFormat = Workbook()->GetNumberFormat(s.Format->NumberFormatIndex);
  // A font set in the format wins over the hyperlink font.
  if (s.Used.Contains(uffFont))
    s.FontIndex = s.Format->FontIndex;
  else if (TsWorksheet::HasHyperlink(s.Cell))
    s.FontIndex = HYPERLINK_FONTINDEX;
  if (s.Used.Contains(uffHorAlign)) s.HorAlignment = s.Format->HorAlignment;
  s.Conditional = ConditionalResult(s.Row, s.Col);
  s.Text = CellDisplayText(s.Cell);
  // Filled, justified, distributed and shrunk texts keep to their cell, as
  // does text spread over the height.
  const bool keepsToCell =
      s.HorAlignment == haFill || s.HorAlignment == haJustify || s.HorAlignment == haDistributed ||
      (s.Format != nullptr && s.Format->ShrinkToFit) ||
      (s.Used.Contains(uffVertAlign) &&
       (s.Format->VertAlignment == vaJustify || s.Format->VertAlignment == vaDistributed));
  // Only plain text runs over: numbers are fitted to their cell by TrimmedText, and wrapped or
  // rotated text stays inside.
  s.Overflows = !s.Merged && s.Cell != nullptr && s.Cell->ContentType == cctUTF8String &&
                !s.Cell->UTF8StringValue.empty() && !s.Used.Contains(uffWordWrap) && !keepsToCell &&
                !(s.Used.Contains(uffTextRotation) && s.Format->TextRotation != trHorizontal);
  return s;
}

// Looks a style up in the slots and resolves it on first use; positions outside them go through
// the map. The reference stays valid until the next BeginPaintCells, because the slots are not
// resized in between and an unordered_map keeps its elements in place on insertion. DrawRow relies
// on this: it holds one cell's style while asking for those of its neighbours.
const TsWorksheetGrid::TCellStyle& TsWorksheetGrid::StyleAt(uint32_t ASheetRow,
                                                            uint32_t ASheetCol) {
  TPaintCells& cells = *FPaintCells;
  const size_t r = cells.Rows.Slot(ASheetRow), c = cells.Cols.Slot(ASheetCol);
  if (r != SIZE_MAX && c != SIZE_MAX) {
    // Row by row: with 10 column slots, row slot 2 and column slot 3 give 23.
    const size_t i = r * cells.Cols.Count() + c;
    if (cells.Resolved[i] == 0) {
      cells.Slots[i] = ResolveCellStyle(ASheetRow, ASheetCol);
      cells.Resolved[i] = 1;
    }
    return cells.Slots[i];
  }
  // The row in the upper 32 bits and the column in the lower, so no two positions share a key.
  const uint64_t key = (static_cast<uint64_t>(ASheetRow) << 32) | ASheetCol;
  auto it = cells.Others.find(key);
  if (it != cells.Others.end()) return it->second;
  return cells.Others.emplace(key, ResolveCellStyle(ASheetRow, ASheetCol)).first->second;
}

// Draws one row of one pane from its first column to its last. The row is widened first to reach
// texts that start outside the pane. Then each position goes one of three ways: a merged range, a
// text over several cells, or a single cell. The first two move c past all they covered, so
// nothing is painted over them later.
void TsWorksheetGrid::DrawRow(QPainter& APainter, TsQtCanvas& ACanvas, const TPane& APane,
                              int32_t ARow) {
  const int32_t h = HeaderCount();
  const int32_t lastCol = std::min(APane.Col2, ColCount() - 1);
  APainter.setClipRect(APane.Rect);
  if (ARow < h) {
    for (int32_t c = APane.Col1; c <= lastCol; ++c)
      if (ColWidth(c) > 0) DrawHeaderCell(APainter, c, ARow, CellRect(c, ARow));
    return;
  }
  int32_t first = APane.Col1, last = lastCol;
  if (first < h) {
    // The row's title comes first, then the loop starts at the first real column. Column 0 has no
    // sheet index and must not reach StyleAt.
    APainter.setClipRect(APane.Rect);
    DrawHeaderCell(APainter, 0, ARow, CellRect(0, ARow));
    first = h;
  }
  TsWorksheet* sheet = Worksheet();
  if (sheet == nullptr) {
    for (int32_t c = first; c <= last; ++c) {
      const QRect rc = CellRect(c, ARow);
      APainter.setPen(kGridLineColor);
      if (ShowGridLines()) {
        APainter.drawLine(rc.right(), rc.top(), rc.right(), rc.bottom());
        APainter.drawLine(rc.left(), rc.bottom(), rc.right(), rc.bottom());
      }
    }
    return;
  }
  const uint32_t sr = GetWorksheetRow(ARow);
  // Remembered before first and last are widened, so the loop can tell the pane's own columns from
  // the extra ones.
  const int32_t visibleFirst = first, visibleLast = last;
  if (FTextOverflow) {
    // A text outside the pane may run into it.
    if (first > APane.MinCol) {
      // The first non-empty cell found settles it, because it blocks whatever lies behind it. If
      // the pane starts at column 10 and column 7 holds a long left-aligned text with 8 and 9
      // empty, first becomes 7. A right-aligned text runs away from the pane and is left out.
      for (TCell* cell : sheet->Cells.GetRangeEnumerator(sr, GetWorksheetCol(APane.MinCol), sr,
                                                         GetWorksheetCol(first - 1), true)) {
        const TCellStyle& st = StyleAt(sr, cell->Col);
        if (st.Empty) continue;
        if ((st.Overflows && st.HorAlignment != haRight) || st.HorAlignment == haCenterContinuous)
          first = GetGridCol(cell->Col);
        break;
      }
    }
    const uint32_t lastUsed = sheet->GetLastColIndex();
    // The mirror case, bounded by the last used column so that a nearly empty row ends the search
    // early. This is only a candidate: how far its text really reaches is worked out later by
    // CellOverflowColumns.
    if (last < APane.MaxCol && GetWorksheetCol(last) < lastUsed) {
      for (TCell* cell :
           sheet->Cells.GetRangeEnumerator(sr, GetWorksheetCol(last + 1), sr,
                                           std::min(lastUsed, GetWorksheetCol(APane.MaxCol)))) {
        const TCellStyle& st = StyleAt(sr, cell->Col);
        if (st.Empty) continue;
        if (st.Overflows && st.HorAlignment != haLeft && GetGridCol(cell->Col) < ColCount())
          last = GetGridCol(cell->Col);
        break;
      }
    }
  }
  const QRect rowRect = CellRect(h, ARow);
  for (int32_t c = first; c <= last;) {
    // Only the widened ends matter outside the pane.
    if (c < visibleFirst && c != first) c = visibleFirst;
    // With visible columns 10 to 20 and ends widened to 7 and 24, the loop visits 7, then 10 to
    // 20, then 24. If the text from 7 covers up to column 12, c is already 13 and the first jump
    // does not apply.
    if (c > visibleLast && c != last) c = last;
    const TCellStyle& style = StyleAt(sr, GetWorksheetCol(c));
    // Each row of the range draws the whole range again, clipped to its own strip. So the range
    // appears complete even when its top-left cell is scrolled out of view, and the text stays
    // placed in the full rectangle.
    if (style.Merged) {
      const TsCellRange& range = style.Range;
      const int32_t gc1 = GetGridCol(range.Col1), gc2 = GetGridCol(range.Col2);
      const int32_t gr1 = GetGridRow(range.Row1);
      const QRect rect = CellRect(gc1, gr1, gc2, GetGridRow(range.Row2));
      QRect clip(rect.left(), rowRect.top(), rect.width(), rowRect.height());
      // A range reaching under the frozen columns is not painted over them,
      // nor over the row titles when a frozen part of it is scrolled away.
      clip = clip.intersected(APane.Rect);
      if (h > 0) {
        const TsRect cells =
            FLayout.Mirror(TsRect{ColWidth(0), 0, viewport()->width(), viewport()->height()});
        clip = clip.intersected(QRect(cells.Left, cells.Top, cells.Width(), cells.Height()));
      }
      if (!clip.isEmpty()) DrawCell(APainter, ACanvas, style, rect, clip);
      // The marker belongs in the range's top corner, so only the first row draws it, at the last
      // column.
      if (TsWorksheet::HasComment(style.Cell) && ARow == gr1) {
        APainter.setClipRect(APane.Rect);
        DrawCommentMarker(APainter, CellRect(gc2, gr1));
      }
      // Taking the larger of the two makes sure that c moves forward.
      c = std::max(gc2, c) + 1;
      continue;
    }
    if (ColWidth(c) == 0) {
      ++c;
      continue;
    }
    const QRect rect = CellRect(c, ARow);
    // A text across several cells: centred across the empty cells to the
    // right that are aligned the same way, or running into empty neighbours.
    int32_t c1 = c, c2 = c;
    // An empty cell with this alignment does not start a span; it can only be taken in by a text
    // to its left.
    const bool across =
        style.HorAlignment == haCenterContinuous && style.Cell != nullptr && !style.Empty;
    if (across) {
      while (c2 < APane.MaxCol && c2 + 1 < ColCount()) {
        const TCellStyle& next = StyleAt(sr, GetWorksheetCol(c2 + 1));
        if (!next.Empty || next.HorAlignment != haCenterContinuous) break;
        ++c2;
      }
    }
    // The end of the cells the text is centred across. c2 may grow below when the text overflows,
    // but the centring must keep to this one.
    const int32_t own2 = c2;
    int textWidth = 0;
    const TsHorAlignment align = across ? haCenter : style.HorAlignment;
    if (FTextOverflow && style.Overflows) {
      // A text centred across cells that is wider still runs on both ways.
      TsTextLayout layout;
      layout.Text = style.Text;
      layout.RichTextParams = style.Cell->RichTextParams;
      layout.FontIndex = style.FontIndex;
      // A practically endless box, so the measured width is that of the text and not of the cell.
      layout.Rect = TsRect{0, 0, 1 << 30, 1 << 30};
      layout.ZoomFactor = ZoomFactor();
      // The padding that DrawCellText takes off on both sides is added here. Otherwise a text that
      // just fits would be cut.
      textWidth = RichTextWidth(ACanvas, Workbook(), layout) + 2 * CELL_PADDING;
      // c1 and c2 are both input and result: they go in as the text's own cells and come back
      // widened over empty neighbours. Default alignment on a right-to-left sheet is passed as
      // right, so such a text grows to the left.
      CellOverflowColumns(
          c1, c2, textWidth, RightToLeft() && align == haDefault ? haRight : align, APane.MinCol,
          APane.MaxCol, [this](int32_t cc) { return ColWidth(cc); },
          [this, sr](int32_t cc) { return StyleAt(sr, GetWorksheetCol(cc)).Empty; }, c1, c2);
    }
    // All backgrounds are painted before the text, which is then drawn once over the whole span.
    // Columns left of c were painted earlier in this row and are painted again here; they are
    // empty, so no text is lost.
    if (c1 != c || c2 != c) {
      QRect textRect = DrawSpanBackground(APainter, APane, ARow, c1, c2);
      // Centred text stays centred on its own cells, however unequal the
      // neighbours it runs into.
      if (align == haCenter) {
        const QRect ownRect = CellRect(c, ARow, own2, ARow);
        // With own cells 100 pixels wide and a text of 160, half is 160 / 2 + 1 = 81, which gives
        // a 162-pixel box around the middle of the own cells. The clip set by DrawSpanBackground
        // still limits what is shown.
        const int half = std::max(ownRect.width(), textWidth) / 2 + 1;
        textRect = QRect(ownRect.center().x() - half, ownRect.top(), 2 * half, ownRect.height());
      }
      DrawCellText(ACanvas, style, textRect);
      if (TsWorksheet::HasComment(style.Cell)) {
        APainter.setClipRect(APane.Rect);
        DrawCommentMarker(APainter, rect);
      }
      c = c2 + 1;
      continue;
    }
    const QRect clip = rect.intersected(APane.Rect);
    if (!clip.isEmpty()) DrawCell(APainter, ACanvas, style, rect, clip);
    if (TsWorksheet::HasComment(style.Cell)) {
      APainter.setClipRect(APane.Rect);
      DrawCommentMarker(APainter, rect);
    }
    ++c;
  }
}

// Paints the cells under a text that spans several columns and returns their common rectangle. It
// leaves the painter clipped to that rectangle within the pane, and the caller draws its text
// under this clip.
QRect TsWorksheetGrid::DrawSpanBackground(QPainter& APainter, const TPane& APane, int32_t ARow,
                                          int32_t ACol1, int32_t ACol2) {
  const uint32_t sr = GetWorksheetRow(ARow);
  const QRect whole = CellRect(ACol1, ARow, ACol2, ARow);
  for (int32_t cc = ACol1; cc <= ACol2; ++cc) {
    const QRect crc = CellRect(cc, ARow);
    if (!crc.intersects(APane.Rect)) continue;
    APainter.setClipRect(crc.intersected(APane.Rect));
    DrawCellBackground(APainter, StyleAt(sr, GetWorksheetCol(cc)), crc);
  }
  // The text runs over the inner grid lines: clear them.
  if (ShowGridLines()) {
    APainter.setClipRect(whole.intersected(APane.Rect));
    for (int32_t cc = ACol1; cc < ACol2; ++cc) {
      const QRect crc = CellRect(cc, ARow);
      // A cell with its own fill is left alone, as a strip in the window colour would show as a
      // gap in it.
      if (StyleAt(sr, GetWorksheetCol(cc)).Used.Contains(uffBackground)) continue;
      const int x = RightToLeft() ? crc.left() : crc.right();
      // One pixel shorter than the cell, so the horizontal grid line below survives. The strip
      // takes the selection tint where the cell has it; the current cell is never tinted.
      APainter.fillRect(QRect(x, crc.top(), 1, crc.height() - 1),
                        FSelection.IsSelected(cc, ARow) && !(cc == Col() && ARow == Row())
                            ? ToQColor(CalcSelectionColor(0xFFFFFF, 16))
                            : kWindowColor);
    }
  }
  APainter.setClipRect(whole.intersected(APane.Rect));
  return whole;
}

void TsWorksheetGrid::DrawHeaderCell(QPainter& APainter, int32_t ACol, int32_t ARow,
                                     const QRect& ARect) {
  // A title is highlighted when any selected range crosses its column or row. The corner is kept
  // plain when the colour is chosen below.
  bool highlighted = false;
  for (const TsGridRect& r : FSelection.Ranges())
    if ((ARow == 0 && ACol >= r.Left && ACol <= r.Right) ||
        (ACol == 0 && ARow >= r.Top && ARow <= r.Bottom))
      highlighted = true;
  APainter.fillRect(ARect, ACol == 0 && ARow == 0 ? kHeaderColor
                           : highlighted          ? kHeaderSelectedColor
                                                  : kHeaderColor);
  APainter.setPen(kHeaderLineColor);
  APainter.drawLine(ARect.right(), ARect.top(), ARect.right(), ARect.bottom());
  APainter.drawLine(ARect.left(), ARect.bottom(), ARect.right(), ARect.bottom());
  const QString text = HeaderText(ACol, ARow);
  if (text.isEmpty()) return;
  APainter.setFont(FHeaderQFont);
  APainter.setPen(Qt::black);
  APainter.drawText(ARect, Qt::AlignCenter, text);
}

// Paints fill, selection tint, grid lines, data bar and icon, in that order, so that each stays
// visible over the one before. For a merged range the style's position is its top-left cell, which
// therefore decides whether the range looks selected.
void TsWorksheetGrid::DrawCellBackground(QPainter& APainter, const TCellStyle& AStyle,
                                         const QRect& ARect) {
  const int32_t gc = GetGridCol(AStyle.Col), gr = GetGridRow(AStyle.Row);
  const bool selected = FSelection.IsSelected(gc, gr) && !(gc == Col() && gr == Row());
  QColor bg = kWindowColor;
  bool pattern = false;
  // A conditional style's fill wins over a colour scale, and both win over the cell's own fill.
  TsFillPattern fill = AStyle.Used.Contains(uffBackground) ? AStyle.Format->Background : EMPTY_FILL;
  const TsCFResult* cf = AStyle.Conditional;
  if (cf != nullptr && cf->HasStyle && cf->Style.HasFill)
    fill = cf->Style.Fill;
  else if (cf != nullptr && cf->HasScaleColor)
    fill = TsFillPattern{fsSolidFill, cf->ScaleColor, scTransparent};
  if (fill.Style == fsSolidFill) {
    bg = FillColor(fill.FgColor);
  } else if (fill.Style != fsNoFill) {
    pattern = true;
    // With a fixed origin the tiles of neighbouring cells line up, and the pattern runs on across
    // the cell edges without a seam.
    APainter.setBrushOrigin(0, 0);
    APainter.fillRect(ARect, PatternBrush(fill.Style, fill.FgColor, fill.BgColor));
  }
  // An unselected pattern is already complete and must not be covered. A selected one gets the
  // tint with alpha 96 of 255, so the pattern shines through; any other cell is filled solid.
  if (!pattern || selected) {
    if (selected) {
      // TsColor keeps red in the lowest byte: red 255, green 200, blue 0 gives 0x00C8FF.
      const TsColor c = static_cast<TsColor>(bg.red()) | (static_cast<TsColor>(bg.green()) << 8) |
                        (static_cast<TsColor>(bg.blue()) << 16);
      bg = ToQColor(CalcSelectionColor(c, 16));
      if (pattern) bg.setAlpha(96);
    }
    APainter.fillRect(ARect, bg);
  }
  if (ShowGridLines()) {
    APainter.setPen(kGridLineColor);
    // The grid line lies on the cell's last pixel column in reading direction, which is the left
    // one on a right-to-left sheet.
    const int x = RightToLeft() ? ARect.left() : ARect.right();
    APainter.drawLine(x, ARect.top(), x, ARect.bottom());
    APainter.drawLine(ARect.left(), ARect.bottom(), ARect.right(), ARect.bottom());
  }
  if (cf != nullptr && cf->HasDataBar) DrawDataBar(APainter, *cf, ARect);
  if (cf != nullptr && cf->Icon >= 0) DrawConditionalIcon(APainter, *cf, ARect);
}

void TsWorksheetGrid::DrawCell(QPainter& APainter, TsQtCanvas& ACanvas, const TCellStyle& AStyle,
                               const QRect& ARect, const QRect& AClip) {
  APainter.setClipRect(AClip);
  DrawCellBackground(APainter, AStyle, ARect);
  if (AStyle.Cell != nullptr) DrawCellText(ACanvas, AStyle, ARect);
}

// Turns a style into a text layout and draws it in ARect, which for spanning texts is wider than
// the cell. The order matters: the text is fitted, then its box narrowed by padding and indent,
// and only then repeated, shrunk, turned or split, since these steps measure against the final
// box. The caller sets the clip. A style without a cell must not be passed, as the cell is read
// without a test.
void TsWorksheetGrid::DrawCellText(TsQtCanvas& ACanvas, const TCellStyle& AStyle,
                                   const QRect& ARect) {
  const TCell* cell = AStyle.Cell;
  const TsCFResult* cf = AStyle.Conditional;
  if (cf != nullptr && cf->HideValue) return;
  std::string text = TrimmedText(cell, AStyle.Format, AStyle.Text, ARect);
  // A number format from a conditional style replaces the text that the cell's own format
  // produced.
  if (cf != nullptr && cf->HasStyle && cf->Style.HasNumberFormat)
    text = ConditionalText(AStyle, cf->Style.NumberFormat, ARect, text);
  if (text.empty()) return;
  const TsCellFormat* fmt = AStyle.Format;
  const TsUsedFormattingFields used = AStyle.Used;
  TsTextLayout layout;
  layout.Text = text;
  // Runs index the cell's own text; trimmed numbers have none.
  if (text == cell->UTF8StringValue) layout.RichTextParams = cell->RichTextParams;
  layout.Rotation = used.Contains(uffTextRotation) ? fmt->TextRotation : trHorizontal;
  layout.WordWrap = used.Contains(uffWordWrap) || layout.Rotation == rtStacked;
  layout.RightToLeft = RightToLeft();
  if (used.Contains(uffBiDi) && fmt->BiDiMode != bdDefault)
    layout.RightToLeft = fmt->BiDiMode == bdRTL;
  layout.VertAlignment =
      ResolveVertAlignment(used.Contains(uffVertAlign) ? fmt->VertAlignment : vaDefault);
  // Lines spread over the height are lines of wrapped text.
  if (layout.VertAlignment == vaJustify || layout.VertAlignment == vaDistributed)
    layout.WordWrap = true;
  // Resolving turns the default alignment into a real one using the cell and the text direction.
  // PainterAlignment then reduces it to what the painter can draw, which may also change the
  // wrapping and ask for repeated text.
  const TsPainterAlignment align = PainterAlignment(
      ResolveHorAlignment(AStyle.HorAlignment, cell, layout.RightToLeft), layout.WordWrap);
  layout.HorAlignment = align.Hor;
  layout.WordWrap = align.Wrap;
  layout.FontIndex = AStyle.FontIndex;
  // The number format's section colour comes first and a conditional font colour overrides it. If
  // neither is set, the value stays TEXT_COLOR_NONE.
  TsColor color = TEXT_COLOR_NONE;
  const TsNumFormatParams* params = AStyle.NumberFormat;
  if (params != nullptr) color = SectionTextColor(cell, params);
  if (cf != nullptr && cf->HasStyle) {
    if (cf->Style.HasFontColor) color = ResolveColor(cf->Style.FontColor);
    layout.SetStyles = cf->Style.SetStyles;
    layout.ClearStyles = cf->Style.ClearStyles;
  }
  layout.ZoomFactor = ZoomFactor();
  TsRect rect{ARect.left() + CELL_PADDING, ARect.top() + CELL_PADDING,
              ARect.left() + ARect.width() - CELL_PADDING,
              ARect.top() + ARect.height() - CELL_PADDING};
  // An indent moves the text away from the edge it is aligned to, three
  // spaces of the default font a step.
  if (fmt != nullptr && fmt->Indent > 0 && used.Contains(uffHorAlign)) {
    ACanvas.SetFont(CellCanvasFont(DEFAULT_FONTINDEX));
    // With three spaces 12 pixels wide, an indent of 2 moves the text by 24 pixels. The canvas
    // font is changed for this measurement.
    const int indent = fmt->Indent * ACanvas.TextWidth("   ");
    // Distributed text keeps the indent from both edges.
    if (layout.HorAlignment == haRight || layout.HorAlignment == haDistributed)
      rect.Right -= indent;
    if (layout.HorAlignment == haLeft || layout.HorAlignment == haDistributed) rect.Left += indent;
  }
  // Padding and indent can exceed a narrow cell. The box then collapses to zero width or height
  // and does not turn inside out.
  rect.Right = std::max(rect.Right, rect.Left);
  rect.Bottom = std::max(rect.Bottom, rect.Top);
  layout.Rect = rect;
  // Clears any turn left on the canvas font, so the widths below are those of upright text.
  TsCanvasFont f = ACanvas.GetFont();
  f.Orientation = 0;
  ACanvas.SetFont(f);
  // Measures a text as one line without rich-text runs, whose positions would not match the
  // partial strings passed in. The layout is captured by reference, so after shrinking the
  // measurements use the reduced zoom.
  const auto measure = [&](const std::string& AText) {
    TsTextLayout m = layout;
    m.Text = AText;
    m.RichTextParams.clear();
    m.WordWrap = false;
    return RichTextWidth(ACanvas, Workbook(), m);
  };
  if (align.Repeat && layout.Rotation == trHorizontal)
    layout.Text = RepeatToFill(layout.Text, rect.Width(), measure);
  // Shrinking: the font scaled down until the one line fits.
  if (fmt != nullptr && fmt->ShrinkToFit && !layout.WordWrap && layout.Rotation == trHorizontal) {
    const int w = measure(layout.Text);
    // A text of 160 pixels in a box of 100 is scaled by 0.625. The factor stops at 0.1, so a very
    // narrow cell does not bring the font down to nothing.
    if (w > rect.Width() && w > 0)
      layout.ZoomFactor *= std::max(0.1, static_cast<double>(rect.Width()) / w);
  }
  // Angled text has its own way of drawing and returns here, so accounting underlines and fill
  // characters apply to unturned text only.
  if (fmt != nullptr && used.Contains(uffTextRotation) && fmt->TextAngle != 0 &&
      layout.Rotation == trHorizontal) {
    DrawAngledText(ACanvas, layout, fmt->TextAngle, color);
    return;
  }
  // Accounting underlines run below the text under the whole cell, less its
  // padding, instead of under the text.
  const TsFont* font = Workbook()->GetFont(layout.FontIndex);
  // Conditional styles may add or remove the underline, so the test uses the styles after both
  // changes.
  const bool accounting =
      font != nullptr && layout.Rotation == trHorizontal &&
      ((font->Style + layout.SetStyles) - layout.ClearStyles).Contains(fssUnderline) &&
      (font->Underline == usSingleAccounting || font->Underline == usDoubleAccounting);
  // The ordinary underline is switched off, or it would be drawn under the text in addition to the
  // cell-wide one.
  if (accounting) layout.ClearStyles += fssUnderline;
  // A format that repeats a character to fill the cell: the text before it
  // at the left edge, the text after it at the right.
  std::string before, fill, after;
  // A text containing '#' is drawn as it is. Splitting works from the number itself and would
  // bring back a value that TrimmedText had replaced.
  if (params != nullptr && (cell->ContentType == cctNumber || cell->ContentType == cctDateTime) &&
      text.find('#') == std::string::npos && layout.Rotation == trHorizontal &&
      SplitFillText(cell->ContentType == cctNumber ? cell->NumberValue : cell->DateTimeValue,
                    params, Workbook()->FormatSettings, before, fill, after)) {
    // In a box of 100 pixels, with 8 before and 40 after, the fill character is repeated over the
    // remaining 52. A blank as fill needs no drawing: the gap between the left and right part
    // already looks the same.
    const int room = rect.Width() - measure(before) - measure(after);
    if (!fill.empty() && fill != " " && room > 0) before += RepeatToFill(fill, room, measure);
    TsTextLayout part = layout;
    part.WordWrap = false;
    part.HorAlignment = haLeft;
    part.Text = before;
    if (!before.empty()) DrawRichText(ACanvas, Workbook(), part, color);
    part.HorAlignment = haRight;
    part.Text = after;
    if (!after.empty()) DrawRichText(ACanvas, Workbook(), part, color);
  } else {
    DrawRichText(ACanvas, Workbook(), layout, color);
  }
  // Drawn after the text and from the full layout, so the line spans the box even when the text
  // was split in two parts.
  if (accounting)
    DrawAccountingUnderline(ACanvas, layout, font->Underline == usDoubleAccounting,
                            color != TEXT_COLOR_NONE ? color : font->Color.Color);
}

void TsWorksheetGrid::DrawAccountingUnderline(TsQtCanvas& ACanvas, const TsTextLayout& ALayout,
                                              bool ADouble, TsColor AColor) {
  QPainter* painter = ACanvas.Painter();
  if (painter == nullptr) return;
  const TsRect& r = ALayout.Rect;
  // The line follows the text's real height, so the top of the text is worked out here from the
  // vertical alignment; anything but centre and bottom counts as top.
  const int h = RichTextHeight(ACanvas, Workbook(), ALayout);
  int top = r.Top;
  if (ALayout.VertAlignment == vaCenter) top = (r.Top + r.Bottom - h) / 2;
  if (ALayout.VertAlignment == vaBottom) top = r.Bottom - h;
  // On the text's last pixel row, clear of the descenders; a double line
  // has a free pixel row between its lines.
  const int t = std::max(1, static_cast<int>(std::lround(ZoomFactor())));
  // The thickness follows the zoom: at 1.5 it rounds to 2, so the line takes the last two pixel
  // rows of the text. The second line of a double starts 4 rows higher, which leaves 2 free rows
  // between them.
  const int y = top + h - t;
  const QColor color = ToQColor(AColor & scRGBMask);
  painter->fillRect(QRect(r.Left, y, r.Width(), t), color);
  if (ADouble) painter->fillRect(QRect(r.Left, y - 2 * t, r.Width(), t), color);
}

void TsWorksheetGrid::DrawAngledText(TsQtCanvas& ACanvas, const TsTextLayout& ALayout,
                                     int32_t AAngle, TsColor AColor) {
  // The text's box turned by the angle, placed in the cell as the
  // alignments say; the canvas turns the text about its top-left corner.
  TsTextLayout flat = ALayout;
  flat.WordWrap = false;
  flat.Rect = TsRect{0, 0, 1 << 30, 1 << 30};
  const int w = RichTextWidth(ACanvas, Workbook(), flat);
  const int h = RichTextHeight(ACanvas, Workbook(), flat);
  const double a = AAngle * M_PI / 180.0;
  const double sn = std::sin(a), cs = std::cos(a);
  // Size of the upright box around the turned text. A text of 100 by 20 at 30 degrees needs 87 +
  // 10, about 97, across and 50 + 17, about 67, down. The cosine is used without its sign, so the
  // angle has to lie within -90 to 90.
  const int bw = static_cast<int>(std::lround(w * cs + h * std::fabs(sn)));
  const int bh = static_cast<int>(std::lround(w * std::fabs(sn) + h * cs));
  const TsRect& r = ALayout.Rect;
  // Left and bottom are the starting values and hold unless an alignment below replaces them.
  int bx = r.Left, by = r.Bottom - bh;
  if (ALayout.HorAlignment == haCenter) bx = r.Left + (r.Width() - bw) / 2;
  if (ALayout.HorAlignment == haRight) bx = r.Right - bw;
  if (ALayout.VertAlignment == vaTop) by = r.Top;
  if (ALayout.VertAlignment == vaCenter) by = r.Top + (r.Height() - bh) / 2;
  // Where the unturned top-left corner lands.
  const int ox = AAngle > 0 ? bx : bx + static_cast<int>(std::lround(-h * sn));
  // Turned upwards, the text starts low: for 100 by 20 at 30 degrees the corner lies 100 * 0.5 =
  // 50 pixels below the top of the box, at its left edge. At -30 degrees it lies on the top edge,
  // 20 * 0.5 = 10 pixels in from the left.
  const int oy = AAngle > 0 ? by + static_cast<int>(std::lround(w * sn)) : by;
  TsTextLayout turned = flat;
  turned.HorAlignment = haLeft;
  turned.VertAlignment = vaTop;
  turned.Rect = TsRect{ox, oy, ox + w + 1, oy + h + 1};
  QPainter* painter = ACanvas.Painter();
  if (painter == nullptr) return;
  painter->save();
  painter->translate(ox, oy);
  // Positive angles turn the text upwards, while QPainter turns clockwise for positive values,
  // hence the minus. The two translations around it make the corner the centre of the turn.
  painter->rotate(-AAngle);
  painter->translate(-ox, -oy);
  DrawRichText(ACanvas, Workbook(), turned, AColor);
  painter->restore();
}

// ---- Borders ----------------------------------------------------------------------------

void TsWorksheetGrid::DrawBorderLine(QPainter& APainter, const TsCellBorderStyle& AStyle, int X1,
                                     int Y1, int X2, int Y2, bool AHorizontal) {
  const TsBorderPen bp = BorderPen(AStyle.LineStyle);
  const QColor color = ToQColor(ResolveColor(AStyle.Color));
  // Two lines, one pixel to each side of the position, with the middle cleared to the window
  // colour. The clearing stops one pixel short at both ends, so it does not cut a line that meets
  // it there.
  if (bp.Double) {
    APainter.setPen(QPen(color, 1));
    if (AHorizontal) {
      APainter.drawLine(X1, Y1 - 1, X2, Y2 - 1);
      APainter.drawLine(X1, Y1 + 1, X2, Y2 + 1);
      APainter.setPen(QPen(kWindowColor, 1));
      APainter.drawLine(X1 + 1, Y1, X2 - 1, Y2);
    } else {
      APainter.drawLine(X1 - 1, Y1, X2 - 1, Y2);
      APainter.drawLine(X1 + 1, Y1, X2 + 1, Y2);
      APainter.setPen(QPen(kWindowColor, 1));
      APainter.drawLine(X1, Y1 + 1, X2, Y2 - 1);
    }
    return;
  }
  Qt::PenStyle style = Qt::SolidLine;
  switch (bp.Style) {
    case psDash:
      style = Qt::DashLine;
      break;
    case psDot:
      style = Qt::DotLine;
      break;
    case psDashDot:
      style = Qt::DashDotLine;
      break;
    case psDashDotDot:
      style = Qt::DashDotDotLine;
      break;
    default:
      break;
  }
  // The gaps of a dashed or dotted line show no grid line through them.
  if (style != Qt::SolidLine && ShowGridLines()) {
    APainter.setPen(QPen(kWindowColor, bp.Width, Qt::SolidLine, Qt::FlatCap));
    APainter.drawLine(X1, Y1, X2, Y2);
  }
  QPen pen(color, bp.Width, style, Qt::FlatCap);
  APainter.setPen(pen);
  // One-pixel lines use whole pixels with both ends included. Wider ones use fractional positions:
  // width 3 at y 10 is centred on 10.5 and covers rows 9 to 11. Their flat ends stop exactly at
  // the end point, so that point is moved one pixel further.
  if (bp.Width == 1) {
    APainter.drawLine(X1, Y1, X2, Y2);
    return;
  }
  // Wide lines are centred on the cell's last pixel row or column.
  if (AHorizontal)
    APainter.drawLine(QPointF(X1, Y1 + (bp.Width % 2 ? 0.5 : 0.0)),
                      QPointF(X2 + 1, Y2 + (bp.Width % 2 ? 0.5 : 0.0)));
  else
    APainter.drawLine(QPointF(X1 + (bp.Width % 2 ? 0.5 : 0.0), Y1),
                      QPointF(X2 + (bp.Width % 2 ? 0.5 : 0.0), Y2 + 1));
}

void TsWorksheetGrid::DrawDiagonal(QPainter& APainter, const TsCellBorderStyle& AStyle,
                                   const QRect& ARect, bool AUp) {
  const int L = ARect.left(), T = ARect.top(), R = ARect.right(), B = ARect.bottom();
  const TsBorderPen bp = BorderPen(AStyle.LineStyle);
  const QColor color = ToQColor(ResolveColor(AStyle.Color));
  APainter.setRenderHint(QPainter::Antialiasing, false);
  if (bp.Double) {
    APainter.setPen(QPen(color, 1));
    // The double line is split along both axes according to the slope, which keeps the two strokes
    // about evenly apart in flat and steep cells. A cell one pixel wide is taken as vertical,
    // since the division would fail, and the cosine has a lower limit for the same reason.
    const double a = R == L ? M_PI / 2 : std::atan(static_cast<double>(B - T) / (R - L));
    const int dx = std::max(1, static_cast<int>(std::lround(1 / std::sin(a))));
    const int dy = std::max(1, static_cast<int>(std::lround(1 / std::max(std::cos(a), 1e-6))));
    if (AUp) {
      APainter.drawLine(L, B - dy - 1, R - dx, T - 1);
      APainter.drawLine(L + dx, B - 1, R, T + dy - 1);
    } else {
      APainter.drawLine(L, T + dy - 1, R - dx, B - 1);
      APainter.drawLine(L + dx, T - 1, R, B - dy - 1);
    }
    return;
  }
  Qt::PenStyle style = bp.Style == psDash         ? Qt::DashLine
                       : bp.Style == psDot        ? Qt::DotLine
                       : bp.Style == psDashDot    ? Qt::DashDotLine
                       : bp.Style == psDashDotDot ? Qt::DashDotDotLine
                                                  : Qt::SolidLine;
  APainter.setPen(QPen(color, bp.Width, style, Qt::FlatCap));
  if (AUp)
    APainter.drawLine(L, B, R, T);
  else
    APainter.drawLine(L, T, R, B);
}

// Draws the cell borders of one pane after its backgrounds. Each cell with borders draws its four
// sides and diagonals; a merged range is handled as a whole when the first of its positions is
// met. The positions looked at reach one beyond the pane, because a neighbour's border may lie on
// the pane's edge.
void TsWorksheetGrid::DrawBorders(QPainter& APainter, const TPane& APane) {
  TsWorksheet* sheet = Worksheet();
  const int32_t h = HeaderCount();
  const int32_t r1 = std::max(APane.Row1, h), r2 = std::min(APane.Row2, RowCount() - 1);
  const int32_t c1 = std::max(APane.Col1, h), c2 = std::min(APane.Col2, ColCount() - 1);
  if (r1 > r2 || c1 > c2) return;
  const bool rtl = RightToLeft();
  // One side of a position: the line it shares with its neighbour.
  auto side = [&](uint32_t sr, uint32_t sc, const QRect& rc, int dc, int dr) {
    TsCellBorderStyle style;
    if (!GetBorderStyle(*sheet, sr, sc, dc, dr, style)) return;
    // Right and bottom are exclusive here, because QRect::right() is the last pixel itself.
    const int left = rc.left(), right = rc.left() + rc.width(), top = rc.top(),
              bottom = rc.top() + rc.height();
    if (dr != 0) {
      // A cell with top 20 and height 20 has its lines at y 19 and y 39. The next cell starts at
      // 40 and puts its upper line at 39 as well, so neighbours meet on the same pixels.
      const int y = dr < 0 ? top - 1 : bottom - 1;
      DrawBorderLine(APainter, style, left - 1, y, right - 1, y, true);
    } else {
      // On a right-to-left sheet the previous column lies to the right, so the sides change
      // places.
      const bool atLeft = (dc < 0) != rtl;
      const int x = atLeft ? left - 1 : right - 1;
      DrawBorderLine(APainter, style, x, top - 1, x, bottom - 1, false);
    }
  };
  std::set<std::pair<uint32_t, uint32_t>> doneRanges;
  // One position beyond each end, as shown next to the pane (across a
  // frozen edge that is the first scrolling or last frozen index): the
  // neighbour's line on the pane's edge.
  auto span = [](int32_t AFirst, int32_t ALast, int32_t AMin, int32_t AMax, int32_t AFixed,
                 int32_t AScrollFirst) {
    std::vector<int32_t> v;
    // With FixedRows() 3 and TopRow() 10, the scrolling pane's row before 10 is the frozen row 2,
    // not the hidden row 9. In the same way row 10 follows the frozen pane's last row.
    const int32_t before = AFirst == AScrollFirst && AFirst > AFixed ? AFixed - 1 : AFirst - 1;
    if (before >= AMin) v.push_back(before);
    for (int32_t i = AFirst; i <= ALast; ++i) v.push_back(i);
    const int32_t after = ALast == AFixed - 1 ? AScrollFirst : ALast + 1;
    if (after <= AMax && after > ALast) v.push_back(after);
    return v;
  };
  const std::vector<int32_t> rows = span(r1, r2, h, RowCount() - 1, FixedRows(), TopRow());
  const std::vector<int32_t> cols = span(c1, c2, h, ColCount() - 1, FixedCols(), LeftCol());
  for (int32_t r : rows) {
    if (RowHeight(r) == 0 && (r < r1 || r > r2)) continue;
    const uint32_t sr = GetWorksheetRow(r);
    for (int32_t c : cols) {
      const uint32_t sc = GetWorksheetCol(c);
      const TCellStyle& st = StyleAt(sr, sc);
      if (st.Merged) {
        const TsCellRange& range = st.Range;
        // Later positions of the same range stop here, so its edges and diagonals are drawn once
        // per pane.
        if (!doneRanges.insert({range.Row1, range.Col1}).second) continue;
        // Outer edges, position by position (only the visible part).
        for (int32_t gx : cols) {
          const uint32_t x = GetWorksheetCol(gx);
          // Hidden columns have no width on which to draw an edge, and columns outside the range
          // belong to other cells.
          if (x < range.Col1 || x > range.Col2 || ColWidth(gx) == 0) continue;
          side(range.Row1, x, CellRect(gx, GetGridRow(range.Row1)), 0, -1);
          side(range.Row2, x, CellRect(gx, GetGridRow(range.Row2)), 0, 1);
        }
        for (int32_t gy : rows) {
          const uint32_t y = GetWorksheetRow(gy);
          if (y < range.Row1 || y > range.Row2 || RowHeight(gy) == 0) continue;
          side(y, range.Col1, CellRect(GetGridCol(range.Col1), gy), -1, 0);
          side(y, range.Col2, CellRect(GetGridCol(range.Col2), gy), 1, 0);
        }
        // Diagonals cross the whole range and take their style from its top-left cell. On a
        // right-to-left sheet the rising one is drawn falling and the other way round, as the
        // sheet is mirrored.
        if (st.Cell != nullptr && st.Used.Contains(uffBorder)) {
          const QRect whole = CellRect(GetGridCol(range.Col1), GetGridRow(range.Row1),
                                       GetGridCol(range.Col2), GetGridRow(range.Row2));
          const TsCellBorders b = st.Format->Border;
          if (b.Contains(cbDiagUp))
            DrawDiagonal(APainter, st.Format->BorderStyles[cbDiagUp], whole, !rtl);
          if (b.Contains(cbDiagDown))
            DrawDiagonal(APainter, st.Format->BorderStyles[cbDiagDown], whole, rtl);
        }
        continue;
      }
      // Tested after the merged case on purpose: a range may first be met in a hidden column and
      // must still get its edges.
      if (ColWidth(c) == 0 || st.Cell == nullptr) continue;
      const TsCellFormat* fmt = st.Format;
      if (!st.Used.Contains(uffBorder) || fmt->Border.Empty()) continue;
      const QRect rc = CellRect(c, r);
      side(sr, sc, rc, -1, 0);
      side(sr, sc, rc, 1, 0);
      side(sr, sc, rc, 0, -1);
      side(sr, sc, rc, 0, 1);
      if (fmt->Border.Contains(cbDiagUp))
        DrawDiagonal(APainter, fmt->BorderStyles[cbDiagUp], rc, !rtl);
      if (fmt->Border.Contains(cbDiagDown))
        DrawDiagonal(APainter, fmt->BorderStyles[cbDiagDown], rc, rtl);
    }
  }
}

// ---- Markers and frames ------------------------------------------------------------------

void TsWorksheetGrid::DrawCommentMarker(QPainter& APainter, const QRect& ARect) {
  // The right edge is exclusive, so the triangle fills the corner right up to the cell's end. On a
  // right-to-left sheet it sits in the left corner.
  const int right = ARect.left() + ARect.width(), top = ARect.top(), left = ARect.left();
  QPolygon triangle;
  if (RightToLeft())
    triangle << QPoint(left, top) << QPoint(left + COMMENT_MARKER_SIZE, top)
             << QPoint(left, top + COMMENT_MARKER_SIZE);
  else
    triangle << QPoint(right, top) << QPoint(right - COMMENT_MARKER_SIZE, top)
             << QPoint(right, top + COMMENT_MARKER_SIZE);
  // Without a pen the triangle keeps its exact size; an outline would widen it.
  APainter.setPen(Qt::NoPen);
  APainter.setBrush(QColor(255, 0, 0));
  APainter.drawPolygon(triangle);
  APainter.setBrush(Qt::NoBrush);
}

void TsWorksheetGrid::DrawPageBreaks(QPainter& APainter, const QRect& AClip) {
  if (!FShowPageBreaks) return;
  TsWorksheet* sheet = Worksheet();
  const int32_t h = HeaderCount();
  APainter.setPen(PageBreakPen);
  // Visits the frozen rows and then the visible scrolling ones, leaving out those scrolled away
  // between them.
  auto rowsOf = [&](auto AVisit) {
    for (int32_t r = h; r < FixedRows(); ++r) AVisit(r);
    for (int32_t r = TopRow(); r <= FLayout.LastVisibleRow(); ++r) AVisit(r);
  };
  rowsOf([&](int32_t r) {
    const TRow* rec = sheet->FindRow(GetWorksheetRow(r));
    if (rec == nullptr || !rec->Options.Contains(croPageBreak)) return;
    // The break comes before the marked row, so the line lies on the last pixel row of the row
    // above. It runs across the whole damaged area and not just one cell.
    const int y = CellRect(h, r).top() - 1;
    APainter.drawLine(AClip.left(), y, AClip.right(), y);
  });
  auto colVisit = [&](int32_t c) {
    const TCol* rec = sheet->FindCol(GetWorksheetCol(c));
    if (rec == nullptr || !rec->Options.Contains(croPageBreak)) return;
    const QRect rc = CellRect(c, h);
    const int x = RightToLeft() ? rc.left() + rc.width() : rc.left() - 1;
    APainter.drawLine(x, AClip.top(), x, AClip.bottom());
  };
  for (int32_t c = h; c < FixedCols(); ++c) colVisit(c);
  for (int32_t c = LeftCol(); c <= FLayout.LastVisibleCol(); ++c) colVisit(c);
}

void TsWorksheetGrid::DrawFrozenPaneBorders(QPainter& APainter) {
  if (FrozenBorderPen.style() == Qt::NoPen) return;
  // Moves the line inwards so that a thick pen stays within the frozen part: at width 3 delta is
  // 1, and the line covers the last three pixel rows before the scrolling cells.
  const int delta = (FrozenBorderPen.width() - 1) / 2;
  APainter.setPen(FrozenBorderPen);
  const int cw = viewport()->width(), ch = viewport()->height();
  if (FFrozenRows > 0) {
    const int y = FLayout.FixedHeight() - 1 - delta;
    APainter.drawLine(0, y, cw, y);
  }
  if (FFrozenCols > 0) {
    // Mirroring turns the edge around, so on a right-to-left sheet the frozen part lies to the
    // right of x and the shift goes that way.
    const int x = FLayout.MirrorX(FLayout.FixedWidth()) + (RightToLeft() ? delta : -1 - delta);
    APainter.drawLine(x, 0, x, ch);
  }
}

void TsWorksheetGrid::DrawSelection(QPainter& APainter) {
  TsWorksheet* sheet = Worksheet();
  const int32_t h = HeaderCount();
  // Only the last selected range gets the frame; earlier ones show by their tint alone.
  const TsGridRect sel = FSelection.LastRange();
  QRect rect = CellRect(sel.Left, sel.Top, sel.Right, sel.Bottom);
  TsCellRange range;
  // A single selected cell inside a merged range is framed as the whole range.
  if (sel.Left == sel.Right && sel.Top == sel.Bottom &&
      sheet->FindMergedRangeAt(GetWorksheetRow(sel.Top), GetWorksheetCol(sel.Left), range))
    rect = CellRect(GetGridCol(range.Col1), GetGridRow(range.Row1), GetGridCol(range.Col2),
                    GetGridRow(range.Row2));
  // Keep the frame off the titles, and a range of the scrolling cells off
  // the frozen panes.
  const int cw = viewport()->width(), ch = viewport()->height();
  int left = h > 0 ? ColWidth(0) : 0, top = h > 0 ? RowHeight(0) : 0;
  // A range starting in the scrolling part may not draw over the frozen panes, while one starting
  // in a frozen column or row is held back by the titles only. Columns and rows are decided
  // separately.
  if (sel.Left >= FixedCols()) left = FLayout.FixedWidth();
  if (sel.Top >= FixedRows()) top = FLayout.FixedHeight();
  const TsRect area = FLayout.Mirror(TsRect{left, top, cw, ch});
  APainter.setClipRect(QRect(area.Left, area.Top, area.Width(), area.Height()), Qt::IntersectClip);
  // On the cells' grid lines: right and bottom of each cell (left and bottom
  // for right-to-left layout).
  QRect frame(RightToLeft() ? rect.left() : rect.left() - 1, rect.top() - 1, rect.width(),
              rect.height());
  // An even pen width has no middle pixel, so the frame is moved by one to sit over the cell
  // edges.
  if (SelectionPen.width() % 2 == 0) frame.translate(RightToLeft() ? -1 : 1, 1);
  // A frame starting at the first visible row or column stays whole.
  const int half = SelectionPen.width() / 2;
  // With a pen of 3 and the area starting at 20, a cell at top 20 gives a frame at 19 whose outer
  // half would be cut off; it moves to 21 and covers rows 20 to 22. If the range starts above the
  // area, the edge stays where it is and remains hidden, which shows that the range goes on.
  if (frame.top() - half < area.Top && rect.top() >= area.Top) frame.setTop(area.Top + half);
  if (!RightToLeft() && frame.left() - half < area.Left && rect.left() >= area.Left)
    frame.setLeft(area.Left + half);
  // The same for the mirrored side. area.Right is exclusive, hence the extra 1.
  if (RightToLeft() && frame.right() + half >= area.Right && rect.right() < area.Right)
    frame.setRight(area.Right - 1 - half);
  APainter.setPen(SelectionPen);
  APainter.setBrush(Qt::NoBrush);
  APainter.drawRect(frame);
}

}  // namespace tabulon
