#include "utils/string_utils.h"

namespace tabulon {

namespace {
char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }
char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }
}  // namespace

std::string Trim(std::string_view AText) {
  size_t b = 0, e = AText.size();
  while (b < e && IsBlank(AText[b])) ++b;
  while (e > b && IsBlank(AText[e - 1])) --e;
  return std::string(AText.substr(b, e - b));
}

std::string UpperCase(std::string_view AText) {
  std::string s(AText);
  for (char& c : s) c = AsciiUpper(c);
  return s;
}

std::string LowerCase(std::string_view AText) {
  std::string s(AText);
  for (char& c : s) c = AsciiLower(c);
  return s;
}

bool SameText(std::string_view A, std::string_view B) {
  if (A.size() != B.size()) return false;
  for (size_t i = 0; i < A.size(); ++i)
    if (AsciiLower(A[i]) != AsciiLower(B[i])) return false;
  return true;
}

int32_t UTF8Length(std::string_view AText) {
  int32_t n = 0;
  for (char c : AText)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  return n;
}

void AppendUTF8(std::string& ADest, uint32_t ACodePoint) {
  uint32_t cp = ACodePoint;
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
  if (cp < 0x80) {
    ADest += static_cast<char>(cp);
  } else if (cp < 0x800) {
    ADest += static_cast<char>(0xC0 | (cp >> 6));
    ADest += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    ADest += static_cast<char>(0xE0 | (cp >> 12));
    ADest += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    ADest += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    ADest += static_cast<char>(0xF0 | (cp >> 18));
    ADest += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    ADest += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    ADest += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string ExtractFileExtLower(const std::string& AFileName) {
  size_t slash = AFileName.find_last_of('/');
  size_t dot = AFileName.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  return LowerCase(std::string_view(AFileName).substr(dot));
}

std::string Cat(std::initializer_list<std::string_view> AParts) {
  size_t n = 0;
  for (std::string_view p : AParts) n += p.size();
  std::string r;
  r.reserve(n);
  for (std::string_view p : AParts) r.append(p);
  return r;
}

}  // namespace tabulon
