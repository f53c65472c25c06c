// The shared-string table of the writer: one entry per distinct text (with
// its rich-text runs). Entries refer to the texts held by the cells (the
// workbook does not change while it is written), so no text is held twice.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/core_types.h"

namespace tabulon {

class TsWorkbook;
class TsXmlWriter;

class TsXlsxSharedStrings {
 public:
  // The index of the entry for the text and runs (ARuns may be null or
  // empty: plain text); a new text gets the next index. AText must stay
  // valid until the part is written.
  int32_t Add(std::string_view AText, const TsRichTextParams* ARuns);
  // Number of references (cells) and of distinct entries.
  int64_t Count() const { return FCount; }
  int32_t UniqueCount() const { return static_cast<int32_t>(FEntries.size()); }
  // The shared-strings part. Run fonts come from the workbook's font list.
  void WritePart(const TsWorkbook& AWorkbook, TsXmlWriter& AXml) const;

 private:
  struct TEntry {
    std::string_view Text;
    const TsRichTextParams* Runs;  // null for plain text
    uint64_t Hash;
  };
  bool Same(const TEntry& AEntry, std::string_view AText, const TsRichTextParams* ARuns) const;
  void Grow();
  std::vector<TEntry> FEntries;
  // Open addressing: entry index + 1, 0 = free; size a power of two.
  std::vector<uint32_t> FSlots;
  int64_t FCount = 0;
};

// One string item ("si" content): plain text as a "t" element, rich text as
// runs whose "rPr" repeat the run fonts.
void WriteStringItem(const TsWorkbook& AWorkbook, TsXmlWriter& AXml, std::string_view AText,
                     const TsRichTextParams* ARuns);

}  // namespace tabulon
