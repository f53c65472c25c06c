// Worksheet: storing, reading, removing and copying formulas. Parsing,
// printing and calculation belong to the formula engine (formula_engine.h);
// without an engine formulas are kept as written and never calculated.
#include <exception>
#include <string>

#include "model/formula_engine.h"
#include "model/workbook.h"
#include "model/worksheet.h"

namespace tabulon {

TCell* TsWorksheet::WriteFormula(uint32_t ARow, uint32_t ACol, const std::string& AFormula,
                                 bool ALocalized, bool R1C1Mode) {
  TCell* cell = GetCell(ARow, ACol);
  WriteFormula(cell, AFormula, ALocalized, R1C1Mode);
  return cell;
}

void TsWorksheet::WriteFormula(TCell* ACell, const std::string& AFormula, bool ALocalized,
                               bool R1C1Mode) {
  if (ACell == nullptr) return;
  if (AFormula.empty()) {
    DeleteFormula(ACell);
    ChangedCell(ACell->Row, ACell->Col);
    return;
  }
  // Ignoring formulas stores nothing and leaves the cell as it is: a cell
  // is never flagged as a formula cell without a stored formula.
  if (FWorkbook != nullptr && FWorkbook->Options.Contains(boIgnoreFormulas)) return;
  // Formulas from files come without "=": no copy of the text then.
  std::string stripped;
  if (AFormula[0] == '=') stripped = AFormula.substr(1);
  const std::string& text = AFormula[0] == '=' ? stripped : AFormula;
  if (TsFormulaEngine* engine = GetFormulaEngine()) {
    try {
      engine->StoreFormula(*this, *ACell, text, ALocalized, R1C1Mode);
    } catch (const std::exception& e) {
      // While a file is read or written a bad formula is logged, not fatal.
      if (FWorkbook == nullptr || FWorkbook->GetReadWriteFlag() == rwfNormal) throw;
      FWorkbook->AddErrorMsg("Formula error in cell \"%s!%s\": %s", Name,
                             CellPosToText(ACell->Row, ACell->Col), std::string(e.what()));
      return;
    }
  } else {
    Formulas.AddFormula(ACell->Row, ACell->Col, text);
    ACell->Flags -= cf3dFormula;
  }
  ACell->ContentType = cctFormula;
  ACell->Flags += cfHasFormula;
  ChangedCell(ACell->Row, ACell->Col);
}

std::string TsWorksheet::ReadFormula(const TCell* ACell) const {
  const TsFormula* formula = Formulas.FindFormula(ACell);
  if (formula == nullptr) return {};
  if (formula->Text.empty() && formula->Parser != nullptr) {
    if (TsFormulaEngine* engine = GetFormulaEngine()) return engine->PrintFormula(*formula, false);
  }
  return formula->Text;
}

void TsWorksheet::DeleteFormula(TCell* ACell) {
  if (!HasFormula(ACell)) return;
  // Calculation holds the lock while it writes results into formula cells.
  if (FWorkbook != nullptr && FWorkbook->IsDeleteFormulaLocked()) return;
  if (TsFormulaEngine* engine = GetFormulaEngine())
    if (const TsFormula* formula = Formulas.FindFormula(ACell))
      engine->FormulaRemoved(*this, *formula);
  Formulas.DeleteFormula(ACell);
  ACell->Flags -= TsCellFlags{cfHasFormula, cf3dFormula};
}

void TsWorksheet::UseFormulaInCell(TCell* ACell, TsFormula* AFormula) {
  if (ACell == nullptr) return;
  if (AFormula == nullptr) {
    DeleteFormula(ACell);
    return;
  }
  ACell->ContentType = cctFormula;
  ACell->Flags += cfHasFormula;
  TsFormulaEngine* engine = GetFormulaEngine();
  if (engine != nullptr && AFormula->Parser != nullptr && engine->Has3DLinks(*AFormula))
    ACell->Flags += cf3dFormula;
}

void TsWorksheet::CopyFormula(const TCell* AFromCell, TCell* AToCell) {
  if (AFromCell == nullptr || AToCell == nullptr) return;
  DeleteFormula(AToCell);
  const auto* srcSheet = dynamic_cast<const TsWorksheet*>(AFromCell->Worksheet.Get());
  const TsFormula* source = srcSheet != nullptr && HasFormula(AFromCell)
                                ? srcSheet->Formulas.FindFormula(AFromCell)
                                : nullptr;
  if (source != nullptr) {
    if (TsFormulaEngine* engine = GetFormulaEngine()) {
      engine->CopyFormula(*this, *AFromCell, *AToCell);
    } else {
      TsFormula* copy = Formulas.AddFormula(AToCell->Row, AToCell->Col, source->Text);
      UseFormulaInCell(AToCell, copy);
    }
  }
  ChangedCell(AToCell->Row, AToCell->Col);
}

void TsWorksheet::CalcFormula(TsFormula* AFormula) {
  if (AFormula == nullptr) return;
  if (TsFormulaEngine* engine = GetFormulaEngine()) engine->CalcFormula(*this, *AFormula);
}

void TsWorksheet::CalcFormulas() {
  if (FWorkbook != nullptr) FWorkbook->CalcFormulas();
}

}  // namespace tabulon
