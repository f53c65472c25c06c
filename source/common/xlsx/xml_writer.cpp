/*
 * Builds XML text in a string buffer and, for a file writer, moves it to the file in pieces. FTag
 * links the calls: a start or empty tag stays open while attributes are appended, and the next tag
 * or content call ends it through CloseTag before adding its own text. Texts and string attribute
 * values pass through Escape, whose mode picks the treatment of special characters. Output for a
 * file must end with Flush, which writes what the last Spill left behind.
 */
#include "xlsx/xml_writer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "core/core_types.h"
#include "utils/string_utils.h"

namespace tabulon {

namespace {

// U+2395 (APL functional symbol quad) stands in for characters that XML
// cannot hold where the format has no escape for them.
constexpr std::string_view kReplacementMark = "\xE2\x8E\x95";

// Length of the well-formed UTF-8 sequence at AText[i] and its code point;
// 0 when the bytes there are malformed.
size_t DecodeUTF8(std::string_view AText, size_t i, uint32_t& ACodePoint) {
  const auto b0 = static_cast<unsigned char>(AText[i]);
  size_t len;
  uint32_t cp;
  if (b0 < 0x80) {
    ACodePoint = b0;
    return 1;
  } else if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2;
    cp = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3;
    cp = b0 & 0x0F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4;
    cp = b0 & 0x07;
  } else {
    // Continuation bytes (80..BF), C0, C1 and F5..FF cannot lead a sequence. Refusing C0 and C1
    // covers the overlong two-byte forms, so the check below needs no case for them.
    return 0;
  }
  if (i + len > AText.size()) return 0;
  for (size_t k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(AText[i + k]);
    if ((b & 0xC0) != 0x80) return 0;
    // Six payload bits join per byte: E2 8E 95 gives 2, then 0x8E, then 0x2395.
    cp = (cp << 6) | (b & 0x3F);
  }
  // Overlong forms, surrogates and values beyond U+10FFFF are malformed.
  if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
      (cp >= 0xD800 && cp <= 0xDFFF))
    return 0;
  ACodePoint = cp;
  return len;
}

bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// "_xHHHH_" starts at APos.
bool LooksLikeEscape(std::string_view AText, size_t APos) {
  // The caller has already matched the '_' at APos. The length test comes first, so that the
  // indexes up to APos + 6 stay inside the text.
  return APos + 7 <= AText.size() && AText[APos + 1] == 'x' && IsHexDigit(AText[APos + 2]) &&
         IsHexDigit(AText[APos + 3]) && IsHexDigit(AText[APos + 4]) &&
         IsHexDigit(AText[APos + 5]) && AText[APos + 6] == '_';
}

// Four digits are enough for the code points that get here, which are control characters, U+FFFE
// and U+FFFF: CR becomes "_x000D_".
void AppendEscape(std::string& AOut, uint32_t ACodeUnit) {
  static const char* kHex = "0123456789ABCDEF";
  char buf[8] = {'_',
                 'x',
                 kHex[(ACodeUnit >> 12) & 15],
                 kHex[(ACodeUnit >> 8) & 15],
                 kHex[(ACodeUnit >> 4) & 15],
                 kHex[ACodeUnit & 15],
                 '_',
                 0};
  AOut.append(buf, 7);
}

enum TEscapeMode { emStringItem, emText, emAttr };

// Bytes that need no look in any mode: printable ASCII without & < > " _.
bool IsPlain(unsigned char c) {
  return c >= 0x20 && c < 0x7F && c != '&' && c != '<' && c != '>' && c != '"' && c != '_';
}

