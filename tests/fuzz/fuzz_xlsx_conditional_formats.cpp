// libFuzzer harness: the entry point is in fuzz_targets.h.
#include "fuzz/fuzz_targets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  tabulon::fuzz::FuzzXlsxConditionalFormats(AData, ASize);
  return 0;
}
