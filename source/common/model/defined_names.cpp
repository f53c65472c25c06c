#include "model/defined_names.h"

#include <algorithm>

#include "utils/string_utils.h"

namespace tabulon {

int TsDefinedNames::Find(const std::string& AName, const TsWorksheet* AScope) const {
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i].Scope == AScope && SameTextUTF8(FItems[i].Name, AName)) return static_cast<int>(i);
  return -1;
}

int TsDefinedNames::Add(const TsDefinedName& AName) {
  int idx = Find(AName.Name, AName.Scope);
  if (idx >= 0) {
    FItems[static_cast<size_t>(idx)] = AName;
    return idx;
  }
  FItems.push_back(AName);
  return Count() - 1;
}

const TsDefinedName* TsDefinedNames::Resolve(const std::string& AName,
                                             const TsWorksheet* ASheet) const {
  if (ASheet != nullptr) {
    int idx = Find(AName, ASheet);
    if (idx >= 0) return &FItems[static_cast<size_t>(idx)];
  }
  int idx = Find(AName, nullptr);
  return idx >= 0 ? &FItems[static_cast<size_t>(idx)] : nullptr;
}

void TsDefinedNames::Delete(int AIndex) {
  if (AIndex < 0 || AIndex >= Count()) return;
  FItems.erase(FItems.begin() + AIndex);
}

void TsDefinedNames::RemoveScope(const TsWorksheet* ASheet) {
  FItems.erase(std::remove_if(FItems.begin(), FItems.end(),
                              [ASheet](const TsDefinedName& n) { return n.Scope == ASheet; }),
               FItems.end());
}

}  // namespace tabulon
