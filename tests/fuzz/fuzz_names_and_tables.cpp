// libFuzzer harness: the entry point is in fuzz_names_target.h.
#include "fuzz/fuzz_names_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  tabulon::fuzz::FuzzNamesAndTables(AData, ASize);
  return 0;
}
