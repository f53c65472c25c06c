// The grid's geometry from its sheet: row and column counts and sizes, automatic
// heights and widths, zoom, and the sizes the user drags.
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "editing_commands.h"
#include "grid_counter_lock.h"
#include "model/workbook.h"
#include "model/worksheet.h"
#include "qt_canvas.h"
#include "text_painter.h"
#include "utils/rounding.h"
#include "worksheet_grid.h"

namespace tabulon {

namespace {

// The text of a cell laid out for measuring its automatic size: its font
// and rotation from the format, at the grid's zoom.
TsTextLayout MeasureLayout(const std::string& AText, const TCell& ACell,
                           const TsCellFormat* AFormat, double AZoom) {
  TsTextLayout layout;
  layout.Text = AText;
  layout.RichTextParams = ACell.RichTextParams;
  // A format's font index and rotation count only when the matching field is set; otherwise font 0
  // and horizontal text are used, as for a cell without a format.
  layout.FontIndex = AFormat != nullptr && AFormat->UsedFormattingFields.Contains(uffFont)
                         ? AFormat->FontIndex
                         : 0;
  layout.Rotation = AFormat != nullptr && AFormat->UsedFormattingFields.Contains(uffTextRotation)
                        ? AFormat->TextRotation
                        : trHorizontal;
  layout.ZoomFactor = AZoom;
  return layout;
}

}  // namespace

// ---- Geometry from the sheet -----------------------------------------------------------------

void TsWorksheetGrid::Setup() {
  if (FLockSetup > 0) return;
  BeginUpdate();
  struct TEnd {
    TsWorksheetGrid* G;
    // Runs on every way out, including an exception, so each BeginUpdate() is paired with an
    // EndUpdate().
    ~TEnd() { G->EndUpdate(true); }
  } end{this};
  TsWorksheet* sheet = Worksheet();
  const int32_t h = HeaderCount();
  // A sheet without cells leaves the row and column counts as they are; only the fixed parts and
  // the sizes are set again.
  if (sheet != nullptr && sheet->GetCellCount() > 0) {
    const bool def = FAutoExpand.Contains(aeDefault);
    const int64_t minCols = def ? DEFAULT_COL_COUNT : 1, minRows = def ? DEFAULT_ROW_COUNT : 1;
    int64_t lastCol = sheet->GetLastColIndex(), lastRow = sheet->GetLastRowIndex();
    // The grid reaches as far as the sheet's drawings.
    uint32_t drawingRow = 0, drawingCol = 0;
    if (sheet->Drawings.Extent(drawingRow, drawingCol)) {
      lastCol = std::max<int64_t>(lastCol, drawingCol);
      lastRow = std::max<int64_t>(lastRow, drawingRow);
    }
    // Indexes start at 0, so a last column of 2 with one header column needs 2 + 1 + 1 = 4 grid
    // columns. With aeDefault the result is at least DEFAULT_COL_COUNT plus the headers. The sums
    // are made in 64 bits and capped before they are narrowed to 32.
    SetColCount(static_cast<int32_t>(std::min<int64_t>(
        std::max<int64_t>(lastCol + h + 1, minCols + h * (def ? 1 : 0)), MAX_SHEET_COL_COUNT + h)));
    SetRowCount(static_cast<int32_t>(std::min<int64_t>(
        std::max<int64_t>(lastRow + h + 1, minRows + h * (def ? 1 : 0)), MAX_SHEET_ROW_COUNT + h)));
  }
  SetFixedCols(FFrozenCols + h);
  SetFixedRows(FFrozenRows + h);
  // Sizes come last because both updates stop at the current column and row counts.
  UpdateColWidths(0);
  UpdateRowHeights(-1, false);
}

void TsWorksheetGrid::UpdateColWidths(int32_t AStartCol) {
  BeginUpdate();
  struct TEnd {
    TsWorksheetGrid* G;
    ~TEnd() { G->EndUpdate(true); }
  } end{this};
  // While FZoomLock is held, HeaderSized returns at once. Without it, widths read from the sheet
  // could be written back as if the user had dragged them.
  TLock zoom(FZoomLock);
  TsWorksheet* sheet = Worksheet();
  const int32_t h = HeaderCount();
  // Columns without a record share the default; only records cost work.
  int def = GetDefColWidth();
  if (sheet != nullptr) def = static_cast<int>(Round(ZoomFactor() * SheetDefaultColWidth()));
  // A start at or before the first data column rebuilds everything from the default size; a later
  // start recalculates only the columns from there on. With one header column, 0 and 1 rebuild and
  // 3 updates columns 3 and up.
  if (AStartCol <= h) {
    FLayout.Cols.ResetSizes();
    FLayout.Cols.SetDefaultSize(def);
    if (h > 0) FLayout.Cols.SetSize(0, GetFixedColWidth());
    if (sheet != nullptr)
      for (const TCol* rec : sheet->Cols) {
        const int32_t c = GetGridCol(rec->Col);
        if (c < ColCount()) UpdateColWidth(c);
      }
  } else {
    for (int32_t c = AStartCol; c < ColCount(); ++c) UpdateColWidth(c);
  }
}

void TsWorksheetGrid::UpdateColWidth(int32_t ACol) {
  if (ACol < HeaderCount() || ACol >= ColCount()) return;
  TLock zoom(FZoomLock);
  int w = GetDefColWidth();
  if (TsWorksheet* sheet = Worksheet()) {
    const TCol* rec = sheet->FindCol(GetWorksheetCol(ACol));
    // Hidden wins over any stored width. The record keeps its width, so it is there again when the
    // column is shown.
    if (rec != nullptr && rec->Options.Contains(croHidden)) {
      w = 0;
    } else {
      const int px = rec != nullptr && rec->ColWidthType == cwtCustom
                         ? CalcColWidthFromSheet(rec->Width)
                         : SheetDefaultColWidth();
      // Both widths are unzoomed pixels, so the zoom is applied once, here: 64 pixels at 1.5
      // become 96.
      w = static_cast<int>(Round(ZoomFactor() * px));
    }
  }
  SetColWidth(ACol, w);
}

void TsWorksheetGrid::UpdateRowHeights(int32_t AStartRow, bool AEnforce) {
  if (FRowHeightLock > 0) return;
  BeginUpdate();
  struct TEnd {
    TsWorksheetGrid* G;
    ~TEnd() { G->EndUpdate(true); }
  } end{this};
  TLock zoom(FZoomLock);
  TsWorksheet* sheet = Worksheet();
  const int32_t h = HeaderCount();
  if (AStartRow <= h) {
    // Rows without a record keep the default height and cost nothing.
    FLayout.Rows.ResetSizes();
    FLayout.Rows.SetDefaultSize(GetDefRowHeight());
    if (h > 0) FLayout.Rows.SetSize(0, GetDefRowHeight());
    if (sheet != nullptr) {
      std::vector<uint32_t> rows;
      rows.reserve(static_cast<size_t>(sheet->Rows.Count()));
      // The row numbers are copied first, so the loop does not walk the sheet's row collection
      // while UpdateRowHeight works on its records.
      for (const TRow* rec : sheet->Rows) rows.push_back(rec->Row);
      for (uint32_t r : rows) {
        const int32_t gr = GetGridRow(r);
        if (gr < RowCount()) UpdateRowHeight(gr, AEnforce);
      }
      // A row the file gave no height is fitted to its wrapped or multi-line
      // texts, as the applications fit it when they open the file.
      std::vector<uint32_t> fit;
      for (const TCell* cell : sheet->Cells.GetEnumerator()) {
        // Only text cells in rows without a record count; a row with a record was already handled
        // above.
        if (cell->ContentType != cctUTF8String || sheet->FindRow(cell->Row) != nullptr) continue;
        if (!fit.empty() && fit.back() == cell->Row) continue;
        const TsCellFormat* fmt = sheet->GetPointerToEffectiveCellFormat(cell->Row, cell->Col);
        if ((fmt != nullptr && fmt->UsedFormattingFields.Contains(uffWordWrap)) ||
            cell->UTF8StringValue.find('\n') != std::string::npos)
          fit.push_back(cell->Row);
      }
      // Fitted after the cell loop has ended, because a forced update may add a row record, and
      // the loop above asks for rows without one.
      for (uint32_t r : fit) {
        const int32_t gr = GetGridRow(r);
        if (gr < RowCount()) UpdateRowHeight(gr, true);
      }
    }
  } else {
    for (int32_t r = AStartRow; r < RowCount(); ++r) UpdateRowHeight(r, AEnforce);
  }
}

bool TsWorksheetGrid::RowHasCells(uint32_t ASheetRow) const {
  const TsWorksheet* sheet = Worksheet();
  if (sheet == nullptr) return false;
  auto e = sheet->Cells.GetRowEnumerator(ASheetRow);
  return e.MoveNext();
}

// Returns the height in zoomed pixels, and 0 only for a hidden row or a zero default. A custom
// height is kept unless AEnforce is set; other records are measured again when forced or when
// their height is 0. Measuring also changes the sheet: it updates the record or adds one.
int TsWorksheetGrid::RowHeightFromRecord(uint32_t ASheetRow, int32_t AGridRow, bool AEnforce) {
  TsWorksheet* sheet = Worksheet();
  const int def = GetDefRowHeight();
  if (sheet == nullptr) return def;
  const double zoom = ZoomFactor();
  TRow* rec = sheet->FindRow(ASheetRow);
  auto recompute = [&](TRow* ARec) {
    int h = CalcAutoRowHeight(AGridRow);
    if (h == 0) {
      h = def;
      ARec->RowHeightType = rhtDefault;
    } else {
      ARec->RowHeightType = rhtAuto;
    }
    // The zoom is divided out before storing, so the sheet's height does not depend on the view:
    // 30 pixels at a zoom of 1.5 are stored as 20.
    ARec->Height = CalcRowHeightToSheet(static_cast<int>(Round(h / zoom)));
    return h;
  };
  int h;
  if (rec != nullptr) {
    if (rec->Options.Contains(croHidden)) return 0;
    if (rec->RowHeightType == rhtCustom) {
      h = AEnforce ? recompute(rec)
                   : static_cast<int>(Round(CalcRowHeightFromSheet(rec->Height) * zoom));
    } else if (AEnforce || rec->Height == 0) {
      h = recompute(rec);
    } else {
      h = rec->RowHeightType == rhtDefault
              ? def
              : static_cast<int>(Round(CalcRowHeightFromSheet(rec->Height) * zoom));
    }
  } else {
    // A record is only worth keeping when the height differs from the default.
    if (!AEnforce || !RowHasCells(ASheetRow)) return def;
    h = CalcAutoRowHeight(AGridRow);
    if (h != 0 && h != def) {
      TRow* added = sheet->AddRow(ASheetRow);
      added->Height = CalcRowHeightToSheet(static_cast<int>(Round(h / zoom)));
      added->RowHeightType = rhtAuto;
    }
  }
  return h == 0 ? def : h;
}

void TsWorksheetGrid::UpdateRowHeight(int32_t ARow, bool AEnforce) {
  if (ARow < HeaderCount() || ARow >= RowCount()) return;
  const int h = RowHeightFromRecord(GetWorksheetRow(ARow), ARow, AEnforce);
  TLock zoom(FZoomLock);
  SetRowHeight(ARow, h);
}

int TsWorksheetGrid::CalcAutoRowHeight(int32_t ARow) {
  const TsWorksheet* sheet = Worksheet();
  int h = 0;
  if (sheet != nullptr && ARow >= HeaderCount()) {
    // Only the cells that exist in the row are measured.
    auto e = sheet->Cells.GetRowEnumerator(GetWorksheetRow(ARow));
    std::vector<uint32_t> cols;
    // Columns are collected before measuring, so the row's enumerator is finished by the time
    // GetCellHeight looks up cells.
    for (const TCell* cell : e) cols.push_back(cell->Col);
    for (uint32_t c : cols) h = std::max(h, GetCellHeight(GetGridCol(c), ARow));
  }
  const int def = GetDefRowHeight();
  if (h == 0) return def;
  // The sheet's default height is meant for one line of its default font,
  // which the measure here (with padding, and perhaps a substitute face)
  // may find taller: a row grows only by what its content needs beyond
  // that line, so typing into a cell does not make its row jump.
  TsTextLayout line;
  line.Text = "Xg";
  line.ZoomFactor = ZoomFactor();
  line.Rect = TsRect{0, 0, 1 << 30, 1 << 30};
  const int text = RichTextHeight(*FMeasureCanvas, Workbook(), line);
  if (def < text) return std::max(h, def);  // a default too low for the font
  // Say the default is 20, one line of text 18 and the padding 2. A cell with one line measures
  // 22, and 22 - 22 + 20 keeps the row at 20. Two lines measure 40 and give 38, so the row grows
  // by just the 18 of the second line.
  return std::max(def, h - (text + 2 * CELL_PADDING) + def);
}

int TsWorksheetGrid::GetCellHeight(int32_t ACol, int32_t ARow) {
  TsWorksheet* sheet = Worksheet();
  if (sheet == nullptr || ACol < HeaderCount() || ARow < HeaderCount()) return 0;
  const uint32_t sr = GetWorksheetRow(ARow), sc = GetWorksheetCol(ACol);
  const TCell* cell = sheet->FindCell(sr, sc);
  if (cell == nullptr) return 0;
  QRect rect = CellRect(ACol, ARow);
  TsCellRange range;
  if (sheet->FindMergedRangeAt(sr, sc, range)) {
    // A range over several rows has no single row to charge its height to, so it adds nothing to
    // the automatic height.
    if (range.Row1 != range.Row2) return 0;
    // A range within one row offers its full width to the text; wrapping at the first column alone
    // would make the row too high.
    rect = CellRect(GetGridCol(range.Col1), ARow, GetGridCol(range.Col2), ARow);
  }
  const std::string text = GetCellText(ACol, ARow, false);
  if (text.empty()) return 0;
  const TsCellFormat* fmt = sheet->GetPointerToEffectiveCellFormat(sr, sc);
  TsTextLayout layout = MeasureLayout(text, *cell, fmt, ZoomFactor());
  layout.WordWrap = fmt != nullptr && fmt->UsedFormattingFields.Contains(uffWordWrap);
  layout.RightToLeft = RightToLeft();
  // The cell's own direction replaces the sheet's only when it is set and is not the default.
  if (fmt != nullptr && fmt->UsedFormattingFields.Contains(uffBiDi) && fmt->BiDiMode != bdDefault)
    layout.RightToLeft = fmt->BiDiMode == bdRTL;
  // Rotated text is measured in a practically unlimited rectangle, so the cell's present size does
  // not limit the result.
  if (layout.Rotation != trHorizontal)
    layout.Rect = TsRect{0, 0, 1 << 30, 1 << 30};
  else
    layout.Rect = TsRect{rect.left() + CELL_PADDING, rect.top() + CELL_PADDING,
                         rect.left() + rect.width() - CELL_PADDING,
                         rect.top() + rect.height() - CELL_PADDING};
  return RichTextHeight(*FMeasureCanvas, Workbook(), layout) + 2 * CELL_PADDING;
}

void TsWorksheetGrid::AutoAdjustColumn(int32_t ACol) {
  TsWorksheet* sheet = Worksheet();
  if (sheet == nullptr || ACol < HeaderCount()) return;
  int w = 0;
  const uint32_t sc = GetWorksheetCol(ACol);
  std::vector<uint32_t> rows;
  for (TCell* cell : sheet->Cells.GetColEnumerator(sc)) rows.push_back(cell->Row);
  for (uint32_t r : rows) {
    const TCell* cell = sheet->FindCell(r, sc);
    // Merged cells are left out, because their text is not confined to this one column.
    if (TsWorksheet::IsMerged(cell)) continue;
    const std::string text = GetCellText(ACol, GetGridRow(r), false);
    if (text.empty()) continue;
    const TsCellFormat* fmt = sheet->GetPointerToEffectiveCellFormat(r, sc);
    TsTextLayout layout = MeasureLayout(text, *cell, fmt, ZoomFactor());
    layout.Rect = TsRect{0, 0, 1 << 30, 1 << 30};
    w = std::max(w, RichTextWidth(*FMeasureCanvas, Workbook(), layout));
  }
  // A column without any measured text goes back to the default width instead of shrinking to its
  // padding.
  w = w > 0 ? w + 2 * CELL_PADDING : GetDefColWidth();
  // When the width is already right there is no change of size to report, so HeaderSized is called
  // directly to let the sheet store it.
  if (w == ColWidth(ACol))
    HeaderSized(true, ACol);
  else
    SetColWidth(ACol, w);
}

void TsWorksheetGrid::AutoAdjustRow(int32_t ARow) {
  if (ARow < HeaderCount()) return;
  int h;
  {
    // The lock keeps SetRowHeight from storing the height. It has to be released before
    // HeaderSized is called below, which would otherwise return without writing.
    TLock zoom(FZoomLock);
    h = Worksheet() != nullptr ? CalcAutoRowHeight(ARow) : GetDefRowHeight();
    SetRowHeight(ARow, h);
  }
  HeaderSized(false, ARow);
}

void TsWorksheetGrid::AutoExpandToCol(int32_t ACol, TsAutoExpandMode AMode) {
  if (ACol < ColCount()) return;
  // Growing is allowed only for the modes in FAutoExpand, so a caller has to expect an exception
  // for an index outside the grid. An index inside it returns above and never throws.
  if (!FAutoExpand.Contains(AMode))
    throw ETabulon(
        FormatMsg("This operation at index %d exceeds the range of defined grid columns (%d).",
                  ACol, ColCount()));
  SetColCount(ACol + 1);
}

void TsWorksheetGrid::AutoExpandToRow(int32_t ARow, TsAutoExpandMode AMode) {
  if (ARow < RowCount()) return;
  if (!FAutoExpand.Contains(AMode))
    throw ETabulon(
        FormatMsg("This operation at index %d exceeds the range of defined grid rows (%d).", ARow,
                  RowCount()));
  SetRowCount(ARow + 1);
}

void TsWorksheetGrid::AdaptToZoomFactor() {
  {
    TLock zoom(FZoomLock);
    // The default sizes are set before the single columns and rows are recalculated, all under the
    // lock, so that a zoom change is not stored as new sizes.
    SetDefaultColWidth(GetDefColWidth());
    SetDefaultRowHeight(GetDefRowHeight());
    UpdateColWidths(0);
    UpdateRowHeights(-1, false);
  }
  MoveExtend(false, Col(), Row());
}

void TsWorksheetGrid::wheelEvent(QWheelEvent* AEvent) {
  if (!(AEvent->modifiers() & Qt::ControlModifier) || Worksheet() == nullptr) {
    TsDrawGrid::wheelEvent(AEvent);
    return;
  }
  Guarded([&] {
    // One notch of a usual wheel is 120, so 240 gives two steps. The division drops the rest: a
    // delta of 60 gives 0 and leaves the zoom alone, with nothing carried over to the next event.
    const int steps = AEvent->angleDelta().y() / 120;
    if (steps == 0) return;
    double z = ZoomFactor() * std::pow(1.1, steps);
    // Rounded to whole percent and held between 0.1 and 4.0. Two steps up from 1.0 give 1.21; one
    // step up from 3.9 would be 4.29 and stops at 4.0.
    z = std::clamp(std::round(z * 100) / 100, 0.1, 4.0);
    Worksheet()->SetZoomFactor(z);  // comes back as a zoom notification
  });
  AEvent->accept();
}

void TsWorksheetGrid::HeaderSized(bool AIsColumn, int32_t AIndex) {
  TsWorksheet* sheet = Worksheet();
  // Stores a size only when it does not come from the grid's own recalculation, which holds
  // FZoomLock. Header rows and columns have no record in the sheet.
  if (sheet == nullptr || FZoomLock > 0 || AIndex < HeaderCount()) return;
  const TsSizeUnits units = Workbook()->Units;
  const uint32_t index = AIsColumn ? GetWorksheetCol(AIndex) : GetWorksheetRow(AIndex);
  // Captured before any write, since the undo step needs the records as they were.
  auto before = TsColRowRecordsCommand::Capture(*sheet, AIsColumn, {index});
  if (AIsColumn) {
    if (ColWidth(AIndex) == static_cast<int>(Round(ZoomFactor() * SheetDefaultColWidth()))) return;
    const float w = CalcWorksheetColWidth(ColWidth(AIndex));
    sheet->WriteColWidth(index, w, units, cwtCustom);
  } else {
    const float h = CalcWorksheetRowHeight(RowHeight(AIndex));
    // Heights are floating-point values converted from pixels, so one within 0.1 of the default
    // counts as the default and is not stored as custom.
    if (std::fabs(h - sheet->ReadDefaultRowHeight(units)) < 0.1f) return;
    sheet->WriteRowHeight(index, h, units, rhtCustom);
  }
  // Sizes that come back from the sheet write what it holds: no user change.
  auto after = TsColRowRecordsCommand::Capture(*sheet, AIsColumn, {index});
  if (TsColRowRecordsCommand::SameRecords(before, after)) return;
  // The sheet has already been changed, so the command only takes over the two snapshots. It gets
  // the sheet's index in the workbook rather than a pointer to it.
  GetWorkbookSource()->RecordCommand(std::make_unique<TsColRowRecordsCommand>(
      AIsColumn ? "Column Width" : "Row Height", Workbook()->GetWorksheetIndex(sheet), AIsColumn,
      std::move(before), std::move(after)));
}

void TsWorksheetGrid::HeaderSizing(bool, int32_t, int) {
  // Merged ranges spanning the dragged index repaint whole; simplest is a
  // full repaint, which the base already requests.
}

}  // namespace tabulon
