// Searching a row or column of a block of values, shared by the lookup
// functions.
#pragma once

#include <cstdint>

#include "formula/builtins_arrays.h"

namespace tabulon {

enum TsLookupMode : uint8_t {
  lmExact,           // equal values, text without regard to case
  lmWildcard,        // equal, text with "*", "?" and "~"
  lmApproximate,     // ascending data: the last value not above the searched one
  lmExactOrSmaller,  // any order: equal, else the largest smaller value
  lmExactOrLarger    // any order: equal, else the smallest larger value
};
enum TsLookupDirection : uint8_t { lsForward, lsBackward };

// The 0-based position of ASearch in column AFixed (AByColumn) or row AFixed
// of the block; -1 when it is not found. Only values of the searched kind
// take part; a blank searched value is never found.
int64_t FindInLine(const TsValueMatrix& ABlock, bool AByColumn, uint32_t AFixed,
                   const TsArgValue& ASearch, TsLookupMode AMode, TsLookupDirection ADirection);

// A found value as a function result: a blank is 0.
TsExpressionResult LookupValueResult(const TsArgValue& AValue);
// A part of a block (relative rows and columns, inclusive): of a reference
// the reference, of an array the values (one value alone).
TsExpressionResult LineResult(const TsValueMatrix& ABlock, uint32_t ARow1, uint32_t ARow2,
                              uint32_t ACol1, uint32_t ACol2);

}  // namespace tabulon
