// TsWorksheetGrid: following a hyperlink by a long press.
#include <QMouseEvent>
#include <QTimer>

#include "core/core_types.h"
#include "model/workbook.h"
#include "model/worksheet.h"
#include "utils/cell_references.h"
#include "worksheet_grid.h"

namespace tabulon {

namespace {
// Opens the link of a cell after a press has lasted long enough. StartHyperlinkTimer turns the
// pressed point into a cell with a link and starts a single-shot timer; on timeout
// HyperlinkTimerElapsed reads the link and hands it to ExecuteHyperlink. FHyperlinkPending joins
// the two ends: if it is cleared before the timeout, nothing is opened.
constexpr int HYPERLINK_DELAY_MS = 500;
}

void TsWorksheetGrid::StartHyperlinkTimer(const QPoint& APos) {
  // An earlier press is dropped first, so the early returns below leave no link pending.
  FHyperlinkPending = false;
  if (FHyperlinkTimer != nullptr) FHyperlinkTimer->stop();
  TsWorksheet* sheet = Worksheet();
  if (sheet == nullptr) return;
  const TsGridHit hit = HitTest(APos);
  const uint32_t row = GetWorksheetRow(hit.Row), col = GetWorksheetCol(hit.Col);
  if (hit.Row < 0 || hit.Col < 0 || row == UNASSIGNED_ROW_COL_INDEX ||
      col == UNASSIGNED_ROW_COL_INDEX)
    return;
  const TCell* cell = sheet->FindCell(row, col);
  if (TsWorksheet::IsMerged(cell))
    if (const TCell* base = sheet->FindMergeBase(cell)) cell = base;
  if (!TsBasicWorksheet::HasHyperlink(cell)) return;
  // The position is kept, not the cell pointer: the cell is looked up again at the timeout and may
  // have lost its link by then.
  FHyperlinkRow = cell->Row;
  FHyperlinkCol = cell->Col;
  FHyperlinkPending = true;
  if (FHyperlinkTimer == nullptr) {
    FHyperlinkTimer = new QTimer(this);
    FHyperlinkTimer->setSingleShot(true);
    FHyperlinkTimer->setInterval(HYPERLINK_DELAY_MS);
    connect(FHyperlinkTimer, &QTimer::timeout, this,
            [this] { Guarded([this] { HyperlinkTimerElapsed(); }); });
  }
  FHyperlinkTimer->start();
}

void TsWorksheetGrid::HyperlinkTimerElapsed() {
  if (!FHyperlinkPending) return;
  FHyperlinkPending = false;
  TsWorksheet* sheet = Worksheet();
  if (sheet == nullptr) return;
  const TCell* cell = sheet->FindCell(FHyperlinkRow, FHyperlinkCol);
  if (!TsBasicWorksheet::HasHyperlink(cell)) return;
  CancelEdit();
  ExecuteHyperlink(sheet->ReadHyperlink(cell));
}

void TsWorksheetGrid::ExecuteHyperlink(const TsHyperlink& AHyperlink) {
  std::string target, bookmark;
  SplitHyperlink(AHyperlink.Target, target, bookmark);
  // A target goes to the handler alone, and without a handler nothing happens. Only a pure
  // bookmark moves the selection.
  if (!target.empty()) {
    if (OnClickHyperlink) OnClickHyperlink(AHyperlink);
    return;
  }
  std::string sheetName;
  uint32_t row = 0, col = 0;
  if (!ParseSheetCellString(bookmark, sheetName, row, col))
    throw ETabulon::CreateFmt("The hyperlink \"%s\" is not a valid cell address.",
                              AHyperlink.Target);
  TsWorksheet* sheet = Worksheet();
  // Without a sheet name the bookmark refers to the current sheet.
  if (!sheetName.empty()) {
    sheet = Workbook() == nullptr ? nullptr : Workbook()->GetWorksheetByName(sheetName);
    if (sheet == nullptr) throw ETabulon::CreateFmt("Worksheet \"%s\" not found.", sheetName);
    Workbook()->SelectWorksheet(sheet);
  }
  if (sheet != nullptr) sheet->SelectCell(row, col);
}

}  // namespace tabulon
