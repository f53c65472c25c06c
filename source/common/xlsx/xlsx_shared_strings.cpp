// The shared string table and the string items of inline strings: text plus
// rich-text runs whose fonts go to the workbook's font list.
#include <pugixml.hpp>

#include "model/workbook.h"
#include "utils/string_utils.h"
#include "xlsx/xlsx_reader.h"

namespace tabulon {

// Translates an index of the reader's FontList into one of the workbook's font list, looking each
// font up once and keeping the answer in FontMap. An index outside the list gives the default
// font.
int32_t GetWorkbookFontIndex(TsOOXMLReadContext& AContext, int32_t AFontListIndex) {
  if (AFontListIndex < 0 || AFontListIndex >= static_cast<int32_t>(AContext.FontList.size()))
    return DEFAULT_FONTINDEX;
  // FontList can grow between calls, since rich-text runs add fonts through ReadFont. New entries
  // start at -1, meaning not looked up yet; known ones are kept.
  if (AContext.FontMap.size() < AContext.FontList.size())
    AContext.FontMap.resize(AContext.FontList.size(), -1);
  // Must be a reference, so that the result assigned below is remembered.
  int32_t& idx = AContext.FontMap[static_cast<size_t>(AFontListIndex)];
  if (idx < 0) {
    const TsFont& f = *AContext.FontList[static_cast<size_t>(AFontListIndex)];
    idx = AContext.Workbook->FindOrAddFont(f.FontName, f.Size, f.Style, f.Color, f.Position);
  }
  return idx;
}

TsSharedString ReadStringItem(TsOOXMLReadContext& AContext, const pugi::xml_node& AItem) {
  TsSharedString result;
  // Counted apart from Text.size(), because UTF-8 text can have more bytes than characters.
  int32_t chars = 0;  // code points of the text so far
  for (pugi::xml_node child = AItem.first_child(); child; child = child.next_sibling()) {
    if (IsElement(child, "t")) {
      result.Text = GetNodeValue(child);
      chars = UTF8Length(result.Text);
    } else if (IsElement(child, "r")) {
      for (pugi::xml_node part = child.first_child(); part; part = part.next_sibling()) {
        if (IsElement(part, "t")) {
          std::string t = GetNodeValue(part);
          result.Text += t;
          chars += UTF8Length(t);
        } else if (IsElement(part, "rPr")) {
          int32_t font = GetWorkbookFontIndex(AContext, ReadFont(AContext, part));
          TsRichTextParam p;
          // Positions are 1-based: after "ab" the next run starts at 3. This relies on "rPr"
          // standing before the run's "t".
          p.FirstIndex = chars + 1;
          p.FontIndex = font;
          p.HyperlinkIndex = -1;
          // A run that starts where the previous one started replaces it.
          if (!result.RichTextParams.empty() &&
              result.RichTextParams.back().FirstIndex == p.FirstIndex)
            result.RichTextParams.back() = p;
          else
            result.RichTextParams.push_back(p);
        }
      }
    }
  }
  return result;
}

// Cells refer to these strings by position, so an empty "si" also gets its entry.
void ReadSharedStrings(TsOOXMLReadContext& AContext, const pugi::xml_document& ADoc) {
  pugi::xml_node root = ADoc.document_element();
  size_t count = 0;
  for (pugi::xml_node n = root.first_child(); n; n = n.next_sibling())
    if (IsElement(n, "si")) ++count;
  AContext.SharedStrings.reserve(count);
  for (pugi::xml_node n = root.first_child(); n; n = n.next_sibling())
    if (IsElement(n, "si")) AContext.SharedStrings.push_back(ReadStringItem(AContext, n));
}

}  // namespace tabulon
