/*
 * Treats text as raw UTF-8 bytes and trims, folds case, decodes, encodes, validates and repairs
 * it. Two levels of strictness run side by side. NextUTF8CodePoint checks only the bit patterns
 * and tags a malformed byte with the high bit; SameTextUTF8 and FoldedUTF8Key both pass its
 * results through FoldCase, which keeps comparison and hash key in agreement.
 * ValidUTF8SequenceLength also refuses overlong forms and surrogates, and IsValidUTF8 and
 * SanitizeUTF8 rest on it. The only state kept between calls is the locale used for folding.
 */
#include "utils/string_utils.h"

#include <locale.h>
#include <wctype.h>

namespace tabulon {

namespace {
char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }
char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }
// Without the cast, bytes from 0x80 up would be negative where char is signed, and trimming would
// eat the ends of non-ASCII text.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

// Created on the first call and kept for the life of the process. It is null when the system has
// no such locale, so callers must test it.
locale_t UTF8Locale() {
  static locale_t loc = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  return loc;
}

uint32_t FoldCase(uint32_t ACodePoint) {
  // A tagged malformed byte passes unchanged, so it equals only the same byte.
  if (ACodePoint & 0x80000000u) return ACodePoint;
  if (ACodePoint < 0x80) {
    return ACodePoint >= 'A' && ACodePoint <= 'Z' ? ACodePoint + 32 : ACodePoint;
  }
  locale_t loc = UTF8Locale();
  // Without the locale only ASCII letters fold; other characters must then match exactly.
  if (loc == static_cast<locale_t>(nullptr)) return ACodePoint;
  return static_cast<uint32_t>(towlower_l(static_cast<wint_t>(ACodePoint), loc));
}
}  // namespace

std::string_view TrimView(std::string_view AText) {
  // For text made of blanks alone, b runs up to e and the result is an empty view.
  size_t b = 0, e = AText.size();
  while (b < e && IsBlank(AText[b])) ++b;
  while (e > b && IsBlank(AText[e - 1])) --e;
  return AText.substr(b, e - b);
}

std::string Trim(std::string_view AText) { return std::string(TrimView(AText)); }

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
  // ASCII folding keeps the length, so texts of different sizes can't be equal.
  if (A.size() != B.size()) return false;
  for (size_t i = 0; i < A.size(); ++i)
    if (AsciiLower(A[i]) != AsciiLower(B[i])) return false;
  return true;
}

bool EndsWith(std::string_view AText, std::string_view ASuffix) {
  // The size test has to come first, because the subtraction would wrap around for a suffix longer
  // than the text.
  return AText.size() >= ASuffix.size() &&
         AText.compare(AText.size() - ASuffix.size(), ASuffix.size(), ASuffix) == 0;
}

int32_t UTF8Length(std::string_view AText) {
  int32_t n = 0;
  for (char c : AText)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  return n;
}

