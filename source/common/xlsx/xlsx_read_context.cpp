// Helpers of the part readers: errors naming the part, cell-format indexes,
// attributes and elements on pugixml nodes.
#include "xlsx/xlsx_read_context.h"

#include <charconv>
#include <cstring>
#include <pugixml.hpp>

#include "model/workbook.h"
#include "utils/string_utils.h"

namespace tabulon {

// The part named is whatever AContext.PartName holds at the time, so the driver sets that field
// before each part reader runs; a stale value would blame the wrong part.
void RaisePartError(const TsOOXMLReadContext& AContext, const std::string& AMessage) {
  throw ETabulonReader(FormatMsg("Error in part \"%s\": %s", AContext.PartName, AMessage));
}

// Formats enter the workbook only when first used, and XfFormatIndex remembers the result, so a
// second request for the same xf skips AddCellFormat.
int32_t GetWorkbookFormatIndex(TsOOXMLReadContext& AContext, int64_t AXfIndex) {
  // With 5 entries in CellXfs, 0 to 4 pass, while -1 and 5 raise an error.
  if (AXfIndex < 0 || AXfIndex >= static_cast<int64_t>(AContext.CellXfs.size())) {
    // A package without styles still names style 0 now and then.
    if (AXfIndex == 0) return 0;
    RaisePartError(AContext,
                   FormatMsg("cell style index %s out of range (%d styles)",
                             std::to_string(AXfIndex), static_cast<int>(AContext.CellXfs.size())));
  }
  size_t xf = static_cast<size_t>(AXfIndex);
  // New slots start at -1, the mark for "not added yet"; slots already filled keep their index.
  if (AContext.XfFormatIndex.size() < AContext.CellXfs.size())
    AContext.XfFormatIndex.resize(AContext.CellXfs.size(), -1);
  // A reference, so the assignment below also updates the cache.
  int32_t& idx = AContext.XfFormatIndex[xf];
  if (idx < 0) idx = AContext.Workbook->AddCellFormat(AContext.CellXfs[xf]);
  return idx;
}

int32_t GetWorkbookFormatIndex(TsOOXMLReadContext& AContext, const char* AXfText) {
  int64_t v = 0;
  const char* end = AXfText + std::strlen(AXfText);
  auto [ptr, ec] = std::from_chars(AXfText, end, v);
  // The whole text must be a number: "12x" stops before the end, and empty text or " 3" yields an
  // error code.
  if (ec != std::errc() || ptr != end)
    RaisePartError(AContext, FormatMsg("invalid cell style index \"%s\"", std::string(AXfText)));
  return GetWorkbookFormatIndex(AContext, v);
}

std::string GetAttrValue(const pugi::xml_node& ANode, const char* AName) {
  if (!ANode) return "";
  return ANode.attribute(AName).value();
}

std::string GetNodeValue(const pugi::xml_node& ANode) {
  // The text of the node: its text children (plain and CDATA) joined.
  std::string result;
  // Only direct children count, so text inside nested elements is left out.
  for (pugi::xml_node c = ANode.first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) result += c.value();
  return result;
}

// Text such as "" or "2" is neither true nor false, so a caller can tell an absent flag from an
// explicit one.
bool StrIsTrue(const std::string& AValue) { return AValue == "1" || SameText(AValue, "true"); }
bool StrIsFalse(const std::string& AValue) { return AValue == "0" || SameText(AValue, "false"); }

bool IsElement(const pugi::xml_node& ANode, const char* AName) {
  if (ANode.type() != pugi::node_element) return false;
  const char* name = ANode.name();
  if (std::strcmp(name, AName) == 0) return true;
  // Any namespace prefix ("x:row", "s:row") names the same element.
  const char* colon = std::strrchr(name, ':');
  return colon && std::strcmp(colon + 1, AName) == 0;
}

pugi::xml_node FindChild(const pugi::xml_node& ANode, const char* AName) {
  for (pugi::xml_node c = ANode.first_child(); c; c = c.next_sibling())
    if (IsElement(c, AName)) return c;
  // The null node can go straight to GetAttrValue, which then gives "".
  return pugi::xml_node();
}

}  // namespace tabulon
