// A lean pull parser for the large XML parts (worksheets): it walks the text
// as it is inflated, piece by piece, and never builds a tree. Element and
// attribute names are taken literally (no namespace processing); entities
// and character references are decoded; well-formedness is checked as far
// as the walk needs it (matching end tags, quoting, known entities).
// Malformed text raises ETabulonReader naming the part. The text is UTF-8, or
// UTF-16 with a byte order mark (converted to UTF-8 as it is read). The
// small elements around "sheetData" become trees through xlsx_xml_pull_dom.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tabulon {

class TsXmlPullParser {
 public:
  // Delivers up to ACount bytes of the text into ABuffer; 0 at the end.
  using TSource = std::function<size_t(char* ABuffer, size_t ACount)>;
  enum TEvent : uint8_t { xeStartElement, xeEndElement, xeText, xeEndOfDocument };

  TsXmlPullParser(TSource ASource, std::string APartName);
  // Convenience: a parser over a text held in memory (tests, small parts).
  static TsXmlPullParser FromText(std::string_view AText, std::string APartName);

  // Moves to the next event. Comments, processing instructions and the
  // document type are skipped; CDATA sections arrive as text. An empty
  // element (<a/>) gives a start event followed by an end event.
  TEvent Next();

  // Name of the current start or end element ("x:row"), and its local part
  // after the last ':' ("row"). Valid until the next call of Next.
  std::string_view Name() const { return FName; }
  std::string_view LocalName() const;
  // Depth of the current element after a start event (1 for the root); after
  // an end event the depth of its parent; for text the enclosing element's.
  int Depth() const { return FDepth; }
  bool IsEmptyElement() const { return FEmptyElement; }

  // Attributes of the current start element (decoded values).
  size_t AttrCount() const { return FAttrs.size(); }
  std::string_view AttrName(size_t AIndex) const { return FAttrs[AIndex].Name; }
  std::string_view AttrValue(size_t AIndex) const { return FAttrs[AIndex].Value; }
  // The value of the attribute named exactly AName; false when absent.
  bool FindAttr(std::string_view AName, std::string_view& AValue) const;

  // The decoded text of a text event (line ends normalised to LF).
  std::string_view Text() const { return FText; }

  // Skips the rest of the current element (call after its start event).
  void SkipElement();
  // Collects the text inside the current element (after its start event) up
  // to its end, including text of nested elements; leaves the parser on the
  // end event.
  void ReadElementText(std::string& AText);

  // Receives, once per kind, what a namespace-aware parser would refuse but
  // this one reads all the same: an undeclared prefix, an attribute given
  // twice. Nothing is checked without a sink.
  void SetWarningSink(std::function<void(const std::string&)> ASink) {
    FOnWarning = std::move(ASink);
  }

  // The namespace a prefix stands for at the current element ("" when none
  // declares it).
  std::string_view NamespaceOf(std::string_view APrefix) const;

  [[noreturn]] void Raise(const std::string& AWhat) const;
  const std::string& PartName() const { return FPartName; }

 private:
  struct TAttr {
    std::string_view Name;
    std::string_view Value;
  };
  bool Fill();
  void SwitchToUTF16(bool ABigEndian);
  size_t Avail() const { return FLen - FPos; }
  bool Ensure(size_t ACount);
  size_t FindByte(char AChar, size_t AFrom);
  size_t FindSeq(std::string_view ASeq, size_t AFrom);
  void ParseStartTag(size_t ATagLen);
  void ParseEndTag(size_t ATagLen);
  std::string_view DecodeInto(std::string_view ARaw, std::string& AStore, bool AIsAttr);
  void Consume(size_t ACount);

  TSource FSource;
  std::string FPartName;
  std::string FOwnedText;  // FromText keeps its text here
  std::vector<char> FBuf;
  size_t FPos = 0;
  size_t FLen = 0;
  bool FEof = false;
  bool FStarted = false;
  bool FSeenRoot = false;

  std::vector<std::string> FStack;
  int FDepth = 0;
  bool FEmptyElement = false;
  bool FPendingEnd = false;

  std::string_view FName;
  std::string FNameStore;
  std::vector<TAttr> FAttrs;
  // Decoded attribute values; a deque, so that adding one never moves the
  // others (short strings hold their text inside, and views point there).
  std::deque<std::string> FAttrStore;
  std::string_view FText;
  std::string FTextStore;

  void CheckNames();
  std::function<void(const std::string&)> FOnWarning;
  void TrackDeclarations();
  struct TPrefix {
    std::string Prefix, URI;
    int Depth;
  };
  std::vector<TPrefix> FPrefixes;  // the declarations in scope, innermost last
  // How many of them declare each prefix: a check per name that does not
  // walk them all (a hostile root may declare thousands).
  std::unordered_map<std::string, int> FPrefixCount;
  std::vector<std::string_view> FAttrNames;  // for the check of names given twice
  bool FReportedPrefix = false, FReportedDuplicate = false;
};

}  // namespace tabulon
