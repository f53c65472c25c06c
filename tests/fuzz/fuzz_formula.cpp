// libFuzzer harness: the entry point is in fuzz_formula_target.h.
#include "fuzz/fuzz_formula_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  tabulon::fuzz::FuzzFormula(AData, ASize);
  return 0;
}
