// Reading the styles part of an XLSX package: palette, fonts, fills,
// borders, number formats and the cell formats ("cellXfs"); and resolving
// colour references. The names and built-in formats it shares with the
// writer are in xlsx_tables.h.
#pragma once

#include <cstdint>

#include "core/core_types.h"
#include "xlsx/xlsx_read_context.h"
#include "xlsx/xlsx_tables.h"

namespace tabulon {

// Puts the built-in number formats 0..163 into AContext.NumFormats (uses the
// workbook's format settings). Called before the styles part is read.
void AddBuiltinNumFormats(TsOOXMLReadContext& AContext);
// Reads the styles part: palette, fonts, fills, borders, number formats,
// cellXfs. Called with an empty document when the package has no styles part
// (then the palette is the default one and the lists stay empty).
void ReadStyles(TsOOXMLReadContext& AContext, const pugi::xml_document& AStylesDoc);
// Reads a "font" element or a rich-text run's "rPr"; returns the index in
// AContext.FontList.
int32_t ReadFont(TsOOXMLReadContext& AContext, const pugi::xml_node& ANode);
// Resolves a colour element (rgb, indexed, theme + tint, auto).
TsColor ReadColor(TsOOXMLReadContext& AContext, const pugi::xml_node& ANode);
// The same for a colour of a font, fill or border of the styles: a theme or
// palette colour keeps its reference, to be written back as it was named.
TsColorValue ReadColorValue(TsOOXMLReadContext& AContext, const pugi::xml_node& ANode);

}  // namespace tabulon
