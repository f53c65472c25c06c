// What the XLSX reader takes from a worksheet part besides its cells, rows,
// columns and views: merged ranges, hyperlinks (with the targets of the
// sheet's relationship part), comments (the comments part the relationships
// name, in whatever folder), sheet protection, print options, margins, page
// setup, headers and footers and manual page breaks.
#pragma once

#include <cstdint>
#include <string>

#include "xlsx/xlsx_read_context.h"

namespace tabulon {

class TsWorksheet;

// Hyperlink ranges of one sheet are expanded cell by cell up to this many
// positions in all; a range beyond that gives the link only to its top-left
// cell and to the cells that exist inside it.
inline constexpr uint64_t MAX_EXPANDED_HYPERLINK_CELLS = 65536;

// Every line feed that is not already preceded by a carriage return becomes
// carriage return + line feed.
std::string FixLineEnding(const std::string& AText);
// A cell ("B3") or range ("A1:C4") inside the sheet's limits, corners in
// order; false for anything else.
bool ParseRef(const std::string& ARef, TsCellRange& ARange);

// Reads everything of a worksheet part that is not cells, rows, columns or
// views: sheet protection, merged cells, hyperlinks (with the targets of the
// sheet's relationship part), print options, margins, page setup, breaks,
// header/footer, comments (the comments part named by the relationships).
// AWorksheetRoot is the root element of the sheet part with all its
// children except the content of "sheetData". ASheetPartName is the sheet
// part's package path (e.g. "xl/worksheets/sheet1.xml"); relationships and
// comments are found through AContext.Package.
void ReadSheetExtras(TsOOXMLReadContext& AContext, TsWorksheet& AWorksheet,
                     const pugi::xml_node& AWorksheetRoot, const std::string& ASheetPartName);

}  // namespace tabulon
