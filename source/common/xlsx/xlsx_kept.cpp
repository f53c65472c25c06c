// The kinds of elements the model writes and the schema order of the parts
// whose elements are kept; the writing side of kept elements.
#include "xlsx/xlsx_kept.h"

#include <algorithm>
#include <cstring>
#include <pugixml.hpp>
#include <sstream>

#include "xlsx/xml_writer.h"

namespace tabulon {

namespace {

// Picks the list for a part; a kind that is neither worksheet nor workbook gets the styles list.
template <class T>
const T& ByKind(TsKeptPartKind AKind, const T& AWorksheet, const T& AWorkbook, const T& AStyles) {
  return AKind == kpkWorksheet ? AWorksheet : AKind == kpkWorkbook ? AWorkbook : AStyles;
}

// The children of each part's root in the order the format requires.
const std::vector<std::string>& Order(TsKeptPartKind AKind) {
  // An element's index here is its rank in ElementRank, so a name in the wrong place moves kept
  // elements to the wrong place in the output.
  static const std::vector<std::string> worksheet = {"sheetPr",
                                                     "dimension",
                                                     "sheetViews",
                                                     "sheetFormatPr",
                                                     "cols",
                                                     "sheetData",
                                                     "sheetCalcPr",
                                                     "sheetProtection",
                                                     "protectedRanges",
                                                     "scenarios",
                                                     "autoFilter",
                                                     "sortState",
                                                     "dataConsolidate",
                                                     "customSheetViews",
                                                     "mergeCells",
                                                     "phoneticPr",
                                                     "conditionalFormatting",
                                                     "dataValidations",
                                                     "hyperlinks",
                                                     "printOptions",
                                                     "pageMargins",
                                                     "pageSetup",
                                                     "headerFooter",
                                                     "rowBreaks",
                                                     "colBreaks",
                                                     "customProperties",
                                                     "cellWatches",
                                                     "ignoredErrors",
                                                     "smartTags",
                                                     "drawing",
                                                     "legacyDrawing",
                                                     "legacyDrawingHF",
                                                     "drawingHF",
                                                     "picture",
                                                     "oleObjects",
                                                     "controls",
                                                     "webPublishItems",
                                                     "tableParts",
                                                     "extLst"};
  static const std::vector<std::string> workbook = {"fileVersion",    "fileSharing",
                                                    "workbookPr",     "workbookProtection",
                                                    "bookViews",      "sheets",
                                                    "functionGroups", "externalReferences",
                                                    "definedNames",   "calcPr",
                                                    "oleSize",        "customWorkbookViews",
                                                    "pivotCaches",    "smartTagPr",
                                                    "smartTagTypes",  "webPublishing",
                                                    "fileRecoveryPr", "webPublishObjects",
                                                    "extLst"};
  static const std::vector<std::string> styles = {
      "numFmts",    "fonts", "fills",       "borders", "cellStyleXfs", "cellXfs",
      "cellStyles", "dxfs",  "tableStyles", "colors",  "extLst"};
  return ByKind(AKind, worksheet, workbook, styles);
}

// What the model writes, per part. A writer that takes over an element kind
// adds it here.
const std::vector<std::string>& ModelWritten(TsKeptPartKind AKind) {
  // A subset of Order: "autoFilter", for example, has a rank there but is missing here, so
  // ModelWritesElement answers false for it.
  static const std::vector<std::string> worksheet = {
      "sheetPr",      "dimension",    "sheetViews",      "sheetFormatPr",
      "cols",         "sheetData",    "sheetProtection", "mergeCells",
      "hyperlinks",   "printOptions", "pageMargins",     "pageSetup",
      "headerFooter", "rowBreaks",    "colBreaks",       "conditionalFormatting",
      "extLst"};
  static const std::vector<std::string> workbook = {
      "fileVersion",  "workbookPr", "workbookProtection", "bookViews", "sheets",
      "definedNames", "calcPr"};
  static const std::vector<std::string> styles = {"numFmts", "fonts", "fills", "borders",
                                                  "cellXfs"};
  return ByKind(AKind, worksheet, workbook, styles);
}

// The prefix is required but may be anything: "r:id" and "r:embed" qualify, a plain "id" does not.
// Namespace declarations are ruled out first, since "xmlns:id" would otherwise pass.
bool IsRelIdAttr(std::string_view AName) {
  const size_t colon = AName.find(':');
  if (colon == std::string_view::npos || AName.substr(0, 5) == "xmlns") return false;
  const std::string_view local = AName.substr(colon + 1);
  return local == "id" || local == "embed" || local == "link" || local == "pict" || local == "dm" ||
         local == "lo" || local == "qs" || local == "cs";
}

// A relationship id the part names but no relationship written with it
// holds (it named nothing in the file, or a part not written again): it
// must not turn into one of the "rId<n>" the writer hands out, or the
// reference would lead to some other part.
std::string UnresolvedRelId(const std::string& AId) {
  // "rId7" becomes "rIdUnresolved7", while "rId" alone or "rId7a" stays as it is, because the
  // writer's form is "rId" followed by nothing but digits.
  const bool writerForm = AId.size() > 3 && AId.compare(0, 3, "rId") == 0 &&
                          AId.find_first_not_of("0123456789", 3) == std::string::npos;
  return writerForm ? "rIdUnresolved" + AId.substr(3) : AId;
}

// Whitespace between elements is dropped, but kept where it is the sole content of an element, so
// a text of one blank survives the round trip.
bool ParseFragment(const std::string& AXml, pugi::xml_document& ADoc) {
  return ADoc.load_buffer(AXml.data(), AXml.size(),
                          pugi::parse_default | pugi::parse_ws_pcdata_single);
}

}  // namespace

// "x:font" gives "font". The result points into AName and lives no longer than it does.
const char* LocalNameOf(const char* AName) {
  const char* colon = std::strrchr(AName, ':');
  return colon ? colon + 1 : AName;
}

// Raw output, without indentation or line breaks, so no whitespace is added to the content.
std::string NodeXml(const pugi::xml_node& ANode) {
  std::ostringstream out;
  ANode.print(out, "", pugi::format_raw | pugi::format_no_declaration);
  return out.str();
}

bool ModelWritesElement(TsKeptPartKind AKind, const std::string& ALocalName) {
  const auto& list = ModelWritten(AKind);
  return std::find(list.begin(), list.end(), ALocalName) != list.end();
}

// The position in the schema order, counted from 0: "sheetData" in a worksheet is 5. Unknown names
// give -1, which the kept element writer relies on.
int ElementRank(TsKeptPartKind AKind, const std::string& ALocalName) {
  const auto& list = Order(AKind);
  auto it = std::find(list.begin(), list.end(), ALocalName);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

// Works on the text and not on a parsed tree, so everything except the relationship ids is copied
// byte for byte. An id found in AMap is replaced; one that is not there goes through
// UnresolvedRelId.
std::string RemapRelIds(const std::string& AXml, const TsRelIdMap& AMap) {
  // Even without kept relationships the ids the part names must not meet
  // the ids the writer hands out.
  if (AMap.empty() && AXml.find("rId") == std::string::npos) return AXml;
  std::string out;
  out.reserve(AXml.size());
  size_t i = 0;
  const size_t n = AXml.size();
  while (i < n) {
    // Attributes only appear inside tags: look for `name="value"` there.
    const size_t lt = AXml.find('<', i);
    if (lt == std::string::npos) break;
    const size_t gt = AXml.find('>', lt);
    if (gt == std::string::npos) break;
    // Text between tags is copied as it stands, so an "=" in it is not taken for an attribute.
    out.append(AXml, i, lt - i);
    // Within the tag, p marks how far the input has been copied; it moves from one attribute value
    // to the next.
    size_t p = lt;
    while (p < gt) {
      const size_t eq = AXml.find('=', p);
      if (eq == std::string::npos || eq >= gt || eq + 1 >= n) break;
      const char quote = AXml[eq + 1];
      if (quote != '"' && quote != '\'') break;
      const size_t end = AXml.find(quote, eq + 2);
      if (end == std::string::npos || end > gt) break;
      // The name is found by walking back from the "=" to the nearest whitespace, without passing
      // the start of the tag.
      size_t nameStart = eq;
      while (nameStart > lt && AXml[nameStart - 1] != ' ' && AXml[nameStart - 1] != '\t' &&
             AXml[nameStart - 1] != '\n' && AXml[nameStart - 1] != '\r')
        --nameStart;
      const std::string_view name(AXml.data() + nameStart, eq - nameStart);
      const std::string value = AXml.substr(eq + 2, end - eq - 2);
      // With rId2 mapped to rId5, <a r:id="rId2"/> is copied up to and including the opening
      // quote, then rId5 is added, and the rest from the closing quote follows later.
      out.append(AXml, p, eq + 2 - p);
      // Values from the text are already escaped and go out unchanged; a new id from the map is
      // not, so it is escaped here.
      if (!IsRelIdAttr(name))
        out += value;
      else if (auto it = AMap.find(value); it != AMap.end())
        out += XmlAttrEscape(it->second);
      else
        out += UnresolvedRelId(value);
      // Stops on the closing quote, which is copied together with whatever follows it.
      p = end;
    }
    // Copies the rest of the tag, or the whole of it when it had no attributes, as with a closing
    // tag.
    out.append(AXml, p, gt + 1 - p);
    i = gt + 1;
  }
  // Reached with input left when no further complete tag was found; the tail is kept and not lost.
  if (i < n) out.append(AXml, i, std::string::npos);
  return out;
}

// ---------------------------------------------------------------------------
// TsKeptElementWriter

TsKeptElementWriter::TsKeptElementWriter(TsKeptPartKind AKind, const TsKeptElements* AElements,
                                         TsXmlWriter& AXml, const TsRelIdMap* AIds)
    : FKind(AKind), FElements(AElements), FXml(AXml), FIds(AIds) {
  // Without kept elements both lists stay empty and the writing methods do nothing.
  if (!FElements) return;
  for (const TsKeptElement& e : FElements->Elements) {
    // An unknown element that followed "sheetData" (5) gets 5.5 and so lands before "sheetCalcPr"
    // (6). If its predecessor is unknown too, it gets -0.5 and comes before all known kinds.
    int rank = ElementRank(FKind, e.Name);
    // An unknown kind stays behind the known one it followed.
    double r = rank >= 0 ? rank : ElementRank(FKind, e.After) + 0.5;
    // FRanks and FDone match the kept elements by index, so the list must not change while this
    // writer is in use.
    FRanks.push_back(r);
  }
  FDone.assign(FRanks.size(), false);
}

// Writes the kept elements below ARank that have not been written yet, in the order they are
// stored. It does not sort them by rank, and elements passed once are not offered again.
void TsKeptElementWriter::WriteUpTo(double ARank) {
  if (!FElements) return;
  for (size_t i = 0; i < FRanks.size(); ++i) {
    // The comparison is strict: an element of the same rank as the one about to be written waits
    // for a later call.
    if (FDone[i] || FRanks[i] >= ARank) continue;
    // Marked before the skip test, so a skipped element is settled as well and does not turn up in
    // Finish.
    FDone[i] = true;
    const TsKeptElement& e = FElements->Elements[i];
    if (std::find(FSkip.begin(), FSkip.end(), e.Name) != FSkip.end()) continue;
    FXml.Raw(FIds ? RemapRelIds(e.Xml, *FIds) : e.Xml);
  }
}

// To be called in schema order, ahead of the element the writer is about to produce. A name
// without a rank gives -1, below the lowest possible rank of -0.5, and nothing is written.
void TsKeptElementWriter::Before(const char* AName) { WriteUpTo(ElementRank(FKind, AName)); }

// The limit lies above any rank, so this writes whatever is left. It belongs after the last
// element of the model, as a later Before would find nothing.
void TsKeptElementWriter::Finish() { WriteUpTo(1e9); }

// ---------------------------------------------------------------------------

std::string MergeWithOriginal(const std::string* AOriginal, const std::string& AModelXml,
                              const std::vector<const char*>& AOwnedAttrs,
                              const std::vector<const char*>& AChildOrder, const TsRelIdMap* AIds) {
  // The model's element is the base and the original only fills gaps in it. If either cannot be
  // parsed, the model's text is returned untouched, without remapping ids.
  pugi::xml_document orig, model;
  if (!ParseFragment(AModelXml, model)) return AModelXml;
  // With nothing to merge, an element without attributes and children is left out altogether: <a/>
  // gives an empty string.
  if (!AOriginal) {
    pugi::xml_node m = model.document_element();
    return m && !m.first_attribute() && !m.first_child() ? std::string() : AModelXml;
  }
  if (!ParseFragment(*AOriginal, orig)) return AModelXml;
  pugi::xml_node o = orig.document_element(), m = model.document_element();
  if (!o || !m) return AModelXml;
  // The list serves for attributes and for child kinds: attributes are looked up by their full
  // name, children by their local name.
  auto owned = [&](const char* AName) {
    for (const char* a : AOwnedAttrs)
      if (std::strcmp(a, AName) == 0) return true;
    return false;
  };
  // A value of the model wins over the file's. An owned attribute that the model left out stays
  // out, since copying it back would undo a change made in the model.
  for (pugi::xml_attribute a = o.first_attribute(); a; a = a.next_attribute())
    if (!m.attribute(a.name()) && !owned(a.name())) m.append_attribute(a.name()) = a.value();
  // The kinds the writer wrote, before any child of the file joins them (a
  // kind the file repeats comes back whole).
  std::vector<std::string> written;
  // Checking against m itself in the loop below would find the first copied child and drop its
  // repetitions.
  for (pugi::xml_node mc = m.first_child(); mc; mc = mc.next_sibling())
    if (mc.type() == pugi::node_element) written.emplace_back(LocalNameOf(mc.name()));
  for (pugi::xml_node c = o.first_child(); c; c = c.next_sibling()) {
    if (c.type() != pugi::node_element) continue;
    const char* kind = LocalNameOf(c.name());
    const bool has = std::find(written.begin(), written.end(), kind) != written.end();
    // A child kind the model owns but did not write is gone on purpose.
    if (!has && !owned(kind)) m.append_copy(c);
  }
  // Children into the required order.
  auto rank = [&](const pugi::xml_node& ANode) {
    for (size_t i = 0; i < AChildOrder.size(); ++i)
      if (std::strcmp(AChildOrder[i], LocalNameOf(ANode.name())) == 0) return static_cast<int>(i);
    return static_cast<int>(AChildOrder.size());
  };
  // Collected beforehand, because moving nodes while following next_sibling would disturb the
  // walk.
  std::vector<pugi::xml_node> children;
  for (pugi::xml_node c = m.first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_element) children.push_back(c);
  // Kinds missing from AChildOrder share the highest rank and go last. The sort must be stable so
  // that children of the same kind keep their order.
  std::stable_sort(
      children.begin(), children.end(),
      [&](const pugi::xml_node& A, const pugi::xml_node& B) { return rank(A) < rank(B); });
  // Moving each one to the end in turn leaves the elements in sorted order, behind any text nodes.
  for (const pugi::xml_node& c : children) m.append_move(c);
  // Checked after the merge, since the file may have filled an element the model left empty.
  if (!m.first_attribute() && !m.first_child()) return std::string();
  std::string xml = NodeXml(m);
  return AIds ? RemapRelIds(xml, *AIds) : xml;
}

namespace {

// True if an element and its descendants hold nothing but attributes of "0" or "false" and no
// text. <a b="0"><c/></a> says nothing; b="1" says something, and so does b="", as an empty value
// is neither of the two.
bool SaysNothing(const pugi::xml_node& ANode) {
  for (pugi::xml_attribute a = ANode.first_attribute(); a; a = a.next_attribute()) {
    const std::string v = a.value();
    if (v != "0" && v != "false") return false;
  }
  for (pugi::xml_node c = ANode.first_child(); c; c = c.next_sibling()) {
    if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) {
      if (c.value()[0] != 0) return false;
    } else if (c.type() == pugi::node_element && !SaysNothing(c)) {
      return false;
    }
  }
  return true;
}

}  // namespace

// Gives back the original text unchanged when it carries no setting. An empty result can mean that
// there was no original, that it could not be parsed, or that it does say something.
std::string OriginalSayingNothing(const std::string* AOriginal) {
  if (!AOriginal) return std::string();
  pugi::xml_document doc;
  if (!ParseFragment(*AOriginal, doc) || !doc.document_element()) return std::string();
  return SaysNothing(doc.document_element()) ? *AOriginal : std::string();
}

// Looks at the direct children of the root and ignores prefixes; deeper elements of that name are
// not found. A missing parent, unreadable XML and a missing child all give an empty string.
std::string FirstChildXml(const std::string* AXml, const char* AName) {
  if (!AXml) return std::string();
  pugi::xml_document doc;
  if (!ParseFragment(*AXml, doc)) return std::string();
  for (pugi::xml_node c = doc.document_element().first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_element && std::strcmp(LocalNameOf(c.name()), AName) == 0)
      return NodeXml(c);
  return std::string();
}

// The writer's own declarations go first, then the root attributes kept from the file, so that
// prefixes used in kept elements remain declared.
void WriteRootNamespaces(TsXmlWriter& AXml, const TsKeptElements* AElements,
                         std::initializer_list<TsXmlNamespace> ANamespaces) {
  for (const TsXmlNamespace& ns : ANamespaces) AXml.Attr(ns.Attr, ns.Uri);
  if (!AElements) return;
  for (const auto& [name, value] : AElements->RootAttributes) {
    // An attribute name may appear just once in a tag, so a name the writer has already declared
    // is left out and the writer's value stands.
    bool declared = false;
    for (const TsXmlNamespace& ns : ANamespaces) declared = declared || name == ns.Attr;
    if (!declared) AXml.Attr(name, value);
  }
}

}  // namespace tabulon
