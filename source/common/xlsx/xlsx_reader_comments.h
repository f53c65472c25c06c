// Reading the comments of a worksheet from its comments part.
#pragma once

#include <string>
#include <vector>

#include "xlsx/xlsx_package.h"
#include "xlsx/xlsx_read_context.h"

namespace tabulon {

class TsWorksheet;

// Reads the comments part that the sheet's relationships name (a package
// whose single sheet has no relationship part may keep it in
// "xl/comments1.xml") into the sheet. Comments outside the format's limits
// and empty ones are skipped. AContext.Package must be set.
void ReadCommentsPart(TsOOXMLReadContext& AContext, TsWorksheet& AWorksheet,
                      const std::string& ASheetPartName,
                      const std::vector<TsOOXMLRelationship>& ASheetRels);

}  // namespace tabulon
