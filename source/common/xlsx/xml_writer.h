// A small streaming XML text writer: every part of an XLSX package is written
// through it, so that escaping happens in one place. Output collects in a
// buffer that is either kept (small parts) or flushed into a file as it
// grows (sheet parts of any size).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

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

  // The XML declaration that starts every part.
  TsXmlWriter& Declaration() { return Raw(XML_HEADER); }
  // "<AName": the start tag stays open for Attr() until the next content,
  // start or end. EndElement(AName) writes "</AName>", after closing the
  // start tag when nothing came between ("<t></t>").
  TsXmlWriter& StartElement(std::string_view AName);
  // "<AName" with its attributes to follow, closed as "/>" by whatever
  // comes next (or by Data() and Flush()).
  TsXmlWriter& EmptyElement(std::string_view AName);
  TsXmlWriter& EndElement(std::string_view AName);
  // Attribute text kept from a file (` name="value"...`, already escaped)
  // into the open start tag.
  TsXmlWriter& RawAttrs(std::string_view AText);
  // Whitespace between elements (line breaks and indents of parts written
  // for people to read).
  TsXmlWriter& Spacing(std::string_view AWhitespace);
  // Markup as it stands: fragments kept from a file, or made by another
  // writer, copied verbatim. Closes an open start tag first.
  TsXmlWriter& Raw(std::string_view AText) {
    if (FTag != tsNone) CloseTag(AText);
    FBuf.append(AText);
    if (FFile != nullptr && FBuf.size() >= kFlushSize) Spill();
    return *this;
  }
  TsXmlWriter& Raw(char AChar) { return Raw(std::string_view(&AChar, 1)); }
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
  // ` AName="..."` with the shortest text of a finite double.
  TsXmlWriter& NumberAttr(std::string_view AName, double AValue);
  TsXmlWriter& Int(int64_t AValue);
  // The shortest text that reads back as the same double. The caller makes
  // sure the value is finite (NaN and infinity are no XML numbers).
  TsXmlWriter& Number(double AValue);

  // Writes the buffer into the file (no-op for a memory writer). The output
  // is complete: in debug builds an element still open is a logic error.
  void Flush();
  // The whole output (memory writers), complete as for Flush().
  std::string& Data();
  bool Empty() const { return FBuf.empty() && !FFlushedAny; }
  // Elements started and not yet ended (debug builds; 0 in release).
  size_t OpenElements() const { return FOpen.size(); }

 private:
  enum TTagState : uint8_t { tsNone, tsStart, tsEmpty };
  static constexpr size_t kFlushSize = 256 * 1024;
  // Ends the start tag left open for attributes, before AText follows.
  void CloseTag(std::string_view AText = {});
  void Spill();
  void CheckComplete() const;
  std::string FBuf;
  std::FILE* FFile = nullptr;
  bool FFlushedAny = false;
  TTagState FTag = tsNone;
  // Open elements, innermost last: the balance check of debug builds.
  std::vector<std::string> FOpen;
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
