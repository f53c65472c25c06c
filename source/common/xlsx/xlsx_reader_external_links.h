// Reading the external-link parts of an XLSX package: the other workbooks
// that formulas refer to ("[1]Sheet1!A1"), with their sheet names, defined
// names and the cell values the file cached. Formulas read these values;
// the parts themselves are carried through a save as they are.
#pragma once

#include <vector>

#include "xlsx/xlsx_package.h"
#include "xlsx/xlsx_read_context.h"

namespace tabulon {

// The links in the order of the workbook's "externalReferences" (formulas
// number them from 1) into the workbook's list.
void ReadExternalLinks(TsOOXMLReadContext& AContext, const pugi::xml_document& AWorkbookDoc,
                       const std::vector<TsOOXMLRelationship>& AWorkbookRels);

}  // namespace tabulon
