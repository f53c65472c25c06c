// Arguments as blocks of values: a range (read from its sheet, only the
// cells that exist are walked), an array result, or a single value seen as
// a 1 x 1 block. Every function that takes ranges or arrays reads them
// through this one view, and the number lists of the statistical functions
// are collected here.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "formula/builtins_support.h"

namespace tabulon {

class TsValueMatrix {
 public:
  TsValueMatrix() = default;
  explicit TsValueMatrix(const TsExpressionResult& AArg);

  uint32_t Rows() const { return FRows; }
  uint32_t Cols() const { return FCols; }
  uint64_t Size() const { return static_cast<uint64_t>(FRows) * FCols; }
  // An error of the argument itself (a bad reference, an error value given
  // directly); errOK otherwise.
  TsErrorValue Error() const { return FError; }
  bool IsReference() const { return FSheet != nullptr; }
  bool IsArray() const { return FArray != nullptr; }
  TsWorksheet* Sheet() const { return FSheet; }
  uint32_t Row1() const { return FRow1; }
  uint32_t Col1() const { return FCol1; }

  TsArgValue At(uint32_t ARow, uint32_t ACol) const;
  // Calls AVisit(row, col, value) row by row for every value that is not
  // empty inside the block rows ARow1..ARow2, columns ACol1..ACol2 (relative
  // positions); on a sheet only existing cells are visited. Stops when
  // AVisit returns false.
  void ForEach(uint32_t ARow1, uint32_t ACol1, uint32_t ARow2, uint32_t ACol2,
               const std::function<bool(uint32_t, uint32_t, const TsArgValue&)>& AVisit) const;
  void ForEach(const std::function<bool(uint32_t, uint32_t, const TsArgValue&)>& AVisit) const {
    if (FRows > 0 && FCols > 0) ForEach(0, 0, FRows - 1, FCols - 1, AVisit);
  }
  // Every position, empty ones included; for small blocks and arrays.
  std::vector<TsArgValue> Values() const;
  // The same area as a reference result (for INDEX and OFFSET), only for
  // references.
  TsExpressionResult SubReference(uint32_t ARow1, uint32_t ACol1, uint32_t ARow2,
                                  uint32_t ACol2) const;

 private:
  const TsExpressionResult* FSource = nullptr;
  std::shared_ptr<const TsResultArray> FArray;
  TsArgValue FScalar;
  TsWorksheet* FSheet = nullptr;
  uint32_t FRow1 = 0, FCol1 = 0;
  uint32_t FRows = 1, FCols = 1;
  TsErrorValue FError = errOK;
};

// An argument's value as a result (numbers as floats, dates as date/times).
TsExpressionResult ValueResult(const TsArgValue& AValue);
// An array result from values row by row.
TsExpressionResult ValuesResult(uint32_t ARows, uint32_t ACols,
                                const std::vector<TsArgValue>& AValues);
// A result that is a single value: the only item of a 1 x 1 block, else
// the array.
TsExpressionResult ArrayOrValue(uint32_t ARows, uint32_t ACols,
                                const std::vector<TsArgValue>& AValues);

// How the statistical functions read their arguments.
enum TsCollectMode : uint8_t {
  cmNumbers,  // references and arrays: numbers only; direct values convert
  cmAll,      // the "A" functions: text in references counts 0, booleans 1 or 0
  cmNoErrors  // like cmNumbers, errors in references and arrays skipped
};

// The numbers of the arguments AFirst..ALast (inclusive, clipped to the
// list). An error stops the collection: false with AError set.
bool CollectNumbers(const TsExprParameterArray& Args, size_t AFirst, size_t ALast,
                    TsCollectMode AMode, std::vector<double>& AValues, TsErrorValue& AError);
inline bool CollectNumbers(const TsExprParameterArray& Args, std::vector<double>& AValues,
                           TsErrorValue& AError, TsCollectMode AMode = cmNumbers) {
  return CollectNumbers(Args, 0, SIZE_MAX, AMode, AValues, AError);
}
// The numbers of one argument block with their positions (row * cols +
// col), in order; other values are skipped, an error stops (false).
bool NumberCells(const TsValueMatrix& AMatrix, std::vector<std::pair<uint64_t, double>>& ACells,
                 TsErrorValue& AError);
// Pairs of numbers at the same positions of two blocks of the same size
// (SLOPE, CORREL, ...): #N/A for blocks of different sizes.
bool NumberPairs(const TsExpressionResult& AX, const TsExpressionResult& AY,
                 std::vector<double>& AXs, std::vector<double>& AYs, TsErrorValue& AError);

// A dense matrix of numbers from an argument (MMULT, LINEST, ...): every
// position must hold a number (#VALUE! otherwise).
bool NumberMatrix(const TsExpressionResult& AArg, uint32_t& ARows, uint32_t& ACols,
                  std::vector<double>& AValues, TsErrorValue& AError);
TsExpressionResult NumbersResult(uint32_t ARows, uint32_t ACols,
                                 const std::vector<double>& AValues);

}  // namespace tabulon
