// The process-wide list of currency symbols that number entry and number
// formats recognise, and the reading of currency amounts from text.
//
// The list starts with "USD", "$" and the locale's own currency string; it
// compares symbols without regard to (ASCII) letter case. It is guarded by
// a mutex, so registering from several threads is safe.
#pragma once

#include <string>
#include <vector>

#include "core/format_settings.h"

namespace tabulon {

// Adds the symbol unless it is empty or already registered.
void RegisterCurrency(const std::string& ACurrencySymbol);
bool CurrencyRegistered(const std::string& ACurrencySymbol);
// The registered symbols in registration order.
std::vector<std::string> GetRegisteredCurrencies();

// Tests and strips a sign around or beside a number: "(...)", a leading or
// a trailing "-". On true AText holds the rest, trimmed; otherwise AText is
// unchanged.
bool IsNegative(std::string& AText);
// Deletes the first (case-sensitive) occurrence of the symbol and trims the
// rest; false and AText unchanged when the symbol does not occur.
bool RemoveCurrencySymbol(const std::string& ACurrencySymbol, std::string& AText);
// Recognises a number with a registered currency symbol ("$ 12", "12.50 EUR",
// "(12.50 $)", "-5 USD"). Registered symbols are tried in order; the number
// is read with AFormatSettings (no thousands separators).
bool TryStrToCurrency(const std::string& AText, double& ANumber, std::string& ACurrencySymbol,
                      const TFormatSettings& AFormatSettings);

}  // namespace tabulon
