// Worksheet: active cell, selection, scrolling, zoom, tab colour, writing
// direction, protection, name and images.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/format_settings.h"
#include "model/defined_names.h"
#include "model/workbook.h"
#include "model/workbook_lock.h"
#include "model/worksheet.h"
#include "utils/cell_references.h"

namespace tabulon {

namespace {

// The positions of the cells that exist in the ranges, each once, in order.
// Only existing cells are visited: a select-all range costs the number of
// cells, not the number of positions.
std::vector<TsCellCoord> ExistingCellsIn(const TsCells& ACells, const TsCellRangeArray& ARanges) {
  std::vector<TsCellCoord> result;
  for (const TsCellRange& r : ARanges)
    for (const TCell* cell : ACells.GetRangeEnumerator(r.Row1, r.Col1, r.Row2, r.Col2))
      result.push_back({cell->Row, cell->Col});
  // For a single range the enumerator's own order is relied on. Overlapping ranges can deliver a
  // cell twice, and unique drops only neighbouring duplicates, so the sort has to come first.
  // A1:B2 and B2:C3 both yield B2, which is kept once.
  if (ARanges.size() > 1) {
    auto less = [](const TsCellCoord& a, const TsCellCoord& b) {
      return a.Row != b.Row ? a.Row < b.Row : a.Col < b.Col;
    };
    std::sort(result.begin(), result.end(), less);
    result.erase(std::unique(result.begin(), result.end()), result.end());
  }
  return result;
}

}  // namespace

void TsWorksheet::SelectCell(uint32_t ARow, uint32_t ACol) {
  // Within a merged range the active column is the range's first column.
  if (const TCell* cell = FindCell(ARow, ACol); IsMerged(cell)) {
    TsCellRange range;
    if (FindMergedRangeAt(ARow, ACol, range)) ACol = range.Col1;
  }
  // The position is stored before the event, so a handler that reads the active cell sees the new
  // one. It receives the adjusted column too, while the row stays as asked: choosing C3 inside
  // merged B2:D4 activates B3.
  ActiveCellRow = ARow;
  ActiveCellCol = ACol;
  if (NotificationsEnabled() && OnSelectCell) OnSelectCell(this, ARow, ACol);
}

void TsWorksheet::DeleteSelection() {
  ForEachSelectedCell([this](TCell* ACell) { DeleteCell(ACell); });
  // Cleared only after the loop, which reads FSelection. If deleting a cell throws, this line is
  // not reached and the selection stays.
  ClearSelection();
}

void TsWorksheet::EraseSelection(bool AKeepFormat) {
  ForEachSelectedCell([this, AKeepFormat](TCell* ACell) { EraseCell(ACell, AKeepFormat); });
  ClearSelection();
}

void TsWorksheet::ForEachSelectedCell(const std::function<void(TCell*)>& AProc) {
  const std::vector<TsCellCoord> cells = ExistingCellsIn(Cells, FSelection);
  if (cells.empty()) return;
  // One recalculation for the whole selection instead of one per cell.
  const bool autoCalc = FWorkbook != nullptr && FWorkbook->Options.Contains(boAutoCalc) &&
                        !FWorkbook->IsCalcLocked() && !IsReading();
  {
    TsWorkbookLock batch(FWorkbook, {wcCalc});
    for (const TsCellCoord& pos : cells) AProc(FindCell(pos.Row, pos.Col));
  }
  if (autoCalc) FWorkbook->Recalculate();
}

std::string TsWorksheet::GetSelectionAsString() const {
  std::string result;
  const char sep = DefaultFormatSettings().ListSeparator;
  for (size_t i = 0; i < FSelection.size(); ++i) {
    const TsCellRange& r = FSelection[i];
    // The separator goes between ranges only, so with ';' two ranges give "A1:B2;C3:D4" and an
    // empty selection gives an empty text.
    if (i > 0) result += sep;
    result += GetCellRangeString(r.Row1, r.Col1, r.Row2, r.Col2, rfAllRel, true);
  }
  return result;
}

void TsWorksheet::ScrollTo(uint32_t ANewTopRow, uint32_t ANewLeftCol) {
  TopRow = ANewTopRow;
  LeftCol = ANewLeftCol;
}

void TsWorksheet::SetZoomFactor(double AValue) {
  // An unchanged value raises no event, which also stops a handler that sets the same zoom again
  // from recursing.
  if (AValue == FZoomFactor) return;
  FZoomFactor = AValue;
  if (OnZoom) OnZoom(this);
}

void TsWorksheet::SetTabColor(TsColor AValue) {
  if (AValue == FTabColor) return;
  FTabColor = AValue;
  if (FWorkbook != nullptr) FWorkbook->ChangedWorksheet(this);
}

void TsWorksheet::SetBiDiMode(TsBiDiMode AValue) {
  if (AValue == FBiDiMode) return;
  FBiDiMode = AValue;
  if (FWorkbook != nullptr) FWorkbook->ChangedWorksheet(this);
}

void TsWorksheet::Protect(bool AEnable) {
  Options.Set(soProtected, AEnable);
  if (FWorkbook != nullptr) FWorkbook->ChangedWorksheet(this);
}

void TsWorksheet::SetName(const std::string& AName) {
  if (AName == Name || FWorkbook == nullptr) return;
  const std::string oldName = Name;
  Name = AName;
  FWorkbook->WorksheetRenamed();
  // Defined names that refer to the sheet follow it.
  if (FWorkbook->GetReadWriteFlag() != rwfRead) {
    FWorkbook->GetDefinedNames().RenameSheetReferences(oldName, AName);
    // So do the formulas of conditional formats, held as text.
    for (int i = 0; i < FWorkbook->GetWorksheetCount(); ++i)
      for (TsConditionalFormat& f : FWorkbook->GetWorksheetByIndex(i)->ConditionalFormats.Items())
        f.ForEachFormula([&](std::string& AFormula) {
          if (AFormula.find('!') != std::string::npos)
            AFormula = RenameSheetInFormula(AFormula, oldName, AName);
        });
  }
  if (FWorkbook->GetReadWriteFlag() != rwfNormal) return;
  // A reference that named no sheet may name this one now.
  FWorkbook->InvalidateDependencies();
  // Formulas that name this sheet print the new name.
  if (!FWorkbook->IsRebuildFormulaLocked()) FWorkbook->RebuildFormulas();
  if (FWorkbook->NotificationsEnabled() && FWorkbook->OnRenameWorksheet)
    FWorkbook->OnRenameWorksheet(FWorkbook, this);
}

int TsWorksheet::GetIndex() const {
  return FWorkbook == nullptr ? -1 : FWorkbook->GetWorksheetIndex(this);
}

TFormatSettings TsWorksheet::GetFormatSettings() const {
  return FWorkbook == nullptr ? DefaultFormatSettings() : FWorkbook->FormatSettings;
}

// ---------------------------------------------------------------------------
// Images

TsImage TsWorksheet::GetImage(int AIndex) const {
  if (AIndex < 0 || AIndex >= GetImageCount()) return TsImage{};
  return Images[static_cast<size_t>(AIndex)];
}

TsImage* TsWorksheet::GetPointerToImage(int AIndex) {
  if (AIndex < 0 || AIndex >= GetImageCount()) return nullptr;
  // The pointer refers to the element inside Images, so removing that image or an earlier one
  // makes it stale.
  return &Images[static_cast<size_t>(AIndex)];
}

void TsWorksheet::RemoveImage(int AIndex) {
  if (AIndex < 0 || AIndex >= GetImageCount()) return;
  // Later images move down by one index, so a caller removing several should go from the highest
  // index to the lowest.
  Images.erase(Images.begin() + AIndex);
}

void TsWorksheet::RemoveAllImages() {
  while (!Images.empty()) Images.pop_back();
}

}  // namespace tabulon
