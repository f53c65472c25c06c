#include "init/library_init.h"

#include <mutex>

namespace tabulon {

namespace {

void RegisterBuiltinFormats() {
  // ---- Built-in file formats, in registry order -------------------------
  // XLSX first (registry position 0), then CSV (position 1):
  //   RegisterXlsxFormat();   // sfOOXML, id 4 -- xlsx/xlsx_format.h (wired by the lead)
  //   RegisterCsvFormat();    // sfCSV, id 6   -- csv/csv_format.h (wired by the lead)
  // ---- Formula engine ----------------------------------------------------
  //   RegisterFormulaEngine(...);  // formula/ (wired by the lead)
}

}  // namespace

void InitializeLibrary() {
  static std::once_flag once;
  std::call_once(once, RegisterBuiltinFormats);
}

}  // namespace tabulon
