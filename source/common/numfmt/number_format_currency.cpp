/*
 * Answers currency symbol queries by passing the string unchanged to CurrencyRegistered.
 */
#include "numfmt/number_format_currency.h"

#include "utils/currency_symbols.h"

namespace tabulon {

bool IsRegisteredCurrencySymbol(const std::string& ASymbol) { return CurrencyRegistered(ASymbol); }

}  // namespace tabulon
