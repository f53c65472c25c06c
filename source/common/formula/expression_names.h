// Defined names, structured references to tables and references into other
// workbooks, resolved when a formula is calculated (a name or a table may
// change after the formula was parsed, and "[@Qty]" depends on the row of
// the formula's cell).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "core/core_types.h"
#include "formula/expression_result.h"

namespace tabulon {

class TsExpressionParser;
class TsWorksheet;
struct TsExprNode;

// Names refer to names at most this deep; deeper (and every cycle of
// names) gives #REF!.
inline constexpr int MAX_NAME_NESTING = 32;

// The value of a defined-name node: what the name refers to, evaluated on
// the name's sheet (references stay references). A missing name or a name
// whose text does not parse gives #NAME?.
TsExpressionResult EvaluateNameNode(const TsExpressionParser& AParser, const TsExprNode& ANode);
// The value of a name's formula AText (on ASheet), a LAMBDA, called with
// AArgs: how a LAMBDA that came out of a defined name runs.
TsExpressionResult CallLambdaText(const std::string& AText, TsWorksheet* ASheet,
                                  std::span<const TsExpressionResult> AArgs);
// The range a structured-reference node stands for, as an rtCell or
// rtCellRange result; #REF! for a missing table or column, #VALUE! for
// "#This Row" outside the table's rows.
TsExpressionResult EvaluateTableRefNode(const TsExpressionParser& AParser, const TsExprNode& ANode);
// The cached value of a cell or range of another workbook, as the file's
// external-link part holds it (nothing is opened): #REF! when the link or
// sheet is unknown. Names of other workbooks likewise; "[0]!Name" is a name
// of this workbook.
TsExpressionResult EvaluateExternalNode(const TsExpressionParser& AParser, const TsExprNode& ANode);

// A structured reference resolved for a formula in (ARow, ACol) of ASheet.
// False with AError set when it names nothing.
bool ResolveTableRef(std::string_view AText, const TsWorksheet* ASheet, uint32_t ARow,
                     uint32_t ACol, TsWorksheet*& ATarget, TsCellRange& ARange,
                     TsErrorValue& AError);

// A block of cells a formula depends on.
struct TsNodeReference {
  TsWorksheet* Sheet = nullptr;
  TsCellRange Range{};
};

// The cells that a name or structured-reference node reads when the formula
// in (ARow, ACol) is calculated (nested names followed to
// MAX_NAME_NESTING), so that the formulas there are calculated first.
void ReferencesOfNode(const TsExpressionParser& AParser, const TsExprNode& ANode, uint32_t ARow,
                      uint32_t ACol, std::vector<TsNodeReference>& AOut);

}  // namespace tabulon
