// The seam between the workbook model and the formula engine.
//
// The model stores formulas (TsFormulas) but cannot parse, print, copy or
// calculate them: that is the formula library's work, which sits above the
// model. The formula library installs one engine at start-up
// (RegisterFormulaEngine, called by InitializeLibrary); without one the model
// keeps formula texts as written and calculates nothing.
#pragma once

#include <string>
#include <vector>

#include "core/cell_containers.h"
#include "utils/line_moves.h"

namespace tabulon {

class TsWorksheet;
class TsWorkbook;

// What the engine keeps per workbook (its dependency graph); owned by the
// workbook, opaque to the model.
class TsFormulaEngineState {
 public:
  virtual ~TsFormulaEngineState() = default;
};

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

  // Array formulas: the stored formula of the top-left cell of ARange fills
  // the whole range with its array result.
  virtual void SetArrayFormula(TsFormula& AFormula, const TsCellRange& ARange) {
    (void)AFormula;
    (void)ARange;
  }
  // The range an array formula fills; false for other formulas.
  virtual bool GetArrayFormula(const TsFormula& AFormula, TsCellRange& ARange) {
    (void)AFormula;
    (void)ARange;
    return false;
  }
  // Why a formula read from a file could not be parsed (it keeps its text
  // and cached value and is written back as it was); empty for a parsed one.
  virtual std::string ParseProblem(const TsFormula& AFormula) {
    (void)AFormula;
    return {};
  }
  // ACount rows (AColumns: columns) were inserted before AIndex of ASheet
  // (ACount > 0), or the ones from AIndex on were deleted (ACount < 0):
  // every formula of the workbook and every defined name moves its
  // references into ASheet; references to deleted cells become #REF!.
  // The caller moves the cells and then calls
  // TsWorkbook::InvalidateDependencies(), as formulas moved.
  virtual void ShiftReferences(TsWorkbook& AWorkbook, TsWorksheet& ASheet, bool AColumns,
                               uint32_t AIndex, int64_t ACount) {
    (void)AWorkbook;
    (void)ASheet;
    (void)AColumns;
    (void)AIndex;
    (void)ACount;
  }

  // Cells of ASheet were inserted or deleted with a shift (AMove, only
  // across the lines ABand holds): as ShiftReferences, for the references
  // into the band; a range moves only when the band holds its whole width.
  virtual void ShiftBandReferences(TsWorkbook& /*AWorkbook*/, TsWorksheet& /*ASheet*/,
                                   const TsLineMove& /*AMove*/, const TsBand& /*ABand*/) {}

  // AFormula was moved from (AFromRow, AFromCol) of ASheet to its place now
  // by a sort: its relative references move along, as a copied formula's
  // do (a row total keeps adding up its own row). Array formulas and
  // formulas kept unparsed stay as they are.
  virtual void MoveFormulaFrom(TsWorksheet& /*ASheet*/, TsFormula& /*AFormula*/,
                               uint32_t /*AFromRow*/, uint32_t /*AFromCol*/) {}

  // AFormula of ASheet was moved by (ADRow, ADCol) together with the cells
  // of ABlocks (a drag or cut of cells; its text was stored again at the new
  // place): references to cells that moved with it follow them, the others
  // stay where they point.
  virtual void MoveFormulaWithCells(TsWorksheet& /*ASheet*/, TsFormula& /*AFormula*/,
                                    const std::vector<TsCellRange>& /*ABlocks*/, int64_t /*ADRow*/,
                                    int64_t /*ADCol*/) {}

  // The workbook's sheets changed places (AOldToNew[i]: the new index of the
  // sheet that was at i, -1 for a removed one): references follow their
  // sheets, those into a removed sheet become #REF!.
  virtual void RemapSheets(TsWorkbook& /*AWorkbook*/, const std::vector<int32_t>& /*AOldToNew*/) {}

  // Formulas kept as text for a cell of ASheet (those of conditional
  // formats). MoveFormulaText: the formula written for (ARow, ACol) is
  // written for (AToRow, AToCol) instead, relative references moving along,
  // and then its references into the sheet of index AMovedSheet follow the
  // lines AMove inserted or deleted, or the cells of ABand it shifted
  // (references naming no sheet count as into it when AOwnSheet). RemapFormulaText: its references
  // follow their sheets (AOldToNew as for RemapSheets). Both leave a text that does not parse alone
  // and return whether the text changed.
  virtual bool MoveFormulaText(TsWorksheet& /*ASheet*/, std::string& /*AFormula*/,
                               uint32_t /*ARow*/, uint32_t /*ACol*/, uint32_t /*AToRow*/,
                               uint32_t /*AToCol*/, int32_t /*AMovedSheet*/, bool /*AOwnSheet*/,
                               const TsLineMove& /*AMove*/, const TsBand& /*ABand*/) {
    return false;
  }
  virtual bool RemapFormulaText(TsWorksheet& /*ASheet*/, std::string& /*AFormula*/,
                                const std::vector<int32_t>& /*AOldToNew*/) {
    return false;
  }

  // ---- Calculating what changed (an engine without a dependency graph
  // recalculates everything) ----
  // Calculates the formulas that depend on what changed since the last
  // calculation, and the volatile ones.
  virtual void Recalculate(TsWorkbook& AWorkbook) { CalcFormulas(AWorkbook); }
  // The value of a cell changed (raised by TsWorksheet::ChangedCell).
  virtual void CellChanged(TsWorksheet& /*ASheet*/, uint32_t /*ARow*/, uint32_t /*ACol*/) {}
  // Every cell of the block may have changed (a sort moved them).
  virtual void RangeChanged(TsWorksheet& /*ASheet*/, uint32_t /*ARow1*/, uint32_t /*ACol1*/,
                            uint32_t /*ARow2*/, uint32_t /*ACol2*/) {}
  // AFormula is about to leave its sheet's container.
  virtual void FormulaRemoved(TsWorksheet& /*ASheet*/, const TsFormula& /*AFormula*/) {}
  // Formulas moved or their references changed wholesale: what depends on
  // what is found again before the next calculation.
  virtual void InvalidateDependencies(TsWorkbook& /*AWorkbook*/) {}
  // A file was read into the workbook: its formulas are indexed now.
  virtual void BuildDependencies(TsWorkbook& /*AWorkbook*/) {}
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
