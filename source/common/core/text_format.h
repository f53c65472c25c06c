// printf-style formatting of messages into a std::string.
//
// FormatMsg("Cell %s: %d", name, n) accepts std::string arguments as well as
// the usual printf arguments. With no arguments the format is returned as it
// stands, so a text that happens to contain '%' is never interpreted.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace tabulon {

// vsnprintf into a std::string; the format is a plain printf format.
std::string FormatV(const char* fmt, va_list args);
std::string FormatC(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

namespace detail {
template <typename T>
decltype(auto) PrintfArg(const T& v) {
  if constexpr (std::is_same_v<T, std::string>)
    return v.c_str();
  else if constexpr (std::is_enum_v<T>)
    return static_cast<int>(v);
  else if constexpr (std::is_class_v<T> && std::is_convertible_v<T, uint32_t>)
    return static_cast<uint32_t>(v);  // a colour value prints as its colour
  else
    return v;
}
}  // namespace detail

template <typename... Args>
std::string FormatMsg(const char* fmt, const Args&... args) {
  if constexpr (sizeof...(Args) == 0) {
    return std::string(fmt);
  } else {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-security"
    return FormatC(fmt, detail::PrintfArg(args)...);
#pragma GCC diagnostic pop
  }
}

}  // namespace tabulon
