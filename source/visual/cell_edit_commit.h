// What happens when the user finishes typing into a cell, in the grid or in
// the formula bar: the merged range's base stands for every cell of the
// range, locked cells of a protected sheet stay as they are, a text starting
// with "=" is a formula (checked through the model's formula engine before
// anything is stored), any other text goes through the worksheet's value
// entry (numbers, dates, percentages, booleans, text).
#pragma once

#include <cstdint>
#include <string>

#include "core/core_types.h"

namespace tabulon {

class TsWorksheet;

enum TsEditCommitResult : uint8_t {
  ecrWritten,        // the cell holds the new value or formula
  ecrLocked,         // a locked cell of a protected sheet: nothing written
  ecrInvalidFormula  // nothing written; Message holds the parser's text
};

struct TsEditCommit {
  TsEditCommitResult Result = ecrWritten;
  std::string Message;
};

// Moves the position to the top-left cell of the merged range holding it.
void ToMergeBase(const TsWorksheet& ASheet, uint32_t& ARow, uint32_t& ACol);
// A locked cell (also a missing one: cells are locked by default) of a
// protected sheet.
bool IsCellLocked(const TsWorksheet& ASheet, const TCell* ACell);
// False for a locked cell of a protected sheet (the merge base decides).
bool CanEditCellAt(const TsWorksheet& ASheet, uint32_t ARow, uint32_t ACol);
// The text an editor starts from: the formula with "=", a number in full
// precision with the sheet's decimal separator, otherwise the display text.
std::string CellEditText(TsWorksheet& ASheet, uint32_t ARow, uint32_t ACol);
// True for any text not starting with "="; for a formula, true when the
// installed formula engine accepts it (AMessage is its error otherwise).
// Nothing is stored in the sheet.
bool ValidFormulaText(TsWorksheet& ASheet, const std::string& AText, std::string& AMessage);
// Writes the typed text into the cell (see above). An invalid formula
// leaves the cell as it was (a cell created for it is removed again).
TsEditCommit CommitCellText(TsWorksheet& ASheet, uint32_t ARow, uint32_t ACol,
                            const std::string& AText);

}  // namespace tabulon
