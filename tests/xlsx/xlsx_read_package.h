// Reading a package built in memory by the tests (xlsx_zip_builder.h).
#pragma once

#include <memory>

#include "core/streams.h"
#include "model/workbook.h"
#include "xlsx/xlsx_format.h"
#include "xlsx_zip_builder.h"

namespace tabulon::testing {

inline std::unique_ptr<TsWorkbook> ReadPackage(const TParts& AParts) {
  RegisterXlsxFormat();
  auto wb = std::make_unique<TsWorkbook>();
  TMemoryStream ms(MakeZip(AParts));
  wb->ReadFromStream(&ms, sfidOOXML);
  return wb;
}

}  // namespace tabulon::testing
