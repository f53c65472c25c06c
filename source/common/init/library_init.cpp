#include "init/library_init.h"

#include <mutex>

#include "csv/csv_format.h"
#include "formula/formula_engine_impl.h"
#include "xlsx/xlsx_format.h"

namespace tabulon {

namespace {

void RegisterBuiltinFormats() {
  // Built-in file formats, in registry order: XLSX (sfOOXML, id 4), then
  // CSV (sfCSV, id 6). Then the formula engine.
  RegisterXlsxFormat();
  RegisterCsvFormat();
  InstallFormulaEngine();
}

}  // namespace

void InitializeLibrary() {
  static std::once_flag once;
  std::call_once(once, RegisterBuiltinFormats);
}

}  // namespace tabulon
