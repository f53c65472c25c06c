// Functions that build or search arrays, which the LibreOffice oracle does
// not know yet (XLOOKUP, FILTER, SORT, UNIQUE, SEQUENCE, TEXTSPLIT, ...),
// searches over whole columns, references made by OFFSET, and the
// registry's table itself.
#include <gmock/gmock.h>

#include <set>

#include "builtins_test_support.h"
#include "formula/builtins_support.h"
#include "formula/expression_identifiers.h"
#include "formula_test_support.h"

namespace tabulon {
namespace {

// Both members point at string literals, which live for the whole run, so copying a case into the
// test parameter is fine. The tag in Expected makes the type part of the comparison:
// VALUETOTEXT(12.5) must show "s:12.5", not "n:12.5".
struct DynamicCase {
  const char* Formula;
  const char* Expected;  // "n:..", "s:..", "b:..", "e:.."
};

// FormulaFixture is already a GoogleTest fixture, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base. A new fixture object is built for each case, so
// no case sees cells left by another.
struct DynamicFunctions : FormulaFixture, ::testing::WithParamInterface<DynamicCase> {
  void SetUp() override {
    // A1:A5 names, B1:B5 3 1 4 1 5, C1 "a,b;c,d", D1 "one two three",
    // E1:E5 TRUE FALSE TRUE FALSE TRUE, F1:F5 FALSE.
    const char* names[] = {"apple", "banana", "cherry", "date", "banana"};
    // The repeats are deliberate. Banana stands in rows 2 and 5 with values 1 and 5, and the value
    // 1 belongs to both banana and date. Search direction, tie-breaking and UNIQUE can only be
    // told apart because of them, so changing a value here shifts many expected results.
    const double numbers[] = {3, 1, 4, 1, 5};
    for (uint32_t r = 0; r < 5; ++r) {
      sheet->WriteText(r, 0, names[r]);
      sheet->WriteNumber(r, 1, numbers[r]);
      // TRUE in rows 1, 3 and 5, so filtering the names by column E keeps apple, cherry and
      // banana. Column F is FALSE throughout and gives FILTER its empty result.
      sheet->WriteBoolValue(r, 4, r % 2 == 0);
      sheet->WriteBoolValue(r, 5, false);
    }
    sheet->WriteText(0, 2, "a,b;c,d");
    sheet->WriteText(0, 3, "one two three");
  }
};

TEST_P(DynamicFunctions, GiveTheApplicationsResult) {
  // The cell lies outside the data and outside columns A and B, so the whole-column references
  // such as A:A never include the formula itself.
  TCell* cell = sheet->WriteFormula(19, 9, GetParam().Formula);  // J20
  sheet->CalcFormulas();
  EXPECT_EQ(test::CellShown(cell), GetParam().Expected) << GetParam().Formula;
}

// XLOOKUP of 2 in 3,1,4,1,5 has no exact match: mode -1 takes the next smaller value, 1, first
// found beside banana, and mode 1 the next larger, 3, beside apple. SORTBY with a second key
// breaks the tie at 1 by name descending, so date comes first. UNIQUE with TRUE keeps names that
// occur once, leaving three. SEQUENCE(2,3,10,5) runs 10,15,20 then 25,30,35. TOCOL(A1:C2,1) skips
// the blank C2, leaving five of six cells. SUMIFS without banana adds 3, 4 and 1.
INSTANTIATE_TEST_SUITE_P(
    Table, DynamicFunctions,
    ::testing::Values(
        // XLOOKUP and XMATCH: modes of matching and of searching.
        DynamicCase{"XLOOKUP(\"cherry\",A1:A5,B1:B5)", "n:4"},
        DynamicCase{"XLOOKUP(\"zzz\",A1:A5,B1:B5,\"none\")", "s:none"},
        DynamicCase{"XLOOKUP(\"zzz\",A1:A5,B1:B5)", "e:#N/A"},
        DynamicCase{"XLOOKUP(\"banana\",A1:A5,B1:B5,,0,-1)", "n:5"},
        DynamicCase{"XLOOKUP(2,B1:B5,A1:A5,,-1)", "s:banana"},
        DynamicCase{"XLOOKUP(2,B1:B5,A1:A5,,1)", "s:apple"},
        DynamicCase{"XLOOKUP(\"b*\",A1:A5,B1:B5,,2)", "n:1"},
        DynamicCase{"XLOOKUP(\"b*\",A1:A5,B1:B5)", "e:#N/A"},
        DynamicCase{"XLOOKUP(1,B1:B5,A1:A3)", "e:#VALUE!"},
        DynamicCase{"XMATCH(\"DATE\",A1:A5)", "n:4"}, DynamicCase{"XMATCH(4.5,B1:B5,1)", "n:5"},
        DynamicCase{"XMATCH(1,B1:B5,0,-1)", "n:4"}, DynamicCase{"XMATCH(1,B1:B5,3)", "e:#VALUE!"},
        // FILTER, SORT, SORTBY, UNIQUE.
        DynamicCase{"ROWS(FILTER(A1:A5,E1:E5))", "n:3"},
        DynamicCase{"INDEX(FILTER(A1:A5,E1:E5),2)", "s:cherry"},
        DynamicCase{"FILTER(A1:A5,F1:F5,\"none\")", "s:none"},
        DynamicCase{"FILTER(A1:A5,F1:F5)", "e:#CALC!"},
        DynamicCase{"FILTER(A1:A5,E1:E3)", "e:#VALUE!"}, DynamicCase{"INDEX(SORT(B1:B5),1)", "n:1"},
        DynamicCase{"INDEX(SORT(B1:B5,1,-1),1)", "n:5"},
        DynamicCase{"INDEX(SORT(A1:B5,2),2,1)", "s:date"},
        DynamicCase{"INDEX(SORT(A1:B5,2,1,TRUE),1,1)", "n:3"},
        DynamicCase{"INDEX(SORTBY(A1:A5,B1:B5,-1),1)", "s:banana"},
        DynamicCase{"INDEX(SORTBY(A1:A5,B1:B5,1,A1:A5,-1),1)", "s:date"},
        DynamicCase{"ROWS(UNIQUE(A1:A5))", "n:4"}, DynamicCase{"INDEX(UNIQUE(A1:A5),4)", "s:date"},
        DynamicCase{"ROWS(UNIQUE(A1:A5,,TRUE))", "n:3"},
        // SEQUENCE, RANDARRAY, TRANSPOSE.
        DynamicCase{"SUM(SEQUENCE(4))", "n:10"},
        DynamicCase{"INDEX(SEQUENCE(2,3,10,5),2,3)", "n:35"},
        DynamicCase{"SEQUENCE(0)", "e:#CALC!"}, DynamicCase{"ROWS(RANDARRAY(3,2))", "n:3"},
        DynamicCase{"RANDARRAY(1,1,5,5,TRUE)", "n:5"},
        DynamicCase{"INDEX(TRANSPOSE(A1:B2),2,1)", "n:3"},
        DynamicCase{"SUM(TRANSPOSE(B1:B5))", "n:14"},
        // Splitting text.
        DynamicCase{"TEXTBEFORE(D1,\" \")", "s:one"},
        DynamicCase{"TEXTAFTER(D1,\" \")", "s:two three"},
        DynamicCase{"TEXTAFTER(D1,\" \",-1)", "s:three"},
        DynamicCase{"TEXTBEFORE(D1,\" \",2)", "s:one two"},
        DynamicCase{"TEXTBEFORE(D1,\"x\")", "e:#N/A"},
        DynamicCase{"TEXTBEFORE(D1,\"x\",,,,\"-\")", "s:-"},
        DynamicCase{"TEXTAFTER(\"aXb\",\"x\",,1)", "s:b"},
        DynamicCase{"TEXTAFTER(\"aXb\",\"x\")", "e:#N/A"},
        DynamicCase{"INDEX(TEXTSPLIT(C1,\",\",\";\"),2,2)", "s:d"},
        DynamicCase{"COLUMNS(TEXTSPLIT(\"a,b,,c\",\",\",,TRUE))", "n:3"},
        DynamicCase{"COLUMNS(TEXTSPLIT(\"a,b,,c\",\",\"))", "n:4"},
        DynamicCase{"VALUETOTEXT(\"abc\",1)", "s:\"abc\""},
        DynamicCase{"VALUETOTEXT(12.5)", "s:12.5"}, DynamicCase{"ARRAYTOTEXT(B1:B3)", "s:3, 1, 4"},
        DynamicCase{"ARRAYTOTEXT(A1:B2,1)", "s:{\"apple\",3;\"banana\",1}"},
        DynamicCase{"BINOM.DIST.RANGE(60,0.75,48)", "n:0.0839749674290488"},
        // Reshaping.
        DynamicCase{"COLUMNS(HSTACK(A1:A5,B1:B5,B1:B2))", "n:3"},
        DynamicCase{"INDEX(HSTACK(A1:A5,B1:B2),4,2)", "e:#N/A"},
        DynamicCase{"ROWS(VSTACK(A1:A5,B1:B2))", "n:7"},
        DynamicCase{"INDEX(VSTACK(A1:A2,B1:B2),3)", "n:3"},
        DynamicCase{"SUM(TAKE(B1:B5,2))", "n:4"}, DynamicCase{"SUM(TAKE(B1:B5,-2))", "n:6"},
        DynamicCase{"TAKE(B1:B5,0)", "e:#CALC!"}, DynamicCase{"SUM(DROP(B1:B5,3))", "n:6"},
        DynamicCase{"DROP(B1:B5,5)", "e:#CALC!"},
        DynamicCase{"INDEX(CHOOSEROWS(A1:B5,-1,1),1,1)", "s:banana"},
        DynamicCase{"CHOOSECOLS(A1:B5,3)", "e:#VALUE!"},
        DynamicCase{"INDEX(CHOOSECOLS(A1:B5,2),3)", "n:4"},
        DynamicCase{"COLUMNS(TOROW(A1:B5))", "n:10"},
        DynamicCase{"INDEX(TOCOL(A1:B2,0,TRUE),2)", "s:banana"},
        DynamicCase{"ROWS(TOCOL(A1:C2,1))", "n:5"},
        DynamicCase{"INDEX(WRAPROWS(B1:B5,2),3,2)", "e:#N/A"},
        DynamicCase{"INDEX(WRAPROWS(B1:B5,2,0),3,2)", "n:0"},
        DynamicCase{"ROWS(WRAPCOLS(B1:B5,2))", "n:2"},
        DynamicCase{"INDEX(EXPAND(B1:B2,3,2,\"-\"),3,2)", "s:-"},
        DynamicCase{"EXPAND(B1:B2,1)", "e:#VALUE!"},
        // Units.
        DynamicCase{"CONVERT(1,\"lbm\",\"kg\")", "n:0.45359237"},
        DynamicCase{"CONVERT(68,\"F\",\"C\")", "n:20"},
        DynamicCase{"CONVERT(1,\"kibyte\",\"bit\")", "n:8192"},
        DynamicCase{"CONVERT(1,\"km2\",\"m2\")", "n:1000000"},
        DynamicCase{"CONVERT(1,\"m\",\"kg\")", "e:#N/A"},
        // References made while calculating, and whole columns.
        DynamicCase{"SUM(OFFSET(B1,1,0,3,1))", "n:6"},
        DynamicCase{"SUM(INDIRECT(\"B2:B4\"))", "n:6"},
        DynamicCase{"VLOOKUP(\"cherry\",A:B,2,FALSE)", "n:4"},
        DynamicCase{"COUNTIFS(A:A,\"banana\",B:B,\">2\")", "n:1"},
        DynamicCase{"SUMIFS(B:B,A:A,\"<>banana\")", "n:8"},
        DynamicCase{"XLOOKUP(\"date\",A:A,B:B)", "n:1"},
        DynamicCase{"LOOKUP(2,B1:B2,A1:A2)", "e:#N/A"}));

TEST(BuiltinRegistry, OneTableOfEveryFunctionWithItsVolatileFlag) {
  TsBuiltInExpressionManager& m = BuiltinIdentifiers();
  // A lower bound, so adding functions does not break the test while losing a whole group of them
  // would.
  EXPECT_GE(m.Count(), 450);
  std::set<std::string> names;
  for (int i = 0; i < m.Count(); ++i) {
    const TsBuiltinExprIdentifierDef* def = m.Item(i);
    // insert reports false in its second member when the name is already in the set, which is how
    // a function registered twice is caught.
    EXPECT_TRUE(names.insert(def->GetName()).second) << "twice: " << def->GetName();
    EXPECT_NE(def->OnGetFunctionValueCallBack, nullptr) << def->GetName();
  }
  // The results of these can change although no cell they name has changed: they read the clock,
  // random numbers or the surroundings, or build their reference while calculating. Without the
  // flag a recalculation could leave them stale.
  for (const char* name :
       {"NOW", "TODAY", "RAND", "RANDBETWEEN", "RANDARRAY", "OFFSET", "INDIRECT", "CELL", "INFO"})
    EXPECT_TRUE(m.FindIdentifier(name)->IsVolatile()) << name;
  // Counterexamples, so that a registry marking everything volatile would fail.
  for (const char* name : {"SUM", "VLOOKUP", "INDEX", "NORM.S.DIST"})
    EXPECT_FALSE(m.FindIdentifier(name)->IsVolatile()) << name;
  // The lower-case spelling is deliberate and shows that lookup ignores case.
  EXPECT_EQ(m.FindIdentifier("ceiling.math")->Category, bcMath);
  EXPECT_EQ(m.FindIdentifier("XIRR")->Category, bcFinancial);
  EXPECT_EQ(m.FindIdentifier("DSUM")->Category, bcDatabase);
  EXPECT_EQ(m.FindIdentifier("IMSUM")->Category, bcEngineering);
}

}  // namespace
}  // namespace tabulon
