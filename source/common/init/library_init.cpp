#include "init/library_init.h"

#include <mutex>

#include "csv/csv_format.h"
#include "xlsx/xlsx_format.h"

namespace tabulon {

namespace {

void RegisterBuiltinFormats() {
  // Built-in file formats, in registry order: XLSX (sfOOXML, id 4), then
  // CSV (sfCSV, id 6). The formula engine registers here once it exists.
  RegisterXlsxFormat();
  RegisterCsvFormat();
}

}  // namespace

void InitializeLibrary() {
  static std::once_flag once;
  std::call_once(once, RegisterBuiltinFormats);
}

}  // namespace tabulon
