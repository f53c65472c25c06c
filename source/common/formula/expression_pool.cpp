// Size-class pool for parsed formulas.
#include "formula/expression_pool.h"

#include <cstdint>
#include <mutex>
#include <new>

namespace tabulon {

namespace {

constexpr size_t kGranule = 16;
constexpr size_t kClasses = 32;  // blocks up to 512 bytes
constexpr size_t kChunkSize = 64 * 1024;

struct TsFreeBlock {
  TsFreeBlock* Next;
};

class TsFormulaPool {
 public:
  void* Allocate(size_t AClass) {
    std::lock_guard<std::mutex> lock(FMutex);
    if (TsFreeBlock* b = FFree[AClass]) {
      FFree[AClass] = b->Next;
      return b;
    }
    const size_t size = (AClass + 1) * kGranule;
    if (FLeft < size) {
      // The rest of a chunk goes to the free lists of the classes it fits.
      while (FLeft >= kGranule) {
        size_t c = FLeft / kGranule - 1;
        if (c >= kClasses) c = kClasses - 1;
        Push(c, FCursor);
        FCursor += (c + 1) * kGranule;
        FLeft -= (c + 1) * kGranule;
      }
      FCursor = static_cast<std::byte*>(::operator new(kChunkSize));
      FLeft = kChunkSize;
    }
    void* p = FCursor;
    FCursor += size;
    FLeft -= size;
    return p;
  }

  void Free(void* ABlock, size_t AClass) noexcept {
    std::lock_guard<std::mutex> lock(FMutex);
    Push(AClass, ABlock);
  }

 private:
  void Push(size_t AClass, void* ABlock) noexcept {
    auto* b = static_cast<TsFreeBlock*>(ABlock);
    b->Next = FFree[AClass];
    FFree[AClass] = b;
  }

  std::mutex FMutex;
  TsFreeBlock* FFree[kClasses] = {};
  std::byte* FCursor = nullptr;
  size_t FLeft = 0;
};

// Never destroyed: blocks may be freed by objects destroyed after it would be.
TsFormulaPool& Pool() {
  static TsFormulaPool* pool = new TsFormulaPool;
  return *pool;
}

size_t ClassOf(size_t ASize) { return (ASize + kGranule - 1) / kGranule - 1; }

// Under AddressSanitizer every block comes from the heap, so that a block
// used after it was freed is still caught.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kUsePool = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kUsePool = false;
#else
constexpr bool kUsePool = true;
#endif
#else
constexpr bool kUsePool = true;
#endif

}  // namespace

void* AllocateFormulaBlock(size_t ASize) {
  if (ASize == 0) ASize = 1;
  if (!kUsePool || ASize > kClasses * kGranule) return ::operator new(ASize);
  return Pool().Allocate(ClassOf(ASize));
}

void FreeFormulaBlock(void* ABlock, size_t ASize) noexcept {
  if (ABlock == nullptr) return;
  if (ASize == 0) ASize = 1;
  if (!kUsePool || ASize > kClasses * kGranule) {
    ::operator delete(ABlock);
    return;
  }
  Pool().Free(ABlock, ClassOf(ASize));
}

}  // namespace tabulon
