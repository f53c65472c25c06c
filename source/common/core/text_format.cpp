/*
 * Formats into a stack buffer first and allocates to measure only when the text does not fit.
 */
#include "core/text_format.h"

#include <cstdio>
#include <vector>

namespace tabulon {

std::string FormatV(const char* fmt, va_list args) {
  va_list copy;
  // The first pass uses up its list; args is kept for the second, needed from 256 characters on.
  va_copy(copy, args);
  char small[256];
  int n = std::vsnprintf(small, sizeof small, fmt, copy);
  va_end(copy);
  if (n < 0) return std::string(fmt);
  if (static_cast<size_t>(n) < sizeof small) return std::string(small, static_cast<size_t>(n));
  std::string out(static_cast<size_t>(n), '\0');
  std::vsnprintf(out.data(), out.size() + 1, fmt, args);
  return out;
}

std::string FormatC(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  std::string s = FormatV(fmt, args);
  va_end(args);
  return s;
}

}  // namespace tabulon
