// The values of a range-or-array argument one at a time, and the conversions
// between references and arrays that array formulas need. Operators and
// functions share these, so that a range and an array of the same values
// always give the same result.
#pragma once

#include <cstdint>
#include <functional>

#include "core/core_types.h"
#include "formula/expression_result.h"

namespace tabulon {

// The value of a cell as a result: rtFloat, rtDateTime, rtString, rtBoolean
// or rtError; rtEmpty for a missing or blank cell and for a formula cell
// without a value yet.
TsExpressionResult CellResult(const TCell* ACell);

// The value a scalar result stands for: a referenced cell read (rtCell), a
// hyperlink kept; other results unchanged. A range or an array is not a
// scalar: see ImplicitIntersection.
TsExpressionResult ScalarResult(const TsExpressionResult& AValue);

// The extent of an argument: an array's rows and columns, a reference's
// rows and columns on its first sheet, 1 x 1 for anything else.
void ArgExtent(const TsExpressionResult& AArg, uint32_t& ARows, uint32_t& ACols);

// Calls AVisit(row offset, column offset, value) for the items of an
// argument: every item of an array; the existing cells of a reference (all
// its sheets, row by row; missing cells are not visited, so that a whole
// column costs what its cells cost); a scalar once at (0, 0). Stops when
// AVisit returns false.
using TsItemVisitor = std::function<bool(uint32_t, uint32_t, const TsExpressionResult&)>;
void ForEachItem(const TsExpressionResult& AArg, const TsItemVisitor& AVisit);

// Formulas of a workbook whose dates count from 1 January 1904 see every
// date as a number of that system, as the file stores them: a date 1462
// days less than the library's date-time value (times of day, below 1,
// stay as they are). Elsewhere both are the identity. Valid while a formula
// is evaluated (CurrentEvalContext).
double BookSerialOf(double ALibraryValue);
double LibrarySerialOf(double ABookSerial);

// A reference (its first sheet) or a scalar as an array of values. Rows and
// columns beyond the last occupied ones of the sheet are left out (a whole
// column becomes as long as the sheet's data), arrays are returned as they
// are. Errors are returned as they are.
TsExpressionResult ToArray(const TsExpressionResult& AArg);

// The item of an array seen at (ARow, ACol) when it is stretched over a
// larger extent: a single row or column repeats, positions beyond the array
// are #N/A.
TsExpressionResult ArrayItemAt(const TsResultArray& AArray, uint32_t ARow, uint32_t ACol);

// A range or an array where a formula that is no array formula expects one
// value. A range of one cell is that cell; a range of one column gives its
// cell in the formula's row, one of one row its cell in the formula's
// column, anything else #VALUE!. An array gives its first item. Other
// results are returned as they are.
TsExpressionResult ImplicitIntersection(const TsExpressionResult& AValue);

// True for an argument that holds several values (a range or an array).
inline bool IsMultiValue(const TsExpressionResult& AArg) {
  return AArg.ResultType == rtCellRange || AArg.ResultType == rtArray;
}

}  // namespace tabulon
