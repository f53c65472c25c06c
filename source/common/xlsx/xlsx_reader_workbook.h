// Reading the workbook part of an XLSX package: date mode, workbook
// protection, the sheet list, the active sheet and the defined names.
#pragma once

#include <string>

#include "xlsx/xlsx_read_context.h"

namespace tabulon {

// Date mode, workbook protection, sheet list (creates the worksheets and
// finds their parts through the workbook's relationships), active sheet.
void ReadWorkbookPart(TsOOXMLReadContext& AContext, const pugi::xml_document& AWorkbookDoc,
                      const std::string& AWorkbookPartName);
// Every defined name into the workbook's list (before the sheets are read,
// so that their formulas can use them), except the print ranges and titles
// that ReadDefinedNames gives to the page layouts.
void ReadDefinedNameList(TsOOXMLReadContext& AContext, const pugi::xml_document& AWorkbookDoc);
// Print ranges and print titles of the "definedNames" element.
void ReadDefinedNames(TsOOXMLReadContext& AContext, const pugi::xml_document& AWorkbookDoc);

}  // namespace tabulon
