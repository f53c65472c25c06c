// Reading workbook and worksheet protection: which actions are locked, and
// the password hash fields that both elements carry under their own names.
#include "xlsx/xlsx_reader_protection.h"

#include <pugixml.hpp>

#include "model/workbook.h"
#include "model/worksheet.h"
#include "utils/number_text.h"

namespace tabulon {

// Turns the two protection elements into model state: a set of locks plus a password hash record.
// Both readers hand their element and one of these name tables to ReadProtectionHash, so the hash
// logic exists once and just the attribute names differ. Sheet locks then go through
// AdjustProtection, which also decides what a missing attribute means, while a workbook lock is
// included when its attribute is true. An absent element leaves the workbook or sheet as it was.
const TsProtectionHashFields WORKBOOK_HASH_FIELDS = {
    "workbookPassword",  "workbookHashValue", "workbookAlgorithmName",
    "workbookSaltValue", "workbookSpinCount", "workbook protection"};
// The values are positional and must follow the member order of TsProtectionHashFields; all are
// char pointers, so a swapped pair would still compile and read the wrong attribute.
const TsProtectionHashFields SHEET_HASH_FIELDS = {"password",  "hashValue", "algorithmName",
                                                  "saltValue", "spinCount", "worksheet protection"};

TsCryptoInfo ReadProtectionHash(TsOOXMLReadContext& AContext, const pugi::xml_node& ANode,
                                const TsProtectionHashFields& AFields) {
  TsCryptoInfo info;
  InitCryptoInfo(info);
  std::string legacy = GetAttrValue(ANode, AFields.Password);
  std::string hash = GetAttrValue(ANode, AFields.HashValue);
  // "workbookHashValue" is the format's name; "workbookHashVal" is read too.
  if (hash.empty() && std::string_view(AFields.HashValue) == "workbookHashValue")
    hash = GetAttrValue(ANode, "workbookHashVal");
  // The legacy hash wins when both forms are present, and then algorithm, salt and spin count are
  // not read. With neither, the record stays as InitCryptoInfo left it.
  if (!legacy.empty()) {
    info.PasswordHash = legacy;
    info.Algorithm = caExcel;
  } else if (!hash.empty()) {
    info.PasswordHash = hash;
    std::string algorithm = GetAttrValue(ANode, AFields.AlgorithmName);
    info.Algorithm = StrToAlgorithm(algorithm);
    // An unknown algorithm is logged but does not stop the read: hash, salt and spin count are
    // still stored.
    if (info.Algorithm == caUnknown)
      AContext.Workbook->AddErrorMsg("Found unknown encryption algorithm \"%s\" for %s", algorithm,
                                     std::string(AFields.Subject));
    info.SaltValue = GetAttrValue(ANode, AFields.SaltValue);
    if (!TryStrToInt(GetAttrValue(ANode, AFields.SpinCount), info.SpinCount)) info.SpinCount = 0;
  }
  return info;
}

namespace {

void AdjustProtection(TsWorksheetProtections& ASet, TsWorksheetProtection AMember,
                      const pugi::xml_node& ANode, const char* AAttr, bool AAbsentAdds) {
  // Testing the attribute itself tells a missing one, which takes AAbsentAdds, from one whose text
  // is neither true nor false, which leaves the member as the caller set it.
  pugi::xml_attribute a = ANode.attribute(AAttr);
  if (!a) {
    ASet.Set(AMember, AAbsentAdds);
    return;
  }
  std::string v = a.value();
  if (StrIsTrue(v))
    ASet += AMember;
  else if (StrIsFalse(v))
    ASet -= AMember;
}

}  // namespace

void ReadWorkbookProtection(TsOOXMLReadContext& AContext, const pugi::xml_node& ANode) {
  if (!ANode) return;
  TsWorkbook& wb = *AContext.Workbook;
  wb.CryptoInfo = ReadProtectionHash(AContext, ANode, WORKBOOK_HASH_FIELDS);
  TsWorkbookProtections prot;
  if (StrIsTrue(GetAttrValue(ANode, "lockStructure"))) prot.Include(bpLockStructure);
  if (StrIsTrue(GetAttrValue(ANode, "lockWindows"))) prot.Include(bpLockWindows);
  if (StrIsTrue(GetAttrValue(ANode, "lockRevision"))) prot.Include(bpLockRevision);
  wb.Protection = prot;
}

void ReadSheetProtection(TsOOXMLReadContext& AContext, TsWorksheet& ASheet,
                         const pugi::xml_node& ANode) {
  if (!ANode) return;
  ASheet.CryptoInfo = ReadProtectionHash(AContext, ANode, SHEET_HASH_FIELDS);

  // For a bare sheet="1" sort="0", spCells is added and spSort removed, the missing "deleteRows"
  // adds spDeleteRows, and the missing "objects" removes spObjects.
  TsWorksheetProtections p = DEFAULT_SHEET_PROTECTION;
  AdjustProtection(p, spCells, ANode, "sheet", false);
  AdjustProtection(p, spSelectLockedCells, ANode, "selectLockedCells", false);
  AdjustProtection(p, spSelectUnlockedCells, ANode, "selectUnlockedCells", false);
  AdjustProtection(p, spObjects, ANode, "objects", false);
  AdjustProtection(p, spDeleteColumns, ANode, "deleteColumns", true);
  AdjustProtection(p, spDeleteRows, ANode, "deleteRows", true);
  AdjustProtection(p, spFormatCells, ANode, "formatCells", true);
  AdjustProtection(p, spFormatColumns, ANode, "formatColumns", true);
  AdjustProtection(p, spFormatRows, ANode, "formatRows", true);
  AdjustProtection(p, spInsertColumns, ANode, "insertColumns", true);
  AdjustProtection(p, spInsertHyperlinks, ANode, "insertHyperlinks", true);
  AdjustProtection(p, spInsertRows, ANode, "insertRows", true);
  AdjustProtection(p, spSort, ANode, "sort", true);
  ASheet.Protection = p;
  // The element alone does not protect the sheet: "sheet" must say so.
  if (StrIsTrue(GetAttrValue(ANode, "sheet"))) ASheet.Protect(true);
}

}  // namespace tabulon
