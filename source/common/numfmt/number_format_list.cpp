// The workbook's list of distinct parsed number formats.
#include "numfmt/number_format_list.h"

#include "numfmt/number_format_parser.h"

namespace tabulon {

// Keeps an array of parsed formats and hands out positions in it. A text is looked up in a text
// index first; an unknown one is parsed, and its sections go through a hash index that finds an
// equal entry before a new one is appended, so different texts can share a position. Both indexes
// store positions and must be rebuilt when an entry is removed. With FOwnsData set, Delete, Clear
// and the destructor free entries, and pointers taken from Items then dangle.
TsNumFormatList::TsNumFormatList(const TFormatSettings& AFormatSettings, bool AOwnsData)
    : FOwnsData(AOwnsData), FFormatSettings(AFormatSettings) {}

TsNumFormatList::~TsNumFormatList() { Clear(); }

int32_t TsNumFormatList::AddFormat(const std::string& AFormatStr) {
  auto it = FTextIndex.find(AFormatStr);
  if (it != FTextIndex.end()) return it->second;
  TsNumFormatParser parser(AFormatStr, FFormatSettings);
  const int32_t index = AddFormat(parser.Sections(), parser.Status());
  FTextIndex.emplace(AFormatStr, index);
  return index;
}

int32_t TsNumFormatList::AddFormat(const TsNumFormatSections& ASections, int32_t AStatus) {
  const size_t hash = HashSections(ASections);
  int32_t index = FindWithStatus(ASections, hash, AStatus);
  if (index >= 0) return index;
  std::unique_ptr<TsNumFormatParams> params =
      FClass ? FClass() : std::make_unique<TsNumFormatParams>();
  params->Sections = ASections;
  params->Status = AStatus;
  // The vector holds raw pointers, so release() ends the unique_ptr's ownership; the list frees
  // the object later if FOwnsData is set.
  FItems.push_back(params.release());
  index = Count() - 1;
  FSectionIndex.emplace(hash, index);
  return index;
}

int32_t TsNumFormatList::FindWithStatus(const TsNumFormatSections& ASections, size_t AHash,
                                        int32_t AStatus) const {
  int32_t best = -1;
  auto range = FSectionIndex.equal_range(AHash);
  // Different sections can share a hash, so they are compared as well. An equal range has no index
  // order, hence the search for the lowest index.
  for (auto it = range.first; it != range.second; ++it) {
    const TsNumFormatParams* p = FItems[it->second];
    if (p != nullptr && p->Status == AStatus && p->SectionsEqualTo(ASections) &&
        (best < 0 || it->second < best))
      best = it->second;
  }
  return best;
}

int32_t TsNumFormatList::Find(const TsNumFormatSections& ASections) const {
  int32_t best = -1;
  auto range = FSectionIndex.equal_range(HashSections(ASections));
  for (auto it = range.first; it != range.second; ++it) {
    const TsNumFormatParams* p = FItems[it->second];
    if (p != nullptr && p->SectionsEqualTo(ASections) && (best < 0 || it->second < best))
      best = it->second;
  }
  return best;
}

int32_t TsNumFormatList::FindFormatStr(const std::string& AFormatStr) const {
  auto it = FTextIndex.find(AFormatStr);
  return it == FTextIndex.end() ? -1 : it->second;
}

TsNumFormatParams* TsNumFormatList::Items(int32_t AIndex) const {
  if (AIndex < 0 || AIndex >= Count()) return nullptr;
  return FItems[AIndex];
}

// Later entries move down by one: after Delete(2), old index 3 is 2, and indexes held elsewhere
// must follow.
void TsNumFormatList::Delete(int32_t AIndex) {
  if (AIndex < 0 || AIndex >= Count()) return;
  if (FOwnsData) delete FItems[AIndex];
  FItems.erase(FItems.begin() + AIndex);
  RebuildIndex();
}

void TsNumFormatList::Clear() {
  if (FOwnsData)
    for (TsNumFormatParams* p : FItems) delete p;
  FItems.clear();
  FSectionIndex.clear();
  FTextIndex.clear();
}

// Listed entries stay as they were parsed, but the same text may now give other sections.
void TsNumFormatList::SetFormatSettings(const TFormatSettings& AFormatSettings) {
  FFormatSettings = AFormatSettings;
  FTextIndex.clear();
}

void TsNumFormatList::RebuildIndex() {
  // Positions behind a deleted entry moved: re-key the hashes, forget texts.
  FSectionIndex.clear();
  FTextIndex.clear();
  for (int32_t i = 0; i < Count(); ++i)
    if (FItems[i] != nullptr) FSectionIndex.emplace(HashSections(FItems[i]->Sections), i);
}

}  // namespace tabulon
