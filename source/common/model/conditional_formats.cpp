/*
 * Snapshots a rule as it was read so that later changes can be detected, and searches the formats
 * for a rule or a covering range.
 */
#include "model/conditional_formats.h"

namespace tabulon {

void TsCFRule::KeepAsRead() {
  auto copy = std::make_shared<TsCFRule>(*this);
  copy->KeptXml.clear();
  copy->KeptExtXml.clear();
  copy->AsRead.reset();
  AsRead = std::move(copy);
}

// Must clear the same fields as KeepAsRead, because the defaulted operator== compares every
// member, AsRead by pointer.
bool TsCFRule::Unchanged() const {
  if (!AsRead) return false;
  TsCFRule now = *this;
  now.KeptXml.clear();
  now.KeptExtXml.clear();
  now.AsRead.reset();
  return now == *AsRead;
}

TsCFRule* TsConditionalFormats::FindByExtensionID(const std::string& AID) {
  if (AID.empty()) return nullptr;
  for (TsConditionalFormat& f : FItems)
    for (TsCFRule& r : f.Rules)
      if (r.ExtensionID == AID) return &r;
  return nullptr;
}

bool TsConditionalFormats::Covers(uint32_t ARow, uint32_t ACol) const {
  for (const TsConditionalFormat& f : FItems)
    for (const TsCellRange& r : f.Ranges)
      if (RangeHasCell(r, ARow, ACol)) return true;
  return false;
}

}  // namespace tabulon
