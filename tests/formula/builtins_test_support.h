// Calling built-in function callbacks directly: argument builders over one
// worksheet and a short text form of results ("n:5", "s:abc", "b:TRUE",
// "e:#N/A") for tables of cases.
#pragma once

#include <memory>
#include <string>

#include "formula/builtins_support.h"
#include "formula/expression_result.h"
#include "model/workbook.h"
#include "model/worksheet.h"
#include "utils/cell_references.h"

namespace tabulon::test {

inline TsExpressionResult Num(double AValue) { return FloatResult(AValue); }
inline TsExpressionResult Int(int64_t AValue) { return IntegerResult(AValue); }
inline TsExpressionResult Str(const std::string& AValue) { return StringResult(AValue); }
inline TsExpressionResult Bool(bool AValue) { return BooleanResult(AValue); }
inline TsExpressionResult Err(TsErrorValue AValue) { return ErrorResult(AValue); }
inline TsExpressionResult Missing() {
  TsExpressionResult r;
  r.ResultType = rtMissingArg;
  return r;
}

// The short text form of a result; references show as "ref".
inline std::string Show(const TsExpressionResult& R) {
  switch (R.ResultType) {
    case rtInteger:
      return "n:" + NumberToText(static_cast<double>(R.ResInteger));
    case rtFloat:
      return "n:" + NumberToText(R.ResFloat);
    case rtDateTime:
      return "n:" + NumberToText(R.ResDateTime);
    case rtString:
      return "s:" + R.ResString;
    case rtHyperlink:
      return "h:" + R.ResString;
    case rtBoolean:
      return R.ResBoolean ? "b:TRUE" : "b:FALSE";
    case rtError:
      return "e:" + GetErrorValueStr(R.ResError);
    case rtEmpty:
      return "empty";
    case rtMissingArg:
      return "missing";
    default:
      return "ref";
  }
}

// The short text form of a cell's value; "blank" for none.
inline std::string CellShown(const TCell* ACell) {
  const TsArgValue v = CellValue(ACell);
  switch (v.Kind) {
    case vkNumber:
      return "n:" + NumberToText(v.Number);
    case vkString:
      return "s:" + v.Text;
    case vkBoolean:
      return v.Boolean ? "b:TRUE" : "b:FALSE";
    case vkError:
      return "e:" + GetErrorValueStr(v.Error);
    default:
      return "blank";
  }
}

// One row of a table of calls: a name for the failure message, the
// callback, its evaluated arguments and the expected short form.
struct TsCase {
  const char* Name;
  TsExprFunctionCallBack Func;
  TsExprParameterArray Args;
  std::string Expected;
};

// A workbook with one sheet whose cells the cases fill.
class TsCallbackSheet {
 public:
  TsCallbackSheet() : FBook(std::make_unique<TsWorkbook>()) {
    FSheet = FBook->AddWorksheet("Sheet1");
  }
  TsWorksheet& Sheet() { return *FSheet; }

  TsExpressionResult Ref(const std::string& ACell) {
    TsExpressionResult r;
    uint32_t row = 0, col = 0;
    ParseCellString(ACell, row, col);
    r.ResultType = rtCell;
    r.Worksheet = FSheet;
    r.ResRow = row;
    r.ResCol = col;
    r.ResSheetIndex = 0;
    return r;
  }

  TsExpressionResult Range(const std::string& ARange) {
    TsExpressionResult r;
    uint32_t r1 = 0, c1 = 0, r2 = 0, c2 = 0;
    ParseCellRangeString(ARange, r1, c1, r2, c2);
    r.ResultType = rtCellRange;
    r.Worksheet = FSheet;
    r.ResCellRange = TsCellRange3D{r1, c1, r2, c2, 0, 0};
    return r;
  }

  std::string Call(TsExprFunctionCallBack AFunc, const TsExprParameterArray& AArgs) {
    TsExpressionResult r;
    r.ResultType = rtAny;
    AFunc(r, AArgs);
    return Show(r);
  }

 private:
  std::unique_ptr<TsWorkbook> FBook;
  TsWorksheet* FSheet = nullptr;
};

}  // namespace tabulon::test
