// Calculation of stored formulas. A formula's dependencies (the formulas in
// the cells and ranges it refers to) are calculated first, on an explicit
// work stack, so a chain of any length never deepens the call stack. A
// formula met again while it is being calculated closes a cycle: every
// formula of the cycle gets the #REF! error value, the cycle is logged, and
// the rest of the workbook is calculated normally.
#pragma once

#include "core/cell_containers.h"

namespace tabulon {

class TsWorkbook;
class TsWorksheet;

// Calculates one formula of ASheet (and what it needs) and writes its result.
void CalcSheetFormula(TsWorksheet& ASheet, TsFormula& AFormula);
// Calculates every formula of every sheet (building the dependency graph
// when it is not current).
void CalcWorkbookFormulas(TsWorkbook& AWorkbook);
// Calculates the dirty formulas (calc_dependencies.h) and the volatile
// ones, in the order CalcWorkbookFormulas would calculate them; everything
// when the graph cannot tell.
void RecalcWorkbookFormulas(TsWorkbook& AWorkbook);

// The message logged for a cycle; %s is the cell that closed it.
inline constexpr const char* RSCircularReference =
    "Circular reference found when calculating worksheet formula in cell %s";

}  // namespace tabulon
