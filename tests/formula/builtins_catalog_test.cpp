// The worksheet functions a workbook file may name, including the newer
// ones that files write with the "_xlfn." prefix and the two that stand for
// the dynamic-array syntax (SINGLE for "@", ANCHORARRAY for "#"). Every one
// must be known to the registry, so that no formula of a real file fails to
// read for want of a function name.
#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <set>
#include <string>
#include <utility>

#include "formula/expression_identifiers.h"
#include "formula/formula_engine_impl.h"
#include "model/workbook.h"
#include "model/worksheet.h"

namespace tabulon {
namespace {

// clang-format off
const char* const FILE_FUNCTIONS[] = {
    "ABS", "ACCRINT", "ACCRINTM", "ACOS", "ACOSH", "ACOT", "ACOTH", "ADDRESS", "AGGREGATE",
    "AMORDEGRC", "AMORLINC", "ANCHORARRAY", "AND", "ARABIC", "AREAS", "ARRAYTOTEXT", "ASC", "ASIN",
    "ASINH", "ATAN", "ATAN2", "ATANH", "AVEDEV", "AVERAGE", "AVERAGEA", "AVERAGEIF", "AVERAGEIFS",
    "BAHTTEXT", "BASE", "BESSELI", "BESSELJ", "BESSELK", "BESSELY", "BETA.DIST", "BETA.INV",
    "BETADIST", "BETAINV", "BIN2DEC", "BIN2HEX", "BIN2OCT", "BINOM.DIST", "BINOM.DIST.RANGE",
    "BINOM.INV", "BINOMDIST", "BITAND", "BITLSHIFT", "BITOR", "BITRSHIFT", "BITXOR", "BYCOL",
    "BYROW", "CALL", "CEILING", "CEILING.MATH", "CEILING.PRECISE", "CELL", "CHAR", "CHIDIST",
    "CHIINV", "CHISQ.DIST", "CHISQ.DIST.RT", "CHISQ.INV", "CHISQ.INV.RT", "CHISQ.TEST", "CHITEST",
    "CHOOSE", "CHOOSECOLS", "CHOOSEROWS", "CLEAN", "CODE", "COLUMN", "COLUMNS", "COMBIN",
    "COMBINA", "COMPLEX", "CONCAT", "CONCATENATE", "CONFIDENCE", "CONFIDENCE.NORM", "CONFIDENCE.T",
    "CONVERT", "CORREL", "COS", "COSH", "COT", "COTH", "COUNT", "COUNTA", "COUNTBLANK", "COUNTIF",
    "COUNTIFS", "COUPDAYBS", "COUPDAYS", "COUPDAYSNC", "COUPNCD", "COUPNUM", "COUPPCD", "COVAR",
    "COVARIANCE.P", "COVARIANCE.S", "CRITBINOM", "CSC", "CSCH", "CUBEKPIMEMBER", "CUBEMEMBER",
    "CUBEMEMBERPROPERTY", "CUBERANKEDMEMBER", "CUBESET", "CUBESETCOUNT", "CUBEVALUE", "CUMIPMT",
    "CUMPRINC", "DATE", "DATEDIF", "DATEVALUE", "DAVERAGE", "DAY", "DAYS", "DAYS360", "DB", "DBCS",
    "DCOUNT", "DCOUNTA", "DDB", "DEC2BIN", "DEC2HEX", "DEC2OCT", "DECIMAL", "DEGREES", "DELTA",
    "DETECTLANGUAGE", "DEVSQ", "DGET", "DISC", "DMAX", "DMIN", "DOLLAR", "DOLLARDE", "DOLLARFR",
    "DPRODUCT", "DROP", "DSTDEV", "DSTDEVP", "DSUM", "DURATION", "DVAR", "DVARP", "ECMA.CEILING",
    "EDATE", "EFFECT", "ENCODEURL", "EOMONTH", "ERF", "ERF.PRECISE", "ERFC", "ERFC.PRECISE",
    "ERROR.TYPE", "EUROCONVERT", "EVEN", "EXACT", "EXP", "EXPAND", "EXPON.DIST", "EXPONDIST",
    "F.DIST", "F.DIST.RT", "F.INV", "F.INV.RT", "F.TEST", "FACT", "FACTDOUBLE", "FALSE", "FDIST",
    "FIELDVALUE", "FILTER", "FILTERXML", "FIND", "FINDB", "FINV", "FISHER", "FISHERINV", "FIXED",
    "FLOOR", "FLOOR.MATH", "FLOOR.PRECISE", "FORECAST", "FORECAST.ETS", "FORECAST.ETS.CONFINT",
    "FORECAST.ETS.SEASONALITY", "FORECAST.ETS.STAT", "FORECAST.LINEAR", "FORMULATEXT", "FREQUENCY",
    "FTEST", "FV", "FVSCHEDULE", "GAMMA", "GAMMA.DIST", "GAMMA.INV", "GAMMADIST", "GAMMAINV",
    "GAMMALN", "GAMMALN.PRECISE", "GAUSS", "GCD", "GEOMEAN", "GESTEP", "GETPIVOTDATA", "GROUPBY",
    "GROWTH", "HARMEAN", "HEX2BIN", "HEX2DEC", "HEX2OCT", "HLOOKUP", "HOUR", "HSTACK", "HYPERLINK",
    "HYPGEOM.DIST", "HYPGEOMDIST", "IF", "IFERROR", "IFNA", "IFS", "IMABS", "IMAGE", "IMAGINARY",
    "IMARGUMENT", "IMCONJUGATE", "IMCOS", "IMCOSH", "IMCOT", "IMCSC", "IMCSCH", "IMDIV", "IMEXP",
    "IMLN", "IMLOG10", "IMLOG2", "IMPOWER", "IMPRODUCT", "IMREAL", "IMSEC", "IMSECH", "IMSIN",
    "IMSINH", "IMSQRT", "IMSUB", "IMSUM", "IMTAN", "INDEX", "INDIRECT", "INFO", "INT", "INTERCEPT",
    "INTRATE", "IPMT", "IRR", "ISBLANK", "ISERR", "ISERROR", "ISEVEN", "ISFORMULA", "ISLOGICAL",
    "ISNA", "ISNONTEXT", "ISNUMBER", "ISO.CEILING", "ISODD", "ISOMITTED", "ISOWEEKNUM", "ISPMT",
    "ISREF", "ISTEXT", "JIS", "KURT", "LAMBDA", "LARGE", "LCM", "LEFT", "LEFTB", "LEN", "LENB",
    "LET", "LINEST", "LN", "LOG", "LOG10", "LOGEST", "LOGINV", "LOGNORM.DIST", "LOGNORM.INV",
    "LOGNORMDIST", "LOOKUP", "LOWER", "MAKEARRAY", "MAP", "MATCH", "MAX", "MAXA", "MAXIFS",
    "MDETERM", "MDURATION", "MEDIAN", "MID", "MIDB", "MIN", "MINA", "MINIFS", "MINUTE", "MINVERSE",
    "MIRR", "MMULT", "MOD", "MODE", "MODE.MULT", "MODE.SNGL", "MONTH", "MROUND", "MULTINOMIAL",
    "MUNIT", "N", "NA", "NEGBINOM.DIST", "NEGBINOMDIST", "NETWORKDAYS", "NETWORKDAYS.INTL",
    "NOMINAL", "NORM.DIST", "NORM.INV", "NORM.S.DIST", "NORM.S.INV", "NORMDIST", "NORMINV",
    "NORMSDIST", "NORMSINV", "NOT", "NOW", "NPER", "NPV", "NUMBERVALUE", "OCT2BIN", "OCT2DEC",
    "OCT2HEX", "ODD", "ODDFPRICE", "ODDFYIELD", "ODDLPRICE", "ODDLYIELD", "OFFSET", "OR",
    "PDURATION", "PEARSON", "PERCENTILE", "PERCENTILE.EXC", "PERCENTILE.INC", "PERCENTOF",
    "PERCENTRANK", "PERCENTRANK.EXC", "PERCENTRANK.INC", "PERMUT", "PERMUTATIONA", "PHI",
    "PHONETIC", "PI", "PIVOTBY", "PMT", "POISSON", "POISSON.DIST", "POWER", "PPMT", "PRICE",
    "PRICEDISC", "PRICEMAT", "PROB", "PRODUCT", "PROPER", "PV", "QUARTILE", "QUARTILE.EXC",
    "QUARTILE.INC", "QUOTIENT", "RADIANS", "RAND", "RANDARRAY", "RANDBETWEEN", "RANK", "RANK.AVG",
    "RANK.EQ", "RATE", "RECEIVED", "REDUCE", "REGEXEXTRACT", "REGEXREPLACE", "REGEXTEST",
    "REGISTER.ID", "REPLACE", "REPLACEB", "REPT", "RIGHT", "RIGHTB", "ROMAN", "ROUND", "ROUNDDOWN",
    "ROUNDUP", "ROW", "ROWS", "RRI", "RSQ", "RTD", "SCAN", "SEARCH", "SEARCHB", "SEC", "SECH",
    "SECOND", "SEQUENCE", "SERIESSUM", "SHEET", "SHEETS", "SIGN", "SIN", "SINGLE", "SINH", "SKEW",
    "SKEW.P", "SLN", "SLOPE", "SMALL", "SORT", "SORTBY", "SQL.REQUEST", "SQRT", "SQRTPI",
    "STANDARDIZE", "STDEV", "STDEV.P", "STDEV.S", "STDEVA", "STDEVP", "STDEVPA", "STEYX",
    "STOCKHISTORY", "SUBSTITUTE", "SUBTOTAL", "SUM", "SUMIF", "SUMIFS", "SUMPRODUCT", "SUMSQ",
    "SUMX2MY2", "SUMX2PY2", "SUMXMY2", "SWITCH", "SYD", "T", "T.DIST", "T.DIST.2T", "T.DIST.RT",
    "T.INV", "T.INV.2T", "T.TEST", "TAKE", "TAN", "TANH", "TBILLEQ", "TBILLPRICE", "TBILLYIELD",
    "TDIST", "TEXT", "TEXTAFTER", "TEXTBEFORE", "TEXTJOIN", "TEXTSPLIT", "TIME", "TIMEVALUE",
    "TINV", "TOCOL", "TODAY", "TOROW", "TRANSLATE", "TRANSPOSE", "TREND", "TRIM", "TRIMMEAN",
    "TRIMRANGE", "TRUE", "TRUNC", "TTEST", "TYPE", "UNICHAR", "UNICODE", "UNIQUE", "UPPER",
    "USDOLLAR", "VALUE", "VALUETOTEXT", "VAR", "VAR.P", "VAR.S", "VARA", "VARP", "VARPA", "VDB",
    "VLOOKUP", "VSTACK", "WEBSERVICE", "WEEKDAY", "WEEKNUM", "WEIBULL", "WEIBULL.DIST", "WORKDAY",
    "WORKDAY.INTL", "WRAPCOLS", "WRAPROWS", "XIRR", "XLOOKUP", "XMATCH", "XNPV", "XOR", "YEAR",
    "YEARFRAC", "YIELD", "YIELDDISC", "YIELDMAT", "Z.TEST", "ZTEST",
};
// clang-format on

// Names bound by the formula language itself rather than by a function
// table (LET, LAMBDA and the functions that call a LAMBDA): the parser
// provides them.
const std::set<std::string> LANGUAGE_FUNCTIONS = {
    "BYCOL", "BYROW", "ISOMITTED", "LAMBDA", "LET", "MAKEARRAY", "MAP", "REDUCE", "SCAN"};

// Functions of the file format this library does not calculate yet: they
// take a function as a value (a LAMBDA, or a name such as SUM that files
// write as "_xleta.SUM") and call it for every group.
const std::set<std::string> NOT_YET = {"GROUPBY", "PIVOTBY"};

// Looks up each listed name and reports the ones that neither the registry nor the two exception
// sets account for. ADD_FAILURE does not stop the loop, so a single run names every gap instead of
// only the first.
TEST(BuiltinCatalog, KnowsEveryFunctionAFileMayName) {
  // Repeated at the start of each test in this suite, because GoogleTest may filter or shuffle
  // tests and none of them can rely on another having installed the engine.
  InstallFormulaEngine();
  const TsBuiltInExpressionManager& m = BuiltinIdentifiers();
  // Counts registry hits only. Names excused by one of the sets pass the test but stay out of this
  // number.
  int known = 0;
  for (const char* name : FILE_FUNCTIONS) {
    // The registry is asked before the exception sets. A name that is registered and also listed
    // in a set therefore counts as known, and registering GROUPBY later would not make this test
    // fail even if NOT_YET still held it.
    if (m.FindIdentifier(name) != nullptr) {
      ++known;
      continue;
    }
    // Reached only for names the registry lacks. The two sets hold eleven names in all, nine
    // provided by the parser and two not calculated yet, so those are the only misses that are
    // tolerated. A new entry in FILE_FUNCTIONS needs either a registration or a deliberate place
    // in one of the sets.
    if (LANGUAGE_FUNCTIONS.count(name) == 0 && NOT_YET.count(name) == 0)
      ADD_FAILURE() << name << " is not registered";
  }
  // Printed for information and never compared with anything. The test can pass with a count up to
  // eleven below the total, when the names in both sets are absent from the registry. std::size
  // yields a size_t, which is why the second number uses %zu.
  std::printf("%d of %zu file functions registered\n", known, std::size(FILE_FUNCTIONS));
}

// Checks reading only: a formula passes if writing it throws nothing, and no result is calculated.
// The samples cover a plain prefixed name, a name that itself contains a dot (ECMA.CEILING), the
// function that stands for "@", a range argument, and FILTER, which carries a second prefix,
// "_xlws.", after the first.
TEST(BuiltinCatalog, ReadsThePrefixedNamesOfFiles) {
  InstallFormulaEngine();
  TsWorkbook book;
  TsWorksheet* sheet = book.AddWorksheet("Sheet1");
  // Every formula goes into D1, replacing the one before. The ranges they name end at column B, so
  // no formula refers to its own cell. The streamed text tells which formula threw, since the loop
  // shares one assertion.
  for (const char* formula :
       {"_xlfn.REGEXTEST(\"abc\",\"b\")", "_xlfn.ECMA.CEILING(1.5,1)", "_xlfn.SINGLE(1)",
        "_xlfn.TRIMRANGE(A1:B2)", "_xlfn._xlws.FILTER(A1:A2,A1:A2)"})
    EXPECT_NO_THROW(sheet->WriteFormula(0, 3, formula)) << formula;
}

// Files name the newer functions with their prefix; other applications do
// not know them without it.
TEST(BuiltinCatalog, WritesTheNewerFunctionsWithTheirPrefix) {
  InstallFormulaEngine();
  TsWorkbook book;
  TsWorksheet* sheet = book.AddWorksheet("Sheet1");
  // Each pair holds the formula as typed and the text expected back. The prefix goes once before
  // the whole name, also when the name has dots, so FORECAST.ETS becomes _xlfn.FORECAST.ETS.
  // ODDLPRICE and CUBEVALUE are the counterexamples: they must come back unchanged, which catches
  // a writer that prefixes everything. Arguments are expected to come back exactly as typed, so
  // keep them free of optional spaces.
  const std::pair<const char*, const char*> cases[] = {
      {"REGEXTEST(A1,\"x\")", "_xlfn.REGEXTEST(A1,\"x\")"},
      {"ANCHORARRAY(A1)", "_xlfn.ANCHORARRAY(A1)"},
      {"SINGLE(A1:A3)", "_xlfn.SINGLE(A1:A3)"},
      {"FORECAST.ETS(5,A1:A4,B1:B4)", "_xlfn.FORECAST.ETS(5,A1:A4,B1:B4)"},
      {"BAHTTEXT(5)", "_xlfn.BAHTTEXT(5)"},
      {"ODDLPRICE(1,2,0,0,0,100,1)", "ODDLPRICE(1,2,0,0,0,100,1)"},
      {"CUBEVALUE(\"x\")", "CUBEVALUE(\"x\")"}};
  for (const auto& [typed, stored] : cases) {
    // D1 is reused for each pair and lies outside the ranges the formulas name, which stay within
    // columns A and B. The returned cell is read straight away, before the next round overwrites
    // it.
    TCell* cell = sheet->WriteFormula(0, 3, typed);
    // The typed text has no prefix, so a match on the first five pairs shows that the prefix was
    // added on the way through the sheet. Nothing is calculated here; only the formula text
    // matters, which is why the arguments may point at empty cells.
    EXPECT_EQ(sheet->ReadFormula(cell), stored) << typed;
  }
}

}  // namespace
}  // namespace tabulon