// Returns true when something was lost, that is replaced by U+FFFD or U+2395; entities, character
// references and "_xHHHH_" escapes do not count. Runs of plain bytes are copied in one go, and the
// character that stops a run is looked at singly.
bool Escape(std::string& AOut, std::string_view AText, TEscapeMode AMode) {
  bool replaced = false;
  size_t i = 0;
  const size_t n = AText.size();
  while (i < n) {
    size_t start = i;
    while (i < n && IsPlain(static_cast<unsigned char>(AText[i]))) ++i;
    if (i > start) AOut.append(AText.data() + start, i - start);
    if (i >= n) break;
    const char c = AText[i];
    switch (c) {
      case '&':
        AOut += "&amp;";
        ++i;
        continue;
      case '<':
        AOut += "&lt;";
        ++i;
        continue;
      case '>':
        AOut += "&gt;";
        ++i;
        continue;
      case '"':
        AOut += AMode == emAttr ? "&quot;" : "\"";
        ++i;
        continue;
      // The literal text "_x0041_" is written "_x005F_x0041_" in a string item: a reader turns
      // "_x005F_" back into '_' and leaves the rest as it is.
      case '_':
        // A literal escape-like text must not read back as the character it
        // names: its underscore is escaped itself.
        if (AMode == emStringItem && LooksLikeEscape(AText, i))
          AOut += "_x005F_";
        else
          AOut += '_';
        ++i;
        continue;
      default:
        break;
    }
    uint32_t cp = 0;
    size_t len = DecodeUTF8(AText, i, cp);
    if (len == 0) {
      AOut += "\xEF\xBF\xBD";  // U+FFFD for a malformed byte
      replaced = true;
      // One byte at a time, so that a good character right after a broken sequence survives: E2 8E
      // followed by 'A' gives two U+FFFD and then 'A'.
      ++i;
      continue;
    }
    const bool control = cp < 0x20 || cp == 0x7F;
    const bool nonChar = cp == 0xFFFE || cp == 0xFFFF;
    if (!control && !nonChar) {
      AOut.append(AText.data() + i, len);
      i += len;
      continue;
    }
    // Control characters and non-characters.
    if (AMode == emAttr && (cp == '\t' || cp == '\n' || cp == '\r')) {
      // An XML reader turns literal TAB, LF and CR in attribute values into spaces; as references
      // they survive.
      AOut += cp == '\t' ? "&#9;" : cp == '\n' ? "&#10;" : "&#13;";
    } else if (cp == '\t' || cp == '\n') {
      AOut += static_cast<char>(cp);
    } else if (AMode == emStringItem) {
      AppendEscape(AOut, cp);
    } else if (cp == 0x7F) {
      AOut += static_cast<char>(cp);  // DEL is a legal XML character
    } else if (cp == '\r') {
      // A literal CR would be read back as LF, because XML readers normalise line ends.
      AOut += "&#13;";
    } else {
      AOut += kReplacementMark;
      replaced = true;
    }
    i += len;
  }
  return replaced;
}

void AppendInt(std::string& AOut, int64_t AValue) {
  // The longest value, the minimum of int64_t, takes 20 characters, so to_chars cannot run out of
  // room and its error code can be ignored.
  char buf[24];
  auto [end, ec] = std::to_chars(buf, buf + sizeof(buf), AValue);
  (void)ec;
  AOut.append(buf, static_cast<size_t>(end - buf));
}

void AppendNumber(std::string& AOut, double AValue) {
  char buf[32];
  if (!std::isfinite(AValue)) AValue = 0;  // never written: callers test first
  if (AValue == 0) AValue = 0;             // "-0" reads as 0 anyway
  auto [end, ec] = std::to_chars(buf, buf + sizeof(buf), AValue);
  (void)ec;
  AOut.append(buf, static_cast<size_t>(end - buf));
}

}  // namespace

// The balance check: a writer that leaves an element open, ends another
// than the innermost or writes attribute text as content has a fault
// that an open-ended part would hide from every reader but the strictest.
// Debug builds stop at it; release builds write on.
#ifdef NDEBUG
#define TABULON_XML_CHECK(ACond, AMessage) ((void)0)
#else
#define TABULON_XML_CHECK(ACond, AMessage)          \
  do {                                              \
    if (!(ACond)) throw std::logic_error(AMessage); \
  } while (false)
#endif

void TsXmlWriter::CloseTag(std::string_view AText) {
  // Attribute text after StartElement goes through Attr or RawAttrs: as
  // content it would end up outside the tag.
  TABULON_XML_CHECK(FTag == tsNone || AText.empty() || AText[0] != ' ',
                    "XML writer: attribute text written as content");
  (void)AText;
  if (FTag == tsStart)
    FBuf += '>';
  else if (FTag == tsEmpty)
    FBuf += "/>";
  // With the state cleared, a second call adds nothing, so callers need not test FTag first.
  FTag = tsNone;
}

TsXmlWriter& TsXmlWriter::StartElement(std::string_view AName) {
  CloseTag();
  FBuf += '<';
  FBuf.append(AName);
  FTag = tsStart;
#ifndef NDEBUG
  FOpen.emplace_back(AName);
#endif
  return *this;
}

TsXmlWriter& TsXmlWriter::EmptyElement(std::string_view AName) {
  CloseTag();
  FBuf += '<';
  FBuf.append(AName);
  // Not entered in FOpen: the tag closes itself, so no EndElement call may follow for it.
  FTag = tsEmpty;
  return *this;
}

TsXmlWriter& TsXmlWriter::EndElement(std::string_view AName) {
#ifndef NDEBUG
  TABULON_XML_CHECK(!FOpen.empty(), "XML writer: end of an element that was not started");
  TABULON_XML_CHECK(FOpen.back() == AName, "XML writer: end of another element than the open one");
  FOpen.pop_back();
#endif
  CloseTag();
  FBuf += "</";
  FBuf.append(AName);
  FBuf += '>';
  if (FFile != nullptr && FBuf.size() >= kFlushSize) Spill();
  return *this;
}

// Leaves the tag open, unlike the content methods. The check also accepts attribute text when no
// element is open at all, as in a writer that builds just a fragment.
TsXmlWriter& TsXmlWriter::RawAttrs(std::string_view AText) {
  TABULON_XML_CHECK(FTag != tsNone || FOpen.empty(), "XML writer: attributes outside a start tag");
  FBuf.append(AText);
  return *this;
}

