/*
 * Checks the math callbacks on literals and on a few cells, comparing results as text with a kind
 * prefix. The table concentrates on signs, rounding, domain limits and argument conversion, where
 * C++ library functions alone would give other answers or no error value. RAND has no fixed
 * result, so its own test checks type and range.
 */
#include <gtest/gtest.h>

#include "builtins_test_support.h"
#include "formula/builtins_callbacks.h"

namespace tabulon {
namespace {

using namespace test;

TEST(BuiltinsMath, FollowTheApplications) {
  TsCallbackSheet s;
  // Unlike SUM over a reference, ABS converts text in a cell, so A1 counts as 5. TRUE in A2 counts
  // as 1, and the unwritten A9 as 0.
  s.Sheet().WriteText(0, 0, "5");
  s.Sheet().WriteBoolValue(1, 0, true);
  s.Sheet().WriteErrorValue(2, 0, errDivideByZero);
  // MOD takes the sign of the divisor: -7 - 3 * floor(-7/3) = -7 + 9 = 2. The double nearest 1.005
  // lies slightly below it, yet ROUND must give 1.01, so scaling and rounding alone is not enough.
  // CEILING(-7,2) moves up to -6, while a negative step moves away from zero to -8. A zero step
  // gives 0 for CEILING but #DIV/0! for FLOOR. LOG to base 1 divides by ln 1 = 0, and 171! exceeds
  // the range of a double.
  const TsCase cases[] = {
      {"MOD(-7,3)", fpsMOD, {Int(-7), Int(3)}, "n:2"},
      {"MOD(7,-3)", fpsMOD, {Int(7), Int(-3)}, "n:-2"},
      {"MOD(5.5,2)", fpsMOD, {Num(5.5), Int(2)}, "n:1.5"},
      {"MOD(5,0)", fpsMOD, {Int(5), Int(0)}, "e:#DIV/0!"},
      {"TAN(0)", fpsTAN, {Int(0)}, "n:0"},
      {"TAN(1E+300)", fpsTAN, {Num(1e300)}, "e:#NUM!"},
      {"EVEN(2)", fpsEVEN, {Int(2)}, "n:2"},
      {"EVEN(1.5)", fpsEVEN, {Num(1.5)}, "n:2"},
      {"EVEN(-1)", fpsEVEN, {Int(-1)}, "n:-2"},
      {"EVEN(0)", fpsEVEN, {Int(0)}, "n:0"},
      {"ODD(1)", fpsODD, {Int(1)}, "n:1"},
      {"ODD(0)", fpsODD, {Int(0)}, "n:1"},
      {"ODD(2)", fpsODD, {Int(2)}, "n:3"},
      {"ODD(-1.5)", fpsODD, {Num(-1.5)}, "n:-3"},
      {"ROUND(1.005,2)", fpsROUND, {Num(1.005), Int(2)}, "n:1.01"},
      {"ROUND(2.345,2)", fpsROUND, {Num(2.345), Int(2)}, "n:2.35"},
      {"ROUND(-2.5,0)", fpsROUND, {Num(-2.5), Int(0)}, "n:-3"},
      {"ROUND(123.456,-1)", fpsROUND, {Num(123.456), Int(-1)}, "n:120"},
      {"ROUND(1234.5678,-2)", fpsROUND, {Num(1234.5678), Int(-2)}, "n:1200"},
      {"LOG(8,2)", fpsLOG, {Int(8), Int(2)}, "n:3"},
      {"LOG(100)", fpsLOG, {Int(100)}, "n:2"},
      {"LOG(10,1)", fpsLOG, {Int(10), Int(1)}, "e:#DIV/0!"},
      {"LOG(10,0)", fpsLOG, {Int(10), Int(0)}, "e:#NUM!"},
      {"LOG(0)", fpsLOG, {Int(0)}, "e:#NUM!"},
      {"FACT(5)", fpsFACT, {Int(5)}, "n:120"},
      {"FACT(2.9)", fpsFACT, {Num(2.9)}, "n:2"},
      {"FACT(171)", fpsFACT, {Int(171)}, "e:#NUM!"},
      {"FACT(-1)", fpsFACT, {Int(-1)}, "e:#NUM!"},
      {"CEILING(7,2)", fpsCEILING, {Int(7), Int(2)}, "n:8"},
      {"CEILING(-7,2)", fpsCEILING, {Int(-7), Int(2)}, "n:-6"},
      {"CEILING(-7,-2)", fpsCEILING, {Int(-7), Int(-2)}, "n:-8"},
      {"CEILING(7,-2)", fpsCEILING, {Int(7), Int(-2)}, "e:#NUM!"},
      {"CEILING(7,0)", fpsCEILING, {Int(7), Int(0)}, "n:0"},
      {"CEILING(0.3,0.1)", fpsCEILING, {Num(0.3), Num(0.1)}, "n:0.3"},
      {"FLOOR(7,2)", fpsFLOOR, {Int(7), Int(2)}, "n:6"},
      {"FLOOR(-7,2)", fpsFLOOR, {Int(-7), Int(2)}, "n:-8"},
      {"FLOOR(-7,-2)", fpsFLOOR, {Int(-7), Int(-2)}, "n:-6"},
      {"FLOOR(7,0)", fpsFLOOR, {Int(7), Int(0)}, "e:#DIV/0!"},
      {"LN(0)", fpsLN, {Int(0)}, "e:#NUM!"},
      {"SQRT(-1)", fpsSQRT, {Int(-1)}, "e:#NUM!"},
      {"ACOS(2)", fpsACOS, {Int(2)}, "e:#NUM!"},
      {"ATANH(1)", fpsATANH, {Int(1)}, "e:#NUM!"},
      {"INT(-2.5)", fpsINT, {Num(-2.5)}, "n:-3"},
      {"SIGN(-0.5)", fpsSIGN, {Num(-0.5)}, "n:-1"},
      {"POWER(2,10)", fpsPOWER, {Int(2), Int(10)}, "n:1024"},
      {"POWER(0,0)", fpsPOWER, {Int(0), Int(0)}, "e:#NUM!"},
      {"POWER(0,-1)", fpsPOWER, {Int(0), Int(-1)}, "e:#DIV/0!"},
      {"POWER(-4,0.5)", fpsPOWER, {Int(-4), Num(0.5)}, "e:#NUM!"},
      {"EXP(1000)", fpsEXP, {Int(1000)}, "e:#NUM!"},
      {"ABS(\"-3\")", fpsABS, {Str("-3")}, "n:3"},
      {"ABS(\"x\")", fpsABS, {Str("x")}, "e:#VALUE!"},
      {"ABS(TRUE)", fpsABS, {Bool(true)}, "n:1"},
      {"ABS(text 5 cell)", fpsABS, {s.Ref("A1")}, "n:5"},
      {"ABS(TRUE cell)", fpsABS, {s.Ref("A2")}, "n:1"},
      {"ABS(error cell)", fpsABS, {s.Ref("A3")}, "e:#DIV/0!"},
      {"ABS(blank cell)", fpsABS, {s.Ref("A9")}, "n:0"},
      {"ABS(#N/A)", fpsABS, {Err(errArgError)}, "e:#N/A"},
      {"SIN()", fpsSIN, {Missing()}, "n:0"},
      {"PI()", fpsPI, {}, "n:3.14159265358979"},
  };
  // Each row is a separate call on the same sheet, and the name identifies the failing one.
  for (const TsCase& c : cases) EXPECT_EQ(s.Call(c.Func, c.Args), c.Expected) << c.Name;
}

// Repeated draws make a value outside the interval more likely to show up, though they cannot
// prove that none occurs.
TEST(BuiltinsMath, RandStaysInTheUnitInterval) {
  for (int i = 0; i < 100; ++i) {
    TsExpressionResult r;
    fpsRAND(r, {});
    // The checks below read ResFloat, which carries the result when the type is rtFloat, so a
    // wrong type ends the test here.
    ASSERT_EQ(r.ResultType, rtFloat);
    EXPECT_GE(r.ResFloat, 0.0);
    // The upper bound is strict: 0 may occur, 1 may not.
    EXPECT_LT(r.ResFloat, 1.0);
  }
}

}  // namespace
}  // namespace tabulon
