// Registration of the standard built-in functions: category, name, result
// type letter, parameter letters (lower case optional, a final "+" repeats
// the last one), function code and callback.
#include "formula/builtins.h"

namespace tabulon {

namespace {

void NotYetImplemented(TsExpressionResult& Result, const TsExprParameterArray&) {
  Result = ErrorResult(errFormulaNotSupported);
}

}  // namespace

void RegisterStdBuiltins(TsBuiltInExpressionManager& AManager) {
  // bcMath
  AManager.AddFunction(bcMath, "ABS", 'F', "F", 24, NotYetImplemented);
  AManager.AddFunction(bcMath, "ACOS", 'F', "F", 99, NotYetImplemented);
  AManager.AddFunction(bcMath, "ACOSH", 'F', "F", 233, NotYetImplemented);
  AManager.AddFunction(bcMath, "ASIN", 'F', "F", 98, NotYetImplemented);
  AManager.AddFunction(bcMath, "ASINH", 'F', "F", 232, NotYetImplemented);
  AManager.AddFunction(bcMath, "ATAN", 'F', "F", 18, NotYetImplemented);
  AManager.AddFunction(bcMath, "ATANH", 'F', "F", 234, NotYetImplemented);
  AManager.AddFunction(bcMath, "CEILING", 'F', "FF", 288, NotYetImplemented);
  AManager.AddFunction(bcMath, "COS", 'F', "F", 16, NotYetImplemented);
  AManager.AddFunction(bcMath, "COSH", 'F', "F", 230, NotYetImplemented);
  AManager.AddFunction(bcMath, "DEGREES", 'F', "F", 343, NotYetImplemented);
  AManager.AddFunction(bcMath, "EVEN", 'I', "F", 279, NotYetImplemented);
  AManager.AddFunction(bcMath, "EXP", 'F', "F", 21, NotYetImplemented);
  AManager.AddFunction(bcMath, "FACT", 'F', "I", 184, NotYetImplemented);
  AManager.AddFunction(bcMath, "FLOOR", 'F', "FF", 285, NotYetImplemented);
  AManager.AddFunction(bcMath, "INT", 'I', "F", 25, NotYetImplemented);
  AManager.AddFunction(bcMath, "LN", 'F', "F", 22, NotYetImplemented);
  AManager.AddFunction(bcMath, "LOG", 'F', "Ff", 109, NotYetImplemented);
  AManager.AddFunction(bcMath, "LOG10", 'F', "F", 23, NotYetImplemented);
  AManager.AddFunction(bcMath, "MOD", 'I', "II", 39, NotYetImplemented);
  AManager.AddFunction(bcMath, "ODD", 'I', "F", 298, NotYetImplemented);
  AManager.AddFunction(bcMath, "PI", 'F', "", 19, NotYetImplemented);
  AManager.AddFunction(bcMath, "POWER", 'F', "FF", 337, NotYetImplemented);
  AManager.AddFunction(bcMath, "RADIANS", 'F', "F", 342, NotYetImplemented);
  AManager.AddFunction(bcMath, "RAND", 'F', "", 63, NotYetImplemented);
  AManager.AddFunction(bcMath, "ROUND", 'F', "FF", 27, NotYetImplemented);
  AManager.AddFunction(bcMath, "SIGN", 'F', "F", 26, NotYetImplemented);
  AManager.AddFunction(bcMath, "SIN", 'F', "F", 15, NotYetImplemented);
  AManager.AddFunction(bcMath, "SINH", 'F', "F", 229, NotYetImplemented);
  AManager.AddFunction(bcMath, "SQRT", 'F', "F", 20, NotYetImplemented);
  AManager.AddFunction(bcMath, "TAN", 'F', "F", 17, NotYetImplemented);
  AManager.AddFunction(bcMath, "TANH", 'F', "F", 231, NotYetImplemented);
  // bcDateTime
  AManager.AddFunction(bcDateTime, "DATE", 'D', "III", 65, NotYetImplemented);
  AManager.AddFunction(bcDateTime, "DATEDIF", 'F', "DDS", 351, NotYetImplemented);
  AManager.AddFunction(bcDateTime, "DATEVALUE", 'D', "S", 140, NotYetImplemented);
  AManager.AddFunction(bcDateTime, "DAY", 'I', "?", 67, NotYetImplemented);
  AManager.AddFunction(bcDateTime, "HOUR", 'I', "?", 71, NotYetImplemented);
  AManager.AddFunction(bcDateTime, "MINUTE", 'I', "?", 72, NotYetImplemented);
  AManager.AddFunction(bcDateTime, "MONTH", 'I', "?", 68, NotYetImplemented);
  AManager.AddFunction(bcDateTime, "NOW", 'D', "", 74, NotYetImplemented);
  AManager.AddFunction(bcDateTime, "SECOND", 'I', "?", 73, NotYetImplemented);
  AManager.AddFunction(bcDateTime, "TIME", 'D', "III", 66, NotYetImplemented);
  AManager.AddFunction(bcDateTime, "TIMEVALUE", 'D', "S", 141, NotYetImplemented);
  AManager.AddFunction(bcDateTime, "TODAY", 'D', "", 221, NotYetImplemented);
  AManager.AddFunction(bcDateTime, "WEEKDAY", 'I', "?i", 70, NotYetImplemented);
  AManager.AddFunction(bcDateTime, "YEAR", 'I', "?", 69, NotYetImplemented);
  // bcStrings
  AManager.AddFunction(bcStrings, "CHAR", 'S', "I", 111, NotYetImplemented);
  AManager.AddFunction(bcStrings, "CODE", 'I', "S", 121, NotYetImplemented);
  AManager.AddFunction(bcStrings, "CONCATENATE", 'S', "S+", 336, NotYetImplemented);
  AManager.AddFunction(bcStrings, "EXACT", 'B', "SS", 117, NotYetImplemented);
  AManager.AddFunction(bcStrings, "LEFT", 'S', "Si", 115, NotYetImplemented);
  AManager.AddFunction(bcStrings, "LEN", 'I', "S", 32, NotYetImplemented);
  AManager.AddFunction(bcStrings, "LOWER", 'S', "S", 112, NotYetImplemented);
  AManager.AddFunction(bcStrings, "MID", 'S', "SII", 31, NotYetImplemented);
  AManager.AddFunction(bcStrings, "REPLACE", 'S', "SIIS", 119, NotYetImplemented);
  AManager.AddFunction(bcStrings, "REPT", 'S', "SI", 30, NotYetImplemented);
  AManager.AddFunction(bcStrings, "RIGHT", 'S', "Si", 116, NotYetImplemented);
  AManager.AddFunction(bcStrings, "SUBSTITUTE", 'S', "SSSi", 120, NotYetImplemented);
  AManager.AddFunction(bcStrings, "TEXT", 'S', "?S", 48, NotYetImplemented);
  AManager.AddFunction(bcStrings, "TRIM", 'S', "S", 118, NotYetImplemented);
  AManager.AddFunction(bcStrings, "UPPER", 'S', "S", 113, NotYetImplemented);
  AManager.AddFunction(bcStrings, "VALUE", 'F', "S", 33, NotYetImplemented);
  // bcLogical
  AManager.AddFunction(bcLogical, "AND", 'B', "B+", 36, NotYetImplemented);
  AManager.AddFunction(bcLogical, "FALSE", 'B', "", 35, NotYetImplemented);
  AManager.AddFunction(bcLogical, "IF", 'B', "B?+", 1, NotYetImplemented);
  AManager.AddFunction(bcLogical, "NOT", 'B', "B", 38, NotYetImplemented);
  AManager.AddFunction(bcLogical, "OR", 'B', "B+", 37, NotYetImplemented);
  AManager.AddFunction(bcLogical, "TRUE", 'B', "", 34, NotYetImplemented);
  // bcStatistics
  AManager.AddFunction(bcStatistics, "AVEDEV", 'F', "F+", 269, NotYetImplemented);
  AManager.AddFunction(bcStatistics, "AVERAGE", 'F', "F+", 5, NotYetImplemented);
  AManager.AddFunction(bcStatistics, "AVERAGEIF", 'F', "R?r", -1, NotYetImplemented);
  AManager.AddFunction(bcStatistics, "COUNT", 'I', "?+", 0, NotYetImplemented);
  AManager.AddFunction(bcStatistics, "COUNTA", 'I', "?+", 169, NotYetImplemented);
  AManager.AddFunction(bcStatistics, "COUNTBLANK", 'I', "R", 347, NotYetImplemented);
  AManager.AddFunction(bcStatistics, "COUNTIF", 'I', "R?", 346, NotYetImplemented);
  AManager.AddFunction(bcStatistics, "MAX", 'F', "F+", 7, NotYetImplemented);
  AManager.AddFunction(bcStatistics, "MIN", 'F', "F+", 6, NotYetImplemented);
  AManager.AddFunction(bcStatistics, "PRODUCT", 'F', "F+", 183, NotYetImplemented);
  AManager.AddFunction(bcStatistics, "STDEV", 'F', "F+", 12, NotYetImplemented);
  AManager.AddFunction(bcStatistics, "STDEVP", 'F', "F+", 193, NotYetImplemented);
  AManager.AddFunction(bcStatistics, "SUM", 'F', "F+", 4, NotYetImplemented);
  AManager.AddFunction(bcStatistics, "SUMIF", 'F', "R?r", 345, NotYetImplemented);
  AManager.AddFunction(bcStatistics, "SUMSQ", 'F', "F+", 321, NotYetImplemented);
  AManager.AddFunction(bcStatistics, "VAR", 'F', "F+", 46, NotYetImplemented);
  AManager.AddFunction(bcStatistics, "VARP", 'F', "F+", 194, NotYetImplemented);
  // bcInfo
  AManager.AddFunction(bcInfo, "ERROR.TYPE", 'I', "?", 261, NotYetImplemented);
  AManager.AddFunction(bcInfo, "ISBLANK", 'B', "?", 129, NotYetImplemented);
  AManager.AddFunction(bcInfo, "ISERR", 'B', "?", 126, NotYetImplemented);
  AManager.AddFunction(bcInfo, "ISERROR", 'B', "?", 3, NotYetImplemented);
  AManager.AddFunction(bcInfo, "ISLOGICAL", 'B', "?", 198, NotYetImplemented);
  AManager.AddFunction(bcInfo, "ISNA", 'B', "?", 2, NotYetImplemented);
  AManager.AddFunction(bcInfo, "ISNONTEXT", 'B', "?", 190, NotYetImplemented);
  AManager.AddFunction(bcInfo, "ISNUMBER", 'B', "?", 128, NotYetImplemented);
  AManager.AddFunction(bcInfo, "ISREF", 'B', "?", 105, NotYetImplemented);
  AManager.AddFunction(bcInfo, "ISTEXT", 'B', "?", 127, NotYetImplemented);
  // bcLookup
  AManager.AddFunction(bcLookup, "COLUMN", 'I', "r", 9, NotYetImplemented);
  AManager.AddFunction(bcLookup, "HYPERLINK", 'S', "Ss", 359, NotYetImplemented);
  AManager.AddFunction(bcLookup, "MATCH", 'I', "SRi", 64, NotYetImplemented);
  AManager.AddFunction(bcLookup, "ROW", 'I', "r", 8, NotYetImplemented);
}

}  // namespace tabulon
