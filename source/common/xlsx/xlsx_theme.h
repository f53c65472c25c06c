// Theme colours of an XLSX package ("xl/theme/theme1.xml").
//
// The twelve colours of a theme's colour scheme always sit in fixed slots,
// in the order of the scheme's elements in the file format: dk1, lt1, dk2,
// lt2, accent1..accent6, hlink, folHlink. A slot is filled from whichever
// colour form the file uses (a system colour with its last value, or an RGB
// value); a slot the file leaves out keeps the colour of the standard office
// theme, so that a "theme" colour reference never shifts to another colour.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/core_types.h"

namespace tabulon {

inline constexpr int THEME_COLOR_COUNT = 12;

// The slot of a scheme element ("a:dk1" or "dk1" -> 0, ..., "a:folHlink" ->
// 11), or -1 for any other element.
int ThemeColorSlot(std::string_view AElementName);

// The colour of the standard office theme for a slot (0..11); scBlack for
// any other index.
TsColor DefaultThemeColor(int ASlot);

// The colour a "theme" attribute of a colour element refers to: the
// attribute counts bg1, tx1, bg2, tx2, accent1.. so 0 and 1, and 2 and 3,
// are swapped against the scheme's order. -1 when AThemeIndex is not a slot.
int ThemeIndexToSlot(int64_t AThemeIndex);

}  // namespace tabulon
