// Element builders of the reverse-Polish form.
#include "formula/rpn_formula.h"

namespace tabulon {

namespace {
// The starting point of the builders here: fields they do not set keep the defaults of the struct.
TsFormulaElement Element(TFEKind AKind) {
  TsFormulaElement e;
  e.ElementKind = AKind;
  return e;
}

// Sets the first corner only. Row2 and Col2 stay 0 and Sheet2 stays -1 unless a range builder
// fills them in.
TsFormulaElement Ref(TFEKind AKind, int32_t ASheet, uint32_t ARow, uint32_t ACol,
                     TsRelFlags AFlags) {
  TsFormulaElement e = Element(AKind);
  e.Sheet = ASheet;
  e.Row = ARow;
  e.Col = ACol;
  e.RelFlags = AFlags;
  return e;
}
}  // namespace

// The truth value travels in DoubleValue, not in IntValue.
TsFormulaElement RPNBool(bool AValue) {
  TsFormulaElement e = Element(fekBool);
  e.DoubleValue = AValue ? 1.0 : 0.0;
  return e;
}

// Sheet 0 is only a filler here; the kind tells that the reference names no sheet.
TsFormulaElement RPNCellValue(uint32_t ARow, uint32_t ACol, TsRelFlags AFlags) {
  return Ref(fekCell, 0, ARow, ACol, AFlags);
}

TsFormulaElement RPNCellRef(uint32_t ARow, uint32_t ACol, TsRelFlags AFlags) {
  return Ref(fekCellRef, 0, ARow, ACol, AFlags);
}

// The corners are stored as given; nothing here puts them in order.
TsFormulaElement RPNCellRange(uint32_t ARow1, uint32_t ACol1, uint32_t ARow2, uint32_t ACol2,
                              TsRelFlags AFlags) {
  TsFormulaElement e = Ref(fekCellRange, 0, ARow1, ACol1, AFlags);
  e.Row2 = ARow2;
  e.Col2 = ACol2;
  return e;
}

TsFormulaElement RPNCellValue3D(int32_t ASheet, uint32_t ARow, uint32_t ACol, TsRelFlags AFlags) {
  return Ref(fekCell3d, ASheet, ARow, ACol, AFlags);
}

TsFormulaElement RPNCellRef3D(int32_t ASheet, uint32_t ARow, uint32_t ACol, TsRelFlags AFlags) {
  return Ref(fekCellRef3d, ASheet, ARow, ACol, AFlags);
}

// The second sheet is set apart because Ref knows only one.
TsFormulaElement RPNCellRange3D(int32_t ASheet1, uint32_t ARow1, uint32_t ACol1, int32_t ASheet2,
                                uint32_t ARow2, uint32_t ACol2, TsRelFlags AFlags) {
  TsFormulaElement e = Ref(fekCellRange3d, ASheet1, ARow1, ACol1, AFlags);
  e.Sheet2 = ASheet2;
  e.Row2 = ARow2;
  e.Col2 = ACol2;
  return e;
}

// Shares IntValue with RPNInteger, so a reader must look at ElementKind before using the number.
TsFormulaElement RPNErr(TsErrorValue AValue) {
  TsFormulaElement e = Element(fekErr);
  e.IntValue = AValue;
  return e;
}

TsFormulaElement RPNInteger(int64_t AValue) {
  TsFormulaElement e = Element(fekInteger);
  e.IntValue = AValue;
  return e;
}

TsFormulaElement RPNMissingArg() { return Element(fekMissingArg); }

TsFormulaElement RPNNumber(double AValue) {
  TsFormulaElement e = Element(fekNum);
  e.DoubleValue = AValue;
  return e;
}

TsFormulaElement RPNString(const std::string& AValue) {
  TsFormulaElement e = Element(fekString);
  e.StringValue = AValue;
  return e;
}

TsFormulaElement RPNFunc(TFEKind AKind) { return Element(AKind); }

// The arguments come earlier in the list, and AParamsNum tells how many of the preceding operands
// belong to the call.
TsFormulaElement RPNFunc(const std::string& AFuncName, uint8_t AParamsNum) {
  TsFormulaElement e = Element(fekFunc);
  e.FuncName = AFuncName;
  e.ParamsNum = AParamsNum;
  return e;
}

}  // namespace tabulon
