/*
 * Calls the information and lookup callbacks directly against a small sheet that the fixture fills
 * for each test. Results come back as text with a prefix for their kind, or "h:" for a hyperlink.
 * Two tests are tables of independent calls. The last one sets up an evaluation context first,
 * since its results depend on where the calling formula stands.
 */
#include <gtest/gtest.h>

#include "builtins_test_support.h"
#include "formula/builtins_callbacks.h"

namespace tabulon {
namespace {

using namespace test;

// Owns the sheet the tables refer to. Changing a value here shifts the expected positions and
// counts in the tests below.
class BuiltinsInfoLookup : public ::testing::Test {
 protected:
  void SetUp() override {
    TsWorksheet& w = s.Sheet();
    // Column B ascends and repeats 2, which separates exact from approximate MATCH. Column F
    // descends, as match type -1 needs. The last text in C holds a real question mark for the
    // escaped wildcard.
    const double b[] = {1, 2, 2, 4, 5, 8};
    const char* c[] = {"apple", "Banana", "cherry", "APPLE", "apple pie", "b?x"};
    const double f[] = {9, 7, 5, 3, 1};
    for (uint32_t i = 0; i < 6; ++i) {
      w.WriteNumber(i, 1, b[i]);
      w.WriteText(i, 2, c[i]);
      // Column F has one value fewer than the others, so the check keeps the loop from reading
      // past the end of f.
      if (i < 5) w.WriteNumber(i, 5, f[i]);
    }
    w.WriteText(0, 0, "x");
    w.WriteBoolValue(1, 0, true);
    w.WriteErrorValue(2, 0, errArgError);
    w.WriteErrorValue(3, 0, errDivideByZero);
    // Nothing is written to column A below this row, so A9 serves as the blank cell.
    w.WriteNumber(4, 0, 3);
  }
  TsCallbackSheet s;
};

TEST_F(BuiltinsInfoLookup, InformationFunctions) {
  // ISERR leaves out #N/A, while ISERROR includes it. An empty string is not blank, and ISREF
  // looks at the kind of argument rather than at the value in the cells.
  const TsCase cases[] = {
      {"ISBLANK(blank)", fpsISBLANK, {s.Ref("A9")}, "b:TRUE"},
      {"ISBLANK(\"\")", fpsISBLANK, {Str("")}, "b:FALSE"},
      {"ISERR(#N/A)", fpsISERR, {s.Ref("A3")}, "b:FALSE"},
      {"ISERR(#DIV/0!)", fpsISERR, {s.Ref("A4")}, "b:TRUE"},
      {"ISERROR(#N/A)", fpsISERROR, {s.Ref("A3")}, "b:TRUE"},
      {"ISNA(#N/A)", fpsISNA, {Err(errArgError)}, "b:TRUE"},
      {"ISLOGICAL", fpsISLOGICAL, {s.Ref("A2")}, "b:TRUE"},
      {"ISNONTEXT", fpsISNONTEXT, {s.Ref("A1")}, "b:FALSE"},
      {"ISNONTEXT(blank)", fpsISNONTEXT, {s.Ref("A9")}, "b:TRUE"},
      {"ISNUMBER", fpsISNUMBER, {s.Ref("A5")}, "b:TRUE"},
      {"ISNUMBER(\"5\")", fpsISNUMBER, {Str("5")}, "b:FALSE"},
      {"ISREF", fpsISREF, {s.Range("B1:B6")}, "b:TRUE"},
      {"ISREF(1)", fpsISREF, {Int(1)}, "b:FALSE"},
      {"ISTEXT", fpsISTEXT, {s.Ref("A1")}, "b:TRUE"},
      {"ERROR.TYPE(#DIV/0!)", fpsERRORTYPE, {s.Ref("A4")}, "n:2"},
      {"ERROR.TYPE(#N/A)", fpsERRORTYPE, {Err(errArgError)}, "n:7"},
      {"ERROR.TYPE(1)", fpsERRORTYPE, {Int(1)}, "e:#N/A"},
  };
  for (const TsCase& c : cases) EXPECT_EQ(s.Call(c.Func, c.Args), c.Expected) << c.Name;
}

TEST_F(BuiltinsInfoLookup, LookupFunctions) {
  // Exact MATCH takes the first 2 in B (position 2), while the approximate default takes the last
  // one (3). Looking for 3 also gives 3, since B3 is the last value not above it. With type -1, 6
  // finds 7 at position 2, the smallest value not below it. Text "2" never equals the number 2,
  // and "pie" fails because a pattern must cover the whole cell.
  const TsCase cases[] = {
      {"MATCH(2,B,0)", fpsMATCH, {Int(2), s.Range("B1:B6"), Int(0)}, "n:2"},
      {"MATCH(2,B)", fpsMATCH, {Int(2), s.Range("B1:B6")}, "n:3"},
      {"MATCH(3,B,1)", fpsMATCH, {Int(3), s.Range("B1:B6"), Int(1)}, "n:3"},
      {"MATCH(100,B)", fpsMATCH, {Int(100), s.Range("B1:B6")}, "n:6"},
      {"MATCH(0,B)", fpsMATCH, {Int(0), s.Range("B1:B6")}, "e:#N/A"},
      {"MATCH(7,B,0)", fpsMATCH, {Int(7), s.Range("B1:B6"), Int(0)}, "e:#N/A"},
      {"MATCH(\"2\",B,0)", fpsMATCH, {Str("2"), s.Range("B1:B6"), Int(0)}, "e:#N/A"},
      {"MATCH(6,F,-1)", fpsMATCH, {Int(6), s.Range("F1:F5"), Int(-1)}, "n:2"},
      {"MATCH(0,F,-1)", fpsMATCH, {Int(0), s.Range("F1:F5"), Int(-1)}, "n:5"},
      {"MATCH(10,F,-1)", fpsMATCH, {Int(10), s.Range("F1:F5"), Int(-1)}, "e:#N/A"},
      {"MATCH(APPLE)", fpsMATCH, {Str("APPLE"), s.Range("C1:C6"), Int(0)}, "n:1"},
      {"MATCH(*an*)", fpsMATCH, {Str("*an*"), s.Range("C1:C6"), Int(0)}, "n:2"},
      {"MATCH(?herry)", fpsMATCH, {Str("?herry"), s.Range("C1:C6"), Int(0)}, "n:3"},
      {"MATCH(b~?x)", fpsMATCH, {Str("b~?x"), s.Range("C1:C6"), Int(0)}, "n:6"},
      {"MATCH(pie)", fpsMATCH, {Str("pie"), s.Range("C1:C6"), Int(0)}, "e:#N/A"},
      {"MATCH 2D", fpsMATCH, {Int(1), s.Range("B1:C2"), Int(0)}, "e:#N/A"},
      {"MATCH row", fpsMATCH, {Int(9), s.Range("A1:F1"), Int(0)}, "n:6"},
      {"ROW(C5)", fpsROW, {s.Ref("C5")}, "n:5"},
      {"COLUMN(C5:D9)", fpsCOLUMN, {s.Range("C5:D9")}, "n:3"},
      {"ROW(1)", fpsROW, {Int(1)}, "e:#VALUE!"},
      {"HYPERLINK", fpsHYPERLINK, {Str("http://x"), Str("X")}, "h:http://x|#@#|X"},
      {"HYPERLINK error", fpsHYPERLINK, {Str("x"), s.Ref("A4")}, "e:#DIV/0!"},
  };
  for (const TsCase& c : cases) EXPECT_EQ(s.Call(c.Func, c.Args), c.Expected) << c.Name;
}

TEST_F(BuiltinsInfoLookup, RowAndColumnWithoutArgumentsAreTheFormulaCell) {
  // Row and column count from zero, so the formula cell is C10.
  TsEvalContextScope scope(TsEvalContext{&s.Sheet(), 9, 2});
  EXPECT_EQ(s.Call(fpsROW, {}), "n:10");
  // An omitted argument acts like an empty argument list.
  EXPECT_EQ(s.Call(fpsCOLUMN, {Missing()}), "n:3");
  // A column range beside the formula stands for the cell in its row.
  EXPECT_EQ(s.Call(fpsISNUMBER, {s.Range("B5:B12")}), "b:FALSE");
  // The formula now stands in row 4, so B1:B6 reduces to B4, a number. Row 10 of the outer context
  // lies outside that range.
  TsEvalContextScope inner(TsEvalContext{&s.Sheet(), 3, 2});
  EXPECT_EQ(s.Call(fpsISNUMBER, {s.Range("B1:B6")}), "b:TRUE");
}

}  // namespace
}  // namespace tabulon
