// The one guard for the workbook's counters: it raises the chosen counters
// (and sets the reading or writing state) for its lifetime and undoes that
// on every way out, exceptions included, so no operation leaves a workbook
// silenced, uncalculated or stuck in reading.
#pragma once

#include <cstdint>

#include "core/core_types.h"
#include "core/enum_set.h"

namespace tabulon {

class TsWorkbook;

enum TsWorkbookCounter : uint8_t {
  wcNotifications,   // change events are not raised
  wcCalc,            // cell changes start no calculation
  wcDeleteFormula,   // value writers keep the cell's formula
  wcRebuildFormula,  // a sheet rename does not re-print formulas
};
using TsWorkbookCounters = TSet<TsWorkbookCounter>;

class TsWorkbookLock {
 public:
  // Nothing happens for no workbook. A read/write flag other than rwfNormal
  // is the workbook's flag for the lifetime too (rwfNormal again after).
  TsWorkbookLock(TsWorkbook* AWorkbook, TsWorkbookCounters ACounters,
                 TsReadWriteFlag AReadWriteFlag = rwfNormal);
  ~TsWorkbookLock() { Release(); }
  TsWorkbookLock(const TsWorkbookLock&) = delete;
  TsWorkbookLock& operator=(const TsWorkbookLock&) = delete;

  // Lowers the counters now instead of at the end of the scope (once).
  void Release();

 private:
  TsWorkbook* FWorkbook;
  TsWorkbookCounters FCounters;
  bool FResetFlag;
};

}  // namespace tabulon
