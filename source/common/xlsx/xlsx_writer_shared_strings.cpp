/*
 * Gives texts with their rich-text runs an index without duplicates and writes them out as the
 * shared-strings part. Add looks a text up by hash in an open-addressing table and appends an
 * entry when it finds none. WritePart then writes the entries in index order, so it has to come
 * after the last Add. Entries hold views and pointers, so the texts and the runs must both outlive
 * the part.
 */
#include "xlsx/xlsx_writer_shared_strings.h"

#include <string>

#include "model/workbook.h"
#include "xlsx/xlsx_writer_styles.h"
#include "xlsx/xml_writer.h"

namespace tabulon {

namespace {

uint64_t HashText(std::string_view AText, const TsRichTextParams* ARuns) {
  // FNV-1a over the text and the runs.
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : AText) {
    h ^= c;
    h *= 1099511628211ull;
  }
  if (ARuns != nullptr) {
    for (const TsRichTextParam& p : *ARuns) {
      h ^= static_cast<uint64_t>(static_cast<uint32_t>(p.FirstIndex)) << 32 |
           static_cast<uint32_t>(p.FontIndex);
      h *= 1099511628211ull;
    }
  }
  // The slot is taken from the low bits, so the high bits are folded into them.
  return h ^ (h >> 29);
}

bool HasLeadingOrTrailingSpace(std::string_view AText) {
  if (AText.empty()) return false;
  auto ws = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  return ws(AText.front()) || ws(AText.back());
}

void WriteT(TsXmlWriter& AXml, std::string_view AText) {
  AXml.StartElement("t");
  // Without this attribute readers may drop white space at the ends of the text.
  if (HasLeadingOrTrailingSpace(AText)) AXml.Attr("xml:space", "preserve");
  AXml.StringItem(AText).EndElement("t");
}

// Byte offset of the code point with 0-based index AChars (clamped).
size_t ByteOffsetOfChar(std::string_view AText, int64_t AChars) {
  if (AChars <= 0) return 0;
  int64_t n = 0;
  for (size_t i = 0; i < AText.size(); ++i) {
    // Bytes of the form 10xxxxxx continue a code point and are not counted. In "aéb" (61 C3 A9 62)
    // index 2 is found at byte 3.
    if ((static_cast<unsigned char>(AText[i]) & 0xC0) != 0x80) {
      if (n == AChars) return i;
      ++n;
    }
  }
  return AText.size();
}

}  // namespace

bool TsXlsxSharedStrings::Same(const TEntry& AEntry, std::string_view AText,
                               const TsRichTextParams* ARuns) const {
  if (AEntry.Text != AText) return false;
  const bool rich1 = AEntry.Runs != nullptr && !AEntry.Runs->empty();
  const bool rich2 = ARuns != nullptr && !ARuns->empty();
  if (rich1 != rich2) return false;
  return !rich1 || *AEntry.Runs == *ARuns;
}

// Doubling changes the mask and with it the place of an entry, so the slots are cleared and
// refilled from the stored hashes. Entry indexes stay as they are.
void TsXlsxSharedStrings::Grow() {
  size_t size = FSlots.empty() ? 1024 : FSlots.size() * 2;
  FSlots.assign(size, 0);
  const size_t mask = size - 1;
  for (size_t i = 0; i < FEntries.size(); ++i) {
    size_t pos = FEntries[i].Hash & mask;
    while (FSlots[pos] != 0) pos = (pos + 1) & mask;
    FSlots[pos] = static_cast<uint32_t>(i + 1);
  }
}

int32_t TsXlsxSharedStrings::Add(std::string_view AText, const TsRichTextParams* ARuns) {
  if (ARuns != nullptr && ARuns->empty()) ARuns = nullptr;
  ++FCount;
  // Keeps at least half of the slots free, so the probing below ends at a free one. With 1024
  // slots the table grows once it holds 512 entries.
  if ((FEntries.size() + 1) * 2 > FSlots.size()) Grow();
  const uint64_t hash = HashText(AText, ARuns);
  const size_t mask = FSlots.size() - 1;
  size_t pos = hash & mask;
  while (FSlots[pos] != 0) {
    const TEntry& e = FEntries[FSlots[pos] - 1];
    // Equal hashes can come from different texts, so the content decides.
    if (e.Hash == hash && Same(e, AText, ARuns)) return static_cast<int32_t>(FSlots[pos] - 1);
    pos = (pos + 1) & mask;
  }
  FEntries.push_back({AText, ARuns, hash});
  FSlots[pos] = static_cast<uint32_t>(FEntries.size());
  return static_cast<int32_t>(FEntries.size() - 1);
}

void WriteStringItem(const TsWorkbook& AWorkbook, TsXmlWriter& AXml, std::string_view AText,
                     const TsRichTextParams* ARuns) {
  if (ARuns == nullptr || ARuns->empty()) {
    WriteT(AXml, AText);
    return;
  }
  // Runs in the order of their start; each ends where the next starts.
  const TsRichTextParams& runs = *ARuns;
  // FirstIndex counts from 1. For "Hello World" with a run at 7 the offset is 6, and "Hello " goes
  // out first as a run without a font.
  size_t firstByte = ByteOffsetOfChar(AText, int64_t{runs.front().FirstIndex} - 1);
  if (firstByte > 0) {
    AXml.StartElement("r");
    WriteT(AXml, AText.substr(0, firstByte));
    AXml.EndElement("r");
  }
  for (size_t k = 0; k < runs.size(); ++k) {
    size_t from = ByteOffsetOfChar(AText, int64_t{runs[k].FirstIndex} - 1);
    size_t to = k + 1 < runs.size() ? ByteOffsetOfChar(AText, int64_t{runs[k + 1].FirstIndex} - 1)
                                    : AText.size();
    if (from < firstByte) from = firstByte;
    // Of two runs with the same start the earlier is empty and is skipped, as is a run beyond the
    // end of a shortened text.
    if (to <= from) continue;
    AXml.StartElement("r");
    const TsFont* font = AWorkbook.GetFont(runs[k].FontIndex);
    if (font == nullptr) font = AWorkbook.GetDefaultFont();
    if (font != nullptr) WriteFont(AXml, *font, false, &AWorkbook.GetKeptPackage().ColorSources());
    WriteT(AXml, AText.substr(from, to - from));
    AXml.EndElement("r");
  }
}

void TsXlsxSharedStrings::WritePart(const TsWorkbook& AWorkbook, TsXmlWriter& AXml) const {
  AXml.Declaration().StartElement("sst");
  // "count" is the number of Add calls, repeats included: three cells with one text give 3 and 1.
  AXml.Attr("xmlns", "http://schemas.openxmlformats.org/spreadsheetml/2006/main")
      .Attr("count", FCount)
      .Attr("uniqueCount", UniqueCount());
  for (const TEntry& e : FEntries) {
    AXml.StartElement("si");
    WriteStringItem(AWorkbook, AXml, e.Text, e.Runs);
    AXml.EndElement("si");
  }
  AXml.EndElement("sst");
}

}  // namespace tabulon
