// Length units: points, millimetres, centimetres, inches, pixels, and the
// character and line units of a workbook's default font.
#pragma once

#include <cstdint>
#include <string>

#include "core/core_types.h"
#include "utils/rounding.h"

namespace tabulon {

// Pixels per inch of the screen. 96 until the grid stores the real value at
// start-up; read by the "px" unit of HTMLLengthStrToPts.
extern int32_t ScreenPixelsPerInch;

inline double InToMM(double AValue) { return AValue * 25.4; }
inline double MMToIn(double AValue) { return AValue / 25.4; }
inline double PtsToIn(double AValue) { return AValue / 72.0; }
inline double InToPts(double AValue) { return AValue * 72.0; }
inline double MMToPts(double AValue) { return AValue * 72.0 / 25.4; }
inline double PtsToMM(double AValue) { return AValue * 0.35277777777777775; }

// Pixel count to points at the given resolution (a resolution of 0 or less
// gives 0 rather than a division by zero).
double PxToPts(int32_t AValue, int32_t AScreenPixelsPerInch);
// Points to a whole pixel count, halves away from zero, clamped to int32.
int32_t PtsToPx(double AValue, int32_t AScreenPixelsPerInch);

// A length in points from text such as "12pt", "0.75in", "2cm", "10mm",
// "16px", or a bare number in ADefaultUnits ("pt", "in", "cm", "mm", "px" or
// empty = points). Raises ETabulon "No valid number or units (%s)" when the
// number cannot be read and "Unknown length units" for another unit.
double HTMLLengthStrToPts(const std::string& AValue, const std::string& ADefaultUnits = "pt");

// Converts a length between units; characters and lines are measured with a
// default font of ADefaultFontSize points (one char = 0.5484375 x size, n
// lines = (n + 0.3) x size; a size of 0 or less counts as DEFAULT_FONTSIZE).
// Equal units return the value untouched.
// Raises ETabulon "Unit not supported." for a unit outside TsSizeUnits.
// (The workbook's ConvertUnits calls this with the size of its font 0.)
double ConvertUnits(double AValue, TsSizeUnits AFromUnits, TsSizeUnits AToUnits,
                    double ADefaultFontSize);

// Column widths as spreadsheet files store them: a width in characters of
// the maximum digit width (AMaxDigitWidth pixels, of the workbook's default
// font at the screen's resolution) that includes the cell's padding. Pixels
// are trunc(((256 w + trunc(128 / mdw)) / 256) x mdw); a width of 24.71 with
// a digit width of 7 is 173 pixels. Negative or non-finite widths give 0.
int32_t ColWidthCharsToPixels(double AWidth, int32_t AMaxDigitWidth);
// The stored width (a multiple of 1/256) that gives APixels back.
double PixelsToColWidthChars(int32_t APixels, int32_t AMaxDigitWidth);
// The default width a sheet shows when its file gives none: 8.43 characters
// of text plus the padding, the width of 8 digits plus 5 pixels of padding
// rounded up to a multiple of 8 pixels (64 for a digit width of 7).
inline constexpr double DEFAULT_COL_WIDTH_CHARS = 8.43;
int32_t DefaultColWidthPixels(int32_t AMaxDigitWidth);

}  // namespace tabulon
