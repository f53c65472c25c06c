// Reading the protection elements of an XLSX package: "workbookProtection"
// of the workbook part and "sheetProtection" of a worksheet part.
#pragma once

#include "core/core_types.h"
#include "xlsx/xlsx_read_context.h"

namespace tabulon {

class TsWorksheet;

// The attribute names under which a protection element keeps its password
// hash, and the subject named in the log.
struct TsProtectionHashFields {
  const char* Password;  // a legacy 16-bit hash
  const char* HashValue;
  const char* AlgorithmName;
  const char* SaltValue;
  const char* SpinCount;
  const char* Subject;
};
extern const TsProtectionHashFields WORKBOOK_HASH_FIELDS;
extern const TsProtectionHashFields SHEET_HASH_FIELDS;

// The password hash of a protection element: the legacy hash (algorithm
// caExcel), else the hash value with its algorithm, salt and spin count. An
// unknown algorithm is logged "Found unknown encryption algorithm "%s" for
// <subject>".
TsCryptoInfo ReadProtectionHash(TsOOXMLReadContext& AContext, const pugi::xml_node& ANode,
                                const TsProtectionHashFields& AFields);

// Locks and hash of "workbookProtection" into the workbook; nothing for an
// absent element.
void ReadWorkbookProtection(TsOOXMLReadContext& AContext, const pugi::xml_node& ANode);
// Locks and hash of "sheetProtection" into the sheet; the sheet is protected
// only when "sheet" says so. Nothing for an absent element.
void ReadSheetProtection(TsOOXMLReadContext& AContext, TsWorksheet& ASheet,
                         const pugi::xml_node& ANode);

}  // namespace tabulon
