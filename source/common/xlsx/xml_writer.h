// A small streaming XML text writer: every part of an XLSX package is written
// through it, so that escaping happens in one place. Output collects in a
// buffer that is either kept (small parts) or flushed into a file as it
// grows (sheet parts of any size).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace tabulon {

inline constexpr const char* XML_HEADER =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";

class TsXmlWriter {
 public:
  // Collects the whole output in memory (Data()).
  TsXmlWriter() = default;
  // Writes the output into AFile (not owned) whenever the buffer grows
  // beyond a few hundred kilobytes; Flush() writes the rest.
  explicit TsXmlWriter(std::FILE* AFile) : FFile(AFile) {}
  TsXmlWriter(const TsXmlWriter&) = delete;
  TsXmlWriter& operator=(const TsXmlWriter&) = delete;

  // Markup as it stands (the caller's own constant text).
  TsXmlWriter& Raw(std::string_view AText) {
    FBuf.append(AText);
    if (FFile != nullptr && FBuf.size() >= kFlushSize) Flush();
    return *this;
  }
  TsXmlWriter& Raw(char AChar) {
    FBuf += AChar;
    return *this;
  }
  // Element content of a string item (cell texts, comments, cached texts):
  // markup characters escaped; characters that XML cannot hold (control
  // characters, CR, U+FFFE, U+FFFF) and a literal "_xHHHH_" written as the
  // format's "_xHHHH_" escapes; malformed UTF-8 becomes U+FFFD.
  TsXmlWriter& StringItem(std::string_view AText);
  // Other element content (formulas, headers and footers, defined names):
  // markup characters escaped, characters XML cannot hold replaced by
  // U+2395. Returns through AReplaced whether anything was replaced.
  TsXmlWriter& Text(std::string_view AText, bool* AReplaced = nullptr);
  // ` AName="AValue"` with the value escaped for an attribute (quotes,
  // markup, TAB/LF/CR as character references, other control characters
  // replaced by U+2395).
  TsXmlWriter& Attr(std::string_view AName, std::string_view AValue);
  TsXmlWriter& Attr(std::string_view AName, int64_t AValue);
  TsXmlWriter& Int(int64_t AValue);
  // The shortest text that reads back as the same double. The caller makes
  // sure the value is finite (NaN and infinity are no XML numbers).
  TsXmlWriter& Number(double AValue);

  // Writes the buffer into the file (no-op for a memory writer).
  void Flush();
  // The output so far (memory writers: all of it).
  std::string& Data() { return FBuf; }
  bool Empty() const { return FBuf.empty() && !FFlushedAny; }

 private:
  static constexpr size_t kFlushSize = 256 * 1024;
  std::string FBuf;
  std::FILE* FFile = nullptr;
  bool FFlushedAny = false;
};

// Shortest round-trip text of a finite double ("0.1", "43831", "1E+20" is
// written "1e+20").
std::string XmlNumberStr(double AValue);
// The attribute escaping of TsXmlWriter::Attr as a string.
std::string XmlAttrEscape(std::string_view AValue);
// Replaces in AText, as TsXmlWriter::Attr writes them, the characters an
// attribute cannot hold (control characters other than TAB, LF and CR;
// U+FFFE, U+FFFF) with U+2395: a reader that does so with a name reads what
// a writer will write. True when anything was replaced.
bool ReplaceCharsAttrCannotHold(std::string& AText);

}  // namespace tabulon
