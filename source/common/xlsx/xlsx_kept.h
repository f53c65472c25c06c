// Carrying through what the model does not hold (model/kept_parts.h): the
// reader keeps parts, relationships and elements; the writer puts them back
// in their places, with relationship ids renumbered where the parts it
// writes itself take the old ones.
//
// Which elements of a part the model writes is decided per element kind
// here, in one place: an element kind the model writes is not kept (its
// original is kept for merging back the attributes the model does not
// hold); every other child of the part's root is kept whole. A writer that
// takes over a kind adds it to the model's list.
#pragma once

#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "model/kept_parts.h"

namespace pugi {
class xml_node;
}

namespace tabulon {

class TsWorksheet;
class TsXmlWriter;
struct TsOOXMLReadContext;
struct TsOOXMLRelationship;

// The parts whose children the model writes.
enum TsKeptPartKind : uint8_t { kpkWorksheet, kpkWorkbook, kpkStyles };

// True when the model writes elements of this local name in such a part.
bool ModelWritesElement(TsKeptPartKind AKind, const std::string& ALocalName);
// The position of an element kind in its part's schema order; -1 when the
// kind is unknown.
int ElementRank(TsKeptPartKind AKind, const std::string& ALocalName);

// The local part of an XML name ("x14:id" -> "id").
const char* LocalNameOf(const char* AName);
// An element and everything inside it as XML text.
std::string NodeXml(const pugi::xml_node& ANode);

// ---- Reading ----

// Keeps the package: the content types, every part the model does not
// write, the relationships of the package and the workbook part that lead to
// them, and the kept sheets of the sheets that are no worksheets. Called
// once the workbook part is read.
void KeepPackageParts(TsOOXMLReadContext& AContext, const std::string& AWorkbookPart,
                      const std::vector<TsOOXMLRelationship>& AWorkbookRels);
// Keeps the children of a part's root that the model does not write.
void KeepElements(TsKeptPartKind AKind, const pugi::xml_node& ARoot, TsKeptElements& AOut);
// Keeps what a worksheet part held beyond the model: its elements and the
// relationships the model does not write.
void KeepSheetElements(TsOOXMLReadContext& AContext, TsWorksheet& ASheet,
                       const pugi::xml_node& ARoot, const std::string& ASheetPartName);

// ---- Writing ----

// Relationship ids of kept relationships in the part being written: old id
// -> new id.
using TsRelIdMap = std::map<std::string, std::string>;

// The XML text with every relationship-id attribute ("r:id", "r:embed" ...)
// whose value AMap holds replaced by its new id. An id AMap does not hold
// names no written relationship: one of the writer's form ("rId7") becomes
// "rIdUnresolved7", so that it cannot meet an id given to another part.
std::string RemapRelIds(const std::string& AXml, const TsRelIdMap& AMap);

// Writes the kept elements of a part into its place among the elements the
// writer writes: before each element of its own the writer calls Before()
// with that element's name; Finish() writes what remains.
class TsKeptElementWriter {
 public:
  TsKeptElementWriter(TsKeptPartKind AKind, const TsKeptElements* AElements, TsXmlWriter& AXml,
                      const TsRelIdMap* AIds = nullptr);
  void Before(const char* AName);
  void Finish();
  // Leaves out the kept elements of a kind (the writer writes that kind
  // after all, for this part).
  void Skip(const char* AName) { FSkip.push_back(AName); }
  void SetIds(const TsRelIdMap* AIds) { FIds = AIds; }

 private:
  void WriteUpTo(double ARank);
  TsKeptPartKind FKind;
  const TsKeptElements* FElements;
  TsXmlWriter& FXml;
  const TsRelIdMap* FIds;
  std::vector<double> FRanks;
  std::vector<bool> FDone;
  std::vector<std::string> FSkip;
};

// The element the writer made (AModelXml, one element) merged with the
// element of the same kind the file held: the file's attributes that the
// writer neither wrote nor owns (AOwnedAttrs, names as written) and the
// file's children of kinds the writer did not write are added; children are
// then put in the order of AChildOrder (kinds not listed stay last). Without
// an original the writer's element is returned as it is; an element left
// without attributes and children is returned as "".
std::string MergeWithOriginal(const std::string* AOriginal, const std::string& AModelXml,
                              const std::vector<const char*>& AOwnedAttrs,
                              const std::vector<const char*>& AChildOrder,
                              const TsRelIdMap* AIds = nullptr);

// The original of an element when it says nothing (no text, every
// attribute "0" or "false": an empty "workbookProtection" or "headerFooter"),
// for writing it back where the model has nothing to say there; "" else.
std::string OriginalSayingNothing(const std::string* AOriginal);

// The XML of the first child of that local name in the element AXml;
// "" when there is none (or AXml is nullptr).
std::string FirstChildXml(const std::string* AXml, const char* AName);

// A namespace the writer declares on a part's root.
struct TsXmlNamespace {
  const char* Attr;  // "xmlns", "xmlns:r"
  const char* Uri;
};
inline constexpr TsXmlNamespace kRootNsMain{
    "xmlns", "http://schemas.openxmlformats.org/spreadsheetml/2006/main"};
inline constexpr TsXmlNamespace kRootNsR{
    "xmlns:r", "http://schemas.openxmlformats.org/officeDocument/2006/relationships"};

// Into the open start tag of a part's root: the writer's namespaces, then
// the root attributes the file declared (namespaces, "mc:Ignorable") that
// those do not (AElements nullptr: none).
void WriteRootNamespaces(TsXmlWriter& AXml, const TsKeptElements* AElements,
                         std::initializer_list<TsXmlNamespace> ANamespaces);

}  // namespace tabulon
