/*
 * Looks up and replaces kept parts by path in the package's own maps, while each sheet's record
 * lives in its worksheet, so Clear() leaves those records untouched.
 */
#include "model/kept_parts.h"

#include "model/worksheet.h"

namespace tabulon {

const std::string* TsKeptElements::FindOriginal(const std::string& AName) const {
  auto it = Originals.find(AName);
  return it == Originals.end() ? nullptr : &it->second;
}

void TsKeptPackage::Clear() { *this = TsKeptPackage(); }

// Content type defaults, the workbook content type and sheet records do not count here.
bool TsKeptPackage::Empty() const {
  return FParts.empty() && FPackageRels.empty() && FWorkbookRels.empty() &&
         FWorkbookElements.Empty() && FStylesElements.Empty() && FColorSources.empty();
}

// A part already stored under the same name is replaced.
void TsKeptPackage::AddPart(TsKeptPart APart) {
  std::string name = APart.Name;
  FParts[name] = std::move(APart);
}

const TsKeptPart* TsKeptPackage::FindPart(const std::string& AName) const {
  auto it = FParts.find(AName);
  return it == FParts.end() ? nullptr : &it->second;
}

TsKeptSheet& TsKeptPackage::Sheet(const TsWorksheet* ASheet) {
  // The record is the sheet's own; the package only finds it.
  TsKeptSheet& kept = const_cast<TsWorksheet*>(ASheet)->Kept;
  // Merely asking marks the record, so use FindSheet() to look without that effect.
  kept.Present = true;
  return kept;
}

const TsKeptSheet* TsKeptPackage::FindSheet(const TsWorksheet* ASheet) const {
  return ASheet != nullptr && ASheet->Kept.Present ? &ASheet->Kept : nullptr;
}

void TsKeptPackage::ForgetSheet(TsWorksheet* ASheet) {
  // The fresh record has Present false, so FindSheet() returns nullptr until Sheet() is called
  // again.
  if (ASheet != nullptr) ASheet->Kept = TsKeptSheet();
}

}  // namespace tabulon
