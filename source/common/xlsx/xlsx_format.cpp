/*
 * Connects the XLSX reader and writer to the format registry; the guard on sfidOOXML makes
 * repeated calls harmless, and both classes receive the XLSX part of the file options.
 */
#include "xlsx/xlsx_format.h"

#include "model/format_registry.h"
#include "xlsx/xlsx_reader.h"
#include "xlsx/xlsx_writer.h"

namespace tabulon {

void RegisterXlsxFormat() {
  if (SpreadFormatRegistry().IndexOf(sfidOOXML) >= 0) return;
  RegisterSpreadFormat(sfOOXML, SpreadReaderClassOf<TsSpreadOOXMLReader, &TsFileOptions::XLSX>(),
                       SpreadWriterClassOf<TsSpreadOOXMLWriter, &TsFileOptions::XLSX>(),
                       "Excel 2007+ XML", "OOXML", {".xlsx", ".xlsm"});
}

}  // namespace tabulon
