// Colour names, colour strings ("#RRGGBB"), the lightness tint of
// spreadsheet files, and the description of a font.
//
// Colours use the TsColor layout: 0x00BBGGRR for RGB, top byte 0x80 for a
// palette index, scTransparent and scNotDefined for the special values.
#pragma once

#include <cstdint>
#include <string>

#include "core/core_types.h"

namespace tabulon {

// "red", "dark blue", ... for the 16 named colours, "transparent",
// "not defined"; "R%d G%d B%d" for other RGB colours; "Palette index %d" for
// a palette colour; empty text for anything else.
std::string GetColorName(TsColor AColor);

// "#RRGGBB" (6 or 8 hex digits, an alpha byte in front is dropped), a basic
// colour name (red, cyan, blue, purple, yellow, lime, white, black, gray,
// grey, silver, maroon, green, olive; any letter case) or bare hex digits.
// Empty or unreadable text gives scNotDefined (never raises).
TsColor HTMLColorStrToColor(const std::string& AValue);
// "#RRGGBB" (upper-case hex digits); with AExcelDialect "00RRGGBB". The top
// byte of AValue is ignored.
std::string ColorToHTMLColorStr(TsColor AValue, bool AExcelDialect = false);

// 0x00RRGGBB (the order in which colours are written) to the TsColor layout.
// The top byte is dropped.
TsColor LongRGBToExcelPhysical(uint32_t ARGB);

// The colour lightened (ATint > 0) or darkened (ATint < 0) in the byte-based
// hue/lightness/saturation space of spreadsheet files. Tint 0, a palette
// index or a special value are returned unchanged.
TsColor TintedColor(TsColor AColor, double ATint);

// The byte-based HLS conversions used by TintedColor.
void RGBToHLS(uint8_t R, uint8_t G, uint8_t B, uint8_t& H, uint8_t& L, uint8_t& S);
void HLSToRGB(uint8_t H, uint8_t L, uint8_t S, uint8_t& R, uint8_t& G, uint8_t& B);

// "Arial; size 10.0; black; bold; italic" -- name, size with one decimal,
// colour name, then the styles and the position. Empty text for no font.
std::string GetFontAsString(const TsFont* AFont);

}  // namespace tabulon
