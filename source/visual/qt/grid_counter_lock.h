// A counter raised for the lifetime of a guard: the grid's update, setup,
// zoom and row-height locks.
#pragma once

namespace tabulon {

struct TLock {
  int& Counter;
  explicit TLock(int& ACounter) : Counter(ACounter) { ++Counter; }
  ~TLock() { --Counter; }
  TLock(const TLock&) = delete;
  TLock& operator=(const TLock&) = delete;
};

}  // namespace tabulon
