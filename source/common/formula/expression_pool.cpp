// Size-class pool for parsed formulas.
#include "formula/expression_pool.h"

#include <cstdint>
#include <mutex>
#include <new>
#include <vector>

// Under AddressSanitizer the pool runs as it does for users, and tells the
// sanitizer which of its bytes are not handed out: a block used after it
// was freed, or written past its end into free space, is still caught.
#if defined(__SANITIZE_ADDRESS__)
#define TABULON_POOL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TABULON_POOL_ASAN 1
#endif
#endif
#ifdef TABULON_POOL_ASAN
#include <sanitizer/asan_interface.h>
#define POOL_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define POOL_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define POOL_POISON(p, n) ((void)(p), (void)(n))
#define POOL_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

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
    const size_t size = (AClass + 1) * kGranule;
    if (TsFreeBlock* b = FFree[AClass]) {
      POOL_UNPOISON(b, size);
      FFree[AClass] = b->Next;
      return b;
    }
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
      FChunks.push_back(FCursor);
      FLeft = kChunkSize;
      POOL_POISON(FCursor, kChunkSize);
    }
    void* p = FCursor;
    POOL_UNPOISON(p, size);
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
    POOL_UNPOISON(b, sizeof(TsFreeBlock));
    b->Next = FFree[AClass];
    FFree[AClass] = b;
    // The whole block, link included: the pool unpoisons it to read the link.
    POOL_POISON(b, (AClass + 1) * kGranule);
  }

  std::mutex FMutex;
  TsFreeBlock* FFree[kClasses] = {};
  std::byte* FCursor = nullptr;
  size_t FLeft = 0;
  // Every chunk, kept for the process: the free lists run through poisoned
  // memory that leak checkers do not scan.
  std::vector<std::byte*> FChunks;
};

// Never destroyed: blocks may be freed by objects destroyed after it would be.
TsFormulaPool& Pool() {
  static TsFormulaPool* pool = new TsFormulaPool;
  return *pool;
}

size_t ClassOf(size_t ASize) { return (ASize + kGranule - 1) / kGranule - 1; }

}  // namespace

void* AllocateFormulaBlock(size_t ASize) {
  if (ASize == 0) ASize = 1;
  if (ASize > kClasses * kGranule) return ::operator new(ASize);
  return Pool().Allocate(ClassOf(ASize));
}

void FreeFormulaBlock(void* ABlock, size_t ASize) noexcept {
  if (ABlock == nullptr) return;
  if (ASize == 0) ASize = 1;
  if (ASize > kClasses * kGranule) {
    ::operator delete(ABlock);
    return;
  }
  Pool().Free(ABlock, ClassOf(ASize));
}

}  // namespace tabulon
