#include "model/kept_parts.h"

namespace tabulon {

const std::string* TsKeptElements::FindOriginal(const std::string& AName) const {
  auto it = Originals.find(AName);
  return it == Originals.end() ? nullptr : &it->second;
}

void TsKeptPackage::Clear() { *this = TsKeptPackage(); }

bool TsKeptPackage::Empty() const {
  return FParts.empty() && FPackageRels.empty() && FWorkbookRels.empty() &&
         FWorkbookElements.Empty() && FStylesElements.Empty() && FSheets.empty() &&
         FColorSources.empty();
}

void TsKeptPackage::AddPart(TsKeptPart APart) {
  std::string name = APart.Name;
  FParts[name] = std::move(APart);
}

const TsKeptPart* TsKeptPackage::FindPart(const std::string& AName) const {
  auto it = FParts.find(AName);
  return it == FParts.end() ? nullptr : &it->second;
}

const TsKeptSheet* TsKeptPackage::FindSheet(const TsWorksheet* ASheet) const {
  auto it = FSheets.find(ASheet);
  return it == FSheets.end() ? nullptr : &it->second;
}

TsKeptSheet* TsKeptPackage::FindSheet(const TsWorksheet* ASheet) {
  auto it = FSheets.find(ASheet);
  return it == FSheets.end() ? nullptr : &it->second;
}

}  // namespace tabulon
