// One heap block per parsed formula.
#include "formula/expression_tree.h"

#include <cstring>
#include <new>

#include "formula/expression_pool.h"

namespace tabulon {

// Packs a formula into one block: nodes, arguments and, only when there are strings, an offset
// table and the characters. The four counts give both the block's size and the start of each part,
// so they must always match the block. Strings "ab" and "c" add three 4-byte offsets (0, 2, 3) and
// 3 characters, 15 bytes.
size_t TsExprTree::BlockSize() const {
  if (FNodeCount == 0) return 0;
  size_t size = FNodeCount * sizeof(TsExprNode) + FArgCount * sizeof(int32_t);
  if (FStringCount > 0) size += (FStringCount + 1) * sizeof(uint32_t) + FCharCount;
  return size;
}

// The block is freed before the counts are zeroed, since BlockSize() reads them.
void TsExprTree::Clear() {
  if (FBlock != nullptr) FreeFormulaBlock(FBlock, BlockSize());
  FBlock = nullptr;
  FNodeCount = FArgCount = FStringCount = FCharCount = 0;
}

// The spans must not point into this tree's own block, which is freed first. Without nodes the
// tree stays empty, whatever the other arguments hold.
void TsExprTree::Assign(std::span<const TsExprNode> ANodes, std::span<const int32_t> AArgs,
                        std::span<const std::string> AStrings) {
  Clear();
  if (ANodes.empty()) return;
  size_t chars = 0;
  for (const std::string& s : AStrings) chars += s.size();
  FNodeCount = static_cast<uint32_t>(ANodes.size());
  FArgCount = static_cast<uint32_t>(AArgs.size());
  FStringCount = static_cast<uint32_t>(AStrings.size());
  FCharCount = static_cast<uint32_t>(chars);
  FBlock = static_cast<std::byte*>(AllocateFormulaBlock(BlockSize()));
  std::memcpy(NodeData(), ANodes.data(), ANodes.size_bytes());
  if (FArgCount > 0) std::memcpy(ArgData(), AArgs.data(), AArgs.size_bytes());
  if (FStringCount > 0) {
    uint32_t* offsets = OffsetData();
    char* out = const_cast<char*>(CharData());
    uint32_t pos = 0;
    for (uint32_t i = 0; i < FStringCount; ++i) {
      offsets[i] = pos;
      std::memcpy(out + pos, AStrings[i].data(), AStrings[i].size());
      pos += static_cast<uint32_t>(AStrings[i].size());
    }
    // The closing offset gives the last string its end.
    offsets[FStringCount] = pos;
  }
}

TsExprTree& TsExprTree::operator=(const TsExprTree& AOther) {
  // Without this check Clear would free the very block to be copied.
  if (this == &AOther) return *this;
  Clear();
  size_t size = AOther.BlockSize();
  if (size == 0) return *this;
  FBlock = static_cast<std::byte*>(AllocateFormulaBlock(size));
  std::memcpy(FBlock, AOther.FBlock, size);
  FNodeCount = AOther.FNodeCount;
  FArgCount = AOther.FArgCount;
  FStringCount = AOther.FStringCount;
  FCharCount = AOther.FCharCount;
  return *this;
}

// AIndex is not checked and must be below StringCount(); the view lasts only as long as the block.
std::string_view TsExprTree::String(uint32_t AIndex) const {
  const uint32_t* offsets = OffsetData();
  return {CharData() + offsets[AIndex], offsets[AIndex + 1] - offsets[AIndex]};
}

}  // namespace tabulon
