/*
 * Checks the aggregate and conditional statistics callbacks on a fixture sheet whose columns each
 * serve one purpose: plain numbers, texts, mixed kinds, an error among numbers, and values to add
 * up. One test covers which arguments count as numbers, the other how criteria select cells.
 * Expected results are text with a kind prefix. Many are sums or counts over the fixture, so a
 * changed cell there alters several rows.
 */
#include <gtest/gtest.h>

#include "builtins_test_support.h"
#include "formula/builtins_callbacks.h"

namespace tabulon {
namespace {

using namespace test;

class BuiltinsStatistics : public ::testing::Test {
 protected:
  void SetUp() override {
    TsWorksheet& w = s.Sheet();
    // B1:B6 numbers 1 2 2 4 5 8; C1:C6 texts; D1:D8 mixed; E1:E4 with #N/A;
    // G1:G6 10..60.
    const double b[] = {1, 2, 2, 4, 5, 8};
    const char* c[] = {"apple", "Banana", "cherry", "APPLE", "apple pie", "b?x"};
    // Column G runs parallel to B and C, so a sum over G shows which rows a criterion selected:
    // 150 means rows 4 to 6.
    for (uint32_t i = 0; i < 6; ++i) {
      w.WriteNumber(i, 1, b[i]);
      w.WriteText(i, 2, c[i]);
      w.WriteNumber(i, 6, 10.0 * (i + 1));
    }
    w.WriteNumber(0, 3, 1);
    w.WriteText(1, 3, "x");
    w.WriteBoolValue(2, 3, true);
    // D4 is left out and is the one blank in D1:D8.
    w.WriteNumber(4, 3, 3);
    w.WriteDateTime(5, 3, 45000);
    w.WriteText(6, 3, "7");
    w.WriteBoolValue(7, 3, false);
    w.WriteNumber(0, 4, 1);
    w.WriteNumber(1, 4, 2);
    // The error sits beside the second 2 in column B, so a criterion on B decides whether it is
    // reached.
    w.WriteErrorValue(2, 4, errArgError);
    w.WriteNumber(3, 4, 4);
    w.WriteText(0, 0, "5");  // A1: a number as text
  }
  TsCallbackSheet s;
};

TEST_F(BuiltinsStatistics, ReferencesCountNumbersOnlyDirectArgumentsConvert) {
  // Through a reference, numbers and dates alone count: D1:D8 sums to 1 + 3 + 45000 = 45004,
  // leaving out "7" and TRUE. Passed directly, "5" and TRUE convert and give 6. COUNT steps over
  // the error in E, while SUM, AVERAGE and MAX return it. The squared deviations of B add up to
  // 33.33, divided by 5 for VAR and by 6 for VARP.
  const TsCase cases[] = {
      {"SUM(B1:B6)", fpsSUM, {s.Range("B1:B6")}, "n:22"},
      {"SUM(D1:D8)", fpsSUM, {s.Range("D1:D8")}, "n:45004"},
      {"SUM(A1) text", fpsSUM, {s.Ref("A1")}, "n:0"},
      {"SUM(\"5\",TRUE)", fpsSUM, {Str("5"), Bool(true)}, "n:6"},
      {"SUM(\"x\")", fpsSUM, {Str("x")}, "e:#VALUE!"},
      {"SUM(E1:E4)", fpsSUM, {s.Range("E1:E4")}, "e:#N/A"},
      {"AVERAGE(E1:E4)", fpsAVERAGE, {s.Range("E1:E4")}, "e:#N/A"},
      {"MAX(E1:E4)", fpsMAX, {s.Range("E1:E4")}, "e:#N/A"},
      {"AVERAGE(B1:B6)", fpsAVERAGE, {s.Range("B1:B6")}, "n:3.66666666666667"},
      {"AVERAGE(C1:C6)", fpsAVERAGE, {s.Range("C1:C6")}, "e:#DIV/0!"},
      {"MAX(C1:C6)", fpsMAX, {s.Range("C1:C6")}, "n:0"},
      {"MIN(D1:D8)", fpsMIN, {s.Range("D1:D8")}, "n:1"},
      {"PRODUCT(B1:B6)", fpsPRODUCT, {s.Range("B1:B6")}, "n:640"},
      {"SUMSQ(1,2,3)", fpsSUMSQ, {Int(1), Int(2), Int(3)}, "n:14"},
      {"STDEV(B1:B6)", fpsSTDEV, {s.Range("B1:B6")}, "n:2.58198889747161"},
      {"STDEV(5)", fpsSTDEV, {Int(5)}, "e:#DIV/0!"},
      {"VAR(B1:B6)", fpsVAR, {s.Range("B1:B6")}, "n:6.66666666666667"},
      {"STDEVP(B1:B6)", fpsSTDEVP, {s.Range("B1:B6")}, "n:2.35702260395516"},
      {"VARP(B1:B6)", fpsVARP, {s.Range("B1:B6")}, "n:5.55555555555556"},
      {"AVEDEV(B1:B6)", fpsAVEDEV, {s.Range("B1:B6")}, "n:2"},
      {"COUNT(D1:D8)", fpsCOUNT, {s.Range("D1:D8")}, "n:3"},
      {"COUNT(\"5\",TRUE)", fpsCOUNT, {Str("5"), Bool(true)}, "n:2"},
      {"COUNT(A1) text", fpsCOUNT, {s.Ref("A1")}, "n:0"},
      {"COUNT(E1:E4)", fpsCOUNT, {s.Range("E1:E4")}, "n:3"},
      {"COUNTA(D1:D8)", fpsCOUNTA, {s.Range("D1:D8")}, "n:7"},
      {"COUNTA(E1:E4)", fpsCOUNTA, {s.Range("E1:E4")}, "n:4"},
      {"COUNTBLANK(D1:D8)", fpsCOUNTBLANK, {s.Range("D1:D8")}, "n:1"},
      {"COUNTBLANK(A1:A1000)", fpsCOUNTBLANK, {s.Range("A1:A1000")}, "n:999"},
  };
  for (const TsCase& c : cases) EXPECT_EQ(s.Call(c.Func, c.Args), c.Expected) << c.Name;
}

TEST_F(BuiltinsStatistics, CriteriaAreCaseInsensitiveWithWildcards) {
  // Criteria ignore case, and numeric text matches numbers both ways, so 7 finds the text "7". A
  // single cell as sum range is the top corner of a range shaped like the first, so G1 stands for
  // G1:G6. Errors matter only in selected rows: ">2" picks rows 4 to 6 and gets 4 from column E,
  // while "<3" reaches E3 and returns #N/A. Cells that were never written count as blank, hence
  // 100000 for column H.
  const TsCase cases[] = {
      {"COUNTIF >2", fpsCOUNTIF, {s.Range("B1:B6"), Str(">2")}, "n:3"},
      {"COUNTIF <>2", fpsCOUNTIF, {s.Range("B1:B6"), Str("<>2")}, "n:4"},
      {"COUNTIF 2", fpsCOUNTIF, {s.Range("B1:B6"), Int(2)}, "n:2"},
      {"COUNTIF \"2\"", fpsCOUNTIF, {s.Range("B1:B6"), Str("2")}, "n:2"},
      {"COUNTIF apple", fpsCOUNTIF, {s.Range("C1:C6"), Str("APPLE")}, "n:2"},
      {"COUNTIF a*", fpsCOUNTIF, {s.Range("C1:C6"), Str("a*")}, "n:3"},
      {"COUNTIF ?anana", fpsCOUNTIF, {s.Range("C1:C6"), Str("?anana")}, "n:1"},
      {"COUNTIF b~?x", fpsCOUNTIF, {s.Range("C1:C6"), Str("b~?x")}, "n:1"},
      {"COUNTIF <>apple", fpsCOUNTIF, {s.Range("C1:C6"), Str("<>apple")}, "n:4"},
      {"COUNTIF >c", fpsCOUNTIF, {s.Range("C1:C6"), Str(">c")}, "n:1"},
      {"COUNTIF blank", fpsCOUNTIF, {s.Range("D1:D8"), Str("")}, "n:1"},
      {"COUNTIF nonblank", fpsCOUNTIF, {s.Range("D1:D8"), Str("<>")}, "n:7"},
      {"COUNTIF TRUE", fpsCOUNTIF, {s.Range("D1:D8"), Bool(true)}, "n:1"},
      {"COUNTIF text 7", fpsCOUNTIF, {s.Range("D1:D8"), Int(7)}, "n:1"},
      {"COUNTIF #N/A", fpsCOUNTIF, {s.Range("E1:E4"), Str("#N/A")}, "n:1"},
      {"COUNTIF big blank", fpsCOUNTIF, {s.Range("H1:H100000"), Str("")}, "n:100000"},
      {"SUMIF >=3", fpsSUMIF, {s.Range("B1:B6"), Str(">=3"), s.Range("G1:G6")}, "n:150"},
      {"SUMIF corner", fpsSUMIF, {s.Range("B1:B6"), Str(">2"), s.Ref("G1")}, "n:150"},
      {"SUMIF text", fpsSUMIF, {s.Range("C1:C6"), Str("a*"), s.Range("G1:G6")}, "n:100"},
      {"SUMIF self", fpsSUMIF, {s.Range("D1:D8"), Str(">2")}, "n:45003"},
      {"SUMIF beside error", fpsSUMIF, {s.Range("B1:B6"), Str(">2"), s.Range("E1:E4")}, "n:4"},
      {"SUMIF error value", fpsSUMIF, {s.Range("B1:B6"), Str("<3"), s.Range("E1:E4")}, "e:#N/A"},
      {"AVERAGEIF", fpsAVERAGEIF, {s.Range("B1:B6"), Str(">2"), s.Range("G1:G6")}, "n:50"},
      {"AVERAGEIF none", fpsAVERAGEIF, {s.Range("B1:B6"), Str(">100")}, "e:#DIV/0!"},
      {"COUNTIF no range", fpsCOUNTIF, {Int(1), Int(1)}, "e:#VALUE!"},
  };
  // The calls do not depend on one another, so rows can be added in any order.
  for (const TsCase& c : cases) EXPECT_EQ(s.Call(c.Func, c.Args), c.Expected) << c.Name;
}

}  // namespace
}  // namespace tabulon
