// The functions that complete the file format's list: regular expressions,
// character widths and Thai amounts, URL encoding and XML queries, euro
// conversion, the dynamic-array companions (SINGLE, ANCHORARRAY,
// TRIMRANGE), PERCENTOF, and the functions whose source lies outside the
// workbook. Each table calculates stored formulas as a workbook does.
#include <gtest/gtest.h>

#include "builtins_test_support.h"
#include "formula_test_support.h"

namespace tabulon {
namespace {

struct FileFunctionCase {
  const char* Formula;
  const char* Expected;  // the cell's value: "n:..", "s:..", "b:..", "e:.."
};

// GoogleTest uses this to print a case's parameter. Without it the struct would be dumped as raw
// bytes, here two pointers, which tell the reader nothing and can differ between runs. It has to
// stay in the namespace of FileFunctionCase to be found.
std::ostream& operator<<(std::ostream& AOut, const FileFunctionCase& ACase) {
  return AOut << ACase.Formula;
}

// Shared by all the tables below. Their first macro argument keeps the test names apart, so each
// table needs its own. The sheet is filled afresh for each case.
struct FileFunctions : FormulaFixture, ::testing::WithParamInterface<FileFunctionCase> {
  void SetUp() override {
    // A1:A3 "Order 66-A", "x@y.org", #N/A; B2:C4 a block with blank edges
    // (B2 blank, C3 5, B4 "x"); D1 10, D2 20, D3 30.
    sheet->WriteText(0, 0, "Order 66-A");
    sheet->WriteText(1, 0, "x@y.org");
    // An error placed in a cell, so that cases can check that it passes through a function:
    // REGEXTEST(A3,"x") and ENCODEURL(A3) must give #N/A and not an error of their own.
    sheet->WriteErrorValue(2, 0, errArgError);
    // C3 and the B4 below lie on a diagonal. Together they make B3:C4 the smallest block holding
    // both, although two of its four cells are blank; the TRIMRANGE cases depend on that.
    sheet->WriteNumber(2, 2, 5);
    sheet->WriteText(3, 1, "x");
    // These add up to 60, the total behind the PERCENTOF cases. Column D must hold nothing else,
    // because TRIMRANGE(D:D) is expected to find exactly three rows.
    sheet->WriteNumber(0, 3, 10);
    sheet->WriteNumber(1, 3, 20);
    sheet->WriteNumber(2, 3, 30);
  }
};

TEST_P(FileFunctions, GiveTheApplicationsResult) {
  // The row matters as well as the column. SINGLE(D1:D3) picks the cell in the formula's own row,
  // and row 10 is outside rows 1 to 3, hence #VALUE!. In one of those rows the same formula would
  // find a number.
  TCell* cell = sheet->WriteFormula(9, 7, GetParam().Formula);  // H10
  sheet->CalcFormulas();
  EXPECT_EQ(test::CellShown(cell), GetParam().Expected) << GetParam().Formula;
}

// In "Order 66-A" occurrence 2 and occurrence -1 are the same digit, the second 6, while
// occurrence 3 does not exist and leaves the text alone. ${1}s needs its braces to separate the
// group number from the letter, and $$ gives one dollar sign; a group name the pattern lacks stays
// as written. REGEXEXTRACT returns the first match in mode 0, a column of all matches in mode 1
// and a row of the groups in mode 2. x* matches the empty text at four places in "abc", hence four
// dashes.
INSTANTIATE_TEST_SUITE_P(
    Regex, FileFunctions,
    ::testing::Values(
        FileFunctionCase{"REGEXTEST(A1,\"[0-9]+\")", "b:TRUE"},
        FileFunctionCase{"REGEXTEST(A1,\"order\")", "b:FALSE"},
        FileFunctionCase{"REGEXTEST(A1,\"order\",1)", "b:TRUE"},
        FileFunctionCase{"REGEXTEST(A1,\"order\",2)", "e:#VALUE!"},
        FileFunctionCase{"REGEXTEST(A1,\"(\")", "e:#VALUE!"},
        FileFunctionCase{"REGEXTEST(A3,\"x\")", "e:#N/A"},
        FileFunctionCase{"REGEXTEST(12345,\"^\\d{5}$\")", "b:TRUE"},
        FileFunctionCase{"SUM(--REGEXTEST({\"a@b\",\"c\";\"@\",\"d\"},\"@\"))", "n:2"},
        // A pattern that backtracks without end gives up instead of hanging.
        FileFunctionCase{"REGEXTEST(REPT(\"a\",40)&\"!\",\"^(a+)+$\")", "e:#VALUE!"},
        FileFunctionCase{"REGEXEXTRACT(A1,\"\\d+\")", "s:66"},
        FileFunctionCase{"REGEXEXTRACT(A1,\"z\")", "e:#N/A"},
        FileFunctionCase{"REGEXEXTRACT(A2,\"(\\w+)@(\\w+)\",0)", "s:x@y"},
        FileFunctionCase{"INDEX(REGEXEXTRACT(A2,\"(\\w+)@(\\w+)\",2),1,2)", "s:y"},
        FileFunctionCase{"COLUMNS(REGEXEXTRACT(A2,\"(\\w+)@(\\w+)\",2))", "n:2"},
        FileFunctionCase{"ROWS(REGEXEXTRACT(\"a1b22c333\",\"\\d+\",1))", "n:3"},
        FileFunctionCase{"INDEX(REGEXEXTRACT(\"a1b22c333\",\"\\d+\",1),3)", "s:333"},
        FileFunctionCase{"REGEXEXTRACT(A1,\"\\d\",3)", "e:#VALUE!"},
        FileFunctionCase{"REGEXREPLACE(A1,\"\\d\",\"#\")", "s:Order ##-A"},
        FileFunctionCase{"REGEXREPLACE(A1,\"\\d\",\"#\",2)", "s:Order 6#-A"},
        FileFunctionCase{"REGEXREPLACE(A1,\"\\d\",\"#\",-1)", "s:Order 6#-A"},
        FileFunctionCase{"REGEXREPLACE(A1,\"\\d\",\"#\",3)", "s:Order 66-A"},
        FileFunctionCase{"REGEXREPLACE(A1,\"(\\w+) (\\d+)\",\"$2 ${1}s $$\")", "s:66 Orders $-A"},
        FileFunctionCase{"REGEXREPLACE(A1,\"ORDER\",\"x\",0,1)", "s:x 66-A"},
        FileFunctionCase{"REGEXREPLACE(A1,\"(?<n>\\d+)\",\"[${n}]\")", "s:Order [66]-A"},
        FileFunctionCase{"REGEXREPLACE(A1,\"(\\d+)\",\"${x}$\")", "s:Order ${x}$-A"},
        FileFunctionCase{"REGEXREPLACE(\"héllo wörld\",\"\\w+\",\"<$0>\")", "s:<héllo> <wörld>"},
        FileFunctionCase{"REGEXREPLACE(\"abc\",\"x*\",\"-\")", "s:-a-b-c-"}));

INSTANTIATE_TEST_SUITE_P(
    TextOfOtherScripts, FileFunctions,
    ::testing::Values(FileFunctionCase{"ASC(\"ＡＢＣ　１２３\")", "s:ABC 123"},
                      FileFunctionCase{"ASC(\"ｶﾀｶﾅ\")", "s:ｶﾀｶﾅ"},
                      FileFunctionCase{"DBCS(\"AB 1\")", "s:ＡＢ　１"},
                      FileFunctionCase{"JIS(\"ｶ\")", "s:カ"},
                      FileFunctionCase{"PHONETIC(A1)", "s:Order 66-A"},
                      FileFunctionCase{"PHONETIC(D1)", "s:"},
                      FileFunctionCase{"PHONETIC(\"x\")", "e:#N/A"},
                      FileFunctionCase{"BAHTTEXT(1234.56)", "s:หนึ่งพันสองร้อยสามสิบสี่บาทห้าสิบหกสตางค์"},
                      FileFunctionCase{"BAHTTEXT(21)", "s:ยี่สิบเอ็ดบาทถ้วน"},
                      FileFunctionCase{"BAHTTEXT(11)", "s:สิบเอ็ดบาทถ้วน"},
                      FileFunctionCase{"BAHTTEXT(101)", "s:หนึ่งร้อยหนึ่งบาทถ้วน"},
                      FileFunctionCase{"BAHTTEXT(1.005)", "s:หนึ่งบาทหนึ่งสตางค์"},
                      FileFunctionCase{"BAHTTEXT(0)", "s:ศูนย์บาทถ้วน"},
                      FileFunctionCase{"BAHTTEXT(0.25)", "s:ยี่สิบห้าสตางค์"},
                      FileFunctionCase{"BAHTTEXT(-1)", "s:ลบหนึ่งบาทถ้วน"},
                      FileFunctionCase{"BAHTTEXT(2000000)", "s:สองล้านบาทถ้วน"},
                      FileFunctionCase{"BAHTTEXT(A1)", "e:#VALUE!"},
                      FileFunctionCase{"USDOLLAR(1234.567,2)", "s:$1,234.57"}));

// ENCODEURL escapes UTF-8 bytes, so ü becomes two escapes, and a space becomes %20 rather than a
// plus. The splitting idiom turns "a,b,c" into three s elements, of which INDEX takes the second.
// A query with several hits shows its first in one cell, and text that reads as a number comes
// back as a number. The value of an element joins the text of its descendants, giving "acd",
// whereas text() selects separate nodes, the first being "a". No match, malformed XML and a
// malformed query share the error #VALUE!.
INSTANTIATE_TEST_SUITE_P(
    WebText, FileFunctions,
    ::testing::Values(
        FileFunctionCase{"ENCODEURL(\"a b/ü?x=1&y\")", "s:a%20b%2F%C3%BC%3Fx%3D1%26y"},
        FileFunctionCase{"ENCODEURL(\"Az09-_.~\")", "s:Az09-_.~"},
        FileFunctionCase{"ENCODEURL(A3)", "e:#N/A"},
        // The common idiom that splits a text through XML.
        FileFunctionCase{
            "INDEX(FILTERXML(\"<t><s>\"&SUBSTITUTE(\"a,b,c\",\",\",\"</s><s>\")&\"</s></t>\","
            "\"//s\"),2)",
            "s:b"},
        FileFunctionCase{"FILTERXML(\"<t><s>1.5</s><s>x</s></t>\",\"//s\")", "n:1.5"},
        FileFunctionCase{"ROWS(FILTERXML(\"<t><s>1.5</s><s>x</s></t>\",\"//s\"))", "n:2"},
        FileFunctionCase{"FILTERXML(\"<t a='7'/>\",\"//@a\")", "n:7"},
        FileFunctionCase{"FILTERXML(\"<t><s>a<b>c</b>d</s></t>\",\"//s\")", "s:acd"},
        FileFunctionCase{"FILTERXML(\"<t><s>a<b>c</b>d</s></t>\",\"//s/text()\")", "s:a"},
        FileFunctionCase{"FILTERXML(\"<t><s/><s/></t>\",\"count(//s)\")", "n:2"},
        FileFunctionCase{"FILTERXML(\"<t><s>1</s></t>\",\"//q\")", "e:#VALUE!"},
        FileFunctionCase{"FILTERXML(\"<t><s>1</t>\",\"//s\")", "e:#VALUE!"},
        FileFunctionCase{"FILTERXML(\"<t/>\",\"//[\")", "e:#VALUE!"},
        // An external entity is never resolved.
        FileFunctionCase{"FILTERXML(\"<!DOCTYPE t [<!ENTITY e SYSTEM 'file:///etc/passwd'>]>"
                         "<t>&e;</t>\",\"//t\")",
                         "e:#VALUE!"},
        FileFunctionCase{"WEBSERVICE(\"http://127.0.0.1/\")", "e:#VALUE!"},
        // Nesting beyond what the query and pattern parsers take is refused, not a crash.
        FileFunctionCase{"FILTERXML(\"<t/>\",REPT(\"(\",10000)&\"1\"&REPT(\")\",10000))",
                         "e:#VALUE!"},
        FileFunctionCase{"ROWS(FILTERXML(REPT(\"<a>\",4000)&REPT(\"</a>\",4000),\"//a\"))",
                         "n:4000"},
        FileFunctionCase{"REGEXTEST(\"a\",REPT(\"(\",10000)&\"a\"&REPT(\")\",10000))",
                         "e:#VALUE!"}));

// The rates are the fixed ones, such as 1.95583 DEM to the euro. 1/1.95583 is 0.51129..., rounded
// to 0.51 unless the fourth argument asks for full precision; ITL has no decimals, hence 1936.
// Conversion between two old currencies goes through the euro: 100/6.55957 is 15.2449..., rounded
// to 15.245 by the precision of 3, and times 1.95583 that is 29.81662835. A precision below 3 is
// refused, as is a currency without a fixed euro rate. Codes may be in lower case.
INSTANTIATE_TEST_SUITE_P(
    Euro, FileFunctions,
    ::testing::Values(FileFunctionCase{"EUROCONVERT(1,\"DEM\",\"EUR\")", "n:0.51"},
                      FileFunctionCase{"EUROCONVERT(1,\"DEM\",\"EUR\",TRUE)",
                                       "n:0.511291881196218"},
                      FileFunctionCase{"EUROCONVERT(1,\"eur\",\"ITL\")", "n:1936"},
                      FileFunctionCase{"EUROCONVERT(100,\"FRF\",\"DEM\",TRUE,3)", "n:29.81662835"},
                      FileFunctionCase{"EUROCONVERT(100,\"FRF\",\"DEM\")", "n:29.82"},
                      FileFunctionCase{"EUROCONVERT(1,\"DEM\",\"USD\")", "e:#VALUE!"},
                      FileFunctionCase{"EUROCONVERT(1,\"DEM\",\"EUR\",FALSE,2)", "e:#VALUE!"},
                      FileFunctionCase{"EUROCONVERT(A1,\"DEM\",\"EUR\")", "e:#VALUE!"}));

// TRIMRANGE(B1:C6) shrinks to B3:C4, two rows by two columns. Mode 2 trims only the trailing rows
// and keeps rows 1 to 4; mode 0 keeps all six. A range that is blank throughout has nothing left
// to refer to and gives #REF!. In the computed PERCENTOF case the comparison turns 10,20,30 into
// 0,20,30, so the share is 50/60; evaluating only one cell of the array would give another number.
// The last case divides D1:D3 into 1,2,3 and continues the line to 4.
INSTANTIATE_TEST_SUITE_P(
    ArraysAndRanges, FileFunctions,
    ::testing::Values(FileFunctionCase{"SINGLE(D1:D3)", "e:#VALUE!"},
                      FileFunctionCase{"SINGLE({7,8,9})", "n:7"},
                      FileFunctionCase{"SINGLE(D2)", "n:20"},
                      FileFunctionCase{"ROWS(TRIMRANGE(B1:C6))", "n:2"},
                      FileFunctionCase{"COLUMNS(TRIMRANGE(B1:C6))", "n:2"},
                      FileFunctionCase{"ROWS(TRIMRANGE(B1:C6,2))", "n:4"},
                      FileFunctionCase{"ROWS(TRIMRANGE(B1:C6,0,3))", "n:6"},
                      FileFunctionCase{"SUM(TRIMRANGE(D:D))", "n:60"},
                      FileFunctionCase{"ROWS(TRIMRANGE(D:D))", "n:3"},
                      FileFunctionCase{"TRIMRANGE(E1:F5)", "e:#REF!"},
                      FileFunctionCase{"PERCENTOF(D1,D1:D3)", "n:0.166666666666667"},
                      FileFunctionCase{"PERCENTOF(D1:D2,D1:D3)", "n:0.5"},
                      FileFunctionCase{"PERCENTOF(D1,E1:E3)", "e:#DIV/0!"},
                      FileFunctionCase{"PERCENTOF(A3,D1:D3)", "e:#N/A"},
                      // Computed arrays are whole arrays in any formula.
                      FileFunctionCase{"PERCENTOF(D1:D3*(D1:D3>15),D1:D3)", "n:0.833333333333333"},
                      FileFunctionCase{"FORECAST.ETS(4,D1:D3/10,{1;2;3})", "n:4"}));

// These lock in which error stands for a missing source: #N/A for cube, live-data and stock
// functions, #VALUE! for CALL and IMAGE, #REF! for GETPIVOTDATA. The errors are ordinary values,
// so IFERROR can replace one with "none". ECMA.CEILING does calculate: -2.5 lies between the
// multiples -4 and -2 and rounds up to -2, not away from zero.
INSTANTIATE_TEST_SUITE_P(
    OutsideTheWorkbook, FileFunctions,
    ::testing::Values(FileFunctionCase{"CUBEVALUE(\"Sales\",\"[Measures].[Profit]\")", "e:#N/A"},
                      FileFunctionCase{"CUBESETCOUNT(A1)", "e:#N/A"},
                      FileFunctionCase{"RTD(\"prog.id\",,\"topic\")", "e:#N/A"},
                      FileFunctionCase{"STOCKHISTORY(\"MSFT\",45000)", "e:#N/A"},
                      FileFunctionCase{"CALL(\"kernel32\",\"GetTickCount\",\"J\")", "e:#VALUE!"},
                      FileFunctionCase{"IMAGE(\"https://example.com/a.png\")", "e:#VALUE!"},
                      FileFunctionCase{"GETPIVOTDATA(\"Sales\",A1)", "e:#REF!"},
                      FileFunctionCase{"IFERROR(CUBEMEMBER(\"x\",\"y\"),\"none\")", "s:none"},
                      FileFunctionCase{"CUBEVALUE(A3)", "e:#N/A"},
                      FileFunctionCase{"ECMA.CEILING(-2.5,2)", "n:-2"}));

// The straight line is 2t + 3, so t = 12 gives 27 and t = 11.5 gives 26. A target equal to the
// last time is accepted, but one before it is #NUM!. The values 1 and 3 at time 1 average to 2,
// making 2,4,6 and then 8; the case with aggregation 7 sums 1 and 1 to the same 2. The seasonal
// data rises by 8 every four points, so 129 at time 13 leads to 137 at time 17. For 16 January the
// forecast adds 15/31 of a monthly step of 2 to 34.
INSTANTIATE_TEST_SUITE_P(
    ExponentialSmoothing, FileFunctions,
    ::testing::Values(
        // A straight line is forecast exactly, with no season.
        FileFunctionCase{"FORECAST.ETS(12,{5,7,9,11,13,15,17,19,21,23},{1,2,3,4,5,6,7,8,9,10})",
                         "n:27"},
        FileFunctionCase{"FORECAST.ETS(10,{5,7,9,11,13,15,17,19,21,23},{1,2,3,4,5,6,7,8,9,10})",
                         "n:23"},
        FileFunctionCase{"FORECAST.ETS(11.5,{5,7,9,11,13,15,17,19,21,23},{1,2,3,4,5,6,7,8,9,10})",
                         "n:26"},
        FileFunctionCase{
            "FORECAST.ETS.SEASONALITY({5,7,9,11,13,15,17,19,21,23},{1,2,3,4,5,6,7,8,9,10})", "n:0"},
        FileFunctionCase{
            "FORECAST.ETS.CONFINT(12,{5,7,9,11,13,15,17,19,21,23},{1,2,3,4,5,6,7,8,9,10})", "n:0"},
        FileFunctionCase{"FORECAST.ETS.STAT({5,7,9,11,13,15,17,19,21,23},{1,2,3,4,5,6,7,8,9,10},8)",
                         "n:1"},
        FileFunctionCase{"FORECAST.ETS.STAT({5,7,9,11,13,15,17,19,21,23},{1,2,3,4,5,6,7,8,9,10},6)",
                         "n:0"},
        // The timeline may come in any order, with gaps that are filled.
        FileFunctionCase{"FORECAST.ETS(12,{23,5,9,11,13,15,17,19},{10,1,3,4,5,6,7,8})", "n:27"},
        FileFunctionCase{"FORECAST.ETS(30,{5,7,9},{10,20,30}-10)", "n:11"},
        // Points at the same time are aggregated (the average by default).
        FileFunctionCase{"FORECAST.ETS(4,{1,3,4,6},{1,1,2,3})", "n:8"},
        FileFunctionCase{"FORECAST.ETS(4,{1,1,4,6},{1,1,2,3},1,1,7)", "n:8"},
        // Trend and a season of four, without noise: found and continued.
        FileFunctionCase{"FORECAST.ETS.SEASONALITY({105,100,107,100,113,108,115,108,121,116,123,"
                         "116,129,124,131,124},{1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16})",
                         "n:4"},
        FileFunctionCase{"ROUND(FORECAST.ETS(17,{105,100,107,100,113,108,115,108,121,116,123,116,"
                         "129,124,131,124},{1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16}),6)",
                         "n:137"},
        FileFunctionCase{"ROUND(FORECAST.ETS(18,{105,100,107,100,113,108,115,108,121,116,123,116,"
                         "129,124,131,124},{1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16},4),6)",
                         "n:132"},
        FileFunctionCase{"ROUND(FORECAST.ETS(20,{105,100,107,100,113,108,115,108,121,116,123,116,"
                         "129,124,131,124},{1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16}),6)",
                         "n:132"},
        FileFunctionCase{"FORECAST.ETS.STAT({105,100,107,100,113,108,115,108,121,116,123,116,129,"
                         "124,131,124},{1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16},8)",
                         "n:1"},
        // Monthly dates (the first of the month, or month ends) step in months.
        FileFunctionCase{"FORECAST.ETS(DATE(2021,1,1),{10;12;14;16;18;20;22;24;26;28;30;32},DATE("
                         "2020,{1;2;3;4;5;6;7;8;9;10;11;12},1))",
                         "n:34"},
        FileFunctionCase{"FORECAST.ETS(DATE(2021,2,1),{10;12;14;16;18;20;22;24;26;28;30;32},DATE("
                         "2020,{1;2;3;4;5;6;7;8;9;10;11;12},1))",
                         "n:36"},
        // Half a month on is half a month's step.
        FileFunctionCase{"ROUND(FORECAST.ETS(DATE(2021,1,16),{10;12;14;16;18;20;22;24;26;28;30;32},"
                         "DATE(2020,{1;2;3;4;5;6;7;8;9;10;11;12},1)),6)",
                         "n:34.967742"},
        FileFunctionCase{"FORECAST.ETS.STAT({10;12;14;16;18;20;22;24;26;28;30;32},DATE(2020,{1;2;3;"
                         "4;5;6;7;8;9;10;11;12},1),8)",
                         "n:1"},
        FileFunctionCase{"FORECAST.ETS(DATE(2021,2,28),{10;12;14;16;18;20;22;24;26;28;30;32},"
                         "EOMONTH(DATE(2020,1,1),{1;2;3;4;5;6;7;8;9;10;11;12}-1))",
                         "n:36"},
        FileFunctionCase{"FORECAST.ETS(DATE(2021,6,30),{1;2;3;4},DATE({2017;2018;2019;2020},6,30))",
                         "n:5"},
        FileFunctionCase{"FORECAST.ETS(DATE(2021,1,1),{1;2;3;4},DATE(2020,{1;2;3;4},{1;2;3;5}))",
                         "e:#NUM!"},
        FileFunctionCase{"FORECAST.ETS(9,{5,7,9,11,13,15,17,19,21,23},{1,2,3,4,5,6,7,8,9,10})",
                         "e:#NUM!"},
        FileFunctionCase{"FORECAST.ETS(12,{5,7,9,11,13,15,17,19,21,23},{1,2,3})", "e:#N/A"},
        FileFunctionCase{"FORECAST.ETS(12,{1,2,3,4},{1,2,3.7,4})", "e:#NUM!"},
        FileFunctionCase{"FORECAST.ETS(12,{5,7,9,11,13,15,17,19,21,23},{1,2,3,4,5,6,7,8,9,10},6)",
                         "e:#NUM!"},
        FileFunctionCase{"FORECAST.ETS(12,{5,7,9,11,13,15,17,19,21,23},{1,2,3,4,5,6,7,8,9,10},1,2)",
                         "e:#NUM!"},
        FileFunctionCase{"FORECAST.ETS(12,{1,2},{1,2})", "e:#NUM!"},
        FileFunctionCase{"FORECAST.ETS(\"x\",{5,7,9,11,13,15,17,19,21,23},{1,2,3,4,5,6,7,8,9,10})",
                         "e:#VALUE!"},
        FileFunctionCase{"FORECAST.ETS(12,{1,2,3,4},{1,1000000,2000000,3000000})", "e:#NUM!"},
        FileFunctionCase{
            "FORECAST.ETS.CONFINT(12,{5,7,9,11,13,15,17,19,21,23},{1,2,3,4,5,6,7,8,9,10},1)",
            "e:#NUM!"},
        FileFunctionCase{"FORECAST.ETS.STAT({5,7,9,11,13,15,17,19,21,23},{1,2,3,4,5,6,7,8,9,10},9)",
                         "e:#NUM!"}));

// AMORLINC writes off 2400 * 0.15 = 360 a period. Period 0 covers 134 of 366 days, 131.80, and
// period 6 gets what remains of 2100 after five full periods, 168.20. AMORDEGRC raises the rate by
// 2.5 for a life of 1/0.15 years, to 0.375, and rounds every period: 2400 * 0.375 * 134/366 gives
// 330, then 2070 * 0.375 gives 776. Period 5 takes half of the remaining 316, and later periods
// give 0. A rate of 0.22 means a life between four and five years, which is refused.
INSTANTIATE_TEST_SUITE_P(
    OddCouponsAndFrenchDepreciation, FileFunctions,
    ::testing::Values(
        FileFunctionCase{"ROUND(ODDFPRICE(DATE(2008,11,11),DATE(2021,3,1),DATE(2008,10,15),"
                         "DATE(2009,3,1),0.0785,0.0625,100,2,1),6)",
                         "n:113.597717"},
        // A long first period (issue two quasi-coupon periods back).
        FileFunctionCase{"ROUND(ODDFPRICE(DATE(2008,11,11),DATE(2021,3,1),DATE(2008,1,15),"
                         "DATE(2009,3,1),0.0785,0.0625,100,2,1),6)",
                         "n:113.488941"},
        FileFunctionCase{"ROUND(ODDFYIELD(DATE(2008,11,11),DATE(2021,3,1),DATE(2008,10,15),"
                         "DATE(2009,3,1),0.0575,84.5,100,2,0),9)",
                         "n:0.077245542"},
        // The yield that prices the bond at its own price gives the price back.
        FileFunctionCase{"ROUND(ODDFPRICE(DATE(2008,11,11),DATE(2021,3,1),DATE(2008,10,15),"
                         "DATE(2009,3,1),0.0575,ODDFYIELD(DATE(2008,11,11),DATE(2021,3,1),"
                         "DATE(2008,10,15),DATE(2009,3,1),0.0575,84.5,100,2,0),100,2,0),9)",
                         "n:84.5"},
        FileFunctionCase{"ODDFPRICE(DATE(2008,11,11),DATE(2021,3,1),DATE(2008,12,15),"
                         "DATE(2009,3,1),0.0785,0.0625,100,2,1)",
                         "e:#NUM!"},
        FileFunctionCase{"ODDFPRICE(DATE(2008,11,11),DATE(2021,3,1),DATE(2008,10,15),"
                         "DATE(2009,3,1),0.0785,0.0625,100,3,1)",
                         "e:#NUM!"},
        FileFunctionCase{"ODDFYIELD(DATE(2008,11,11),DATE(2021,3,1),DATE(2008,10,15),"
                         "DATE(2009,3,1),0.0575,0,100,2,0)",
                         "e:#NUM!"},
        FileFunctionCase{"ROUND(ODDLPRICE(DATE(2008,2,7),DATE(2008,6,15),DATE(2007,10,15),"
                         "0.0375,0.0405,100,2,0),8)",
                         "n:99.87828601"},
        FileFunctionCase{"ROUND(ODDLYIELD(DATE(2008,4,20),DATE(2008,6,15),DATE(2007,12,24),"
                         "0.0375,99.875,100,2,0),9)",
                         "n:0.045192236"},
        FileFunctionCase{"ODDLPRICE(DATE(2008,2,7),DATE(2008,6,15),DATE(2008,3,15),0.0375,"
                         "0.0405,100,2,0)",
                         "e:#NUM!"},
        FileFunctionCase{"ODDLYIELD(DATE(2008,4,20),DATE(2008,6,15),DATE(2007,12,24),-0.01,"
                         "99.875,100,2,0)",
                         "e:#NUM!"},
        FileFunctionCase{"AMORLINC(2400,DATE(2008,8,19),DATE(2008,12,31),300,1,0.15,1)", "n:360"},
        FileFunctionCase{"AMORLINC(2400,DATE(2008,8,19),DATE(2008,12,31),300,0,0.15,1)",
                         "n:131.803278688525"},
        FileFunctionCase{"AMORLINC(2400,DATE(2008,8,19),DATE(2008,12,31),300,6,0.15,1)",
                         "n:168.196721311475"},
        FileFunctionCase{"AMORLINC(2400,DATE(2008,8,19),DATE(2008,12,31),300,5,0.15,1)", "n:360"},
        FileFunctionCase{"AMORLINC(2400,DATE(2008,8,19),DATE(2008,12,31),300,1,0.15,2)", "e:#NUM!"},
        FileFunctionCase{"AMORDEGRC(2400,DATE(2008,8,19),DATE(2008,12,31),300,1,0.15,1)", "n:776"},
        FileFunctionCase{"AMORDEGRC(2400,DATE(2008,8,19),DATE(2008,12,31),300,0,0.15,1)", "n:330"},
        FileFunctionCase{"AMORDEGRC(2400,DATE(2008,8,19),DATE(2008,12,31),300,4,0.15,1)", "n:190"},
        FileFunctionCase{"AMORDEGRC(2400,DATE(2008,8,19),DATE(2008,12,31),300,5,0.15,1)", "n:158"},
        FileFunctionCase{"AMORDEGRC(2400,DATE(2008,8,19),DATE(2008,12,31),300,6,0.15,1)", "n:0"},
        FileFunctionCase{"AMORDEGRC(2400,DATE(2008,8,19),DATE(2008,12,31),300,1E+300,0.15,1)",
                         "n:0"},
        FileFunctionCase{"AMORDEGRC(2400,DATE(2008,8,19),DATE(2008,12,31),300,1,0.22,1)",
                         "e:#NUM!"},
        FileFunctionCase{"AMORDEGRC(2400,DATE(2008,12,31),DATE(2008,8,19),300,1,0.15,1)",
                         "e:#NUM!"}));

// ANCHORARRAY reads the extent of the array formula anchored in a cell,
// as files write the "#" after a reference.
TEST_F(FormulaFixture, AnchorArrayIsTheRangeAFormulaFills) {
  // Must be written before the next line, which looks up this cell's formula and dereferences the
  // result.
  sheet->WriteFormula(0, 0, "SEQUENCE(4)");
  // Declares that the formula in A1 fills rows 0 to 3 of column 0, that is A1:A4. ANCHORARRAY(A1)
  // reads this extent, so the count below is 4 and the sum is 1 + 2 + 3 + 4 = 10.
  GetFormulaEngine()->SetArrayFormula(*sheet->Formulas.FindFormula(0, 0), {0, 0, 3, 0});
  // B1 holds a plain number. With no formula anchored there, ANCHORARRAY(B1) must give #REF!
  // rather than the 7.
  sheet->WriteNumber(0, 1, 7);
  // ROWS is read with the prefix here and without it in other cases, so the reader has to accept
  // both spellings of a name.
  TCell* rows = sheet->WriteFormula(0, 3, "_xlfn.ROWS(_xlfn.ANCHORARRAY(A1))");
  TCell* sum = sheet->WriteFormula(1, 3, "SUM(_xlfn.ANCHORARRAY(A1))");
  TCell* plain = sheet->WriteFormula(2, 3, "SUM(ANCHORARRAY(B1))");
  sheet->WriteFormula(0, 4, "1+1");
  // E1 holds an ordinary formula with no declared extent. It counts as a range of one cell, so the
  // result is 2 * 3 = 6.
  TCell* single = sheet->WriteFormula(4, 3, "ANCHORARRAY(E1)*3");
  // C1 is empty, and an empty cell gives the same #REF! as one with a constant.
  TCell* none = sheet->WriteFormula(3, 3, "ANCHORARRAY(C1)");
  // Runs once, after all the formulas and the array extent are in place; the cell pointers kept
  // above are read only afterwards.
  sheet->CalcFormulas();
  EXPECT_EQ(test::CellShown(rows), "n:4");
  EXPECT_EQ(test::CellShown(sum), "n:10");
  EXPECT_EQ(test::CellShown(plain), "e:#REF!");
  EXPECT_EQ(test::CellShown(none), "e:#REF!");
  EXPECT_EQ(test::CellShown(single), "n:6");
}

}  // namespace
}  // namespace tabulon
