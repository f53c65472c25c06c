// The seam between the workbook model and the formula engine.
//
// The model stores formulas (TsFormulas) but cannot parse, print, copy or
// calculate them: that is the formula library's work, which sits above the
// model. The formula library installs one engine at start-up
// (RegisterFormulaEngine, called by InitializeLibrary); without one the model
// keeps formula texts as written and calculates nothing.
#pragma once

#include <string>

#include "core/cell_containers.h"

namespace tabulon {

class TsWorksheet;
class TsWorkbook;

// A plain value a formula evaluated to.
enum TsFormulaValueKind : uint8_t { fvkEmpty, fvkNumber, fvkText, fvkBoolean, fvkError };
struct TsFormulaValue {
  TsFormulaValueKind Kind = fvkEmpty;
  double Number = 0.0;
  std::string Text;
  bool Boolean = false;
  TsErrorValue Error = errOK;
};

class TsFormulaEngine {
 public:
  virtual ~TsFormulaEngine() = default;

  // Parses AFormula (one leading "=" already removed) for ACell of ASheet in
  // the dialect the flags select and stores it in ASheet->Formulas (text
  // normalised to the A1 print), setting or clearing cf3dFormula. Raises the
  // parser's exception on a syntax error; the worksheet decides what to do.
  virtual void StoreFormula(TsWorksheet& ASheet, TCell& ACell, const std::string& AFormula,
                            bool ALocalized, bool R1C1Mode) = 0;
  // Copies the formula of AFromCell (any sheet or workbook) to AToCell of
  // ATarget with relative references moved; the target's old formula has
  // already been removed. Ends with ATarget.UseFormulaInCell.
  virtual void CopyFormula(TsWorksheet& ATarget, const TCell& AFromCell, TCell& AToCell) = 0;
  // The formula printed from its compiled form; empty without one.
  virtual std::string PrintFormula(const TsFormula& AFormula, bool ALocalized) = 0;
  // True when the compiled formula refers to another sheet.
  virtual bool Has3DLinks(const TsFormula& AFormula) = 0;
  // Calculates one formula and writes its result into its cell.
  virtual void CalcFormula(TsWorksheet& ASheet, TsFormula& AFormula) = 0;
  // Calculates every formula of every sheet.
  virtual void CalcFormulas(TsWorkbook& AWorkbook) = 0;
  // Replaces every formula text by the print of its compiled form.
  virtual void RebuildFormulas(TsWorkbook& AWorkbook) = 0;
  // Evaluates AFormula (no leading "="), written for the cell (AAnchorRow,
  // AAnchorCol) of ASheet, as if written for (ARow, ACol): relative
  // references move with the cell, as in conditional formats. Stores
  // nothing. False when the text is no formula or the engine cannot
  // evaluate it.
  virtual bool EvaluateFormulaAt(TsWorksheet& /*ASheet*/, const std::string& /*AFormula*/,
                                 uint32_t /*AAnchorRow*/, uint32_t /*AAnchorCol*/,
                                 uint32_t /*ARow*/, uint32_t /*ACol*/, TsFormulaValue& /*AValue*/) {
    return false;
  }
};

// Installs the engine (not owned; it must outlive every workbook). nullptr
// removes it.
void RegisterFormulaEngine(TsFormulaEngine* AEngine);
// The installed engine, or nullptr.
TsFormulaEngine* GetFormulaEngine();

}  // namespace tabulon
