// Reading the shared string table of an XLSX package and the string items
// of inline strings: text plus rich-text runs whose fonts go to the
// workbook's font list.
#pragma once

#include <cstdint>
#include <string>

#include "xlsx/xlsx_read_context.h"

namespace tabulon {

// Fills AContext.SharedStrings from the shared-strings part.
void ReadSharedStrings(TsOOXMLReadContext& AContext, const pugi::xml_document& ADoc);
// One string item ("si" of the shared strings or "is" of an inline string):
// its text and the rich-text runs (workbook font indexes).
TsSharedString ReadStringItem(TsOOXMLReadContext& AContext, const pugi::xml_node& AItem);
// Decodes the escapes "_xHHHH_" (a UTF-16 code unit in four hex digits;
// "_x005F_" is an escaped underscore) that string texts of the format use for
// characters XML cannot hold (control characters, CR). Surrogate pairs are
// joined; text without escapes stays untouched.
void DecodeOOXMLEscapes(std::string& AText);
// Replaces each byte of AText that is not part of valid UTF-8 with U+FFFD and
// logs it once per text, naming AWhere ("shared string 3", "sheet name").
void RepairUTF8(TsOOXMLReadContext& AContext, std::string& AText, const std::string& AWhere);
// The workbook font index for an AContext.FontList index (added on first use).
int32_t GetWorkbookFontIndex(TsOOXMLReadContext& AContext, int32_t AFontListIndex);

}  // namespace tabulon
