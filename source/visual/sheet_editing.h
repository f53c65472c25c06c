// The editing operations of the application's menus on a worksheet, in plain
// C++: formats over the selection, the numbers of the status bar, find and
// replace, sorting and inserting or deleting rows and columns. Each works
// on the cells that exist where a range is large, so a whole column costs
// what it holds.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/core_types.h"

namespace tabulon {

class TsWorksheet;

// Ranges up to this many cells are formatted cell by cell (empty cells get
// the format too); larger ones only in their existing cells.
inline constexpr uint64_t MAX_FORMATTED_EMPTY_CELLS = 65536;

// The whole columns and whole rows (at most 65536 of them) the ranges
// cover.
struct TsLineSpans {
  std::vector<uint32_t> Cols;
  std::vector<uint32_t> Rows;
};
TsLineSpans FullLines(const TsCellRangeArray& ARanges);

// Calls AChange with a copy of each cell's format and writes it back; whole
// columns and rows change their record's format too.
void ChangeCellFormats(TsWorksheet& ASheet, const TsCellRangeArray& ARanges,
                       const std::function<void(TsCellFormat&)>& AChange);
// Bold, italic, underline: switched on when the active cell lacks the style,
// off otherwise (as a toolbar button does).
void ToggleFontStyle(TsWorksheet& ASheet, const TsCellRangeArray& ARanges, TsFontStyle AStyle);
void SetFontColor(TsWorksheet& ASheet, const TsCellRangeArray& ARanges, TsColor AColor);
void SetFillColor(TsWorksheet& ASheet, const TsCellRangeArray& ARanges, TsColor AColor);
void SetHorAlignment(TsWorksheet& ASheet, const TsCellRangeArray& ARanges,
                     TsHorAlignment AAlignment);
void SetWordWrap(TsWorksheet& ASheet, const TsCellRangeArray& ARanges, bool AWrap);
enum TsBorderKind : uint8_t { bkNone, bkAll, bkOutline };
void SetBorders(TsWorksheet& ASheet, const TsCellRangeArray& ARanges, TsBorderKind AKind);
// A number format by category (nfGeneral, nfFixed, nfPercentage, nfExp,
// nfCurrency, nfShortDate, nfLongTime, nfText ...), with the workbook's
// default format string for it.
void SetNumberFormatCategory(TsWorksheet& ASheet, const TsCellRangeArray& ARanges,
                             TsNumberFormat AFormat);

// The numbers the status bar shows: the sum and average of the numeric
// values and the count of cells that are not empty.
struct TsSelectionStatistics {
  double Sum = 0.0;
  uint64_t Numbers = 0;
  uint64_t Count = 0;
  double Average() const { return Numbers == 0 ? 0.0 : Sum / static_cast<double>(Numbers); }
};
TsSelectionStatistics SelectionStatistics(TsWorksheet& ASheet, const TsCellRangeArray& ARanges);

// The next cell after (ARow, ACol) in row order, wrapping at the end, whose
// display text (or formula) holds AText. False when no cell does.
bool FindNextCell(TsWorksheet& ASheet, const std::string& AText, bool AMatchCase, uint32_t& ARow,
                  uint32_t& ACol);
// Replaces AText in the cell's text value (formulas and numbers keep what
// they are); true when the cell changed.
bool ReplaceInCell(TsWorksheet& ASheet, uint32_t ARow, uint32_t ACol, const std::string& AText,
                   const std::string& AReplacement, bool AMatchCase);
// Every text cell holding AText; returns how many changed.
int ReplaceAllCells(TsWorksheet& ASheet, const std::string& AText, const std::string& AReplacement,
                    bool AMatchCase);
// The positions of the cells ReplaceAllCells would change.
TsCellRangeArray CellsWithText(TsWorksheet& ASheet, const std::string& AText, bool AMatchCase);

// Sorts the range by its first column (ascending or descending).
void SortRange(TsWorksheet& ASheet, const TsCellRange& ARange, bool ADescending);

// Inserts ACount empty rows or columns before AIndex, or deletes ACount from
// AIndex on, through the worksheet's operations (which move every reference).
void InsertRowsOrCols(TsWorksheet& ASheet, bool AIsRow, uint32_t AIndex, uint32_t ACount);
void DeleteRowsOrCols(TsWorksheet& ASheet, bool AIsRow, uint32_t AIndex, uint32_t ACount);
// ARange grown until it holds every merged range it touches, as selecting a
// merged cell selects all of it.
TsCellRange WithMergedRanges(const TsWorksheet& ASheet, TsCellRange ARange);

}  // namespace tabulon
