// The inspector control: follows its workbook source and keeps the lines of
// its mode current.
#include "spreadsheet_inspector.h"

#include "model/workbook.h"
#include "model/worksheet.h"

namespace tabulon {

// Runs without a source yet, so Lines() already holds the workbook names with empty values.
TsSpreadsheetInspector::TsSpreadsheetInspector() { DoUpdate(); }

TsSpreadsheetInspector::~TsSpreadsheetInspector() {
  // Leaves quietly: no rebuild and no OnUpdate while going away.
  TsWorkbookSource* source = FWorkbookSource;
  // Cleared before RemoveListener, so that a RemoveWorkbookSource call coming back finds null and
  // returns without a rebuild.
  FWorkbookSource = nullptr;
  OnUpdate = nullptr;
  if (source != nullptr) source->RemoveListener(this);
}

void TsSpreadsheetInspector::SetWorkbookSource(TsWorkbookSource* ASource) {
  if (ASource == FWorkbookSource) return;
  // The source calls RemoveWorkbookSource back while it drops us.
  TsWorkbookSource* old = FWorkbookSource;
  FWorkbookSource = nullptr;
  if (old != nullptr) old->RemoveListener(this);
  FWorkbookSource = ASource;
  if (FWorkbookSource != nullptr) FWorkbookSource->AddListener(this);
  // Every mode reacts to at least one of these three items, so the lines are rebuilt whatever the
  // mode, also when the new source is null.
  ListenerNotification({lniWorkbook, lniWorksheet, lniSelection});
}

// Does not call RemoveListener, since this is the source's own call while it drops the control.
// The lines are rebuilt without a workbook.
void TsSpreadsheetInspector::RemoveWorkbookSource() {
  if (FWorkbookSource == nullptr) return;
  FWorkbookSource = nullptr;
  DoUpdate();
}

void TsSpreadsheetInspector::SetMode(TsInspectorMode AMode) {
  if (AMode == FMode) return;
  FMode = AMode;
  DoUpdate();
}

void TsSpreadsheetInspector::SetExpanded(TsInspectorExpandedNodes ANodes) {
  if (ANodes == FExpanded) return;
  FExpanded = ANodes;
  DoUpdate();
}

TsWorkbook* TsSpreadsheetInspector::GetWorkbook() const {
  return FWorkbookSource != nullptr ? FWorkbookSource->Workbook() : nullptr;
}

TsWorksheet* TsSpreadsheetInspector::GetWorksheet() const {
  return FWorkbookSource != nullptr ? FWorkbookSource->Worksheet() : nullptr;
}

void TsSpreadsheetInspector::ListenerNotification(TsNotificationItems AChangedItems,
                                                  const TsNotificationData* /*AData*/) {
  auto any = [&](std::initializer_list<TsNotificationItem> AItems) {
    for (TsNotificationItem item : AItems)
      if (AChangedItems.Contains(item)) return true;
    return false;
  };
  bool rebuild = false;
  switch (FMode) {
    case imWorkbook:
      // The active sheet's name is among the workbook lines, so a sheet change matters here too.
      rebuild = any({lniWorkbook, lniWorksheet});
      break;
    case imWorksheet:
      // The sheet lines include the active cell and the selection, hence lniSelection.
      rebuild = any({lniWorksheet, lniWorksheetZoom, lniSelection});
      break;
    case imCellValue:
    case imCellProperties:
      rebuild = any({lniCell, lniSelection});
      break;
    case imRow:
      rebuild = any({lniSelection, lniRow});
      break;
    case imCol:
      rebuild = any({lniSelection, lniCol});
      break;
  }
  if (rebuild) DoUpdate();
}

void TsSpreadsheetInspector::DoUpdate() {
  TsWorksheet* sheet = GetWorksheet();
  uint32_t row = UNASSIGNED_ROW_COL_INDEX;
  uint32_t col = UNASSIGNED_ROW_COL_INDEX;
  if (sheet != nullptr) {
    row = sheet->ActiveCellRow;
    col = sheet->ActiveCellCol;
  }
  // The unassigned index becomes -1 in the signed fields, while BuildInspectorLines below still
  // gets the unsigned value.
  FCurrRow = row == UNASSIGNED_ROW_COL_INDEX ? -1 : static_cast<int32_t>(row);
  FCurrCol = col == UNASSIGNED_ROW_COL_INDEX ? -1 : static_cast<int32_t>(col);
  FLines = BuildInspectorLines(FMode, GetWorkbook(), sheet, row, col, FExpanded);
  // Called last, so the handler already sees the new lines and the new current row and column.
  if (OnUpdate) OnUpdate();
}

bool TsSpreadsheetInspector::DblClick(int AIndex) {
  if (AIndex < 0 || static_cast<size_t>(AIndex) >= FLines.size()) return false;
  const std::string& name = FLines[static_cast<size_t>(AIndex)].Name;
  // Only the node lines themselves, not details that mention a node's name.
  if (name.rfind("(+) ", 0) != 0 && name.rfind("(-) ", 0) != 0) return false;
  const TsInspectorExpandedNodes nodes = InspectorNodesOfLine(name);
  if (nodes.Empty()) return false;
  // The exclusive or flips just the bits of the named nodes: an open node closes, a closed one
  // opens, and the others keep their state. SetExpanded then rebuilds the lines.
  SetExpanded(TsInspectorExpandedNodes::FromBits(FExpanded.Bits() ^ nodes.Bits()));
  return true;
}

}  // namespace tabulon