void AppendUTF8(std::string& ADest, uint32_t ACodePoint) {
  uint32_t cp = ACodePoint;
  // Surrogates have no UTF-8 form of their own, so they are replaced as well as values beyond the
  // Unicode range.
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
  if (cp < 0x80) {
    ADest += static_cast<char>(cp);
  } else if (cp < 0x800) {
    // The lead byte takes the high bits, each following byte six more: U+00E9 gives 0xC0 | 3 = C3,
    // then 0x80 | 0x29 = A9.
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

// The dots are added on top of AMaxBytes. With a limit of 4, "abcé" (5 bytes) stops before the
// two-byte "é" and gives "abc...".
std::string ClippedForMessage(std::string_view AText, size_t AMaxBytes) {
  if (AText.size() <= AMaxBytes) return std::string(AText);
  size_t end = 0;
  while (end < AText.size()) {
    const size_t next = end + UTF8CharLength(AText, end);
    if (next > AMaxBytes) break;
    end = next;
  }
  return std::string(AText.substr(0, end)) + "...";
}

size_t UTF8CharLength(std::string_view AText, size_t APos) {
  const auto b = static_cast<unsigned char>(AText[APos]);
  const size_t n = b < 0xC0 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : b < 0xF8 ? 4 : 1;
  size_t i = 1;
  // Stopping at the first byte that is no continuation keeps a broken sequence from swallowing its
  // neighbour: E2 82 41 has length 2, and the "A" stays a character of its own.
  while (i < n && APos + i < AText.size() &&
         (static_cast<unsigned char>(AText[APos + i]) & 0xC0) == 0x80)
    ++i;
  return i;
}

uint32_t NextUTF8CodePoint(std::string_view AText, size_t& APos) {
  auto b = static_cast<unsigned char>(AText[APos]);
  int len = b < 0x80             ? 1
            : (b & 0xE0) == 0xC0 ? 2
            : (b & 0xF0) == 0xE0 ? 3
            : (b & 0xF8) == 0xF0 ? 4
                                 : 0;
  // A sequence cut off by the end of the text loses only its lead byte here; the bytes after it
  // are looked at on the next call.
  if (len == 0 || APos + static_cast<size_t>(len) > AText.size()) {
    ++APos;
    return 0x80000000u | b;
  }
  // Keeps the payload bits of the lead byte. E2 82 AC starts with 2, becomes 0x82 after the second
  // byte and 0x20AC after the third.
  uint32_t cp = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
  for (int i = 1; i < len; ++i) {
    auto c = static_cast<unsigned char>(AText[APos + static_cast<size_t>(i)]);
    if ((c & 0xC0) != 0x80) {
      // APos still points at the lead byte, since it moves past the sequence only on success.
      ++APos;
      return 0x80000000u | b;
    }
    cp = (cp << 6) | (c & 0x3F);
  }
  APos += static_cast<size_t>(len);
  return cp;
}

bool SameTextUTF8(std::string_view A, std::string_view B) {
  size_t i = 0, j = 0;
  // Byte sizes are not compared up front, because the two cases of a letter can differ in encoded
  // length.
  while (i < A.size() && j < B.size()) {
    if (FoldCase(NextUTF8CodePoint(A, i)) != FoldCase(NextUTF8CodePoint(B, j))) return false;
  }
  return i == A.size() && j == B.size();
}

std::string FoldedUTF8Key(std::string_view AText) {
  std::string key;
  key.reserve(AText.size());
  for (size_t i = 0; i < AText.size();) {
    // A folded code point (or a stray byte, kept apart by its high bit) in
    // four bytes: equal keys, equal sequences.
    uint32_t cp = FoldCase(NextUTF8CodePoint(AText, i));
    // The fixed width, high byte first, keeps the boundaries between code points unambiguous.
    for (int shift = 24; shift >= 0; shift -= 8) key += static_cast<char>((cp >> shift) & 0xFF);
  }
  return key;
}

int HexDigitValue(char AChar) {
  if (AChar >= '0' && AChar <= '9') return AChar - '0';
  if (AChar >= 'a' && AChar <= 'f') return AChar - 'a' + 10;
  if (AChar >= 'A' && AChar <= 'F') return AChar - 'A' + 10;
  return -1;
}

size_t ValidUTF8SequenceLength(std::string_view AText, size_t APos) {
  const auto* p = reinterpret_cast<const unsigned char*>(AText.data()) + APos;
  const size_t avail = AText.size() - APos;
  const unsigned char c = p[0];
  if (c < 0x80) return 1;
  size_t n;
  // The allowed range of the second byte. It is narrowed below for the lead bytes where the full
  // range would admit overlong forms (E0, F0), surrogates (ED) or values above U+10FFFF (F4).
  unsigned char lo = 0x80, hi = 0xBF;
  // C0 and C1 are left out because they could only encode ASCII in two bytes.
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    if (c == 0xE0) lo = 0xA0;
    if (c == 0xED) hi = 0x9F;  // no surrogates
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  // Must precede the reads of p[1] and beyond.
  if (avail < n) return 0;
  if (p[1] < lo || p[1] > hi) return 0;
  for (size_t i = 2; i < n; ++i)
    if ((p[i] & 0xC0) != 0x80) return 0;
  return n;
}

bool IsValidUTF8(std::string_view ABytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(ABytes.data());
  size_t n = ABytes.size(), i = 0;
  while (i < n) {
    if (p[i] < 0x80) {
      ++i;
      continue;
    }
    size_t len = ValidUTF8SequenceLength(ABytes, i);
    if (len == 0) return false;
    i += len;
  }
  return true;
}

std::string SanitizeUTF8(std::string_view ABytes) {
  if (IsValidUTF8(ABytes)) return std::string(ABytes);
  std::string out;
  out.reserve(ABytes.size() + 16);
  size_t n = ABytes.size(), i = 0;
  while (i < n) {
    size_t len = ValidUTF8SequenceLength(ABytes, i);
    if (len == 0) {
      out += "\xEF\xBF\xBD";  // U+FFFD
      // Moves on by one byte, so E2 82 41 becomes two replacement characters followed by "A".
      ++i;
    } else {
      out.append(ABytes.data() + i, len);
      i += len;
    }
  }
  return out;
}

std::string ExtractFileExtLower(const std::string& AFileName) {
  size_t slash = AFileName.find_last_of('/');
  size_t dot = AFileName.find_last_of('.');
  // A dot before the last slash belongs to a directory: "a.b/c" has no extension.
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
