// LET and LAMBDA: names bound inside a formula, LAMBDA values called at
// once or handed to MAP, REDUCE, SCAN, BYROW, BYCOL and MAKEARRAY; how they
// print in files (with the "_xlpm." and "_xlfn." marks) and to the user.
#include <gmock/gmock.h>

#include "formula/expression_errors.h"
#include "formula_test_support.h"

namespace tabulon {
namespace {

struct LetFixture : FormulaFixture {
  LetFixture() {
    // A1:A5 1..5, B1:B5 10..50.
    for (uint32_t r = 0; r < 5; ++r) {
      sheet->WriteNumber(r, 0, r + 1);
      sheet->WriteNumber(r, 1, 10.0 * (r + 1));
    }
    AddName("Rate", "0.5");
    AddName("Tax", "0.2");
    // Names holding a LAMBDA are the workbook's own functions.
    AddName("Double", "_xlfn.LAMBDA(_xlpm.x,_xlpm.x*2)");
    AddName("Fact", "LAMBDA(n,IF(n<=1,1,n*Fact(n-1)))");
  }
  void AddName(const std::string& AName, const std::string& AText) {
    TsDefinedName n;
    n.Name = AName;
    n.RefersTo = AText;
    book.GetDefinedNames().Add(n);
  }
  std::string Calc(const std::string& AFormula) {
    TCell* cell = sheet->WriteFormula(2, 9, AFormula);
    sheet->CalcFormulas();
    return Shown(cell);
  }
};

struct LetCase {
  const char* Formula;
  const char* Expected;
};

struct LetEval : LetFixture, ::testing::WithParamInterface<LetCase> {};

TEST_P(LetEval, Calculates) { EXPECT_EQ(Calc(GetParam().Formula), GetParam().Expected); }

INSTANTIATE_TEST_SUITE_P(
    Table, LetEval,
    ::testing::Values(
        LetCase{"LET(x,1,x+1)", "2"}, LetCase{"_xlfn.LET(_xlpm.x,1,_xlpm.x+1)", "2"},
        LetCase{"LET(x,2,y,x*3,x+y)", "8"}, LetCase{"LET(x, 2, y, x * 3, x + y)", "8"},
        // A bound name hides a defined name of the same name.
        LetCase{"LET(Rate,10,Rate*2)", "20"}, LetCase{"Rate*2", "1"},
        // A value reads the names bound before it; an inner LET hides the outer.
        LetCase{"LET(x,1,LET(x,x+1,x*10))", "20"}, LetCase{"LET(x,1,y,LET(x,5,x),x+y)", "6"},
        LetCase{"LET(x,1,x)", "1"}, LetCase{"LET(X,3,x*2)", "6"},
        // Ranges and arrays are values like any other.
        LetCase{"LET(x,A1:A5,SUM(x))", "15"}, LetCase{"LET(x,A1:A5*2,SUM(x))", "30"},
        LetCase{"LET(x,{1,2,3},SUM(x*x))", "14"}, LetCase{"LET(r,A1:B5,ROWS(r)*COLUMNS(r))", "10"},
        LetCase{"LET(x,\"a\",x&\"b\")", "\"ab\""}, LetCase{"LET(x,1/0,IFERROR(x,7))", "7"},
        LetCase{"LET(x,A3,x*2)", "6"},
        // LAMBDA called at once, bound to a name, or with wrong arguments.
        LetCase{"LAMBDA(x,x+1)(2)", "3"}, LetCase{"LAMBDA(x,y,x*y)(3,4)", "12"},
        LetCase{"_xlfn.LAMBDA(_xlpm.x,_xlpm.x+1)(2)", "3"},
        LetCase{"LET(f,LAMBDA(x,x*x),f(5)+f(2))", "29"}, LetCase{"LAMBDA(x,x)(1,2)", "#VALUE!"},
        LetCase{"LAMBDA(x,x+1)", "#CALC!"}, LetCase{"LAMBDA(7)()", "7"},
        LetCase{"LET(a,10,f,LAMBDA(x,x+a),f(1))", "11"},
        LetCase{"LET(f,LAMBDA(g,g(g)),f(f))", "#CALC!"},  // calls itself without end
        // The helpers that call a LAMBDA per item.
        LetCase{"SUM(MAP(A1:A5,LAMBDA(v,v*2)))", "30"},
        LetCase{"MAP(A1:A2,B1:B2,LAMBDA(a,b,a+b))", "11"},
        LetCase{"LET(a,10,SUM(MAP(A1:A3,LAMBDA(v,v+a))))", "36"},
        LetCase{"REDUCE(0,A1:A5,LAMBDA(a,v,a+v))", "15"},
        LetCase{"REDUCE(1,A1:A4,LAMBDA(a,v,a*v))", "24"},
        LetCase{"INDEX(SCAN(0,A1:A5,LAMBDA(a,v,a+v)),3)", "6"},
        LetCase{"SUM(BYROW(A1:B5,LAMBDA(r,MAX(r))))", "150"},
        LetCase{"SUM(BYCOL(A1:B5,LAMBDA(c,SUM(c))))", "165"},
        LetCase{"SUM(MAKEARRAY(2,3,LAMBDA(r,c,r*c)))", "18"},
        LetCase{"ROWS(MAKEARRAY(3,2,LAMBDA(r,c,0)))", "3"}, LetCase{"MAP(A1:A3,5)", "#VALUE!"},
        LetCase{"MAKEARRAY(0,1,LAMBDA(r,c,1))", "#VALUE!"},
        LetCase{"SUM(MAP(A1:A2,LAMBDA(v,A1:A2)))", "#CALC!"},
        // A defined name holding a LAMBDA, called by name.
        LetCase{"Double(21)", "42"}, LetCase{"SUM(Double(A1:A3))", "12"}, LetCase{"Fact(5)", "120"},
        LetCase{"Double", "#CALC!"}, LetCase{"Double(1,2)", "#VALUE!"},
        LetCase{"Tax(2)", "#VALUE!"}, LetCase{"LET(Double,3,Double*2)", "6"},
        LetCase{"SUM(MAP(A1:A3,Double))", "12"}, LetCase{"LET(f,Double,f(4))", "8"},
        LetCase{"REDUCE(0,A1:A3,LAMBDA(a,v,a+Double(v)))", "12"},
        // A LAMBDA is no value for operators and functions.
        LetCase{"\"a\"&Double", "#VALUE!"}, LetCase{"ABS(LAMBDA(x,x))", "#VALUE!"},
        LetCase{"LAMBDA(x,x)+1", "#VALUE!"}));

struct LetPrint {
  const char* Formula;
  const char* File;     // the A1 text files hold
  const char* Display;  // what the user reads and types
};

struct LetPrints : LetFixture, ::testing::WithParamInterface<LetPrint> {};

TEST_P(LetPrints, PrintsTheWayFilesStoreItAndReadsBack) {
  const LetPrint& c = GetParam();
  EXPECT_EQ(Reprint(c.Formula), c.File);
  EXPECT_EQ(Reprint(c.Formula, fdExcelA1, fdLocalized), c.Display);
  EXPECT_EQ(Reprint(c.File), c.File);
  EXPECT_EQ(Reprint(c.Display, fdLocalized), c.File);
  std::string ods = Reprint(c.Formula, fdExcelA1, fdOpenDocument);
  EXPECT_EQ(Reprint(ods, fdOpenDocument), c.File) << ods;
}

INSTANTIATE_TEST_SUITE_P(
    Table, LetPrints,
    ::testing::Values(LetPrint{"LET(x,1,x+1)", "_xlfn.LET(_xlpm.x,1,_xlpm.x+1)", "LET(x,1,x+1)"},
                      LetPrint{"_xlfn.LET(_xlpm.total,SUM(A1:A5),total/2)",
                               "_xlfn.LET(_xlpm.total,SUM(A1:A5),_xlpm.total/2)",
                               "LET(total,SUM(A1:A5),total/2)"},
                      LetPrint{"LET(Rate,2,Rate)+Rate", "_xlfn.LET(_xlpm.Rate,2,_xlpm.Rate)+Rate",
                               "LET(Rate,2,Rate)+Rate"},
                      LetPrint{"LAMBDA(x,y,x+y)(1,2)",
                               "_xlfn.LAMBDA(_xlpm.x,_xlpm.y,_xlpm.x+_xlpm.y)(1,2)",
                               "LAMBDA(x,y,x+y)(1,2)"},
                      LetPrint{"LET(f,LAMBDA(x,x*2),f(3))",
                               "_xlfn.LET(_xlpm.f,_xlfn.LAMBDA(_xlpm.x,_xlpm.x*2),_xlpm.f(3))",
                               "LET(f,LAMBDA(x,x*2),f(3))"},
                      LetPrint{"MAP(A1:A3,LAMBDA(v,v+1))",
                               "_xlfn.MAP(A1:A3,_xlfn.LAMBDA(_xlpm.v,_xlpm.v+1))",
                               "MAP(A1:A3,LAMBDA(v,v+1))"},
                      LetPrint{"LAMBDA(5)()", "_xlfn.LAMBDA(5)()", "LAMBDA(5)()"},
                      LetPrint{"Double(A1)+1", "Double(A1)+1", "Double(A1)+1"}));

TEST_F(LetFixture, OutsideItsScopeANameIsADefinedName) {
  // x after the LET is no longer bound: a defined name, #NAME? here.
  EXPECT_EQ(Reprint("LET(x,1,x)+x"), "_xlfn.LET(_xlpm.x,1,_xlpm.x)+x");
  EXPECT_EQ(Calc("LET(x,1,x)+x"), "#NAME?");
  // A built-in function of the name is still called.
  EXPECT_EQ(Calc("LET(sum,2,SUM(sum,1))"), "3");
}

TEST_F(LetFixture, NamesLikeR1C1ReferencesKeepTheirMarkInR1C1) {
  TsSpreadsheetParser p(sheet), q(sheet);
  p.SetExpression(fdExcelA1, "MAKEARRAY(2,2,LAMBDA(r,c,r*c+A1))");
  const std::string r1c1 = p.GetR1C1Expression(4, 3);
  EXPECT_EQ(r1c1, "MAKEARRAY(2,2,LAMBDA(_xlpm.r,_xlpm.c,_xlpm.r*_xlpm.c+R[-4]C[-3]))");
  q.SetR1C1Expression(4, 3, r1c1);
  EXPECT_EQ(q.GetExpression(fdExcelA1), p.GetExpression(fdExcelA1));
}

TEST_F(LetFixture, BadBindingsAreRefused) {
  EXPECT_THAT(ParseError("LET(x,1)"), ::testing::HasSubstr("LET"));
  EXPECT_THAT(ParseError("LET(x,1,y)"), ::testing::IsEmpty());
  EXPECT_THAT(ParseError("LET(A1,1,A1)"), ::testing::Not(::testing::IsEmpty()));
  EXPECT_THAT(ParseError("LET(x,1,y,2)"), ::testing::HasSubstr("calculation"));
  EXPECT_THAT(ParseError("LAMBDA(x,x)(1"), ::testing::Not(::testing::IsEmpty()));
}

TEST_F(LetFixture, HasNoReversePolishForm) {
  TsSpreadsheetParser p(sheet);
  p.SetExpression(fdExcelA1, "LET(x,1,x+1)");
  EXPECT_THROW(
      {
        try {
          p.GetRPNFormula();
        } catch (const EExprParser& e) {
          EXPECT_THAT(e.what(), ::testing::HasSubstr("cannot be held in the reverse-Polish form"));
          throw;
        }
      },
      EExprParser);
}

TEST_F(LetFixture, ABoundRangeIsADependency) {
  TCell* cell = sheet->WriteFormula(2, 9, "LET(r,A1:A5,SUM(r)*2)");
  sheet->CalcFormulas();
  EXPECT_EQ(Shown(cell), "30");
  sheet->WriteNumber(0, 0, 11);
  sheet->CalcFormulas();
  EXPECT_EQ(Shown(cell), "50");
}

}  // namespace
}  // namespace tabulon
