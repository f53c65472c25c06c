// Character encodings of CSV text: guessing the encoding of raw bytes and
// converting between an encoding and UTF-8.
//
// Encoding names are those of the system's iconv ("utf8", "UTF-16LE",
// "cp1252", "latin1", ...); letter case and "-"/"_" do not matter for the
// UTF names recognised here.
#pragma once

#include <string>
#include <string_view>

#include "utils/string_utils.h"  // IsValidUTF8, SanitizeUTF8

namespace tabulon {

// True for the names that mean UTF-8 ("utf8", "UTF-8", "utf_8", "utf8bom").
bool IsUTF8EncodingName(const std::string& AName);

// Guesses the encoding of the bytes: a byte-order mark decides first
// ("utf8", "utf-16le", "utf-16be", "utf-32le", "utf-32be"); else UTF-16
// without a mark when every second byte of ASCII-looking text is zero; else
// "utf8" when the bytes are valid UTF-8 (a sequence cut off at the very end is
// allowed); else the single-byte code page "cp1252". Empty bytes give "".
std::string GuessEncoding(std::string_view ABytes);

// Length of the byte-order mark of the named encoding at the start of the
// bytes, 0 when there is none.
size_t ByteOrderMarkLength(std::string_view ABytes, const std::string& AEncoding);

// Converts text in the encoding AEncoding to UTF-8. A leading byte-order mark
// is dropped. Bytes that are invalid in the encoding become U+FFFD; an
// encoding the system does not know is read as UTF-8 (sanitised).
std::string ConvertToUTF8(std::string_view ABytes, const std::string& AEncoding);

// Converts UTF-8 text into AEncoding. Characters the encoding cannot represent
// become "?"; an encoding the system does not know leaves the text as it is.
std::string ConvertFromUTF8(std::string_view AText, const std::string& AEncoding);

// A reusable converter from UTF-8 into one encoding (one iconv descriptor for
// many short texts, as the CSV writer converts field by field).
class TUTF8Encoder {
 public:
  explicit TUTF8Encoder(const std::string& AEncoding);
  ~TUTF8Encoder();
  TUTF8Encoder(const TUTF8Encoder&) = delete;
  TUTF8Encoder& operator=(const TUTF8Encoder&) = delete;

  // True when the target is UTF-8 (or unknown): Encode returns its input.
  bool IsIdentity() const { return FHandle == nullptr; }
  std::string Encode(std::string_view AText);

 private:
  void* FHandle = nullptr;
};

}  // namespace tabulon
