/*
 * Calls the date and time callbacks directly, with no formula parsing, and compares each result as
 * text: "n:" before a number, "e:" before an error. Table rows mix literal arguments with
 * references to two cells, so conversion of text and of cell values is checked along with the
 * calendar arithmetic. The clock functions have no fixed answer, so a separate test checks how
 * they relate to each other.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "builtins_test_support.h"
#include "formula/builtins_callbacks.h"

namespace tabulon {
namespace {

using namespace test;

TEST(BuiltinsDates, FollowTheApplications) {
  TsCallbackSheet s;
  s.Sheet().WriteDateTime(0, 0, 45000);  // 2023-03-15, a Wednesday
  // A2 holds text, not a date. YEAR and DATEVALUE both convert it, while DATEVALUE rejects the
  // real date in A1 with #VALUE! because it takes text.
  s.Sheet().WriteText(1, 0, "2024-01-15");
  // Out-of-range parts carry over: month 13 of 2024 is January 2025 (45658), and February 30 is
  // March 1 (45352). Years below 1900 have 1900 added, so 99 means 1999 and 1899 means 3799. TIME
  // wraps past a day, so 25 hours gives 1/24, and it accepts a negative part if the total is not
  // negative: -1 minute plus 120 seconds is 60 seconds. DATEDIF "YM" drops whole years, leaving 1
  // of the 49 months.
  const TsCase cases[] = {
      {"DATE(2024,1,15)", fpsDATE, {Int(2024), Int(1), Int(15)}, "n:45306"},
      {"DATE(2024,13,1)", fpsDATE, {Int(2024), Int(13), Int(1)}, "n:45658"},
      {"DATE(2024,0,1)", fpsDATE, {Int(2024), Int(0), Int(1)}, "n:45261"},
      {"DATE(2024,2,30)", fpsDATE, {Int(2024), Int(2), Int(30)}, "n:45352"},
      {"DATE(2000,25,-10)", fpsDATE, {Int(2000), Int(25), Int(-10)}, "n:37246"},
      {"DATE(99,1,1)", fpsDATE, {Int(99), Int(1), Int(1)}, "n:36161"},
      {"DATE(1899,12,31)", fpsDATE, {Int(1899), Int(12), Int(31)}, "n:693962"},
      {"DATE(-1,1,1)", fpsDATE, {Int(-1), Int(1), Int(1)}, "e:#NUM!"},
      {"DATE(10000,1,1)", fpsDATE, {Int(10000), Int(1), Int(1)}, "e:#NUM!"},
      {"DATE(2024,1,-400000)", fpsDATE, {Int(2024), Int(1), Int(-400000)}, "e:#NUM!"},
      {"DATE(\"x\",1,1)", fpsDATE, {Str("x"), Int(1), Int(1)}, "e:#VALUE!"},
      {"TIME(12,30,0)", fpsTIME, {Int(12), Int(30), Int(0)}, "n:0.520833333333333"},
      {"TIME(25,0,0)", fpsTIME, {Int(25), Int(0), Int(0)}, "n:0.0416666666666667"},
      {"TIME(-1,0,0)", fpsTIME, {Int(-1), Int(0), Int(0)}, "e:#NUM!"},
      {"TIME(0,-1,120)", fpsTIME, {Int(0), Int(-1), Int(120)}, "n:0.000694444444444444"},
      {"DATEDIF Y", fpsDATEDIF, {Str("2020-01-15"), Str("2024-03-10"), Str("Y")}, "n:4"},
      {"DATEDIF M", fpsDATEDIF, {Str("2020-01-15"), Str("2024-03-10"), Str("M")}, "n:49"},
      {"DATEDIF D", fpsDATEDIF, {Str("2020-01-15"), Str("2024-03-10"), Str("D")}, "n:1516"},
      {"DATEDIF MD", fpsDATEDIF, {Str("2020-01-15"), Str("2024-03-10"), Str("MD")}, "n:24"},
      {"DATEDIF YM", fpsDATEDIF, {Str("2020-01-15"), Str("2024-03-10"), Str("ym")}, "n:1"},
      {"DATEDIF YD", fpsDATEDIF, {Str("2020-01-15"), Str("2024-03-10"), Str("YD")}, "n:55"},
      {"DATEDIF YD leap", fpsDATEDIF, {Str("2019-02-28"), Str("2024-02-29"), Str("YD")}, "n:1"},
      {"DATEDIF later start",
       fpsDATEDIF,
       {Str("2024-03-10"), Str("2020-01-15"), Str("D")},
       "e:#NUM!"},
      {"DATEDIF bad unit", fpsDATEDIF, {Int(1), Int(2), Str("X")}, "e:#NUM!"},
      {"DATEVALUE", fpsDATEVALUE, {Str("2024-01-15")}, "n:45306"},
      {"DATEVALUE cell", fpsDATEVALUE, {s.Ref("A2")}, "n:45306"},
      {"DATEVALUE number", fpsDATEVALUE, {s.Ref("A1")}, "e:#VALUE!"},
      {"DATEVALUE abc", fpsDATEVALUE, {Str("abc")}, "e:#VALUE!"},
      {"TIMEVALUE", fpsTIMEVALUE, {Str("6:45 PM")}, "n:0.78125"},
      {"DAY", fpsDAY, {s.Ref("A1")}, "n:15"},
      {"MONTH", fpsMONTH, {s.Ref("A1")}, "n:3"},
      {"YEAR", fpsYEAR, {s.Ref("A1")}, "n:2023"},
      {"YEAR text", fpsYEAR, {s.Ref("A2")}, "n:2024"},
      {"DAY(-1)", fpsDAY, {Int(-1)}, "e:#NUM!"},
      {"HOUR", fpsHOUR, {Str("2024-01-15 18:20:30")}, "n:18"},
      {"MINUTE", fpsMINUTE, {Str("2024-01-15 18:20:30")}, "n:20"},
      {"SECOND", fpsSECOND, {Str("2024-01-15 18:20:30")}, "n:30"},
      {"WEEKDAY", fpsWEEKDAY, {s.Ref("A1")}, "n:4"},
      {"WEEKDAY Sunday", fpsWEEKDAY, {Int(45004)}, "n:1"},
      {"WEEKDAY Sunday 2", fpsWEEKDAY, {Int(45004), Int(2)}, "n:7"},
      {"WEEKDAY Sunday 3", fpsWEEKDAY, {Int(45004), Int(3)}, "n:6"},
      {"WEEKDAY 16", fpsWEEKDAY, {Int(45000), Int(16)}, "n:5"},
      {"WEEKDAY type 4", fpsWEEKDAY, {Int(45000), Int(4)}, "e:#NUM!"},
  };
  // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and the name tells
  // which row failed.
  for (const TsCase& c : cases) EXPECT_EQ(s.Call(c.Func, c.Args), c.Expected) << c.Name;
}

TEST(BuiltinsDates, TodayIsTheWholeDayOfNow) {
  TsExpressionResult now, today;
  fpsNOW(now, {});
  fpsTODAY(today, {});
  ASSERT_EQ(today.ResultType, rtDateTime);
  // A value equal to its own floor has no time part.
  EXPECT_EQ(today.ResDateTime, std::floor(today.ResDateTime));
  EXPECT_GE(now.ResDateTime, today.ResDateTime);
  // With the check above, this puts NOW within the 24 hours that start at TODAY.
  EXPECT_LT(now.ResDateTime - today.ResDateTime, 1.0);
}

}  // namespace
}  // namespace tabulon
