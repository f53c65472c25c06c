#include "cell_edit_commit.h"

#include <exception>

#include "model/formula_engine.h"
#include "model/workbook.h"
#include "model/worksheet.h"
#include "utils/number_text.h"

namespace tabulon {

void ToMergeBase(const TsWorksheet& ASheet, uint32_t& ARow, uint32_t& ACol) {
  TsCellRange range;
  if (ASheet.FindMergedRangeAt(ARow, ACol, range)) {
    ARow = range.Row1;
    ACol = range.Col1;
  }
}

bool IsCellLocked(const TsWorksheet& ASheet, const TCell* ACell) {
  return ASheet.IsProtected() && ASheet.ReadCellProtection(ACell).Contains(cpLockCell);
}

bool CanEditCellAt(const TsWorksheet& ASheet, uint32_t ARow, uint32_t ACol) {
  ToMergeBase(ASheet, ARow, ACol);
  return !IsCellLocked(ASheet, ASheet.FindCell(ARow, ACol));
}

std::string CellEditText(TsWorksheet& ASheet, uint32_t ARow, uint32_t ACol) {
  ToMergeBase(ASheet, ARow, ACol);
  const TCell* cell = ASheet.FindCell(ARow, ACol);
  if (cell == nullptr) return {};
  if (HasFormula(cell)) {
    std::string formula = ASheet.ReadFormulaAsString(cell, true);
    if (formula.empty() || formula[0] != '=') formula.insert(0, "=");
    return formula;
  }
  if (cell->ContentType == cctNumber) {
    // The full value, never the rounded display.
    std::string text = ShortestFloatText(cell->NumberValue);
    const char sep = ASheet.GetFormatSettings().DecimalSeparator;
    for (char& ch : text)
      if (ch == '.') ch = sep;
    return text;
  }
  return ASheet.ReadAsText(cell);
}

bool ValidFormulaText(TsWorksheet& ASheet, const std::string& AText, std::string& AMessage) {
  AMessage.clear();
  if (AText.empty() || AText[0] != '=') return true;
  TsFormulaEngine* engine = GetFormulaEngine();
  if (engine == nullptr) return true;  // kept as written
  // A sheet of the same workbook that is in no list: the engine resolves
  // names and other sheets as for the real one, and nothing real changes.
  TsWorksheet scratch(ASheet.GetWorkbook());
  scratch.Name = ASheet.Name;
  TCell* cell =
      scratch.GetCell(ASheet.ActiveCellRow == UNASSIGNED_ROW_COL_INDEX ? 0 : ASheet.ActiveCellRow,
                      ASheet.ActiveCellCol == UNASSIGNED_ROW_COL_INDEX ? 0 : ASheet.ActiveCellCol);
  try {
    engine->StoreFormula(scratch, *cell, AText.substr(1), true, false);
  } catch (const std::exception& e) {
    AMessage = e.what();
    return false;
  }
  return true;
}

TsEditCommit CommitCellText(TsWorksheet& ASheet, uint32_t ARow, uint32_t ACol,
                            const std::string& AText) {
  TsEditCommit result;
  ToMergeBase(ASheet, ARow, ACol);
  if (IsCellLocked(ASheet, ASheet.FindCell(ARow, ACol))) {
    result.Result = ecrLocked;
    return result;
  }
  if (!AText.empty() && AText[0] == '=') {
    // Checked before anything is stored: an invalid formula leaves the cell
    // (and the sheet's used range) as it was.
    if (!ValidFormulaText(ASheet, AText, result.Message)) {
      result.Result = ecrInvalidFormula;
      return result;
    }
    const bool existed = ASheet.FindCell(ARow, ACol) != nullptr;
    TCell* cell = ASheet.GetCell(ARow, ACol);
    try {
      ASheet.WriteFormula(cell, AText, true, false);
    } catch (const std::exception& e) {
      if (!existed) ASheet.DeleteCell(cell);
      result.Result = ecrInvalidFormula;
      result.Message = e.what();
      return result;
    }
    // Without automatic calculation the new formula still shows its result,
    // not an empty cell.
    const TsWorkbook* book = ASheet.GetWorkbook();
    if (book != nullptr && !book->Options.Contains(boAutoCalc))
      if (TsFormula* formula = ASheet.Formulas.FindFormula(cell)) ASheet.CalcFormula(formula);
    return result;
  }
  ASheet.WriteCellValueAsString(ASheet.GetCell(ARow, ACol), AText);
  return result;
}

}  // namespace tabulon
