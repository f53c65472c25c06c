/*
 * Searches a linked workbook's cached sheets and names one by one, ignoring letter case.
 */
#include "model/external_links.h"

#include <strings.h>

namespace tabulon {

int TsExternalBook::FindSheet(const std::string& AName) const {
  for (size_t i = 0; i < Sheets.size(); ++i)
    if (strcasecmp(Sheets[i].Name.c_str(), AName.c_str()) == 0) return static_cast<int>(i);
  return -1;
}

const TsExternalName* TsExternalBook::FindName(const std::string& AName,
                                               int32_t ASheetIndex) const {
  const TsExternalName* global = nullptr;
  for (const TsExternalName& n : Names) {
    if (strcasecmp(n.Name.c_str(), AName.c_str()) != 0) continue;
    // The exact scope wins at once; a workbook-scope match is only remembered, because the sheet's
    // own name may come later in the list.
    if (n.SheetIndex == ASheetIndex) return &n;
    if (n.SheetIndex < 0) global = &n;
  }
  return global;
}

}  // namespace tabulon
