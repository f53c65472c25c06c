// Comparing texts as the user's language orders them (ICU collation), with
// or without regard to letter case.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace tabulon {

class TTextCollator {
 public:
  // ALocale is an ICU locale name ("de_DE", "sv"); empty means the user's
  // locale. The C and POSIX locales order as the root collation does.
  TTextCollator(bool ACaseSensitive, const std::string& ALocale = "");
  ~TTextCollator();
  TTextCollator(const TTextCollator&) = delete;
  TTextCollator& operator=(const TTextCollator&) = delete;

  // Negative, 0 or positive.
  int Compare(std::string_view A, std::string_view B) const;
  // A byte string whose plain byte order is the collation order of the text
  // (two keys compare as their texts do).
  std::string SortKey(std::string_view AText) const;

 private:
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
};

}  // namespace tabulon
