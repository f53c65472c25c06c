/*
 * Names, parses, prints and tints colors, and describes fonts as text. A plain color holds red in
 * the lowest byte, then green, then blue; a nonzero top byte marks special values and palette
 * indexes. HTML text has red first, so parsing goes through a byte reversal. Tinting converts to
 * hue, lightness and saturation, changes the lightness and converts back, all on integer scales
 * that fit a byte.
 */
#include "utils/colors.h"

#include <algorithm>

#include "utils/number_text.h"
#include "utils/rounding.h"
#include "utils/string_utils.h"

namespace tabulon {

namespace {

struct TColorName {
  TsColor Color;
  const char* Name;
};

constexpr TColorName kColorNames[] = {{scBlack, "black"},
                                      {scWhite, "white"},
                                      {scRed, "red"},
                                      {scGreen, "green"},
                                      {scBlue, "blue"},
                                      {scYellow, "yellow"},
                                      {scMagenta, "magenta"},
                                      {scCyan, "cyan"},
                                      {scDarkRed, "dark red"},
                                      {scDarkGreen, "dark green"},
                                      {scDarkBlue, "dark blue"},
                                      {scOlive, "olive"},
                                      {scPurple, "purple"},
                                      {scTeal, "teal"},
                                      {scSilver, "silver"},
                                      {scGray, "gray"},
                                      {scTransparent, "transparent"},
                                      {scNotDefined, "not defined"}};

// HTMLColorStrToColor compares against lower-cased input, so new entries must be in lower case.
constexpr TColorName kHTMLColorNames[] = {
    {0x0000FF, "red"},    {0xFFFF00, "cyan"}, {0xFF0000, "blue"},   {0x800080, "purple"},
    {0x00FFFF, "yellow"}, {0x00FF00, "lime"}, {0xFFFFFF, "white"},  {0x000000, "black"},
    {0x808080, "gray"},   {0x808080, "grey"}, {0xC0C0C0, "silver"}, {0x000080, "maroon"},
    {0x008000, "green"},  {0x008080, "olive"}};

// Hue positions with the full circle spread over 255 steps: 60 degrees is 42.5, rounded up to 43,
// and 120 degrees is 85.
constexpr int HUE_000 = 0;
constexpr int HUE_060 = 43;
constexpr int HUE_120 = 85;
constexpr int HUE_180 = 128;
constexpr int HUE_240 = 170;

// Gives one channel for a hue: it rises from N1 to N2 over the first sixth of the circle, stays at
// N2 up to the half, falls back to N1 by 240 degrees and stays there. HLSToRGB shifts a byte by at
// most 85, so a single wrap is enough.
uint8_t HueToRGB(int N1, int N2, int Hue) {
  if (Hue > 255)
    Hue -= 255;
  else if (Hue < 0)
    Hue += 255;
  int r;
  if (Hue >= HUE_000 && Hue < HUE_060)
    r = N1 + (N2 - N1) * Hue / HUE_060;
  else if (Hue >= HUE_060 && Hue < HUE_180)
    r = N2;
  else if (Hue >= HUE_180 && Hue < HUE_240)
    r = N1 + (N2 - N1) * (HUE_240 - Hue) / HUE_060;
  else
    r = N1;
  return static_cast<uint8_t>(r);
}

}  // namespace

std::string GetColorName(TsColor AColor) {
  // The table comes first so that special values with a nonzero top byte get their names before
  // the generic forms are tried.
  for (const auto& c : kColorNames)
    if (c.Color == AColor) return c.Name;
  if ((AColor & 0xFF000000u) == 0)
    return FormatMsg("R%d G%d B%d", static_cast<int>(AColor & 0xFF),
                     static_cast<int>((AColor >> 8) & 0xFF),
                     static_cast<int>((AColor >> 16) & 0xFF));
  if ((AColor & 0xFF000000u) == scPaletteIndexMask)
    return FormatMsg("Palette index %d", static_cast<int>(AColor & scRGBMask));
  return "";
}

TsColor LongRGBToExcelPhysical(uint32_t ARGB) {
  // Shift left by one byte (dropping the top byte) and reverse the bytes.
  uint32_t v = ARGB << 8;
  // 0x112233 is shifted to 0x11223300 and reversed to 0x332211. The shift leaves a zero low byte,
  // so the result's top byte is 0, which marks a plain color.
  return ((v & 0xFF) << 24) | ((v & 0xFF00) << 8) | ((v >> 8) & 0xFF00) | (v >> 24);
}

TsColor HTMLColorStrToColor(const std::string& AValue) {
  if (AValue.empty()) return scNotDefined;
  uint32_t v = 0;
  if (AValue[0] == '#') {
    // After "#" only hex digits count; color names are not tried.
    if (!TryHexStrToUInt32(std::string_view(AValue).substr(1), v)) return scNotDefined;
    return LongRGBToExcelPhysical(v);
  }
  std::string lower = LowerCase(AValue);
  for (const auto& c : kHTMLColorNames)
    if (lower == c.Name) return c.Color;
  // Hex without "#" is tried last, after the names: "FF0000" gives 0x0000FF, which is red.
  if (TryHexStrToUInt32(AValue, v)) return LongRGBToExcelPhysical(v);
  return scNotDefined;
}

std::string ColorToHTMLColorStr(TsColor AValue, bool AExcelDialect) {
  // The Excel form has a leading "00" byte and no "#". The top byte of AValue is ignored, so
  // special values print as if they were plain colors.
  return FormatMsg(
      AExcelDialect ? "00%.2X%.2X%.2X" : "#%.2X%.2X%.2X", static_cast<unsigned>(AValue & 0xFF),
      static_cast<unsigned>((AValue >> 8) & 0xFF), static_cast<unsigned>((AValue >> 16) & 0xFF));
}

void RGBToHLS(uint8_t R, uint8_t G, uint8_t B, uint8_t& H, uint8_t& L, uint8_t& S) {
  int r = R, g = G, b = B;
  int cMax = std::max(r, std::max(g, b));
  int cMin = std::min(r, std::min(g, b));
  L = static_cast<uint8_t>((cMax + cMin + 1) / 2);
  // Gray has no hue, and returning here avoids dividing by d = 0 below.
  if (cMax == cMin) {
    S = 0;
    H = 0;
    return;
  }
  int d = cMax - cMin;
  if (L <= 128)
    S = static_cast<uint8_t>(d * 255 / (cMax + cMin));
  else
    S = static_cast<uint8_t>(d * 255 / (510 - cMax - cMin));
  int rD = cMax - r, gD = cMax - g, bD = cMax - b;
  int h;
  // The largest channel picks the third of the circle, and the other two shift the hue within it.
  // Magenta (255, 0, 255) gives (0 - 255) * 43 / 255 = -43, which becomes 213 as a byte.
  if (r == cMax)
    h = (bD - gD) * HUE_060 / d;
  else if (g == cMax)
    h = HUE_120 + (rD - bD) * HUE_060 / d;
  else
    h = HUE_240 + (gD - rD) * HUE_060 / d;
  H = static_cast<uint8_t>(h);  // a negative hue wraps around
}

void HLSToRGB(uint8_t H, uint8_t L, uint8_t S, uint8_t& R, uint8_t& G, uint8_t& B) {
  if (S == 0) {
    R = G = B = L;
    return;
  }
  int l = L, s = S;
  uint8_t n1, n2;
  // n2 is the strongest channel value and n1 the weakest. The extra 1 taken off in the upper half
  // offsets the rounding up of L in RGBToHLS: pure red has L = 128 and S = 255, giving n2 = 255
  // and n1 = 0.
  if (l < 128) {
    n2 = static_cast<uint8_t>(l + l * s / 255);
    n1 = static_cast<uint8_t>(2 * l - n2);
  } else {
    n2 = static_cast<uint8_t>(l + s - l * s / 255);
    n1 = static_cast<uint8_t>(2 * l - n2 - 1);
  }
  // Red is read a third of the circle ahead of the hue and blue a third behind. For H = 0 only red
  // lands on the plateau at n2.
  R = HueToRGB(n1, n2, H + HUE_120);
  G = HueToRGB(n1, n2, H);
  B = HueToRGB(n1, n2, H - HUE_120);
}

TsColor TintedColor(TsColor AColor, double ATint) {
  // A zero tint skips the round trip and its rounding losses. Special values and palette indexes
  // have no channels to tint.
  if (ATint == 0.0 || (AColor & 0xFF000000u) != 0) return AColor;
  uint8_t r = AColor & 0xFF, g = (AColor >> 8) & 0xFF, b = (AColor >> 16) & 0xFF;
  uint8_t h, l, s;
  RGBToHLS(r, g, b, h, l, s);
  // A negative tint scales the lightness toward 0, a positive one moves it toward 255: lightness
  // 100 with tint 0.2 gives 80 + 51 = 131.
  double newL = ATint < 0 ? l * (1.0 + ATint) : l * (1.0 - ATint) + 255.0 * ATint;
  int64_t li = Round(newL);
  // Clamped before the cast to a byte, since a tint above 1 would otherwise wrap to a dark value.
  if (li > 255) li = 255;
  if (li < 0) li = 0;  // a tint below -1 would go negative
  HLSToRGB(h, static_cast<uint8_t>(li), s, r, g, b);
  return static_cast<TsColor>(r) | (static_cast<TsColor>(g) << 8) | (static_cast<TsColor>(b) << 16);
}

std::string GetFontAsString(const TsFont* AFont) {
  if (AFont == nullptr) return "";
  // Name, size and color are always written; styles and position follow only when set, in a fixed
  // order.
  std::string s = FormatMsg("%s; size %.1f; %s", AFont->FontName, static_cast<double>(AFont->Size),
                            GetColorName(AFont->Color));
  if (AFont->Style.Contains(fssBold)) s += "; bold";
  if (AFont->Style.Contains(fssItalic)) s += "; italic";
  if (AFont->Style.Contains(fssUnderline)) s += "; underline";
  if (AFont->Style.Contains(fssStrikeOut)) s += "; strikeout";
  if (AFont->Position == fpSubscript) s += "; subscript";
  if (AFont->Position == fpSuperscript) s += "; superscript";
  return s;
}

}  // namespace tabulon
