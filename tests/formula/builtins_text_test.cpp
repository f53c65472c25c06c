/*
 * Calls the text-function callbacks directly with ready-made argument lists, so no formula text is
 * parsed on the way. Each result is reduced to a tagged string such as "n:5" or "e:#VALUE!", which
 * makes one comparison check both the type and the value. A table covers the ordinary results and
 * edge cases, and a second group pins the size limit on texts that a call may build.
 */
#include <gtest/gtest.h>

#include "builtins_test_support.h"
#include "formula/builtins_callbacks.h"

namespace tabulon {
namespace {

using namespace test;

TEST(BuiltinsText, FollowTheApplications) {
  TsCallbackSheet s;
  // A1 and A2 serve the cases that pass a reference. Ref stores only the coordinates, so what a
  // callback finds there is what the sheet holds when the call is made.
  s.Sheet().WriteNumber(0, 0, 45000);
  s.Sheet().WriteErrorValue(1, 0, errArgError);
  // Lengths and positions count characters, not bytes: "héllo" takes six bytes in UTF-8 but has
  // length 5. Numbers become text first, so 1/3 is "0." plus 15 digits, which makes 17.
  // Out-of-range arguments differ by function: MID starting past the end gives an empty text,
  // while a start of 0 is an error. A SUBSTITUTE occurrence that does not exist, the 4th "a" of
  // "banana", leaves the text as it was. VALUE accepts hours beyond a day: 25:30 is 25.5/24 =
  // 1.0625.
  const TsCase cases[] = {
      {"LEN(TRUE)", fpsLEN, {Bool(true)}, "n:4"},
      {"LEN(héllo)", fpsLEN, {Str("h\xC3\xA9llo")}, "n:5"},
      {"LEN(1/3)", fpsLEN, {Num(1.0 / 3)}, "n:17"},
      {"LEFT(héllo,2)", fpsLEFT, {Str("h\xC3\xA9llo"), Int(2)}, "s:h\xC3\xA9"},
      {"LEFT(abc)", fpsLEFT, {Str("abc")}, "s:a"},
      {"LEFT(abc,-1)", fpsLEFT, {Str("abc"), Int(-1)}, "e:#VALUE!"},
      {"LEFT(\"\",2)", fpsLEFT, {Str(""), Int(2)}, "s:"},
      {"RIGHT(abcdef,2)", fpsRIGHT, {Str("abcdef"), Int(2)}, "s:ef"},
      {"MID(abcdef,2,3)", fpsMID, {Str("abcdef"), Int(2), Int(3)}, "s:bcd"},
      {"MID(abcdef,0,1)", fpsMID, {Str("abcdef"), Int(0), Int(1)}, "e:#VALUE!"},
      {"MID(abcdef,10,2)", fpsMID, {Str("abcdef"), Int(10), Int(2)}, "s:"},
      {"UPPER", fpsUPPER, {Str("h\xC3\xA9llo")}, "s:H\xC3\x89LLO"},
      {"LOWER", fpsLOWER, {Str("\xC3\x84\xC3\x96\xC3\x9C")}, "s:\xC3\xA4\xC3\xB6\xC3\xBC"},
      {"TRIM", fpsTRIM, {Str("  Hello   World  ")}, "s:Hello World"},
      {"CONCATENATE", fpsCONCATENATE, {Str("x"), Bool(true), Num(1.5)}, "s:xTRUE1.5"},
      {"CONCATENATE error", fpsCONCATENATE, {Str("x"), s.Ref("A2")}, "e:#N/A"},
      {"CONCATENATE 1E+20", fpsCONCATENATE, {Num(1e20)}, "s:1E+20"},
      {"EXACT", fpsEXACT, {Str("abc"), Str("ABC")}, "b:FALSE"},
      {"EXACT number", fpsEXACT, {s.Ref("A1"), Str("45000")}, "b:TRUE"},
      {"REPLACE", fpsREPLACE, {Str("abcdef"), Int(2), Int(3), Str("XY")}, "s:aXYef"},
      {"REPLACE past end", fpsREPLACE, {Str("abc"), Int(10), Int(2), Str("X")}, "s:abcX"},
      {"REPT", fpsREPT, {Str("ab"), Int(3)}, "s:ababab"},
      {"REPT huge", fpsREPT, {Str("x"), Num(1e10)}, "e:#VALUE!"},
      {"REPT huge empty", fpsREPT, {Str(""), Num(1e10)}, "s:"},
      {"REPT negative", fpsREPT, {Str("ab"), Int(-1)}, "e:#VALUE!"},
      {"SUBSTITUTE", fpsSUBSTITUTE, {Str("banana"), Str("a"), Str("o")}, "s:bonono"},
      {"SUBSTITUTE 2nd", fpsSUBSTITUTE, {Str("banana"), Str("a"), Str("o"), Int(2)}, "s:banona"},
      {"SUBSTITUTE 4th", fpsSUBSTITUTE, {Str("banana"), Str("a"), Str("o"), Int(4)}, "s:banana"},
      {"SUBSTITUTE 0", fpsSUBSTITUTE, {Str("banana"), Str("a"), Str("o"), Int(0)}, "e:#VALUE!"},
      {"SUBSTITUTE case", fpsSUBSTITUTE, {Str("banana"), Str("A"), Str("o")}, "s:banana"},
      {"CHAR(65)", fpsCHAR, {Int(65)}, "s:A"},
      {"CHAR(128)", fpsCHAR, {Int(128)}, "s:\xE2\x82\xAC"},
      {"CHAR(300)", fpsCHAR, {Int(300)}, "e:#VALUE!"},
      {"CHAR(0)", fpsCHAR, {Int(0)}, "e:#VALUE!"},
      {"CODE(abc)", fpsCODE, {Str("abc")}, "n:97"},
      {"CODE(euro)", fpsCODE, {Str("\xE2\x82\xAC")}, "n:128"},
      {"CODE(\"\")", fpsCODE, {Str("")}, "e:#VALUE!"},
      {"TEXT 0.00", fpsTEXT, {Num(1.5), Str("0.00")}, "s:1.50"},
      {"TEXT date", fpsTEXT, {Int(45000), Str("yyyy-mm-dd")}, "s:2023-03-15"},
      {"TEXT percent", fpsTEXT, {Num(0.5), Str("0%")}, "s:50%"},
      {"TEXT grouped", fpsTEXT, {Num(1234567.891), Str("#,##0.00")}, "s:1,234,567.89"},
      {"TEXT text", fpsTEXT, {Str("abc"), Str("0")}, "s:abc"},
      {"TEXT printf", fpsTEXT, {Num(1.5), Str("%s%s%n")}, "e:#VALUE!"},
      {"VALUE 50%", fpsVALUE, {Str("50%")}, "n:0.5"},
      {"VALUE currency", fpsVALUE, {Str("$1,234.50")}, "n:1234.5"},
      {"VALUE date", fpsVALUE, {Str("2024-01-15")}, "n:45306"},
      {"VALUE time", fpsVALUE, {Str("12:30")}, "n:0.520833333333333"},
      {"VALUE (5)", fpsVALUE, {Str("(5)")}, "n:-5"},
      {"VALUE abc", fpsVALUE, {Str("abc")}, "e:#VALUE!"},
      {"VALUE month name", fpsVALUE, {Str("15-Jan-2024")}, "n:45306"},
      {"VALUE long time", fpsVALUE, {Str("25:30")}, "n:1.0625"},
      {"VALUE 1:2:3:4", fpsVALUE, {Str("1:2:3:4")}, "e:#VALUE!"},
      {"VALUE TRUE", fpsVALUE, {Bool(true)}, "e:#VALUE!"},
  };
  // The name goes into the failure message because all rows share this one assertion line.
  for (const TsCase& c : cases) EXPECT_EQ(s.Call(c.Func, c.Args), c.Expected) << c.Name;
}

// The limit is tested on the length of the result, not of the inputs: each 30000-letter text is
// accepted as an argument, but two of them joined make 60000 and are refused.
TEST(BuiltinsText, HugeResultsAreErrorsNotAllocations) {
  TsCallbackSheet s;
  const std::string a30000(30000, 'a'), b30000(30000, 'b');
  // Replacing each of 30000 letters by 30000 others would need 900 million bytes.
  EXPECT_EQ(s.Call(fpsSUBSTITUTE, {Str(a30000), Str("a"), Str(b30000)}), "e:#VALUE!");
  // "ab" 16383 times is 32766 bytes, and the extra 2 is the "s:" prefix added by Show. One more
  // repetition gives 32768 and must fail, so these two lines enclose the limit.
  EXPECT_EQ(s.Call(fpsREPT, {Str("ab"), Int(16383)}).size(), 2u + 32766u);
  EXPECT_EQ(s.Call(fpsREPT, {Str("ab"), Int(16384)}), "e:#VALUE!");
  EXPECT_EQ(s.Call(fpsCONCATENATE, {Str(a30000), Str(b30000)}), "e:#VALUE!");
  // Replacing zero characters is a pure insertion, so the full 60000 letters would remain.
  EXPECT_EQ(s.Call(fpsREPLACE, {Str(a30000), Int(1), Int(0), Str(b30000)}), "e:#VALUE!");
}

}  // namespace
}  // namespace tabulon
