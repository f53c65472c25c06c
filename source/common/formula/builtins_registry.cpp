// Registration of the standard built-in functions: category, name, result
// type letter, parameter letters (lower case optional, a final "+" repeats
// the last one), function code and callback.
#include "formula/builtins.h"
#include "formula/builtins_callbacks.h"

namespace tabulon {

// Binds spreadsheet function names to the callbacks that compute them, with one AddFunction call
// per name on the manager passed in. Nothing is evaluated here: a call hands over a signature and
// a callback and uses no result of another call. The signature has to agree with how the callback
// indexes its argument array. SUMIF, for one, reads the tested range from argument 0, the
// criterion from 1 and the value range from 2, so changing letters or their order means changing
// the callback too.
void RegisterStdBuiltins(TsBuiltInExpressionManager& AManager) {
  // bcMath
  AManager.AddFunction(bcMath, "ABS", 'F', "F", 24, fpsABS);
  AManager.AddFunction(bcMath, "ACOS", 'F', "F", 99, fpsACOS);
  AManager.AddFunction(bcMath, "ACOSH", 'F', "F", 233, fpsACOSH);
  AManager.AddFunction(bcMath, "ASIN", 'F', "F", 98, fpsASIN);
  AManager.AddFunction(bcMath, "ASINH", 'F', "F", 232, fpsASINH);
  AManager.AddFunction(bcMath, "ATAN", 'F', "F", 18, fpsATAN);
  AManager.AddFunction(bcMath, "ATANH", 'F', "F", 234, fpsATANH);
  AManager.AddFunction(bcMath, "CEILING", 'F', "FF", 288, fpsCEILING);
  AManager.AddFunction(bcMath, "COS", 'F', "F", 16, fpsCOS);
  AManager.AddFunction(bcMath, "COSH", 'F', "F", 230, fpsCOSH);
  AManager.AddFunction(bcMath, "DEGREES", 'F', "F", 343, fpsDEGREES);
  AManager.AddFunction(bcMath, "EVEN", 'I', "F", 279, fpsEVEN);
  AManager.AddFunction(bcMath, "EXP", 'F', "F", 21, fpsEXP);
  AManager.AddFunction(bcMath, "FACT", 'F', "I", 184, fpsFACT);
  AManager.AddFunction(bcMath, "FLOOR", 'F', "FF", 285, fpsFLOOR);
  AManager.AddFunction(bcMath, "INT", 'I', "F", 25, fpsINT);
  AManager.AddFunction(bcMath, "LN", 'F', "F", 22, fpsLN);
  // The lower-case second letter makes the base optional, so both LOG(100) and LOG(8, 2) fit this
  // signature, while POWER with "FF" insists on two arguments.
  AManager.AddFunction(bcMath, "LOG", 'F', "Ff", 109, fpsLOG);
  AManager.AddFunction(bcMath, "LOG10", 'F', "F", 23, fpsLOG10);
  AManager.AddFunction(bcMath, "MOD", 'I', "II", 39, fpsMOD);
  AManager.AddFunction(bcMath, "ODD", 'I', "F", 298, fpsODD);
  // An empty parameter string declares a function without arguments, as for RAND, NOW, TODAY, TRUE
  // and FALSE.
  AManager.AddFunction(bcMath, "PI", 'F', "", 19, fpsPI);
  AManager.AddFunction(bcMath, "POWER", 'F', "FF", 337, fpsPOWER);
  AManager.AddFunction(bcMath, "RADIANS", 'F', "F", 342, fpsRADIANS);
  AManager.AddFunction(bcMath, "RAND", 'F', "", 63, fpsRAND);
  AManager.AddFunction(bcMath, "ROUND", 'F', "FF", 27, fpsROUND);
  AManager.AddFunction(bcMath, "SIGN", 'F', "F", 26, fpsSIGN);
  AManager.AddFunction(bcMath, "SIN", 'F', "F", 15, fpsSIN);
  AManager.AddFunction(bcMath, "SINH", 'F', "F", 229, fpsSINH);
  AManager.AddFunction(bcMath, "SQRT", 'F', "F", 20, fpsSQRT);
  AManager.AddFunction(bcMath, "TAN", 'F', "F", 17, fpsTAN);
  AManager.AddFunction(bcMath, "TANH", 'F', "F", 231, fpsTANH);
  // bcDateTime
  AManager.AddFunction(bcDateTime, "DATE", 'D', "III", 65, fpsDATE);
  // The order of the letters is the order of the arguments: two dates, then a text.
  AManager.AddFunction(bcDateTime, "DATEDIF", 'F', "DDS", 351, fpsDATEDIF);
  AManager.AddFunction(bcDateTime, "DATEVALUE", 'D', "S", 140, fpsDATEVALUE);
  AManager.AddFunction(bcDateTime, "DAY", 'I', "?", 67, fpsDAY);
  AManager.AddFunction(bcDateTime, "HOUR", 'I', "?", 71, fpsHOUR);
  AManager.AddFunction(bcDateTime, "MINUTE", 'I', "?", 72, fpsMINUTE);
  AManager.AddFunction(bcDateTime, "MONTH", 'I', "?", 68, fpsMONTH);
  AManager.AddFunction(bcDateTime, "NOW", 'D', "", 74, fpsNOW);
  AManager.AddFunction(bcDateTime, "SECOND", 'I', "?", 73, fpsSECOND);
  AManager.AddFunction(bcDateTime, "TIME", 'D', "III", 66, fpsTIME);
  AManager.AddFunction(bcDateTime, "TIMEVALUE", 'D', "S", 141, fpsTIMEVALUE);
  AManager.AddFunction(bcDateTime, "TODAY", 'D', "", 221, fpsTODAY);
  // The "?" is required and the "i" optional, so WEEKDAY takes one or two arguments, unlike DAY or
  // MONTH with their single "?".
  AManager.AddFunction(bcDateTime, "WEEKDAY", 'I', "?i", 70, fpsWEEKDAY);
  AManager.AddFunction(bcDateTime, "YEAR", 'I', "?", 69, fpsYEAR);
  // bcStrings
  AManager.AddFunction(bcStrings, "CHAR", 'S', "I", 111, fpsCHAR);
  AManager.AddFunction(bcStrings, "CODE", 'I', "S", 121, fpsCODE);
  // The "+" repeats the S, so the callback gets a list of varying length and has to loop over its
  // arguments rather than index fixed positions.
  AManager.AddFunction(bcStrings, "CONCATENATE", 'S', "S+", 336, fpsCONCATENATE);
  AManager.AddFunction(bcStrings, "EXACT", 'B', "SS", 117, fpsEXACT);
  AManager.AddFunction(bcStrings, "LEFT", 'S', "Si", 115, fpsLEFT);
  AManager.AddFunction(bcStrings, "LEN", 'I', "S", 32, fpsLEN);
  AManager.AddFunction(bcStrings, "LOWER", 'S', "S", 112, fpsLOWER);
  // All three letters are upper case, so MID needs its start and count, whereas LEFT and RIGHT
  // with "Si" can be called with the text alone.
  AManager.AddFunction(bcStrings, "MID", 'S', "SII", 31, fpsMID);
  AManager.AddFunction(bcStrings, "REPLACE", 'S', "SIIS", 119, fpsREPLACE);
  AManager.AddFunction(bcStrings, "REPT", 'S', "SI", 30, fpsREPT);
  AManager.AddFunction(bcStrings, "RIGHT", 'S', "Si", 116, fpsRIGHT);
  // The three texts are required; the trailing optional integer may be absent, and a callback has
  // to test for that before reading argument 3.
  AManager.AddFunction(bcStrings, "SUBSTITUTE", 'S', "SSSi", 120, fpsSUBSTITUTE);
  AManager.AddFunction(bcStrings, "TEXT", 'S', "?S", 48, fpsTEXT);
  AManager.AddFunction(bcStrings, "TRIM", 'S', "S", 118, fpsTRIM);
  AManager.AddFunction(bcStrings, "UPPER", 'S', "S", 113, fpsUPPER);
  AManager.AddFunction(bcStrings, "VALUE", 'F', "S", 33, fpsVALUE);
  // bcLogical
  AManager.AddFunction(bcLogical, "AND", 'B', "B+", 36, fpsAND);
  AManager.AddFunction(bcLogical, "FALSE", 'B', "", 35, fpsFALSE);
  AManager.AddFunction(bcLogical, "IF", 'B', "B?+", 1, fpsIF);
  AManager.AddFunction(bcLogical, "NOT", 'B', "B", 38, fpsNOT);
  AManager.AddFunction(bcLogical, "OR", 'B', "B+", 37, fpsOR);
  AManager.AddFunction(bcLogical, "TRUE", 'B', "", 34, fpsTRUE);
  // bcStatistics
  AManager.AddFunction(bcStatistics, "AVEDEV", 'F', "F+", 269, fpsAVEDEV);
  AManager.AddFunction(bcStatistics, "AVERAGE", 'F', "F+", 5, fpsAVERAGE);
  // This is the one entry with a negative function code; the other codes in the table are zero or
  // above and differ from each other. The optional "r" matches the callback, which falls back to
  // the tested range when the third argument is missing.
  AManager.AddFunction(bcStatistics, "AVERAGEIF", 'F', "R?r", -1, fpsAVERAGEIF);
  // Declared "?+" and not "F+" because fpsCOUNT looks at the kind of each argument itself: it
  // leaves errors and non-numeric text uncounted, where SUM would turn them into an error result.
  AManager.AddFunction(bcStatistics, "COUNT", 'I', "?+", 0, fpsCOUNT);
  AManager.AddFunction(bcStatistics, "COUNTA", 'I', "?+", 169, fpsCOUNTA);
  AManager.AddFunction(bcStatistics, "COUNTBLANK", 'I', "R", 347, fpsCOUNTBLANK);
  // There is no third letter as in SUMIF, since counting needs no value range; the shared routine
  // ignores argument 2 in this mode.
  AManager.AddFunction(bcStatistics, "COUNTIF", 'I', "R?", 346, fpsCOUNTIF);
  AManager.AddFunction(bcStatistics, "MAX", 'F', "F+", 7, fpsMAX);
  AManager.AddFunction(bcStatistics, "MIN", 'F', "F+", 6, fpsMIN);
  AManager.AddFunction(bcStatistics, "PRODUCT", 'F', "F+", 183, fpsPRODUCT);
  AManager.AddFunction(bcStatistics, "STDEV", 'F', "F+", 12, fpsSTDEV);
  // Divides by the number of values where STDEV divides by one less: for 2 and 4 this gives 1 and
  // STDEV about 1.414. VARP and VAR differ in the same way.
  AManager.AddFunction(bcStatistics, "STDEVP", 'F', "F+", 193, fpsSTDEVP);
  AManager.AddFunction(bcStatistics, "SUM", 'F', "F+", 4, fpsSUM);
  AManager.AddFunction(bcStatistics, "SUMIF", 'F', "R?r", 345, fpsSUMIF);
  AManager.AddFunction(bcStatistics, "SUMSQ", 'F', "F+", 321, fpsSUMSQ);
  AManager.AddFunction(bcStatistics, "VAR", 'F', "F+", 46, fpsVAR);
  AManager.AddFunction(bcStatistics, "VARP", 'F', "F+", 194, fpsVARP);
  // bcInfo
  AManager.AddFunction(bcInfo, "ERROR.TYPE", 'I', "?", 261, fpsERRORTYPE);
  AManager.AddFunction(bcInfo, "ISBLANK", 'B', "?", 129, fpsISBLANK);
  AManager.AddFunction(bcInfo, "ISERR", 'B', "?", 126, fpsISERR);
  AManager.AddFunction(bcInfo, "ISERROR", 'B', "?", 3, fpsISERROR);
  AManager.AddFunction(bcInfo, "ISLOGICAL", 'B', "?", 198, fpsISLOGICAL);
  AManager.AddFunction(bcInfo, "ISNA", 'B', "?", 2, fpsISNA);
  AManager.AddFunction(bcInfo, "ISNONTEXT", 'B', "?", 190, fpsISNONTEXT);
  AManager.AddFunction(bcInfo, "ISNUMBER", 'B', "?", 128, fpsISNUMBER);
  AManager.AddFunction(bcInfo, "ISREF", 'B', "?", 105, fpsISREF);
  AManager.AddFunction(bcInfo, "ISTEXT", 'B', "?", 127, fpsISTEXT);
  // bcLookup
  AManager.AddFunction(bcLookup, "COLUMN", 'I', "r", 9, fpsCOLUMN);
  AManager.AddFunction(bcLookup, "HYPERLINK", 'S', "Ss", 359, fpsHYPERLINK);
  AManager.AddFunction(bcLookup, "MATCH", 'I', "SRi", 64, fpsMATCH);
  // The reference is optional, as for COLUMN, so ROW() without an argument also fits and the
  // callback has to handle an empty list.
  AManager.AddFunction(bcLookup, "ROW", 'I', "r", 8, fpsROW);
}

}  // namespace tabulon
