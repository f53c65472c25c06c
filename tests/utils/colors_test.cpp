/*
 * Pins how colours are named, read from and written to text, tinted and looked up in a palette. A
 * plain colour keeps red in its lowest byte, then green, then blue, while text such as "#FF0000"
 * puts red first, so most expectations here guard the byte order. Values with a top byte set are
 * palette references or special markers rather than RGB. The tests share no state; each palette
 * test fills its own table.
 */
#include "utils/colors.h"

#include <gtest/gtest.h>

#include "utils/palette.h"

namespace tabulon {
namespace {

// The fallback for an unnamed colour prints its bytes in decimal, lowest first: 0x123456 has red
// 0x56 = 86, green 0x34 = 52 and blue 0x12 = 18. A top byte that fits neither RGB, a palette index
// nor a special value gives an empty name.
TEST(ColorName, NamesRgbPaletteAndSpecialValues) {
  struct {
    TsColor color;
    const char* name;
  } cases[] = {{scBlack, "black"},
               {scDarkRed, "dark red"},
               {scRed, "red"},
               {scDarkGreen, "dark green"},
               {scOlive, "olive"},
               {scGreen, "green"},
               {scYellow, "yellow"},
               {scDarkBlue, "dark blue"},
               {scPurple, "purple"},
               {scTeal, "teal"},
               {scGray, "gray"},
               {scSilver, "silver"},
               {scBlue, "blue"},
               {scMagenta, "magenta"},
               {scCyan, "cyan"},
               {scWhite, "white"},
               {scTransparent, "transparent"},
               {scNotDefined, "not defined"},
               {0x123456, "R86 G52 B18"},
               {0x80000005, "Palette index 5"},
               {0x10000000, ""},
               {0x81000000, ""}};
  for (auto& c : cases) EXPECT_EQ(GetColorName(c.color), c.name) << std::hex << c.color;
}

// Eight digits after "#" carry a leading byte that is dropped, so "#80FF0000" is still red. The
// "#" is optional and names ignore case. Nine digits, or a space after the "#", make the text
// unreadable.
TEST(ColorStrings, ReadHashHexNamesAndFallback) {
  struct {
    const char* text;
    TsColor color;
  } cases[] = {{"#FF0000", scRed},
               {"#80FF0000", scRed},
               {"#00ff00", scGreen},
               {"Grey", 0x808080},
               {"GRAY", 0x808080},
               {"maroon", 0x000080},
               {"lime", 0x00FF00},
               {"00FF00", 0x00FF00},
               {"0000FF", scBlue},
               {"navy", scNotDefined},
               {"", scNotDefined},
               // Unreadable text gives "not defined" rather than an error.
               {"#", scNotDefined},
               {"#xyz", scNotDefined},
               {"#123456789", scNotDefined},
               {"# FF0000", scNotDefined}};
  for (auto& c : cases) EXPECT_EQ(HTMLColorStrToColor(c.text), c.color) << c.text;
}

TEST(ColorStrings, WriteUpperCaseHexInRgbOrder) {
  EXPECT_EQ(ColorToHTMLColorStr(scRed), "#FF0000");
  // The flag switches to eight digits with the top byte in front and no "#".
  EXPECT_EQ(ColorToHTMLColorStr(scRed, true), "00FF0000");
  EXPECT_EQ(ColorToHTMLColorStr(0x80ABCDEF), "#EFCDAB");  // top byte ignored
  // Only values with a zero top byte can survive the round trip, because the plain form does not
  // write that byte.
  for (TsColor c : {0x000000u, 0x123456u, 0xFEDCBAu})
    EXPECT_EQ(HTMLColorStrToColor(ColorToHTMLColorStr(c)), c);
}

TEST(ColorStrings, LongRgbToPhysicalDropsTopByte) {
  EXPECT_EQ(LongRGBToExcelPhysical(0x00FF0000), scRed);
  // The outer two bytes swap places and the middle one stays.
  EXPECT_EQ(LongRGBToExcelPhysical(0x112233), 0x332211u);
  EXPECT_EQ(LongRGBToExcelPhysical(0xFF112233), 0x332211u);
}

// A positive tint moves lightness towards white, a negative one towards black. Red has lightness
// 0.5, so 0.4 lifts it to 0.5 + 0.5 * 0.4 = 0.7, which raises green and blue to 0.4 * 255 = 102 =
// 0x66. Palette references and special values come back untouched since they hold no RGB to tint,
// and tints beyond 1 or -1 end at white or black.
TEST(Tint, LightensAndDarkensInHlsSpace) {
  struct {
    TsColor color;
    double tint;
    TsColor result;
  } cases[] = {{scBlack, 0.5, 0x808080},      {scWhite, -0.5, 0x808080},
               {scRed, 0.4, 0x6666FF},        {scWhite, 0.3, scWhite},
               {scBlack, -0.7, scBlack},      {0x123456, 0.0, 0x123456},
               {0x80000003, 0.5, 0x80000003}, {scTransparent, -0.2, scTransparent},
               {scWhite, 1.5, scWhite},       {scWhite, -1.5, scBlack}};
  for (auto& c : cases)
    EXPECT_EQ(TintedColor(c.color, c.tint), c.result) << std::hex << c.color << " " << c.tint;
}

// The byte arithmetic is lossy for mixed hues (yellow comes back as 0x00FFF9)
// but keeps the primaries and greys.
TEST(Tint, HlsRoundTripKeepsPrimaryColours) {
  for (TsColor c : {scRed, scGreen, scBlue, scBlack, scWhite, scGray}) {
    uint8_t h, l, s, r, g, b;
    RGBToHLS(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF, h, l, s);
    HLSToRGB(h, l, s, r, g, b);
    EXPECT_EQ(r | (g << 8) | (b << 16), c) << std::hex << c;
  }
}

// The parts follow a fixed order: name, size with one decimal, colour as GetColorName words it,
// styles, then position. Parts that do not apply leave no empty slot, and a null font gives an
// empty string.
TEST(FontString, DescribesNameSizeColourAndStyles) {
  EXPECT_EQ(GetFontAsString(nullptr), "");
  TsFont f("Arial", 10.0f);
  EXPECT_EQ(GetFontAsString(&f), "Arial; size 10.0; black");
  TsFont g("Calibri", 11.5f, TsFontStyles{fssBold, fssItalic, fssUnderline, fssStrikeOut}, scRed,
           fpSubscript);
  EXPECT_EQ(GetFontAsString(&g),
            "Calibri; size 11.5; red; bold; italic; underline; strikeout; subscript");
  TsFont h("Times", 8.0f, {}, 0x123456, fpSuperscript);
  EXPECT_EQ(GetFontAsString(&h), "Times; size 8.0; R86 G52 B18; superscript");
}

TEST(Palette, DefaultIndexedTableHas64Entries) {
  TsPalette p;
  EXPECT_EQ(p.Count(), 0);
  p.AddBuiltinColors(false);
  p.AddExcelColors();
  // Stops the test here on a wrong size, since the index checks below rely on a full table.
  ASSERT_EQ(p.Count(), 64);
  EXPECT_EQ(p.GetColor(0), scBlack);
  EXPECT_EQ(p.GetColor(2), scRed);
  EXPECT_EQ(p.GetColor(10), scRed);      // Excel index 10 = FF0000
  EXPECT_EQ(p.GetColor(12), scBlue);     // 0000FF
  EXPECT_EQ(p.GetColor(16), 0x000080u);  // 800000 = dark red
  EXPECT_EQ(p.GetColor(24), 0xFF9999u);  // 9999FF
  EXPECT_EQ(p.GetColor(63), 0x333333u);
  // Reading outside 0..63 reports "not defined" instead of failing.
  EXPECT_EQ(p.GetColor(64), scNotDefined);
  EXPECT_EQ(p.GetColor(-1), scNotDefined);
  // Writing past the end is ignored; it does not grow the table.
  p.SetColor(70, scRed);
  EXPECT_EQ(p.Count(), 64);
  p.SetColor(63, scRed);
  EXPECT_EQ(p.GetColor(63), scRed);
  p.Clear();
  EXPECT_EQ(p.Count(), 0);
}

TEST(Palette, EditableSetAndBigEndianAdd) {
  TsPalette p;
  p.AddBuiltinColors(true);
  EXPECT_EQ(p.Count(), 16);
  EXPECT_EQ(p.GetColor(8), scBlack);
  EXPECT_EQ(p.GetColor(15), scCyan);
  // AddColor returns the index of the new entry. With the flag the value is read as RRGGBB, so
  // 0xFF0000 is red; without it the same number has its high byte in blue.
  EXPECT_EQ(p.AddColor(0xFF0000, true), 16);
  EXPECT_EQ(p.GetColor(16), scRed);
  EXPECT_EQ(p.AddColor(0xFF0000), 17);
  EXPECT_EQ(p.GetColor(17), scBlue);
}

}  // namespace
}  // namespace tabulon
