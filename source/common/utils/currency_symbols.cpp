/*
 * Keeps one list of currency symbols for the whole process and uses it to read amounts from text.
 * The list is built on first use, and the public functions take its mutex before touching it.
 * Reading an amount walks a copy of the list, takes one symbol at a time out of the text, strips
 * the sign and leaves the rest to TryStrToFloat.
 */
#include "utils/currency_symbols.h"

#include <mutex>

#include "utils/number_text.h"
#include "utils/string_utils.h"

namespace tabulon {

namespace {

// The methods expect the caller to hold Lock; std::mutex is not recursive, so they must not lock
// it again.
struct TCurrencyList {
  std::mutex Lock;
  std::vector<std::string> Symbols;

  bool ContainsLocked(const std::string& ASymbol) const {
    for (const auto& s : Symbols)
      if (SameText(s, ASymbol)) return true;
    return false;
  }
  void AddLocked(const std::string& ASymbol) {
    if (!ASymbol.empty() && !ContainsLocked(ASymbol)) Symbols.push_back(ASymbol);
  }
};

// The list is never deleted, so it stays usable while static objects are destroyed. Filling it
// needs no lock, as other threads wait until the static is initialised.
TCurrencyList& Currencies() {
  static TCurrencyList* list = [] {
    auto* l = new TCurrencyList;
    l->AddLocked("USD");
    l->AddLocked("$");
    l->AddLocked(DefaultFormatSettings().CurrencyString);
    return l;
  }();
  return *list;
}

}  // namespace

void RegisterCurrency(const std::string& ACurrencySymbol) {
  TCurrencyList& list = Currencies();
  std::lock_guard<std::mutex> guard(list.Lock);
  list.AddLocked(ACurrencySymbol);
}

bool CurrencyRegistered(const std::string& ACurrencySymbol) {
  TCurrencyList& list = Currencies();
  std::lock_guard<std::mutex> guard(list.Lock);
  return list.ContainsLocked(ACurrencySymbol);
}

std::vector<std::string> GetRegisteredCurrencies() {
  TCurrencyList& list = Currencies();
  std::lock_guard<std::mutex> guard(list.Lock);
  return list.Symbols;
}

bool IsNegative(std::string& AText) {
  if (AText.empty()) return false;
  if (AText.size() >= 2 && AText.front() == '(' && AText.back() == ')') {
    AText = Trim(std::string_view(AText).substr(1, AText.size() - 2));
    return true;
  }
  if (AText.front() == '-') {
    AText = Trim(std::string_view(AText).substr(1));
    return true;
  }
  if (AText.back() == '-') {
    AText = Trim(std::string_view(AText).substr(0, AText.size() - 1));
    return true;
  }
  return false;
}

bool RemoveCurrencySymbol(const std::string& ACurrencySymbol, std::string& AText) {
  if (ACurrencySymbol.empty()) return false;
  size_t p = AText.find(ACurrencySymbol);
  if (p == std::string::npos) return false;
  std::string s = AText;
  s.erase(p, ACurrencySymbol.size());
  AText = Trim(s);
  return true;
}

bool TryStrToCurrency(const std::string& AText, double& ANumber, std::string& ACurrencySymbol,
                      const TFormatSettings& AFormatSettings) {
  ANumber = 0.0;
  ACurrencySymbol.clear();
  for (const std::string& symbol : GetRegisteredCurrencies()) {
    // Only a text that holds the symbol is copied to take it out.
    if (symbol.empty() || AText.find(symbol) == std::string::npos) continue;
    std::string s = AText;
    if (!RemoveCurrencySymbol(symbol, s)) continue;
    // The sign is looked for once the symbol is gone, so "-$5" and "$-5" both become "-5" and give
    // -5.
    bool neg = IsNegative(s);
    double v = 0.0;
    // A failed read moves on to the next symbol: with "$" registered before "US$", "US$ 5" first
    // leaves "US 5", which is no number, and is then read with "US$".
    if (!TryStrToFloat(s, v, AFormatSettings)) continue;
    ANumber = neg ? -v : v;
    ACurrencySymbol = symbol;
    return true;
  }
  return false;
}

}  // namespace tabulon
