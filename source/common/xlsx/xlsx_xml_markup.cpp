/*
 * Resolves markup-compatibility blocks in a pugixml tree and checks its namespace prefixes and
 * attribute names. One pass rewrites the tree, putting the children of a chosen branch in the
 * place of each block below the root; the checks leave the tree alone and report through a warning
 * sink. The rules for Requires lists and compatibility elements take the prefix lookup as a
 * callback, so they also work without a tree; the helpers in the unnamed namespace supply a lookup
 * that climbs pugixml parents. Both tree walks follow parent and sibling links instead of
 * recursing, so deep nesting costs no call stack.
 */
#include "xlsx/xlsx_xml_markup.h"

#include <cstring>
#include <pugixml.hpp>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/text_format.h"
#include "utils/string_utils.h"

namespace tabulon {

namespace {

constexpr std::string_view kNsMarkupCompatibility =
    "http://schemas.openxmlformats.org/markup-compatibility/2006";

// Cuts at the first colon and returns a view into AName: "mc:Choice" gives "mc", "row" gives an
// empty prefix.
std::string_view PrefixOf(std::string_view AName) {
  const size_t colon = AName.find(':');
  return colon == std::string_view::npos ? std::string_view() : AName.substr(0, colon);
}

std::string_view LocalOf(std::string_view AName) {
  const size_t colon = AName.rfind(':');
  return colon == std::string_view::npos ? AName : AName.substr(colon + 1);
}

// The namespace a prefix (empty: the default namespace) stands for at a node,
// from the declarations of the node and its ancestors; empty when none.
std::string_view NamespaceOf(pugi::xml_node ANode, std::string_view APrefix) {
  // pugixml looks attributes up by a null-terminated name, hence the built string: prefix "mc" is
  // searched as "xmlns:mc".
  const std::string attr = APrefix.empty() ? std::string("xmlns") : "xmlns:" + std::string(APrefix);
  // The nearest declaration wins, since it hides those of outer elements; the climb ends at the
  // document node, which is no element. The view returned points into the tree and lasts only as
  // long as that attribute does.
  for (pugi::xml_node n = ANode; n && n.type() == pugi::node_element; n = n.parent())
    if (pugi::xml_attribute a = n.attribute(attr.c_str())) return a.value();
  return {};
}

bool IsCompatibilityElement(pugi::xml_node ANode, std::string_view ALocal) {
  return tabulon::IsCompatibilityElement(
      ANode.name(), ALocal, [&](std::string_view APrefix) { return NamespaceOf(ANode, APrefix); });
}

// A missing Requires attribute reads as an empty string in pugixml, which counts as not
// understood, so such a choice is taken only as the last resort of ChosenBranch.
bool ChoiceIsUnderstood(pugi::xml_node AChoice) {
  return RequiresAreUnderstood(
      AChoice.attribute("Requires").value(),
      [&](std::string_view APrefix) { return NamespaceOf(AChoice, APrefix); });
}

// The element an mc:AlternateContent stands for: the chosen branch, or none.
// Without a fallback, the first choice: its elements are still the ones
// the readers know (with attributes of a later version that they skip), and
// dropping them would lose content that the rest of the part refers to
// (fonts that cell formats count on).
pugi::xml_node ChosenBranch(pugi::xml_node AAlternate) {
  pugi::xml_node fallback, firstChoice;
  // The first understood choice ends the scan, so it wins even over a fallback that stands before
  // it. With neither choice nor fallback the result is a null node, and the caller then drops the
  // block.
  for (pugi::xml_node c = AAlternate.first_child(); c; c = c.next_sibling()) {
    if (c.type() != pugi::node_element) continue;
    if (IsCompatibilityElement(c, "Choice")) {
      if (ChoiceIsUnderstood(c)) return c;
      if (!firstChoice) firstChoice = c;
    }
    if (!fallback && IsCompatibilityElement(c, "Fallback")) fallback = c;
  }
  return fallback ? fallback : firstChoice;
}

}  // namespace

bool IsUnderstoodNamespace(std::string_view AURI) {
  // Compared byte for byte. An entry added here makes choices that require it win over their
  // fallback, so the readers must be able to handle its elements first.
  static constexpr std::string_view kUnderstood[] = {
      "http://schemas.openxmlformats.org/spreadsheetml/2006/main",
      "http://purl.oclc.org/ooxml/spreadsheetml/main",
      "http://schemas.openxmlformats.org/officeDocument/2006/relationships",
      "http://purl.oclc.org/ooxml/officeDocument/relationships",
      "http://schemas.openxmlformats.org/drawingml/2006/main",
      "http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing",
      "http://schemas.openxmlformats.org/drawingml/2006/chart",
      "http://schemas.openxmlformats.org/package/2006/relationships",
      kNsMarkupCompatibility,
  };
  for (std::string_view u : kUnderstood)
    if (u == AURI) return true;
  return false;
}

bool RequiresAreUnderstood(std::string_view ARequires,
                           const std::function<std::string_view(std::string_view)>& ANamespaceOf) {
  // Still false at the end when the list is empty or holds only spaces.
  bool any = false;
  while (!ARequires.empty()) {
    const size_t space = ARequires.find(' ');
    // Without a further space, find gives npos and substr takes the rest. Two spaces in a row
    // yield an empty prefix, which is passed over.
    const std::string_view prefix = ARequires.substr(0, space);
    if (!prefix.empty()) {
      any = true;
      // An undeclared prefix has an empty namespace, which is not in the list, so one such prefix
      // fails the whole Requires.
      if (!IsUnderstoodNamespace(ANamespaceOf(prefix))) return false;
    }
    ARequires = space == std::string_view::npos ? std::string_view() : ARequires.substr(space + 1);
  }
  return any;
}

bool IsCompatibilityElement(std::string_view AName, std::string_view ALocal,
                            const std::function<std::string_view(std::string_view)>& ANamespaceOf) {
  // The cheap comparison comes first: in the tree walk the prefix lookup climbs the ancestors, and
  // few elements get that far.
  if (LocalOf(AName) != ALocal) return false;
  // An unprefixed name is looked up with the empty prefix, so an element whose default namespace
  // is the compatibility one can match too.
  const std::string_view prefix = PrefixOf(AName);
  const std::string_view ns = ANamespaceOf(prefix);
  // Undeclared, the usual prefix still says what is meant.
  return ns.empty() ? prefix == "mc" : ns == kNsMarkupCompatibility;
}

// The cursor n goes on at the first child moved out, so a block directly inside a chosen branch is
// resolved in its turn. A block holding b and c in its branch, followed by d, leaves b, c, d under
// the parent with n at b. ARoot itself is not tested.
void ResolveAlternateContent(pugi::xml_node ARoot) {
  // Depth first without recursion (parts may nest deeply); a resolved block
  // is replaced by its branch's children, which are walked next.
  pugi::xml_node n = ARoot.first_child();
  while (n && n != ARoot) {
    if (n.type() == pugi::node_element && IsCompatibilityElement(n, "AlternateContent")) {
      pugi::xml_node parent = n.parent();
      pugi::xml_node branch = ChosenBranch(n);
      pugi::xml_node firstMoved;
      if (branch) {
        // Declarations on the block and the branch apply to what moves out.
        for (pugi::xml_node decl : {n, branch})
          for (pugi::xml_attribute a = decl.first_attribute(); a; a = a.next_attribute())
            if (std::strncmp(a.name(), "xmlns:", 6) == 0 && !parent.attribute(a.name()))
              parent.append_attribute(a.name()) = a.value();
        // Each move takes the child out of the branch, so first_child comes to the next one by
        // itself; inserting before n keeps their order.
        while (pugi::xml_node c = branch.first_child()) {
          parent.insert_move_before(c, n);
          if (!firstMoved) firstMoved = c;
        }
      }
      // Must be read before remove_child, which destroys n and with it the link to its sibling.
      pugi::xml_node next = firstMoved ? firstMoved : n.next_sibling();
      pugi::xml_node up = parent;
      parent.remove_child(n);
      if (!next) {
        // Continue after the parent's subtree.
        while (up && up != ARoot && !up.next_sibling()) up = up.parent();
        // The siblings of ARoot lie outside the walk, so climbing back to it means the end.
        if (!up || up == ARoot) return;
        next = up.next_sibling();
      }
      n = next;
      continue;
    }
    if (n.first_child()) {
      n = n.first_child();
      continue;
    }
    while (n != ARoot && !n.next_sibling()) n = n.parent();
    if (n == ARoot) return;
    n = n.next_sibling();
  }
}

std::string_view FirstNameTwice(const std::vector<std::string_view>& ANames) {
  // Pairs for the few attributes of a usual element; a set for thousands
  // (a hostile tag), which pairs would take hours over.
  if (ANames.size() <= 16) {
    // At most 16 * 15 / 2 = 120 comparisons, with no allocation.
    for (size_t i = 0; i < ANames.size(); ++i)
      for (size_t j = i + 1; j < ANames.size(); ++j)
        if (ANames[i] == ANames[j]) return ANames[i];
    return {};
  }
  std::unordered_set<std::string_view> seen;
  for (std::string_view n : ANames)
    if (!seen.insert(n).second) return n;
  return {};
}

// Goes through the elements in document order, calling enter on the way down and leave on the way
// up. That keeps the declared prefixes in step with the position, so testing a prefix is one hash
// lookup instead of a climb. Declarations above ARoot are not seen.
void CheckXmlNames(pugi::xml_node ARoot, const std::string& APartName,
                   const TsXmlWarningSink& AWarn) {
  if (!AWarn || !ARoot) return;
  bool reportedPrefix = false, reportedDuplicate = false;
  // Prefixes declared by the open elements, innermost last, and how many
  // declare each (a hostile element may declare thousands).
  std::vector<std::pair<std::string_view, pugi::xml_node>> declared;
  // When an outer and an inner element both declare "r" the count is 2; it falls to 1 as the inner
  // one ends, and "r" stays declared.
  std::unordered_map<std::string_view, int> declaredCount;
  std::vector<std::string_view> names;  // the attributes of one element
  auto isDeclared = [&](std::string_view APrefix) {
    // The prefixes xml and xmlns are bound by the namespace standard itself and need no
    // declaration.
    if (APrefix.empty() || APrefix == "xml" || APrefix == "xmlns") return true;
    return declaredCount.count(APrefix) > 0;
  };
  auto enter = [&](pugi::xml_node AElem) {
    // The element's own declarations are recorded first, because they already apply to its name
    // and attributes.
    for (pugi::xml_attribute a = AElem.first_attribute(); a; a = a.next_attribute())
      if (std::strncmp(a.name(), "xmlns:", 6) == 0) {
        declared.emplace_back(a.name() + 6, AElem);
        ++declaredCount[declared.back().first];
      }
    if (!reportedPrefix) {
      std::string_view bad = PrefixOf(AElem.name());
      // Attributes are looked at only when the element's own prefix is declared; bad is emptied
      // first so that it ends up holding an offender or nothing.
      if (isDeclared(bad)) {
        bad = {};
        for (pugi::xml_attribute a = AElem.first_attribute(); a && bad.empty();
             a = a.next_attribute())
          if (!isDeclared(PrefixOf(a.name()))) bad = PrefixOf(a.name());
      }
      if (!bad.empty()) {
        reportedPrefix = true;
        AWarn(FormatMsg("Part \"%s\": undeclared namespace prefix \"%s\" in element <%s>.",
                        APartName, ClippedForMessage(bad), ClippedForMessage(AElem.name())));
      }
    }
    if (!reportedDuplicate) {
      names.clear();
      for (pugi::xml_attribute a = AElem.first_attribute(); a; a = a.next_attribute())
        names.push_back(a.name());
      const std::string_view twice = FirstNameTwice(names);
      if (!twice.empty()) {
        reportedDuplicate = true;
        AWarn(FormatMsg("Part \"%s\": attribute \"%s\" given twice in element <%s>.", APartName,
                        ClippedForMessage(twice), ClippedForMessage(AElem.name())));
      }
    }
  };
  auto leave = [&](pugi::xml_node AElem) {
    // The declarations of one element lie together on top of the stack, so popping stops at the
    // first entry of another element.
    while (!declared.empty() && declared.back().second == AElem) {
      // The key is erased at zero because isDeclared asks whether it is present, not how high the
      // count is.
      if (--declaredCount[declared.back().first] == 0) declaredCount.erase(declared.back().first);
      declared.pop_back();
    }
  };
  pugi::xml_node n = ARoot;
  enter(n);
  for (;;) {
    pugi::xml_node child = n.first_child();
    while (child && child.type() != pugi::node_element) child = child.next_sibling();
    if (child) {
      n = child;
      enter(n);
      continue;
    }
    for (;;) {
      leave(n);
      // Tested before looking for a sibling, so elements beside ARoot are not entered.
      if (n == ARoot) return;
      pugi::xml_node sib = n.next_sibling();
      while (sib && sib.type() != pugi::node_element) sib = sib.next_sibling();
      if (sib) {
        n = sib;
        enter(n);
        break;
      }
      n = n.parent();
    }
  }
}

void CheckRootNamespace(pugi::xml_node ARoot, const std::string& APartName,
                        std::string_view AExpected, const TsXmlWarningSink& AWarn) {
  if (!AWarn || !ARoot) return;
  const std::string_view ns = NamespaceOf(ARoot, PrefixOf(ARoot.name()));
  size_t start = 0;
  while (start < AExpected.size()) {
    size_t end = AExpected.find(' ', start);
    if (end == std::string_view::npos) end = AExpected.size();
    if (AExpected.substr(start, end - start) == ns) return;
    start = end + 1;
  }
  // The message quotes only the first URI of AExpected, although a match with another one was
  // accepted above.
  AWarn(FormatMsg("Part \"%s\": root element <%s> is in namespace \"%s\", not \"%s\".", APartName,
                  std::string(ARoot.name()), std::string(ns),
                  std::string(AExpected.substr(0, AExpected.find(' ')))));
}

}  // namespace tabulon
