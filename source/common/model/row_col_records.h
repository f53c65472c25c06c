// The row and column records of a sheet: one record per index that differs
// from the sheet's defaults, kept in ascending index order and addressable by
// position (0 = lowest index). Records never move in memory while they stay
// in the collection.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/core_types.h"

namespace tabulon {

template <class T>
class TsRowColRecords {
 public:
  // The record of AIndex, or nullptr.
  T* Find(uint32_t AIndex) const {
    auto it = LowerBound(AIndex);
    return it != FItems.end() && Key(**it) == AIndex ? it->get() : nullptr;
  }
  // Creates and inserts a fresh record (zeros, index set); an existing record
  // of that index is returned unchanged instead of duplicated.
  T* Add(uint32_t AIndex) {
    auto it = LowerBound(AIndex);
    if (it != FItems.end() && Key(**it) == AIndex) return it->get();
    auto rec = std::make_unique<T>();
    SetKey(*rec, AIndex);
    return FItems.insert(it, std::move(rec))->get();
  }
  void Remove(uint32_t AIndex) {
    auto it = LowerBound(AIndex);
    if (it != FItems.end() && Key(**it) == AIndex) FItems.erase(it);
  }
  void RemoveAt(int APosition) {
    if (APosition >= 0 && APosition < Count()) FItems.erase(FItems.begin() + APosition);
  }
  void Clear() {
    while (!FItems.empty()) FItems.pop_back();
  }
  int Count() const { return static_cast<int>(FItems.size()); }
  bool Empty() const { return FItems.empty(); }
  // The record at a position, or nullptr when out of range.
  T* Items(int APosition) const {
    return APosition >= 0 && APosition < Count() ? FItems[static_cast<size_t>(APosition)].get()
                                                 : nullptr;
  }
  T* First() const { return FItems.empty() ? nullptr : FItems.front().get(); }
  T* Last() const { return FItems.empty() ? nullptr : FItems.back().get(); }

  // for (const auto& rec : sheet.Rows) ... (rec is a std::unique_ptr<T>)
  auto begin() const { return FItems.begin(); }
  auto end() const { return FItems.end(); }

 private:
  static uint32_t Key(const T& ARec) {
    if constexpr (requires { ARec.Row; })
      return ARec.Row;
    else
      return ARec.Col;
  }
  static void SetKey(T& ARec, uint32_t AIndex) {
    if constexpr (requires { ARec.Row; })
      ARec.Row = AIndex;
    else
      ARec.Col = AIndex;
  }
  typename std::vector<std::unique_ptr<T>>::const_iterator LowerBound(uint32_t AIndex) const {
    // Records mostly arrive in ascending order: check the end first.
    if (FItems.empty() || Key(*FItems.back()) < AIndex) return FItems.end();
    return std::lower_bound(FItems.begin(), FItems.end(), AIndex,
                            [](const std::unique_ptr<T>& p, uint32_t i) { return Key(*p) < i; });
  }

  std::vector<std::unique_ptr<T>> FItems;
};

using TsRows = TsRowColRecords<TRow>;
using TsCols = TsRowColRecords<TCol>;

}  // namespace tabulon
