/*
 * Wraps one ICU collator, chosen and configured in the constructor and only used afterwards.
 * Compare orders two texts directly, SortKey turns one text into bytes that can be stored and
 * compared later. If no collator could be created, both fall back to the plain bytes of the texts
 * and so still agree with each other.
 */
#include "utils/text_collation.h"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <cstdint>
#include <vector>

namespace tabulon {

namespace {

icu::Locale CollationLocale(const std::string& AName) {
  icu::Locale loc = AName.empty() ? icu::Locale::getDefault() : icu::Locale(AName.c_str());
  const std::string lang = loc.getLanguage();
  const std::string variant = loc.getVariant();
  // "C" and "POSIX" come out as en_US_POSIX, whose tailoring sorts by code
  // point (all capitals first); the root order is what such users expect.
  if (lang.empty() || lang == "c" || variant == "POSIX" || loc.isBogus())
    return icu::Locale::getRoot();
  return loc;
}

}  // namespace

struct TTextCollator::TImpl {
  std::unique_ptr<icu::Collator> Collator;
};

TTextCollator::TTextCollator(bool ACaseSensitive, const std::string& ALocale)
    : FImpl(std::make_unique<TImpl>()) {
  UErrorCode status = U_ZERO_ERROR;
  FImpl->Collator.reset(icu::Collator::createInstance(CollationLocale(ALocale), status));
  // A locale that ICU cannot serve falls back to the root order; status must be reset first,
  // because ICU calls do nothing when handed a failure code.
  if (U_FAILURE(status) || !FImpl->Collator) {
    status = U_ZERO_ERROR;
    FImpl->Collator.reset(icu::Collator::createInstance(icu::Locale::getRoot(), status));
  }
  // Tertiary strength tells "a" from "A". Secondary strength treats them as equal but still tells
  // "a" from an accented "a".
  if (FImpl->Collator)
    FImpl->Collator->setStrength(ACaseSensitive ? icu::Collator::TERTIARY
                                                : icu::Collator::SECONDARY);
}

// Defined here because the unique_ptr needs the complete TImpl to delete it.
TTextCollator::~TTextCollator() = default;

int TTextCollator::Compare(std::string_view A, std::string_view B) const {
  if (!FImpl->Collator) return A.compare(B);
  UErrorCode status = U_ZERO_ERROR;
  const UCollationResult r = FImpl->Collator->compareUTF8(
      icu::StringPiece(A.data(), static_cast<int32_t>(A.size())),
      icu::StringPiece(B.data(), static_cast<int32_t>(B.size())), status);
  if (U_FAILURE(status)) return A.compare(B);
  return r == UCOL_LESS ? -1 : r == UCOL_GREATER ? 1 : 0;
}

std::string TTextCollator::SortKey(std::string_view AText) const {
  if (!FImpl->Collator) return std::string(AText);
  const icu::UnicodeString s = icu::UnicodeString::fromUTF8(
      icu::StringPiece(AText.data(), static_cast<int32_t>(AText.size())));
  uint8_t buf[256];
  int32_t n = FImpl->Collator->getSortKey(s, buf, sizeof buf);
  // getSortKey returns the length the key needs, its closing zero byte included, even when the
  // buffer is too small. Longer keys are therefore made a second time in a buffer of exactly that
  // size.
  if (n <= static_cast<int32_t>(sizeof buf)) return std::string(reinterpret_cast<char*>(buf), n);
  std::vector<uint8_t> big(static_cast<size_t>(n));
  n = FImpl->Collator->getSortKey(s, big.data(), n);
  return std::string(reinterpret_cast<char*>(big.data()), static_cast<size_t>(n));
}

}  // namespace tabulon
