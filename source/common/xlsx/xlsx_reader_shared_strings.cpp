// The shared string table and the string items of inline strings: text plus
// rich-text runs whose fonts go to the workbook's font list.
#include "xlsx/xlsx_reader_shared_strings.h"

#include <pugixml.hpp>

#include "model/workbook.h"
#include "utils/string_utils.h"
#include "xlsx/xlsx_reader_styles.h"

namespace tabulon {

// Fonts are mapped on first use and the result is cached in FontMap. An index outside FontList
// gives the default font.
int32_t GetWorkbookFontIndex(TsOOXMLReadContext& AContext, int32_t AFontListIndex) {
  if (AFontListIndex < 0 || AFontListIndex >= static_cast<int32_t>(AContext.FontList.size()))
    return DEFAULT_FONTINDEX;
  // FontList may have grown since the last call. New entries start at -1, meaning not mapped yet,
  // and resizing must come before the reference into FontMap is taken.
  if (AContext.FontMap.size() < AContext.FontList.size())
    AContext.FontMap.resize(AContext.FontList.size(), -1);
  int32_t& idx = AContext.FontMap[static_cast<size_t>(AFontListIndex)];
  if (idx < 0) {
    const TsFont& f = *AContext.FontList[static_cast<size_t>(AFontListIndex)];
    idx = AContext.Workbook->FindOrAddFont(f);
  }
  return idx;
}

namespace {

// The code unit of an escape "_xHHHH_" at APos, or -1.
int32_t EscapeAt(const std::string& AText, size_t APos) {
  // An escape is seven bytes long, so the length test comes first and keeps the later index reads
  // inside the text.
  if (APos + 7 > AText.size() || AText[APos] != '_' || AText[APos + 1] != 'x' ||
      AText[APos + 6] != '_')
    return -1;
  int32_t v = 0;
  for (size_t k = APos + 2; k < APos + 6; ++k) {
    int h = HexDigitValue(AText[k]);
    if (h < 0) return -1;
    // For "_x000D_" the digits 0, 0, 0, D add up to 13, a carriage return.
    v = v * 16 + h;
  }
  return v;
}

}  // namespace

void DecodeOOXMLEscapes(std::string& AText) {
  size_t i = AText.find("_x");
  if (i == std::string::npos) return;
  std::string out(AText, 0, i);
  while (i < AText.size()) {
    int32_t u = EscapeAt(AText, i);
    if (u < 0) {
      // Only one byte is copied before trying again, so an escape right after a false start is
      // still found: "_x_x0041_" becomes "_xA".
      out += AText[i++];
      continue;
    }
    // Decoded output is not scanned again. In "_x005F_x000D_" the first escape gives "_" and the
    // rest is copied as it stands, leaving the literal text "_x000D_".
    i += 7;
    uint32_t cp = static_cast<uint32_t>(u);
    if (u >= 0xD800 && u < 0xDC00) {
      int32_t lo = EscapeAt(AText, i);
      if (lo >= 0xDC00 && lo < 0xE000) {
        // D83D followed by DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        cp = 0x10000 + ((static_cast<uint32_t>(u) - 0xD800) << 10) +
             (static_cast<uint32_t>(lo) - 0xDC00);
        i += 7;
      } else {
        // A high surrogate without its partner becomes U+FFFD. The index stays put, so an escape
        // that follows is decoded on its own.
        cp = 0xFFFD;
      }
    } else if (u >= 0xDC00 && u < 0xE000) {
      cp = 0xFFFD;
    }
    AppendUTF8(out, cp);
  }
  AText.swap(out);
}

void RepairUTF8(TsOOXMLReadContext& AContext, std::string& AText, const std::string& AWhere) {
  if (IsValidUTF8(AText)) return;
  AText = SanitizeUTF8(AText);
  AContext.Workbook->AddErrorMsg("Invalid UTF-8 in %s replaced with U+FFFD", AWhere);
}

// Only "t" and "r" children count, so text nested in other elements, such as phonetic runs, stays
// out of the result.
TsSharedString ReadStringItem(TsOOXMLReadContext& AContext, const pugi::xml_node& AItem) {
  TsSharedString result;
  int32_t chars = 0;  // code points of the text so far
  for (pugi::xml_node child = AItem.first_child(); child; child = child.next_sibling()) {
    if (IsElement(child, "t")) {
      result.Text = GetNodeValue(child);
      RepairUTF8(AContext, result.Text, "a string");
      DecodeOOXMLEscapes(result.Text);
      // Counted after decoding, because run positions refer to the final text: "a_x000D_b" counts
      // as 3, not 9.
      chars = UTF8Length(result.Text);
    } else if (IsElement(child, "r")) {
      for (pugi::xml_node part = child.first_child(); part; part = part.next_sibling()) {
        if (IsElement(part, "t")) {
          std::string t = GetNodeValue(part);
          RepairUTF8(AContext, t, "a string");
          DecodeOOXMLEscapes(t);
          result.Text += t;
          chars += UTF8Length(t);
        } else if (IsElement(part, "rPr")) {
          int32_t font = GetWorkbookFontIndex(AContext, ReadFont(AContext, part));
          TsRichTextParam p;
          // Positions are 1-based. The properties precede the run's text, so chars still holds the
          // length of the earlier runs: after "ab" the next run starts at 3.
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

// Cells refer to strings by position, so each "si" adds exactly one entry, even an empty one, in
// document order.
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