TsXmlWriter& TsXmlWriter::Spacing(std::string_view AWhitespace) {
  TABULON_XML_CHECK(AWhitespace.find_first_not_of(" \t\r\n") == std::string_view::npos,
                    "XML writer: spacing that is not whitespace");
  CloseTag();
  FBuf.append(AWhitespace);
  return *this;
}

TsXmlWriter& TsXmlWriter::StringItem(std::string_view AText) {
  CloseTag();
  Escape(FBuf, AText, emStringItem);
  if (FFile != nullptr && FBuf.size() >= kFlushSize) Spill();
  return *this;
}

// AReplaced, when given, is set to false as well as true, so a caller writing a text in several
// calls must combine the results itself.
TsXmlWriter& TsXmlWriter::Text(std::string_view AText, bool* AReplaced) {
  CloseTag();
  bool r = Escape(FBuf, AText, emText);
  if (AReplaced != nullptr) *AReplaced = r;
  if (FFile != nullptr && FBuf.size() >= kFlushSize) Spill();
  return *this;
}

namespace {

// ` AName="` value `"` into AOut, the value appended by AValue.
template <class TAppend>
void AppendAttr(std::string& AOut, std::string_view AName, TAppend AValue) {
  AOut += ' ';
  AOut.append(AName);
  AOut += "=\"";
  AValue(AOut);
  AOut += '"';
}

}  // namespace

// Must come after StartElement or EmptyElement and before other content: the attribute is appended
// where the buffer ends, without a look at FTag.
TsXmlWriter& TsXmlWriter::Attr(std::string_view AName, std::string_view AValue) {
  AppendAttr(FBuf, AName, [&](std::string& AOut) { Escape(AOut, AValue, emAttr); });
  return *this;
}

TsXmlWriter& TsXmlWriter::Attr(std::string_view AName, int64_t AValue) {
  AppendAttr(FBuf, AName, [&](std::string& AOut) { AppendInt(AOut, AValue); });
  return *this;
}

// The method to use for a double: Attr would convert it to int64_t and write 1.5 as 1.
TsXmlWriter& TsXmlWriter::NumberAttr(std::string_view AName, double AValue) {
  AppendAttr(FBuf, AName, [&](std::string& AOut) { AppendNumber(AOut, AValue); });
  return *this;
}

TsXmlWriter& TsXmlWriter::Int(int64_t AValue) {
  CloseTag();
  AppendInt(FBuf, AValue);
  return *this;
}

TsXmlWriter& TsXmlWriter::Number(double AValue) {
  CloseTag();
  AppendNumber(FBuf, AValue);
  return *this;
}

void TsXmlWriter::CheckComplete() const {
  TABULON_XML_CHECK(FOpen.empty(), "XML writer: part ends with an element still open");
}

// Closes a pending tag, so that a last EmptyElement is complete. The reference is to the buffer
// itself, which lets the caller move the text out.
std::string& TsXmlWriter::Data() {
  CheckComplete();
  CloseTag();
  return FBuf;
}

// Call it before closing the file: the writer has no destructor that would write the rest.
void TsXmlWriter::Flush() {
  CheckComplete();
  CloseTag();
  Spill();
}

void TsXmlWriter::Spill() {
  if (FFile == nullptr || FBuf.empty()) return;
  if (std::fwrite(FBuf.data(), 1, FBuf.size(), FFile) != FBuf.size())
    throw ETabulonWriter("Error writing a temporary file: disk full?");
  // Keeps Empty() false once the buffer is cleared.
  FFlushedAny = true;
  FBuf.clear();
}

std::string XmlNumberStr(double AValue) {
  TsXmlWriter w;
  w.Number(AValue);
  return std::move(w.Data());
}

std::string XmlAttrEscape(std::string_view AValue) {
  std::string out;
  Escape(out, AValue, emAttr);
  return out;
}

bool ReplaceCharsAttrCannotHold(std::string& AText) {
  std::string out;
  bool replaced = false;
  for (size_t i = 0; i < AText.size();) {
    uint32_t cp = 0;
    const size_t len = std::max<size_t>(DecodeUTF8(AText, i, cp), 1);
    const bool control = cp < 0x20 && cp != '\t' && cp != '\n' && cp != '\r';
    if (control || cp == 0xFFFE || cp == 0xFFFF) {
      // The copy starts at the first hit, with the text before it; a text without a hit is left
      // untouched. The bytes 'a', 0x01, 'b' become 'a', U+2395, 'b'.
      if (!replaced) out.assign(AText, 0, i);
      out += kReplacementMark;
      replaced = true;
    } else if (replaced) {
      out.append(AText, i, len);
    }
    i += len;
  }
  if (replaced) AText = std::move(out);
  return replaced;
}

}  // namespace tabulon
