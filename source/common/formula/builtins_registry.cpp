// The one table of the standard built-in functions: category, name, result
// type letter, parameter letters (lower case optional, a final "+" repeats
// the last one), function code, callback and whether the function is
// volatile. The order is the registration order; the first 99 rows are the
// original set and keep their places.
#include "formula/builtins.h"
#include "formula/builtins_callbacks.h"

namespace tabulon {

namespace {

// Holds the standard functions as constant data and hands them to an expression manager. Each row
// ties a formula name to its signature letters, its numeric code and the callback that computes
// it. RegisterStdBuiltins walks STD_BUILTINS from top to bottom, passes the first six fields to
// AddFunction and then sets the volatile flag on the entry it gets back. A new function therefore
// needs a callback declared in the callbacks header and one row here, and the signature in that
// row has to agree with how the callback reads its arguments.
struct TsBuiltinRow {
  // Set row by row and not implied by the neighbours: ISFORMULA, SHEET and SHEETS are bcInfo
  // although they stand among the bcLookup rows.
  TsBuiltInExprCategory Category;
  // The name as written in a formula. It can differ from the callback's name, as ERROR.TYPE does
  // from fpsERRORTYPE, because a C++ identifier cannot hold the dot.
  const char* Name;
  // Has to fit what the callback stores in Result: ADDRESS gives text and has 'S', ROWS gives an
  // integer and has 'I'. OFFSET and INDIRECT have '?', as they return a cell or a range.
  char ResultType;
  // Callbacks index required arguments directly and test optional ones with IsMissing, so the case
  // of a letter is a contract. "RIIii" for OFFSET means Args[0] to Args[2] are read unchecked,
  // while height and width go through OptInteger and may be left out. Making a required letter
  // lower case calls for a matching check in the callback. An empty string, as for PI, means no
  // parameters.
  const char* ParamTypes;
  // Not usable as a key, since many rows share -1. Zero is a real code, that of COUNT, so it must
  // not be treated as "unset".
  int32_t ExcelCode;
  // Called with the result to fill in and the argument array; it returns nothing, so errors travel
  // through Result as well.
  TsExprFunctionCallBack Callback;
  // Rows are initialized in member order, so this field has to stay last for the default to apply
  // to rows that end at the callback.
  bool Volatile = false;
};

// Lets a row say what its last value means. It marks functions whose result can change although
// their arguments look the same: RAND and RANDARRAY draw new numbers, NOW and TODAY follow the
// clock, and OFFSET and INDIRECT reach cells that their arguments do not name directly.
constexpr bool VOLATILE = true;

// clang-format off
const TsBuiltinRow STD_BUILTINS[] = {
    {bcMath, "ABS", 'F', "F", 24, fpsABS},
    {bcMath, "ACOS", 'F', "F", 99, fpsACOS},
    {bcMath, "ACOSH", 'F', "F", 233, fpsACOSH},
    {bcMath, "ASIN", 'F', "F", 98, fpsASIN},
    {bcMath, "ASINH", 'F', "F", 232, fpsASINH},
    {bcMath, "ATAN", 'F', "F", 18, fpsATAN},
    {bcMath, "ATANH", 'F', "F", 234, fpsATANH},
    {bcMath, "CEILING", 'F', "FF", 288, fpsCEILING},
    {bcMath, "COS", 'F', "F", 16, fpsCOS},
    {bcMath, "COSH", 'F', "F", 230, fpsCOSH},
    {bcMath, "DEGREES", 'F', "F", 343, fpsDEGREES},
    {bcMath, "EVEN", 'I', "F", 279, fpsEVEN},
    {bcMath, "EXP", 'F', "F", 21, fpsEXP},
    {bcMath, "FACT", 'F', "I", 184, fpsFACT},
    {bcMath, "FLOOR", 'F', "FF", 285, fpsFLOOR},
    {bcMath, "INT", 'I', "F", 25, fpsINT},
    {bcMath, "LN", 'F', "F", 22, fpsLN},
    {bcMath, "LOG", 'F', "Ff", 109, fpsLOG},
    {bcMath, "LOG10", 'F', "F", 23, fpsLOG10},
    {bcMath, "MOD", 'I', "II", 39, fpsMOD},
    {bcMath, "ODD", 'I', "F", 298, fpsODD},
    {bcMath, "PI", 'F', "", 19, fpsPI},
    {bcMath, "POWER", 'F', "FF", 337, fpsPOWER},
    {bcMath, "RADIANS", 'F', "F", 342, fpsRADIANS},
    {bcMath, "RAND", 'F', "", 63, fpsRAND, VOLATILE},
    {bcMath, "ROUND", 'F', "FF", 27, fpsROUND},
    {bcMath, "SIGN", 'F', "F", 26, fpsSIGN},
    {bcMath, "SIN", 'F', "F", 15, fpsSIN},
    {bcMath, "SINH", 'F', "F", 229, fpsSINH},
    {bcMath, "SQRT", 'F', "F", 20, fpsSQRT},
    {bcMath, "TAN", 'F', "F", 17, fpsTAN},
    {bcMath, "TANH", 'F', "F", 231, fpsTANH},
    {bcDateTime, "DATE", 'D', "III", 65, fpsDATE},
    {bcDateTime, "DATEDIF", 'F', "DDS", 351, fpsDATEDIF},
    {bcDateTime, "DATEVALUE", 'D', "S", 140, fpsDATEVALUE},
    {bcDateTime, "DAY", 'I', "?", 67, fpsDAY},
    {bcDateTime, "HOUR", 'I', "?", 71, fpsHOUR},
    {bcDateTime, "MINUTE", 'I', "?", 72, fpsMINUTE},
    {bcDateTime, "MONTH", 'I', "?", 68, fpsMONTH},
    {bcDateTime, "NOW", 'D', "", 74, fpsNOW, VOLATILE},
    {bcDateTime, "SECOND", 'I', "?", 73, fpsSECOND},
    {bcDateTime, "TIME", 'D', "III", 66, fpsTIME},
    {bcDateTime, "TIMEVALUE", 'D', "S", 141, fpsTIMEVALUE},
    {bcDateTime, "TODAY", 'D', "", 221, fpsTODAY, VOLATILE},
    {bcDateTime, "WEEKDAY", 'I', "?i", 70, fpsWEEKDAY},
    {bcDateTime, "YEAR", 'I', "?", 69, fpsYEAR},
    {bcStrings, "CHAR", 'S', "I", 111, fpsCHAR},
    {bcStrings, "CODE", 'I', "S", 121, fpsCODE},
    {bcStrings, "CONCATENATE", 'S', "S+", 336, fpsCONCATENATE},
    {bcStrings, "EXACT", 'B', "SS", 117, fpsEXACT},
    {bcStrings, "LEFT", 'S', "Si", 115, fpsLEFT},
    {bcStrings, "LEN", 'I', "S", 32, fpsLEN},
    {bcStrings, "LOWER", 'S', "S", 112, fpsLOWER},
    {bcStrings, "MID", 'S', "SII", 31, fpsMID},
    {bcStrings, "REPLACE", 'S', "SIIS", 119, fpsREPLACE},
    {bcStrings, "REPT", 'S', "SI", 30, fpsREPT},
    {bcStrings, "RIGHT", 'S', "Si", 116, fpsRIGHT},
    {bcStrings, "SUBSTITUTE", 'S', "SSSi", 120, fpsSUBSTITUTE},
    {bcStrings, "TEXT", 'S', "?S", 48, fpsTEXT},
    {bcStrings, "TRIM", 'S', "S", 118, fpsTRIM},
    {bcStrings, "UPPER", 'S', "S", 113, fpsUPPER},
    {bcStrings, "VALUE", 'F', "S", 33, fpsVALUE},
    {bcLogical, "AND", 'B', "B+", 36, fpsAND},
    {bcLogical, "FALSE", 'B', "", 35, fpsFALSE},
    {bcLogical, "IF", 'B', "B?+", 1, fpsIF},
    {bcLogical, "NOT", 'B', "B", 38, fpsNOT},
    {bcLogical, "OR", 'B', "B+", 37, fpsOR},
    {bcLogical, "TRUE", 'B', "", 34, fpsTRUE},
    {bcStatistics, "AVEDEV", 'F', "F+", 269, fpsAVEDEV},
    {bcStatistics, "AVERAGE", 'F', "F+", 5, fpsAVERAGE},
    {bcStatistics, "AVERAGEIF", 'F', "R?r", -1, fpsAVERAGEIF},
    {bcStatistics, "COUNT", 'I', "?+", 0, fpsCOUNT},
    {bcStatistics, "COUNTA", 'I', "?+", 169, fpsCOUNTA},
    {bcStatistics, "COUNTBLANK", 'I', "R", 347, fpsCOUNTBLANK},
    {bcStatistics, "COUNTIF", 'I', "R?", 346, fpsCOUNTIF},
    {bcStatistics, "MAX", 'F', "F+", 7, fpsMAX},
    {bcStatistics, "MIN", 'F', "F+", 6, fpsMIN},
    {bcStatistics, "PRODUCT", 'F', "F+", 183, fpsPRODUCT},
    {bcStatistics, "STDEV", 'F', "F+", 12, fpsSTDEV},
    {bcStatistics, "STDEVP", 'F', "F+", 193, fpsSTDEVP},
    {bcStatistics, "SUM", 'F', "F+", 4, fpsSUM},
    {bcStatistics, "SUMIF", 'F', "R?r", 345, fpsSUMIF},
    {bcStatistics, "SUMSQ", 'F', "F+", 321, fpsSUMSQ},
    {bcStatistics, "VAR", 'F', "F+", 46, fpsVAR},
    {bcStatistics, "VARP", 'F', "F+", 194, fpsVARP},
    {bcInfo, "ERROR.TYPE", 'I', "?", 261, fpsERRORTYPE},
    {bcInfo, "ISBLANK", 'B', "?", 129, fpsISBLANK},
    {bcInfo, "ISERR", 'B', "?", 126, fpsISERR},
    {bcInfo, "ISERROR", 'B', "?", 3, fpsISERROR},
    {bcInfo, "ISLOGICAL", 'B', "?", 198, fpsISLOGICAL},
    {bcInfo, "ISNA", 'B', "?", 2, fpsISNA},
    {bcInfo, "ISNONTEXT", 'B', "?", 190, fpsISNONTEXT},
    {bcInfo, "ISNUMBER", 'B', "?", 128, fpsISNUMBER},
    {bcInfo, "ISREF", 'B', "?", 105, fpsISREF},
    {bcInfo, "ISTEXT", 'B', "?", 127, fpsISTEXT},
    {bcLookup, "COLUMN", 'I', "r", 9, fpsCOLUMN},
    {bcLookup, "HYPERLINK", 'S', "Ss", 359, fpsHYPERLINK},
    {bcLookup, "MATCH", 'I', "SRi", 64, fpsMATCH},
    {bcLookup, "ROW", 'I', "r", 8, fpsROW},
    {bcLookup, "VLOOKUP", '?', "?RIb", 102, fpsVLOOKUP},
    {bcLookup, "HLOOKUP", '?', "?RIb", 101, fpsHLOOKUP},
    {bcLookup, "LOOKUP", '?', "?Rr", 28, fpsLOOKUP},
    {bcLookup, "XLOOKUP", '?', "?RRsii", -1, fpsXLOOKUP},
    {bcLookup, "XMATCH", 'I', "?Rii", -1, fpsXMATCH},
    {bcLookup, "INDEX", '?', "Riii", 29, fpsINDEX},
    {bcLookup, "CHOOSE", '?', "I?+", 100, fpsCHOOSE},
    {bcLookup, "OFFSET", '?', "RIIii", 78, fpsOFFSET, VOLATILE},
    {bcLookup, "INDIRECT", '?', "Sb", 148, fpsINDIRECT, VOLATILE},
    {bcLookup, "ADDRESS", 'S', "IIibs", 219, fpsADDRESS},
    {bcLookup, "AREAS", 'I', "R", 75, fpsAREAS},
    {bcLookup, "ROWS", 'I', "R", 76, fpsROWS},
    {bcLookup, "COLUMNS", 'I', "R", 77, fpsCOLUMNS},
    {bcLookup, "FORMULATEXT", 'S', "R", -1, fpsFORMULATEXT},
    {bcInfo, "ISFORMULA", 'B', "R", -1, fpsISFORMULA},
    {bcInfo, "SHEET", 'I', "r", -1, fpsSHEET},
    {bcInfo, "SHEETS", 'I', "r", -1, fpsSHEETS},
    {bcLookup, "TRANSPOSE", '?', "R", 83, fpsTRANSPOSE},
    {bcLookup, "FILTER", '?', "RRs", -1, fpsFILTER},
    {bcLookup, "SORT", '?', "Riib", -1, fpsSORT},
    {bcLookup, "SORTBY", '?', "RRir+", -1, fpsSORTBY},
    {bcLookup, "UNIQUE", '?', "Rbb", -1, fpsUNIQUE},
    {bcMath, "SEQUENCE", '?', "Iiff", -1, fpsSEQUENCE},
    {bcMath, "RANDARRAY", '?', "iiffb", -1, fpsRANDARRAY, VOLATILE},
    {bcLogical, "IFERROR", '?', "??", 480, fpsIFERROR},
    {bcLogical, "IFNA", '?', "??", -1, fpsIFNA},
    {bcLogical, "IFS", '?', "B?+", -1, fpsIFS},
    {bcLogical, "SWITCH", '?', "???+", -1, fpsSWITCH},
    {bcLogical, "XOR", 'B', "B+", -1, fpsXOR},
};
// clang-format on

}  // namespace

// Adds the rows to the given manager in table order, so moving a row changes the registration
// order. The table itself is constant and is not altered by this, so it can fill more than one
// manager.
void RegisterStdBuiltins(TsBuiltInExpressionManager& AManager) {
  // The loop takes its bounds from the array, so a new row needs no count to be updated.
  // AddFunction has no parameter for volatility; the flag is set through the pointer it returns,
  // which must therefore be valid for each row.
  for (const TsBuiltinRow& row : STD_BUILTINS)
    AManager
        .AddFunction(row.Category, row.Name, row.ResultType, row.ParamTypes, row.ExcelCode,
                     row.Callback)
        ->Volatile = row.Volatile;
}

}  // namespace tabulon
