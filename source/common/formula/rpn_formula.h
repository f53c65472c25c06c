// The reverse-Polish (postfix) form of a formula: a flat list of tokens in
// which every operator follows its operands. Copying a formula to another
// cell or workbook goes through this form.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/core_types.h"

namespace tabulon {

// Operand kinds come first, up to fekMissingArg; operators, the parenthesis and functions follow.
// The 3d kinds carry sheet indexes.
enum TFEKind : uint8_t {
  fekCell,
  fekCellRef,
  fekCellRange,
  fekCellOffset,
  fekCell3d,
  fekCellRef3d,
  fekCellRange3d,
  fekNum,
  fekInteger,
  fekString,
  fekBool,
  fekErr,
  fekMissingArg,
  fekAdd,
  fekSub,
  fekMul,
  fekDiv,
  fekPercent,
  fekPower,
  fekUMinus,
  fekUPlus,
  fekConcat,
  fekEqual,
  fekGreater,
  fekGreaterEqual,
  fekLess,
  fekLessEqual,
  fekNotEqual,
  fekList,
  fekParen,
  fekFunc
};

// One flat struct for all kinds: ElementKind decides which fields count, and the others keep their
// defaults.
struct TsFormulaElement {
  TFEKind ElementKind = fekCell;
  uint32_t Row = 0;
  uint32_t Row2 = 0;
  uint32_t Col = 0;
  uint32_t Col2 = 0;
  // An index into the sheets of one workbook, so it must be translated when the formula goes to
  // another.
  int32_t Sheet = 0;
  // -1 means no second sheet.
  int32_t Sheet2 = -1;
  std::string SheetNames;  // not used by the conversions
  TsRelFlags RelFlags;
  // The value of fekNum, and 1.0 or 0.0 for fekBool.
  double DoubleValue = 0.0;
  // The value of fekInteger, or the error code of fekErr.
  int64_t IntValue = 0;
  std::string StringValue;
  std::string FuncName;
  // Eight bits, so a call can record at most 255 arguments.
  uint8_t ParamsNum = 0;
};

using TsRPNFormula = std::vector<TsFormulaElement>;

// Element builders.
TsFormulaElement RPNBool(bool AValue);
TsFormulaElement RPNCellValue(uint32_t ARow, uint32_t ACol, TsRelFlags AFlags);
TsFormulaElement RPNCellRef(uint32_t ARow, uint32_t ACol, TsRelFlags AFlags);
TsFormulaElement RPNCellRange(uint32_t ARow1, uint32_t ACol1, uint32_t ARow2, uint32_t ACol2,
                              TsRelFlags AFlags);
TsFormulaElement RPNCellValue3D(int32_t ASheet, uint32_t ARow, uint32_t ACol, TsRelFlags AFlags);
TsFormulaElement RPNCellRef3D(int32_t ASheet, uint32_t ARow, uint32_t ACol, TsRelFlags AFlags);
TsFormulaElement RPNCellRange3D(int32_t ASheet1, uint32_t ARow1, uint32_t ACol1, int32_t ASheet2,
                                uint32_t ARow2, uint32_t ACol2, TsRelFlags AFlags);
TsFormulaElement RPNErr(TsErrorValue AValue);
TsFormulaElement RPNInteger(int64_t AValue);
TsFormulaElement RPNMissingArg();
TsFormulaElement RPNNumber(double AValue);
TsFormulaElement RPNString(const std::string& AValue);
// For tokens that need nothing but their kind. 1+2*3 is the integers 1, 2 and 3, then fekMul, then
// fekAdd.
TsFormulaElement RPNFunc(TFEKind AKind);
TsFormulaElement RPNFunc(const std::string& AFuncName, uint8_t AParamsNum);

}  // namespace tabulon
