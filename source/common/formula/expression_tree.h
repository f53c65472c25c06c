// The storage of one parsed formula: its nodes (postfix order, root last),
// the argument table of its function calls and the texts of its string
// constants, all in one heap block. A stored formula thus costs a single
// allocation beside its parser, however many nodes it has, taken from the
// formula pool (expression_pool.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formula/expression_nodes.h"

namespace tabulon {

class TsExprTree {
 public:
  TsExprTree() = default;
  TsExprTree(const TsExprTree& AOther) { *this = AOther; }
  TsExprTree& operator=(const TsExprTree& AOther);
  ~TsExprTree() { Clear(); }
  TsExprTree(TsExprTree&&) = delete;
  TsExprTree& operator=(TsExprTree&&) = delete;

  // Replaces the contents. String constants refer to AStrings by index.
  void Assign(std::span<const TsExprNode> ANodes, std::span<const int32_t> AArgs,
              std::span<const std::string> AStrings);
  void Clear();

  bool Empty() const { return FNodeCount == 0; }
  std::span<const TsExprNode> Nodes() const { return {NodeData(), FNodeCount}; }
  std::span<TsExprNode> MutableNodes() { return {NodeData(), FNodeCount}; }
  int32_t Arg(uint32_t AIndex) const { return ArgData()[AIndex]; }
  std::span<const int32_t> Args() const { return {ArgData(), FArgCount}; }
  std::string_view String(uint32_t AIndex) const;
  uint32_t StringCount() const { return FStringCount; }

 private:
  TsExprNode* NodeData() const { return reinterpret_cast<TsExprNode*>(FBlock); }
  int32_t* ArgData() const {
    return reinterpret_cast<int32_t*>(FBlock + FNodeCount * sizeof(TsExprNode));
  }
  // String i spans [Offsets[i], Offsets[i + 1]) of the character area.
  uint32_t* OffsetData() const { return reinterpret_cast<uint32_t*>(ArgData() + FArgCount); }
  const char* CharData() const {
    return reinterpret_cast<const char*>(OffsetData() + (FStringCount + 1));
  }
  size_t BlockSize() const;

  std::byte* FBlock = nullptr;  // AllocateFormulaBlock, BlockSize() bytes
  uint32_t FNodeCount = 0;
  uint32_t FArgCount = 0;
  uint32_t FStringCount = 0;
  uint32_t FCharCount = 0;
};

}  // namespace tabulon
