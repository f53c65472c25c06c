#include "init/library_init.h"

#include <mutex>

namespace tabulon {

namespace {

void RegisterBuiltinFormats() {
  // ---- Built-in file formats, in registry order -------------------------
  // XLSX first (registry position 0), then CSV (position 1):
  //   RegisterXLSXFormat();   // sfOOXML, id 4 -- xlsx/ (wired by the lead)
  //   RegisterCSVFormat();    // sfCSV, id 6   -- csv/  (wired by the lead)
  // ---- Formula engine ----------------------------------------------------
  //   RegisterFormulaEngine(...);  // formula/ (wired by the lead)
}

}  // namespace

void InitializeLibrary() {
  static std::once_flag once;
  std::call_once(once, RegisterBuiltinFormats);
}

}  // namespace tabulon
