// Reading conditional formats: the differential formats ("dxfs") of the
// styles part, and a sheet's "conditionalFormatting" elements with the
// extended forms of its extension list (data bar details, rules only the
// extension holds). The rules become the sheet's model objects, written
// from the model (xlsx_writer_conditional_formats.h).
#pragma once

#include "xlsx/xlsx_read_context.h"

namespace tabulon {

class TsWorksheet;

// Reads "dxfs" of the styles part into AContext.Dxfs (position = dxfId).
void ReadDxfs(TsOOXMLReadContext& AContext, const pugi::xml_node& ADxfs);
// Reads the conditional formats of a sheet part's root element.
void ReadConditionalFormats(TsOOXMLReadContext& AContext, TsWorksheet& ASheet,
                            const pugi::xml_node& AWorksheetRoot);

}  // namespace tabulon
