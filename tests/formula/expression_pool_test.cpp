// The formula pool: blocks come back for reuse, and under AddressSanitizer
// (the same pool users run) a freed block is still off limits.
#include "formula/expression_pool.h"

#include <gtest/gtest.h>

#include <cstring>

namespace tabulon {
namespace {

TEST(FormulaPool, AFreedBlockIsReusedForTheSameSize) {
  void* a = AllocateFormulaBlock(100);
  std::memset(a, 1, 100);
  FreeFormulaBlock(a, 100);
  void* b = AllocateFormulaBlock(100);
  EXPECT_EQ(a, b);
  std::memset(b, 2, 100);
  FreeFormulaBlock(b, 100);
  void* big = AllocateFormulaBlock(4096);  // beyond the classes: the heap
  std::memset(big, 3, 4096);
  FreeFormulaBlock(big, 4096);
}

#if defined(__SANITIZE_ADDRESS__)
#define POOL_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define POOL_TEST_ASAN 1
#endif
#endif

#ifdef POOL_TEST_ASAN
TEST(FormulaPoolDeathTest, AUseAfterFreeIsCaught) {
  EXPECT_DEATH(
      {
        auto* p = static_cast<volatile char*>(AllocateFormulaBlock(64));
        FreeFormulaBlock(const_cast<char*>(p), 64);
        p[20] = 1;
      },
      "use-after-poison");
}
#endif

}  // namespace
}  // namespace tabulon
