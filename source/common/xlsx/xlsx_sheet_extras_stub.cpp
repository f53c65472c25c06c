// Temporary: stands in until the worksheet-extras reader is in the tree.
#include "xlsx/xlsx_reader.h"

namespace tabulon {

__attribute__((weak)) void ReadSheetExtras(TsOOXMLReadContext&, TsWorksheet&, const pugi::xml_node&,
                     const std::string&) {}

}  // namespace tabulon
