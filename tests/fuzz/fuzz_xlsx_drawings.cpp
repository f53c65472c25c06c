// libFuzzer harness: the entry point is in fuzz_drawings_target.h.
#include "fuzz/fuzz_drawings_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  tabulon::fuzz::FuzzXlsxDrawings(AData, ASize);
  return 0;
}
