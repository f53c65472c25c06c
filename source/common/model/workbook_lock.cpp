// The guard of the workbook's counters (workbook_lock.h).
#include "model/workbook_lock.h"

#include "model/workbook.h"

namespace tabulon {

// The flag is no counter: Release sets rwfNormal whatever stood before, so an inner lock with a
// flag also ends the state set by an outer one.
TsWorkbookLock::TsWorkbookLock(TsWorkbook* AWorkbook, TsWorkbookCounters ACounters,
                               TsReadWriteFlag AReadWriteFlag)
    : FWorkbook(AWorkbook), FCounters(ACounters), FResetFlag(AReadWriteFlag != rwfNormal) {
  if (FWorkbook == nullptr) return;
  if (FResetFlag) FWorkbook->SetReadWriteFlag(AReadWriteFlag);
  if (FCounters.Contains(wcNotifications)) FWorkbook->DisableNotifications();
  if (FCounters.Contains(wcCalc)) FWorkbook->LockCalc();
  if (FCounters.Contains(wcDeleteFormula)) FWorkbook->LockFormulas();
  if (FCounters.Contains(wcRebuildFormula)) FWorkbook->LockRebuildFormulas();
}

// Notifications come back last, when the flag is already rwfNormal. Clearing FWorkbook makes a
// second call, such as the destructor's after an early Release, do nothing, so no counter is
// lowered twice.
void TsWorkbookLock::Release() {
  if (FWorkbook == nullptr) return;
  if (FCounters.Contains(wcRebuildFormula)) FWorkbook->UnlockRebuildFormulas();
  if (FCounters.Contains(wcDeleteFormula)) FWorkbook->UnlockFormulas();
  if (FCounters.Contains(wcCalc)) FWorkbook->UnlockCalc();
  if (FResetFlag) FWorkbook->SetReadWriteFlag(rwfNormal);
  if (FCounters.Contains(wcNotifications)) FWorkbook->EnableNotifications();
  FWorkbook = nullptr;
}

}  // namespace tabulon
