/*
 * Converts HTML snippets into plain text plus rich-text runs and compares both with expected
 * values, then tests the attribute list and entity lookup that deal with the markup's details. The
 * fixture keeps one workbook per test, and each conversion replaces the text and runs of the one
 * before while the fonts it adds stay in the workbook. Runs hold only a font index, so the tests
 * resolve it through that workbook before looking at style, size or colour. A last test feeds
 * random markup through the same path.
 */
#include "model/html_rich_text.h"

#include <gtest/gtest.h>

#include <random>

#include "model/workbook.h"
#include "utils/html_entities.h"

namespace tabulon {
namespace {

// What a run's font must look like relative to the cell font (Arial 10).
struct TExpectedRun {
  // Counted in characters from 1, not in bytes: in the table's last case two umlauts take four
  // bytes, yet the bold run starts at 3.
  int32_t FirstIndex;
  TsFontStyles Style;
  // The defaults below describe the unchanged cell font, so a case lists only what its markup
  // changes.
  float Size = 10.0f;
  TsFontPosition Position = fpNormal;
  TsColor Color = scBlack;
  const char* Name = "Arial";
};

// One input with its expected text and runs. An empty run list means the whole text keeps the cell
// font.
struct THTMLCase {
  const char* Html;
  const char* Plain;
  std::vector<TExpectedRun> Runs;
};

// The workbook lives as long as the test, so font indexes from an earlier conversion can be
// compared with later ones.
class HTMLRichTextTest : public ::testing::Test {
 protected:
  void Convert(const std::string& AHtml, const std::string& APrefix = "") {
    HTMLToRichText(&wb_, wb_.GetDefaultFont(), AHtml, plain_, runs_, APrefix);
  }
  // Compares run by run, looking up each font by its index, since the index itself depends on
  // which fonts earlier cases added.
  void Check(const THTMLCase& c) {
    SCOPED_TRACE(c.Html);
    Convert(c.Html);
    EXPECT_EQ(plain_, c.Plain);
    // Stops this case before the loop would index past the shorter list. The assertion returns
    // from Check alone, so the remaining cases still run.
    ASSERT_EQ(runs_.size(), c.Runs.size());
    for (size_t i = 0; i < runs_.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(runs_[i].FirstIndex, c.Runs[i].FirstIndex);
      // The converter sets no hyperlinks, and -1 marks a run without one.
      EXPECT_EQ(runs_[i].HyperlinkIndex, -1);
      const TsFont* f = wb_.GetFont(runs_[i].FontIndex);
      ASSERT_NE(f, nullptr);
      EXPECT_EQ(f->Style, c.Runs[i].Style);
      // Sizes come from steps of 1.2 and unit conversions in floating point, for example 10 / 1.2,
      // so they are compared with a tolerance.
      EXPECT_NEAR(f->Size, c.Runs[i].Size, 1e-4);
      EXPECT_EQ(f->Position, c.Runs[i].Position);
      EXPECT_EQ(f->Color, c.Runs[i].Color);
      EXPECT_EQ(f->FontName, c.Runs[i].Name);
    }
  }
  TsWorkbook wb_;
  std::string plain_;
  TsRichTextParams runs_;
};

const TsFontStyles kNone{};
const TsFontStyles kBold{fssBold};
const TsFontStyles kItalic{fssItalic};

// Sizes start from the 10 point cell font. One step is a factor of 1.2, so "+2" gives 10 * 1.2 *
// 1.2 = 14.4; 150% gives 15 and 0.5in gives 36. Results are held between 6 and 409: 3pt becomes 6,
// "+99999" becomes 409. Run starts follow the visible text: in "a <b>b</b>" the bold run starts at
// character 3, and the closing tag's run would start at 4, past the end.
TEST_F(HTMLRichTextTest, TableOfInputs) {
  const THTMLCase cases[] = {
      // Plain text passes unchanged.
      {"plain text", "plain text", {}},
      {"", "", {}},
      // The run the closing tag starts would begin after the end: dropped.
      {"a <b>b</b>", "a b", {{3, kBold}}},
      {"<B>x</B>y", "xy", {{1, kBold}, {2, kNone}}},
      {"<strong>s</strong>", "s", {{1, kBold}}},
      {"<em>i</em><u>u</u>", "iu", {{1, kItalic}, {2, {fssUnderline}}}},
      {"<s>a</s><del>b</del><ins>c</ins>",
       "abc",
       {{1, {fssStrikeOut}}, {2, {fssStrikeOut}}, {3, {fssUnderline}}}},
      // Two opening tags in a row give one run with both effects.
      {"<b><i>x</i></b>", "x", {{1, {fssBold, fssItalic}}}},
      // Nested tags restore the outer font.
      {"<b>a<i>b</i>c</b>d",
       "abcd",
       {{1, kBold}, {2, {fssBold, fssItalic}}, {3, kBold}, {4, kNone}}},
      {"H<sub>2</sub>O x<sup>2</sup>",
       "H2O x2",
       {{2, kNone, 10, fpSubscript}, {3, kNone}, {6, kNone, 10, fpSuperscript}}},
      // BR tags; unknown tags vanish without effect.
      {"a<br>b<BR/>c<br />d", "a\nb\nc\nd", {}},
      {"<span>x</span><p>y</p>", "xy", {}},
      // Entities by name, decimal and hexadecimal number.
      {"&amp;&#38;&#x26;&#X26;", "&&&&", {}},
      {"&lt;b&gt; &quot;q&quot; &euro;&eacute;&nbsp;&lang;",
       "<b> \"q\" \xE2\x82\xAC\xC3\xA9 \xE2\x9F\xA8",
       {}},
      {"a&zwj;b&lrm;c", "abc", {}},
      {"&unknown; &#20013; & &amp &#x;", "&unknown; &#20013; & &amp &#x;", {}},
      // A "<" that starts no tag is text.
      {"a<b", "a<b", {}},
      {"x < 5 and y<=3", "x < 5 and y<=3", {}},
      {"1<2>3", "1<2>3", {}},
      {"<b>a<c</b>", "a<c", {{1, kBold}}},
      // Font sizes: keywords, steps, percent, em, lengths.
      {"<font size=5>x</font>", "x", {{1, kNone, 14.4f}}},
      {"<font size=\"-1\">x</font>", "x", {{1, kNone, 10.0f / 1.2f}}},
      {"<font size=+2>x</font>", "x", {{1, kNone, 14.4f}}},
      {"<font size=1>x</font>", "x", {{1, kNone, 6.0f}}},
      {"<font size=x-large>x</font>", "x", {{1, kNone, 14.4f}}},
      {"<font style=\"font-size:150%\">x</font>", "x", {{1, kNone, 15.0f}}},
      {"<font style=\"font-size: 3pt\">x</font>", "x", {{1, kNone, 6.0f}}},
      {"<font style='font-size:1.2em'>x</font>", "x", {{1, kNone, 12.0f}}},
      {"<font style=\"font-size:2rem\">x</font>", "x", {{1, kNone, 20.0f}}},
      {"<font style=\"font-size:0.5in\">x</font>", "x", {{1, kNone, 36.0f}}},
      {"<font size=\"larger\">x</font>", "x", {{1, kNone, 12.0f}}},
      // A size that is no length is ignored (no error).
      {"<font size=\"huge\">x</font>", "x", {{1, kNone}}},
      {"<font size=\"xem\">x</font>", "x", {{1, kNone}}},
      {"<font size=\"abc%\">x</font>", "x", {{1, kNone}}},
      {"<font size=\"+abc\">x</font>", "x", {{1, kNone}}},
      {"<font size=\"+99999\">x</font>", "x", {{1, kNone, 409.0f}}},
      // Colours, names, styles, weights, decorations.
      {"<font color=\"#FF0000\">r</font>", "r", {{1, kNone, 10, fpNormal, scRed}}},
      {"<FONT COLOR=blue>b</FONT>", "b", {{1, kNone, 10, fpNormal, scBlue}}},
      {"<font face=\"Times New Roman, serif\">t</font>",
       "t",
       {{1, kNone, 10, fpNormal, scBlack, "Times New Roman"}}},
      {"<font style='font-family:\"Courier New\", mono; font-weight: 700'>c</font>",
       "c",
       {{1, kBold, 10, fpNormal, scBlack, "Courier New"}}},
      {"<font style=\"font-weight:400;font-style:italic\">i</font>", "i", {{1, kItalic}}},
      {"<i><font style=\"font-style:normal\">n</font></i>", "n", {{1, kNone}}},
      {"<font style=\"text-decoration:underline line-through\">d</font>",
       "d",
       {{1, {fssStrikeOut, fssUnderline}}}},
      // A font tag without attributes keeps the stack balanced.
      {"<b><font>x</font>y</b>z", "xyz", {{1, kBold}, {2, kBold}, {3, kNone}}},
      // Closing tags without an opening tag change nothing.
      {"</b>x</i>", "x", {}},
      // Multi-byte characters count as one position each.
      {"\xC3\xA4\xC3\xB6<b>\xC3\xBC</b>", "\xC3\xA4\xC3\xB6\xC3\xBC", {{3, kBold}}},
  };
  for (const auto& c : cases) Check(c);
}

// Runs must reuse a matching workbook font, or converting many cells would fill the font list with
// duplicates.
TEST_F(HTMLRichTextTest, RunsUseWorkbookFontsAndAddMissingOnes) {
  int before = wb_.GetFontCount();
  Convert("<b>x</b>");
  ASSERT_EQ(runs_.size(), 1u);
  EXPECT_EQ(runs_[0].FontIndex, BOLD_FONTINDEX);  // the built-in bold font
  EXPECT_EQ(wb_.GetFontCount(), before);
  Convert("<font color=\"#00FF00\">x</font>");
  // No font of this colour exists yet, so exactly one is added.
  EXPECT_EQ(wb_.GetFontCount(), before + 1);
  int idx = runs_[0].FontIndex;
  Convert("<font color=\"#00FF00\">y</font>");
  EXPECT_EQ(runs_[0].FontIndex, idx);  // found, not added again
  EXPECT_EQ(wb_.GetFontCount(), before + 1);
}

// With the prefix "x-" only x-color is read. The plain color attribute comes later in the tag and
// would turn the text blue if it were read too.
TEST_F(HTMLRichTextTest, PrefixSelectsAttributeNames) {
  Convert("<font x-color=\"#FF0000\" color=\"#0000FF\">a</font>", "x-");
  ASSERT_EQ(runs_.size(), 1u);
  EXPECT_EQ(wb_.GetFont(runs_[0].FontIndex)->Color, scRed);
}

TEST_F(HTMLRichTextTest, RequiresWorkbookAndFont) {
  std::string plain;
  TsRichTextParams runs;
  try {
    HTMLToRichText(nullptr, wb_.GetDefaultFont(), "x", plain, runs);
    // Reached only when nothing was raised; FAIL leaves the test at once, so the second check is
    // then skipped.
    FAIL();
  } catch (const ETabulon& e) {
    EXPECT_STREQ(e.what(), "[TsHTMLAnalyzer.Create] Workbook required.");
  }
  try {
    HTMLToRichText(&wb_, nullptr, "x", plain, runs);
    FAIL();
  } catch (const ETabulon& e) {
    EXPECT_STREQ(e.what(), "[TsHTMLAnalyzer.Create] Font required.");
  }
}

// A style attribute is kept as an entry and its declarations are appended behind it: size, color,
// style, font-size and the inner color make five. Names are lowered in case and quotes around
// values removed.
TEST(HTMLAttrList, ParsesAttributesAndStyleDeclarations) {
  TsHTMLAttrList list;
  list.Parse("<font Size=5 COLOR=\"#FF0000\" style=\"font-size: 12pt; color:'red'\"/>");
  ASSERT_EQ(list.Count(), 5);
  EXPECT_EQ(list[0].Name, "size");
  EXPECT_EQ(list[0].Value, "5");
  EXPECT_EQ(list[1].Name, "color");
  EXPECT_EQ(list[1].Value, "#FF0000");
  EXPECT_EQ(list[2].Name, "style");
  EXPECT_EQ(list[3].Name, "font-size");
  EXPECT_EQ(list[3].Value, "12pt");
  EXPECT_EQ(list[4].Value, "red");
  // The lookup ignores case and returns the first match, index 1, not the colour from the style at
  // index 4.
  EXPECT_EQ(list.IndexOfName("COLOR"), 1);
  EXPECT_EQ(list.IndexOfName("face"), -1);
  try {
    // Text that does not begin with "<" is refused with an exception, while the damaged tags below
    // are accepted.
    list.Parse("font size=3");
    FAIL();
  } catch (const ETabulon& e) {
    EXPECT_STREQ(e.what(), "[THTMLAttrList.Parse] HTML tags expected.");
  }
  list.Parse("<font noequals");
  // Parse starts from an empty list each time, so the five earlier entries are gone, and a word
  // without "=" adds none.
  EXPECT_EQ(list.Count(), 0);
  list.Parse("<font size=\"unterminated");
  ASSERT_EQ(list.Count(), 1);
  // Without a closing quote the value runs to the end of the text.
  EXPECT_EQ(list[0].Value, "unterminated");
}

TEST(HTMLEntities, TableHasAllEntriesAndMatchesByNameAndNumber) {
  int count = 0;
  const TsHTMLEntity* table = HTMLEntities(count);
  EXPECT_EQ(count, 251);
  EXPECT_STREQ(table[0].E, "Acirc");
  TsHTMLEntity e{};
  // The lookup begins just behind the "&" and stops at the semicolon; what follows it doesn't
  // matter.
  ASSERT_TRUE(IsHTMLEntity("amp;rest", e));
  EXPECT_STREQ(e.Ch, "&");
  // Decimal 169 and hexadecimal A9 are the same number, so both find the entry named copy.
  ASSERT_TRUE(IsHTMLEntity("#169;", e));
  EXPECT_STREQ(e.E, "copy");
  ASSERT_TRUE(IsHTMLEntity("#xA9;", e));
  EXPECT_STREQ(e.E, "copy");
  // The closing semicolon is required, and names are case-sensitive.
  EXPECT_FALSE(IsHTMLEntity("amp", e));
  EXPECT_FALSE(IsHTMLEntity("AMP;", e));
  // A number too large for an integer must count as no match, neither raising nor wrapping round
  // to some valid code.
  EXPECT_FALSE(IsHTMLEntity("#99999999999999999999;", e));
  // Matching the whole name up to the semicolon keeps "&notin;" from being read as "&not" followed
  // by text.
  EXPECT_EQ(RemoveHTMLEntities("&notin;&not;"), "\xE2\x88\x89\xC2\xAC");
}

// Untrusted text: random markup must never crash, raise or hang.
TEST_F(HTMLRichTextTest, SurvivesRandomMarkup) {
  // The fixed seed yields the same inputs on each run, so a failure can be repeated.
  std::mt19937 rng(7);
  // Whole fragments such as " size=" and "</b" reach the tag and attribute code far more often
  // than random bytes would.
  const char* pieces[] = {"<",  ">",   "b",    "/",      "font", " size=", "\"",  "'",       "&",
                          "#",  "x",   ";",    "amp",    "-",    "+",      "9",   "%",       "em",
                          "pt", "</b", "<br>", "style=", ":",    "color=", "#FF", "\xC3\xA4"};
  for (int i = 0; i < 3000; ++i) {
    std::string s;
    // From 0 to 15 pieces, so the empty string is tried as well.
    int len = static_cast<int>(rng() % 16);
    for (int k = 0; k < len; ++k) s += pieces[rng() % (sizeof(pieces) / sizeof(pieces[0]))];
    // The failing markup is printed, since the loop index alone would not show it.
    ASSERT_NO_THROW(Convert(s)) << s;
    for (const auto& r : runs_) {
      // Even for broken markup a run must start at a real position and name a font the workbook
      // holds.
      EXPECT_GE(r.FirstIndex, 1);
      EXPECT_NE(wb_.GetFont(r.FontIndex), nullptr);
    }
  }
}

}  // namespace
}  // namespace tabulon
