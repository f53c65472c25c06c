// The parser's view of the process-wide currency symbol list.
#pragma once

#include <string>

namespace tabulon {

// True when the symbol is a registered currency symbol (letter case ignored).
bool IsRegisteredCurrencySymbol(const std::string& ASymbol);

}  // namespace tabulon
