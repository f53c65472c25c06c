/*
 * Checks IF, AND, OR, NOT and the two constants by calling their callbacks directly on literals
 * and on a short column of mixed cells. Expected values are text with a kind prefix, or "ref"
 * where a reference comes back unresolved.
 */
#include <gtest/gtest.h>

#include "builtins_test_support.h"
#include "formula/builtins_callbacks.h"

namespace tabulon {
namespace {

using namespace test;

TEST(BuiltinsLogical, NumbersAreTruthsAndRangesSkipText) {
  TsCallbackSheet s;
  s.Sheet().WriteNumber(0, 0, 1);                // A1
  s.Sheet().WriteText(1, 0, "x");                // A2
  s.Sheet().WriteBoolValue(2, 0, true);          // A3
  // Row 4 is skipped on purpose, so A4 is the blank cell inside A1:A5.
  s.Sheet().WriteNumber(4, 0, 0);                // A5 (A4 blank)
  // The error sits just below A1:A5, so a range includes it only by reaching A6.
  s.Sheet().WriteErrorValue(5, 0, errArgError);  // A6
  // In A1:A5 the text and the blank are skipped, leaving 1, TRUE and 0: AND is false, OR is true.
  // A range with nothing left to test gives #VALUE!, as does text passed directly. An error in the
  // range wins even though A1 already makes OR true.
  const TsCase cases[] = {
      {"IF(1,2,3)", fpsIF, {Int(1), Int(2), Int(3)}, "n:2"},
      {"IF(0,2,3)", fpsIF, {Int(0), Int(2), Int(3)}, "n:3"},
      {"IF(FALSE,y)", fpsIF, {Bool(false), Str("y")}, "b:FALSE"},
      {"IF(TRUE,,1)", fpsIF, {Bool(true), Missing(), Int(1)}, "n:0"},
      {"IF(\"TRUE\",1,2)", fpsIF, {Str("TRUE"), Int(1), Int(2)}, "n:1"},
      {"IF(\"x\",1,2)", fpsIF, {Str("x"), Int(1), Int(2)}, "e:#VALUE!"},
      {"IF(#N/A,1,2)", fpsIF, {Err(errArgError), Int(1), Int(2)}, "e:#N/A"},
      {"IF keeps a reference", fpsIF, {Bool(true), s.Ref("A1")}, "ref"},
      {"AND(TRUE,1)", fpsAND, {Bool(true), Int(1)}, "b:TRUE"},
      {"AND(TRUE,0)", fpsAND, {Bool(true), Int(0)}, "b:FALSE"},
      {"AND(range)", fpsAND, {s.Range("A1:A5")}, "b:FALSE"},
      {"OR(range)", fpsOR, {s.Range("A1:A5")}, "b:TRUE"},
      {"AND(text only)", fpsAND, {s.Range("A2:A2")}, "e:#VALUE!"},
      {"OR(blank)", fpsOR, {s.Ref("A4")}, "e:#VALUE!"},
      {"OR(error in range)", fpsOR, {s.Range("A1:A6")}, "e:#N/A"},
      {"AND(\"x\")", fpsAND, {Str("x")}, "e:#VALUE!"},
      {"OR(0,0.5)", fpsOR, {Int(0), Num(0.5)}, "b:TRUE"},
      {"NOT(0)", fpsNOT, {Int(0)}, "b:TRUE"},
      {"NOT(2.5)", fpsNOT, {Num(2.5)}, "b:FALSE"},
      {"NOT(blank)", fpsNOT, {s.Ref("A4")}, "b:TRUE"},
      {"NOT(text)", fpsNOT, {s.Ref("A2")}, "e:#VALUE!"},
      {"TRUE()", fpsTRUE, {}, "b:TRUE"},
      {"FALSE()", fpsFALSE, {}, "b:FALSE"},
  };
  for (const TsCase& c : cases) EXPECT_EQ(s.Call(c.Func, c.Args), c.Expected) << c.Name;
}

}  // namespace
}  // namespace tabulon
