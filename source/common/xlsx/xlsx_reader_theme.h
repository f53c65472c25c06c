// Reading the theme part of an XLSX package ("xl/theme/theme1.xml").
//
// A slot is filled from whichever colour form the file uses (a system colour
// with its last value, or an RGB value); the slots and the default colours
// are in xlsx_tables.h.
#pragma once

#include <string_view>

#include "xlsx/xlsx_read_context.h"
#include "xlsx/xlsx_tables.h"

namespace tabulon {

// The slot of a scheme element ("a:dk1" or "dk1" -> 0, ..., "a:folHlink" ->
// 11), or -1 for any other element.
int ThemeColorSlot(std::string_view AElementName);

// Fills AContext.ThemeColors from the theme part's document.
void ReadThemeColors(TsOOXMLReadContext& AContext, const pugi::xml_document& AThemeDoc);

}  // namespace tabulon
