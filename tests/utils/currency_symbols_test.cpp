/*
 * Checks the list of known currency symbols and the parsing of amounts that carry one.
 * TryStrToCurrency accepts a text only when it holds a registered symbol and a number, with signs
 * or brackets allowed. The list is shared by the whole process, so a symbol registered in one test
 * stays visible to those that run after it.
 */
#include "utils/currency_symbols.h"

#include <gtest/gtest.h>

namespace tabulon {
namespace {

TEST(CurrencySymbols, StartsWithUsdAndDollarAndIgnoresCase) {
  auto list = GetRegisteredCurrencies();
  ASSERT_GE(list.size(), 2u);
  EXPECT_EQ(list[0], "USD");
  EXPECT_EQ(list[1], "$");
  size_t n = list.size();
  RegisterCurrency("usd");
  RegisterCurrency("");
  EXPECT_EQ(GetRegisteredCurrencies().size(), n);
  EXPECT_TRUE(CurrencyRegistered("Usd"));
  EXPECT_FALSE(CurrencyRegistered("XYZ"));
}

// Brackets must come as a pair, so a lone "(" is left as it is and is not negative. A lone "-"
// counts as negative and leaves an empty text.
TEST(CurrencySymbols, IsNegativeStripsSigns) {
  struct {
    const char* in;
    bool neg;
    const char* out;
  } cases[] = {{"(12 )", true, "12"}, {"- 5", true, "5"}, {"5-", true, "5"}, {"5", false, "5"},
               {"", false, ""},       {"(", false, "("},  {"-", true, ""}};
  for (auto& c : cases) {
    std::string s = c.in;
    EXPECT_EQ(IsNegative(s), c.neg) << c.in;
    EXPECT_EQ(s, c.out) << c.in;
  }
}

// A miss leaves the text untouched, outer spaces included; a hit also trims what remains.
TEST(CurrencySymbols, RemoveSymbolIsCaseSensitive) {
  std::string s = " 12 EUR ";
  EXPECT_FALSE(RemoveCurrencySymbol("eur", s));
  EXPECT_EQ(s, " 12 EUR ");
  EXPECT_TRUE(RemoveCurrencySymbol("EUR", s));
  EXPECT_EQ(s, "12");
  EXPECT_FALSE(RemoveCurrencySymbol("", s));
}

TEST(CurrencySymbols, ReadsAmountsWithoutThousandsSeparators) {
  TFormatSettings fs;
  fs.DecimalSeparator = '.';
  fs.ThousandSeparator = ',';
  struct {
    const char* text;
    bool ok;
    double value;
    const char* symbol;
  } cases[] = {{"(12.50 $)", true, -12.5, "$"},
               {"$ -5", true, -5, "$"},
               {"USD 12", true, 12, "USD"},
               {"12-USD", true, -12, "USD"},
               {"1,234.50 $", false, 0, ""},
               {"12", false, 0, ""},
               {"$", false, 0, ""},
               {"$ abc", false, 0, ""},
               {"EUR 12", false, 0, ""}};
  for (auto& c : cases) {
    // The odd starting values prove that a failed call resets both results, to 0 and an empty
    // symbol.
    double v = 99;
    std::string sym = "x";
    EXPECT_EQ(TryStrToCurrency(c.text, v, sym, fs), c.ok) << c.text;
    EXPECT_DOUBLE_EQ(v, c.value) << c.text;
    EXPECT_EQ(sym, c.symbol) << c.text;
  }
  // EUR may be registered only now, because the last table case needs it to be unknown.
  RegisterCurrency("EUR");
  double v;
  std::string sym;
  ASSERT_TRUE(TryStrToCurrency("12 EUR", v, sym, fs));
  EXPECT_EQ(sym, "EUR");
  fs.DecimalSeparator = ',';
  fs.ThousandSeparator = '.';
  ASSERT_TRUE(TryStrToCurrency("1,5 EUR", v, sym, fs));
  EXPECT_DOUBLE_EQ(v, 1.5);
  // "." is now the thousands separator, which amounts may not contain.
  EXPECT_FALSE(TryStrToCurrency("1.5 EUR", v, sym, fs));
}

}  // namespace
}  // namespace tabulon
