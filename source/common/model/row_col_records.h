// The row and column records of a sheet: one record per index that differs
// from the sheet's defaults, kept in ascending index order and addressable by
// position (0 = lowest index). Records never move in memory while they stay
// in the collection.
//
// Lookup, insertion and removal by index are logarithmic whatever order a
// file lists its records in. Access by position goes through an ordered
// cache that appending in ascending order and removing while walking from
// the last position to the first keep current without rebuilding it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "core/core_types.h"

namespace tabulon {

template <class T>
class TsRowColRecords {
 public:
  // The record of AIndex, or nullptr.
  T* Find(uint32_t AIndex) const {
    auto it = FMap.find(AIndex);
    return it == FMap.end() ? nullptr : it->second.get();
  }
  // Creates and inserts a fresh record (zeros, index set); an existing record
  // of that index is returned unchanged instead of duplicated.
  T* Add(uint32_t AIndex) {
    auto [it, inserted] = FMap.try_emplace(AIndex);
    if (!inserted) return it->second.get();
    it->second = std::make_unique<T>();
    SetKey(*it->second, AIndex);
    T* rec = it->second.get();
    if (FOrderValid) {
      if (FFirstDead == kNone && (FKeys.empty() || FKeys.back() < AIndex)) {
        FOrder.push_back(rec);
        FKeys.push_back(AIndex);
      } else {
        FOrderValid = false;
      }
    }
    return rec;
  }
  void Remove(uint32_t AIndex) {
    auto it = FMap.find(AIndex);
    if (it == FMap.end()) return;
    if (FOrderValid) {
      auto k = std::lower_bound(FKeys.begin(), FKeys.end(), AIndex);
      size_t pos = static_cast<size_t>(k - FKeys.begin());
      // Leave a hole: positions before it stay valid for the walk downwards.
      FOrder[pos] = nullptr;
      FFirstDead = std::min(FFirstDead, pos);
      while (!FOrder.empty() && FOrder.back() == nullptr) {
        FOrder.pop_back();
        FKeys.pop_back();
      }
      if (FFirstDead >= FOrder.size()) FFirstDead = kNone;
    }
    FMap.erase(it);
  }
  void RemoveAt(int APosition) {
    if (const T* rec = Items(APosition)) Remove(Key(*rec));
  }
  void Clear() {
    FMap.clear();
    FOrder.clear();
    FKeys.clear();
    FOrderValid = true;
    FFirstDead = kNone;
  }
  int Count() const { return static_cast<int>(FMap.size()); }
  bool Empty() const { return FMap.empty(); }
  // The record at a position, or nullptr when out of range.
  T* Items(int APosition) const {
    if (APosition < 0 || APosition >= Count()) return nullptr;
    const size_t pos = static_cast<size_t>(APosition);
    if (!FOrderValid || (FFirstDead != kNone && pos >= FFirstDead)) Rebuild();
    return FOrder[pos];
  }
  T* First() const { return FMap.empty() ? nullptr : FMap.begin()->second.get(); }
  T* Last() const { return FMap.empty() ? nullptr : FMap.rbegin()->second.get(); }

  // for (const T* rec : sheet.Rows) ... in ascending index order. Do not add
  // or remove records while iterating.
  typename std::vector<T*>::const_iterator begin() const {
    if (!FOrderValid || FFirstDead != kNone) Rebuild();
    return FOrder.cbegin();
  }
  typename std::vector<T*>::const_iterator end() const {
    if (!FOrderValid || FFirstDead != kNone) Rebuild();
    return FOrder.cend();
  }

 private:
  static constexpr size_t kNone = static_cast<size_t>(-1);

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
  void Rebuild() const {
    FOrder.clear();
    FKeys.clear();
    FOrder.reserve(FMap.size());
    FKeys.reserve(FMap.size());
    for (const auto& [key, rec] : FMap) {
      FOrder.push_back(rec.get());
      FKeys.push_back(key);
    }
    FOrderValid = true;
    FFirstDead = kNone;
  }

  std::map<uint32_t, std::unique_ptr<T>> FMap;
  // Position cache: records (nullptr = removed, a hole) and their indexes.
  mutable std::vector<T*> FOrder;
  mutable std::vector<uint32_t> FKeys;
  mutable bool FOrderValid = true;
  mutable size_t FFirstDead = kNone;
};

using TsRows = TsRowColRecords<TRow>;
using TsCols = TsRowColRecords<TCol>;

}  // namespace tabulon
