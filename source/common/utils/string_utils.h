// Small text helpers on UTF-8 byte strings: ASCII case mapping, hex digits,
// walking UTF-8 text by characters, file extensions.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace tabulon {

// Removes leading and trailing spaces and control characters (bytes <= ' ').
// The text without leading and trailing blanks, as a view into AText.
std::string_view TrimView(std::string_view AText);
std::string Trim(std::string_view AText);
std::string UpperCase(std::string_view AText);  // ASCII letters only
std::string LowerCase(std::string_view AText);  // ASCII letters only
// Equal ignoring the case of ASCII letters.
bool SameText(std::string_view A, std::string_view B);
// Whether AText ends with ASuffix (bytes compared).
bool EndsWith(std::string_view AText, std::string_view ASuffix);
// The extension of a file name from its last dot (dot included), lower case;
// empty when the name part has no dot.
std::string ExtractFileExtLower(const std::string& AFileName);
// A text quoted in a message (a name from a file may be megabytes long): at
// most AMaxBytes bytes, cut at a character's start, "..." marking the cut.
std::string ClippedForMessage(std::string_view AText, size_t AMaxBytes = 64);
// Joins texts in one allocation (avoids chains of operator+ on temporaries).
std::string Cat(std::initializer_list<std::string_view> AParts);
// Number of code points of a UTF-8 text (continuation bytes are not counted).
int32_t UTF8Length(std::string_view AText);
// Appends the UTF-8 encoding of a code point (invalid ones become U+FFFD).
void AppendUTF8(std::string& ADest, uint32_t ACodePoint);
// Byte length of the character at APos < AText.size(): the lead byte's
// length, cut short at the first byte that is no continuation byte and at
// the end of the text (a stray byte is one character).
size_t UTF8CharLength(std::string_view AText, size_t APos);
// Decodes the UTF-8 sequence at APos < AText.size() and moves APos past it.
// A malformed byte is returned as 0x80000000 | byte (and skipped alone), so
// that comparisons fall back to bytes.
uint32_t NextUTF8CodePoint(std::string_view AText, size_t& APos);
// Length (1..4) of the well-formed UTF-8 sequence at APos < AText.size(), 0
// when the sequence there is malformed (overlong, surrogate, beyond U+10FFFF)
// or runs past the end.
size_t ValidUTF8SequenceLength(std::string_view AText, size_t APos);
// True when the bytes are well-formed UTF-8.
bool IsValidUTF8(std::string_view ABytes);
// Replaces every malformed UTF-8 sequence by U+FFFD.
std::string SanitizeUTF8(std::string_view ABytes);
// Equal ignoring letter case, for every letter Unicode gives a lower case.
bool SameTextUTF8(std::string_view A, std::string_view B);
// A key equal for two texts exactly when SameTextUTF8 holds for them (the
// folded code points), for hash indexes of such names.
std::string FoldedUTF8Key(std::string_view AText);

// The value of a hexadecimal digit ("0".."9", "a".."f", "A".."F"), else -1.
int HexDigitValue(char AChar);

}  // namespace tabulon
