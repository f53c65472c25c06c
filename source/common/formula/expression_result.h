// The value of a formula or of one of its parts while it is evaluated, the
// argument arrays handed to function callbacks, and the evaluation context
// that callbacks can ask for (the cell whose formula is being calculated).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/core_types.h"

namespace tabulon {

class TsWorksheet;

enum TsResultType : uint8_t {
  rtEmpty,
  rtBoolean,
  rtInteger,
  rtFloat,
  rtDateTime,
  rtString,
  rtCell,       // one cell, read by whoever consumes the result
  rtCellRange,  // a block of cells, possibly over several sheets
  rtHyperlink,
  rtError,
  rtMissingArg,
  rtAny,
  rtArray,  // a matrix of values (array constants, array formulas, array functions)
  // A LAMBDA value, callable within the formula that made it: ResRow is the
  // index of its LAMBDA node, ResInteger tells the formula (its parser's
  // address). One that came out of a defined name has ResInteger 0, the
  // name's formula in ResString and its sheet in Worksheet. No cell holds
  // one (#CALC!).
  rtLambda
};

// A hyperlink result's text: the target, this separator and the display text.
inline constexpr const char* HYPERLINK_SEPARATOR = "|#@#|";

struct TsResultArray;

struct TsExpressionResult {
  // For rtCell and rtCellRange: the sheet the reference is read in (for
  // ranges the formula's own sheet).
  TsBasicWorksheet* Worksheet = nullptr;
  std::string ResString;  // rtString, rtHyperlink
  TsResultType ResultType = rtEmpty;
  TsErrorValue ResError = errOK;
  bool ResBoolean = false;
  int64_t ResInteger = 0;
  double ResFloat = 0.0;
  double ResDateTime = 0.0;
  uint32_t ResRow = 0;
  uint32_t ResCol = 0;
  int32_t ResSheetIndex = -1;
  TsCellRange3D ResCellRange;
  // rtArray: the values, shared between copies and never changed after they
  // are built.
  std::shared_ptr<const TsResultArray> ResArray;
};

// Values of an array result, row by row. Items hold no rtArray and no
// references: only values, errors and empties.
struct TsResultArray {
  uint32_t Rows = 0;
  uint32_t Cols = 0;
  std::vector<TsExpressionResult> Items;  // Rows * Cols
  const TsExpressionResult& At(uint32_t ARow, uint32_t ACol) const {
    return Items[static_cast<size_t>(ARow) * Cols + ACol];
  }
};

using TsExprParameterArray = std::vector<TsExpressionResult>;
using TsExprFloatArray = std::vector<double>;
using TsExprFunctionCallBack = void (*)(TsExpressionResult& Result,
                                        const TsExprParameterArray& Args);

// Result builders. A float that is not a number becomes #VALUE!, an infinite
// one #NUM!: neither ever reaches a cell.
TsExpressionResult BooleanResult(bool AValue);
TsExpressionResult DateTimeResult(double AValue);
TsExpressionResult EmptyResult();
TsExpressionResult ErrorResult(TsErrorValue AValue);
TsExpressionResult FloatResult(double AValue);
TsExpressionResult IntegerResult(int64_t AValue);
TsExpressionResult StringResult(const std::string& AValue);
// An array result of ARows x ACols values (AItems row by row); an empty
// array (a dimension of 0) or a count that does not fit gives #VALUE!.
TsExpressionResult ArrayResult(uint32_t ARows, uint32_t ACols,
                               std::vector<TsExpressionResult> AItems);

// The formula being evaluated: its sheet and cell. Valid inside callbacks.
struct TsEvalContext {
  TsWorksheet* Worksheet = nullptr;
  uint32_t Row = 0;
  uint32_t Col = 0;
};

// The innermost formula being evaluated, or nullptr outside evaluation.
const TsEvalContext* CurrentEvalContext();

// Sets the context for the lifetime of the object (nests).
class TsEvalContextScope {
 public:
  explicit TsEvalContextScope(const TsEvalContext& AContext);
  ~TsEvalContextScope();
  TsEvalContextScope(const TsEvalContextScope&) = delete;
  TsEvalContextScope& operator=(const TsEvalContextScope&) = delete;

 private:
  TsEvalContext FContext;
  const TsEvalContext* FPrevious;
};

}  // namespace tabulon
