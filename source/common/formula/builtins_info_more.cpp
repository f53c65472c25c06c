// Information functions beyond the original set: CELL, INFO, ISEVEN,
// ISODD, NA and TYPE.
#include <cmath>

#include "formula/builtins_arrays.h"
#include "formula/builtins_callbacks.h"
#include "model/workbook.h"
#include "model/worksheet.h"
#include "utils/cell_references.h"
#include "utils/string_utils.h"

namespace tabulon {

namespace {

// Answers questions about a value, a cell or the workbook. Each function reads its evaluated
// arguments and leaves one answer, or an error, in Result. ISEVEN and ISODD share one parity test,
// while CELL and INFO compare a trimmed, lower-cased keyword with a fixed list and take the
// formula's own place from the current evaluation context. Apart from NA, they read Args[0]
// without checking the count, so callers must pass at least one argument.
void Parity(TsExpressionResult& Result, const TsExprParameterArray& Args, bool AEven) {
  const TsArgValue v = ScalarValue(Args[0]);
  double x;
  TsErrorValue err = errOK;
  // Booleans are refused before the conversion, so TRUE gives #VALUE! whatever ValueToNumber would
  // make of it.
  if (v.Kind == vkBoolean) {
    Result = ErrorResult(errWrongType);
    return;
  }
  if (!ValueToNumber(v, x, err)) {
    Result = ErrorResult(err);
    return;
  }
  // The fraction is dropped toward zero first: 2.9 becomes 2, which is even. Comparing with 0 also
  // suits negative numbers: -3.5 becomes -3, whose remainder is -1, so it is odd.
  const bool even = std::fmod(std::trunc(x), 2.0) == 0;
  Result = BooleanResult(even == AEven);
}

}  // namespace

void fpsISEVEN(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  Parity(Result, Args, true);
}

void fpsISODD(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  Parity(Result, Args, false);
}

void fpsNA(TsExpressionResult& Result, const TsExprParameterArray&) {
  Result = ErrorResult(errArgError);
}

// TYPE(value): 1 number (and blank), 2 text, 4 boolean, 16 error, 64 array.
void fpsTYPE(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  const TsExpressionResult& a = Args[0];
  // Arrays and larger ranges are settled first, because the switch below sees only the kind of a
  // single value.
  if (a.ResultType == rtArray) {
    Result = IntegerResult(64);
    return;
  }
  if (a.ResultType == rtCellRange) {
    const TsCellRange3D& r = a.ResCellRange;
    // A range of several cells or sheets answers 16, the number for errors; a range of one cell
    // goes on to be judged by its value.
    if (r.Row1 != r.Row2 || r.Col1 != r.Col2 || r.Sheet1 != r.Sheet2) {
      Result = IntegerResult(16);
      return;
    }
  }
  switch (ScalarValue(a).Kind) {
    case vkString:
      Result = IntegerResult(2);
      break;
    case vkBoolean:
      Result = IntegerResult(4);
      break;
    case vkError:
      Result = IntegerResult(16);
      break;
    default:
      Result = IntegerResult(1);
      break;
  }
}

// CELL(info, [reference]): about the reference's first cell (the formula's
// own cell without one): "address", "col", "row", "contents", "type" (b
// blank, l text, v value), "filename", "sheet", "width", "format" ("G"),
// "prefix", "protect", "color", "parentheses".
void fpsCELL(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  std::string info;
  TsErrorValue err = errOK;
  if (!ArgText(Args[0], info, err)) {
    Result = ErrorResult(err);
    return;
  }
  info = LowerCase(Trim(info));
  TsWorksheet* sheet = nullptr;
  uint32_t row = 0, col = 0;
  if (IsMissing(Args, 1)) {
    const TsEvalContext* ctx = CurrentEvalContext();
    if (ctx == nullptr || ctx->Worksheet == nullptr) {
      Result = ErrorResult(errWrongType);
      return;
    }
    sheet = ctx->Worksheet;
    row = ctx->Row;
    col = ctx->Col;
  } else {
    // With a second argument the evaluation context no longer chooses the cell. An argument that
    // is no reference gives the matrix's own error if it has one, otherwise #VALUE!.
    const TsValueMatrix m(Args[1]);
    if (!m.IsReference()) {
      Result = ErrorResult(m.Error() != errOK ? m.Error() : errWrongType);
      return;
    }
    sheet = m.Sheet();
    row = m.Row1();
    col = m.Col1();
  }
  const TCell* cell = sheet->FindCell(row, col);
  const TsArgValue v = CellValue(cell);
  if (info == "address") {
    const TsEvalContext* ctx = CurrentEvalContext();
    std::string prefix;
    // The sheet name is added only when the cell lies on another sheet than the formula; without a
    // context the plain address is given.
    if (ctx != nullptr && ctx->Worksheet != sheet)
      prefix = QuoteSheetNameIfNeeded(sheet->GetName()) + "!";
    Result = StringResult(prefix + GetCellString(row, col, TsRelFlags{}));
  } else if (info == "col") {
    // Columns and rows are counted from 0 internally, so column C, stored as 2, gives 3.
    Result = IntegerResult(col + 1);
  } else if (info == "row") {
    Result = IntegerResult(row + 1);
  } else if (info == "contents") {
    Result = v.Kind == vkEmpty ? FloatResult(0) : ValueResult(v);
  } else if (info == "type") {
    // Numbers, booleans and errors all count as "v".
    Result = StringResult(v.Kind == vkEmpty ? "b" : (v.Kind == vkString ? "l" : "v"));
  } else if (info == "filename") {
    TsWorkbook* book = sheet->GetWorkbook();
    const std::string file = book != nullptr ? book->FileName : std::string();
    // The brackets hold the sheet, not the file: book.xlsx with Sheet1 gives book.xlsx[Sheet1].
    // Without a file name the text is empty.
    Result = StringResult(file.empty() ? "" : file + "[" + sheet->GetName() + "]");
  } else if (info == "sheet") {
    TsWorkbook* book = sheet->GetWorkbook();
    Result = IntegerResult(book != nullptr ? book->GetWorksheetIndex(sheet) + 1 : 1);
  } else if (info == "width") {
    // Halves round away from zero, so a width of 8.5 characters gives 9.
    Result = IntegerResult(static_cast<int64_t>(std::lround(sheet->GetColWidth(col, suChars))));
  } else if (info == "format") {
    Result = StringResult("G");
  } else if (info == "prefix") {
    Result = StringResult(v.Kind == vkString ? "'" : "");
  } else if (info == "protect") {
    Result = IntegerResult(1);
  } else if (info == "color" || info == "parentheses") {
    Result = IntegerResult(0);
  } else {
    Result = ErrorResult(errWrongType);
  }
}

// INFO(type): "numfile" (sheets), "recalc", "system", "osversion",
// "release", "directory", "origin".
void fpsINFO(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  std::string type;
  TsErrorValue err = errOK;
  if (!ArgText(Args[0], type, err)) {
    Result = ErrorResult(err);
    return;
  }
  type = LowerCase(Trim(type));
  const TsEvalContext* ctx = CurrentEvalContext();
  // Stays null outside a sheet; "numfile" then answers 1 and "directory" empty text, while the
  // other keywords need no workbook.
  TsWorkbook* book =
      ctx != nullptr && ctx->Worksheet != nullptr ? ctx->Worksheet->GetWorkbook() : nullptr;
  if (type == "numfile")
    Result = IntegerResult(book != nullptr ? book->GetWorksheetCount() : 1);
  else if (type == "recalc")
    Result = StringResult("Automatic");
  else if (type == "system")
    Result = StringResult("pcdos");
  else if (type == "osversion")
    Result = StringResult("Linux");
  else if (type == "release")
    Result = StringResult("1.0");
  else if (type == "directory") {
    std::string dir = book != nullptr ? book->FileName : std::string();
    // Either kind of separator ends the directory, and it is kept: /data/a.xlsx gives /data/.
    const size_t slash = dir.find_last_of("/\\");
    Result = StringResult(slash == std::string::npos ? "" : dir.substr(0, slash + 1));
  } else if (type == "origin")
    Result = StringResult("$A:$A$1");
  else
    Result = ErrorResult(errWrongType);
}

}  // namespace tabulon
