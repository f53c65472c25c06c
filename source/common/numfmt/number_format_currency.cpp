#include "numfmt/number_format_currency.h"

#if __has_include("utils/currency.h")
#include "utils/currency.h"
#define TABULON_HAVE_CURRENCY_LIST 1
#else
#include "core/format_settings.h"
#include "utils/string_utils.h"
#endif

namespace tabulon {

bool IsRegisteredCurrencySymbol(const std::string& ASymbol) {
#ifdef TABULON_HAVE_CURRENCY_LIST
  return CurrencyRegistered(ASymbol);
#else
  // Until the shared list exists: its initial content.
  return SameText(ASymbol, "USD") || SameText(ASymbol, "$") ||
         (!DefaultFormatSettings().CurrencyString.empty() &&
          SameText(ASymbol, DefaultFormatSettings().CurrencyString));
#endif
}

}  // namespace tabulon
