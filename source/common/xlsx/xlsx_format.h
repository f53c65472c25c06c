// Registration of the XLSX format ("Excel 2007+ XML", ".xlsx", ".xlsm") in
// the format registry.
#pragma once

namespace tabulon {

// Registers the XLSX reader and writer under sfOOXML. Calling it again does nothing.
void RegisterXlsxFormat();

}  // namespace tabulon
