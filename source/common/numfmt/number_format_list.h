// The workbook's list of distinct parsed number formats. Cell formats refer
// to its entries by index; indexes stay stable while the list only grows.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/format_settings.h"
#include "numfmt/number_format_types.h"

namespace tabulon {

class TsNumFormatList {
 public:
  // Creates the parsed-format objects the list adds (TsNumFormatParams
  // unless a derived class is wanted).
  using TsNumFormatParamsClass = std::function<std::unique_ptr<TsNumFormatParams>()>;

  TsNumFormatList(const TFormatSettings& AFormatSettings, bool AOwnsData = true);
  ~TsNumFormatList();
  TsNumFormatList(const TsNumFormatList&) = delete;
  TsNumFormatList& operator=(const TsNumFormatList&) = delete;

  // Parses the text with the list's settings (once per distinct text: the
  // text is looked up in a hash first) and adds its sections whatever the
  // parser's status; the entry's Status records it. Returns the index.
  int32_t AddFormat(const std::string& AFormatStr);
  // Index of an equal format already listed (same sections and status), or
  // a new entry holding a copy of the sections.
  int32_t AddFormat(const TsNumFormatSections& ASections, int32_t AStatus = psOK);
  // First index whose format SectionsEqualTo the sections, or -1 (hashed).
  int32_t Find(const TsNumFormatSections& ASections) const;
  // Index the text was added under by AddFormat(text), or -1 (no parsing).
  int32_t FindFormatStr(const std::string& AFormatStr) const;

  TsNumFormatParams* Items(int32_t AIndex) const;  // nullptr when out of range
  TsNumFormatParams* operator[](int32_t AIndex) const { return Items(AIndex); }
  int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
  void Delete(int32_t AIndex);
  void Clear();

  const TFormatSettings& FormatSettings() const { return FFormatSettings; }
  // Later texts are parsed with these settings (forgets the text cache).
  void SetFormatSettings(const TFormatSettings& AFormatSettings);
  bool OwnsData() const { return FOwnsData; }
  void SetClass(TsNumFormatParamsClass AClass) { FClass = std::move(AClass); }

 private:
  void RebuildIndex();
  int32_t FindWithStatus(const TsNumFormatSections& ASections, size_t AHash, int32_t AStatus) const;

  bool FOwnsData;
  TFormatSettings FFormatSettings;
  TsNumFormatParamsClass FClass;
  std::vector<TsNumFormatParams*> FItems;
  std::unordered_multimap<size_t, int32_t> FSectionIndex;  // HashSections -> index
  std::unordered_map<std::string, int32_t> FTextIndex;     // code text -> index
};

}  // namespace tabulon
