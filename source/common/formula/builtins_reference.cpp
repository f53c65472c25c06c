// References made while calculating: OFFSET, INDIRECT, ADDRESS, and what a
// reference tells about itself (AREAS, ROWS, COLUMNS, FORMULATEXT, SHEET,
// SHEETS). OFFSET and INDIRECT give references, so that SUM(OFFSET(...))
// sums the cells.
#include <cmath>

#include "formula/builtins_arrays.h"
#include "formula/builtins_callbacks.h"
#include "model/workbook.h"
#include "model/worksheet.h"
#include "utils/cell_references.h"
#include "utils/string_utils.h"

namespace tabulon {

namespace {

// Formula functions that produce references or report on them. OFFSET does arithmetic on the block
// of its first argument, INDIRECT sends its text through TextReference, and both finish in
// MakeReference. The others inspect the argument's type, a TsValueMatrix built from it or the cell
// it points to, and answer with a number, text or boolean; ADDRESS only composes text. The
// formula's own sheet and cell come from CurrentEvalContext(), so INDIRECT, SHEET and SHEETS can
// answer differently for different formulas. Rows and columns are zero-based here, while ADDRESS
// takes them one-based.
constexpr int64_t SHEET_ROWS = 1048576;
// Both limits are counts, so the last valid zero-based row is 1048575 and the last column 16383;
// zero-based checks use >=, the one-based ones in ADDRESS use >.
constexpr int64_t SHEET_COLS = 16384;

// Null when there is no evaluation context or it has no worksheet, so callers need a fallback:
// SHEET and SHEETS both answer 1 then.
TsWorkbook* FormulaBook() {
  const TsEvalContext* ctx = CurrentEvalContext();
  return ctx != nullptr && ctx->Worksheet != nullptr ? ctx->Worksheet->GetWorkbook() : nullptr;
}

// A reference result to a block on a sheet of the formula's workbook.
TsExpressionResult MakeReference(TsWorksheet* ASheet, uint32_t ARow1, uint32_t ACol1,
                                 uint32_t ARow2, uint32_t ACol2) {
  TsExpressionResult res;
  res.Worksheet = ASheet;
  TsWorkbook* book = ASheet->GetWorkbook();
  const int32_t index = book != nullptr ? book->GetWorksheetIndex(ASheet) : 0;
  // One cell becomes rtCell and a larger block rtCellRange, and each fills different fields, so
  // readers must look at ResultType first. SHEETS, for example, reads ResCellRange only for
  // rtCellRange.
  if (ARow1 == ARow2 && ACol1 == ACol2) {
    res.ResultType = rtCell;
    res.ResRow = ARow1;
    res.ResCol = ACol1;
    res.ResSheetIndex = index;
    return res;
  }
  res.ResultType = rtCellRange;
  res.ResCellRange.Sheet1 = res.ResCellRange.Sheet2 = index;
  res.ResCellRange.Row1 = ARow1;
  res.ResCellRange.Col1 = ACol1;
  res.ResCellRange.Row2 = ARow2;
  res.ResCellRange.Col2 = ACol2;
  return res;
}

// A quoted sheet name's inside: '' stands for '.
std::string Unquote(const std::string& AName) {
  std::string out;
  for (size_t i = 0; i < AName.size(); ++i) {
    out += AName[i];
    // Skips the second quote of a pair, so it''s gives it's; a lone quote is kept as it is.
    if (AName[i] == '\'' && i + 1 < AName.size() && AName[i + 1] == '\'') ++i;
  }
  return out;
}

// The default is stored first, so a missing argument succeeds with it; only an argument that is
// present can fail, and AError then holds the reason.
bool OptInteger(const TsExprParameterArray& Args, size_t AIndex, int64_t ADefault, int64_t& AValue,
                TsErrorValue& AError) {
  AValue = ADefault;
  return IsMissing(Args, AIndex) || ArgInteger(Args[AIndex], AValue, AError);
}

// A reference written as text, A1 or R1C1, with or without a sheet.
bool TextReference(const std::string& AText, bool AA1, TsExpressionResult& AResult) {
  const TsEvalContext* ctx = CurrentEvalContext();
  if (ctx == nullptr || ctx->Worksheet == nullptr) return false;
  std::string sheet1, sheet2;
  uint32_t r1, c1, r2, c2;
  TsRelFlags flags;
  const std::string text = Trim(AText);
  // R1C1 text needs the formula's own row and column, because relative parts such as R[1]C[1]
  // count from that cell.
  bool ok = AA1 ? ParseCellRangeString(text, sheet1, sheet2, r1, c1, r2, c2, flags)
                : ParseCellRangeString_R1C1(text, ctx->Row, ctx->Col, sheet1, sheet2, r1, c1, r2,
                                            c2, flags);
  if (!ok) {
    // Whole columns or rows ("A:B", "Sheet1!3:4").
    std::string rest = text;
    // The last "!" is the separator, since a quoted sheet name may contain one itself: 'a!b'!3:4
    // splits into the sheet a!b and the rows 3:4.
    const size_t bang = text.rfind('!');
    if (bang != std::string::npos) {
      sheet1 = text.substr(0, bang);
      // The length test keeps a single quote character, which is both front and back, from making
      // size() - 2 wrap around.
      if (sheet1.size() > 1 && sheet1.front() == '\'' && sheet1.back() == '\'')
        sheet1 = Unquote(sheet1.substr(1, sheet1.size() - 2));
      rest = text.substr(bang + 1);
    }
    uint32_t first, last;
    const TsLineRangeKind kind =
        AA1 ? ParseLineRangeString(rest, first, last, flags)
            : ParseLineRangeString_R1C1(rest, ctx->Row, ctx->Col, first, last, flags);
    // A line range fixes only one direction, so the other is stretched over the full sheet: "A:B"
    // becomes rows 0 to 1048575 of columns 0 to 1.
    if (kind == lrkColumns) {
      r1 = 0;
      r2 = SHEET_ROWS - 1;
      c1 = first;
      c2 = last;
    } else if (kind == lrkRows) {
      c1 = 0;
      c2 = SHEET_COLS - 1;
      r1 = first;
      r2 = last;
    } else {
      return false;
    }
  }
  // Text naming one cell leaves the second corner unassigned. It has to be filled in before the
  // swaps and the limit test, which would otherwise work on the marker value.
  if (r2 == UNASSIGNED_ROW_COL_INDEX) r2 = r1;
  if (c2 == UNASSIGNED_ROW_COL_INDEX) c2 = c1;
  if (r1 > r2) std::swap(r1, r2);
  if (c1 > c2) std::swap(c1, c2);
  // After the swaps r2 and c2 are the larger ends, so testing them covers both corners. A
  // reference spanning two different sheets is refused, because MakeReference takes a single
  // sheet.
  if (r2 >= SHEET_ROWS || c2 >= SHEET_COLS || (!sheet2.empty() && sheet2 != sheet1)) return false;
  TsWorksheet* sheet = ctx->Worksheet;
  if (!sheet1.empty()) {
    TsWorkbook* book = sheet->GetWorkbook();
    sheet = book != nullptr ? book->GetWorksheetByName(sheet1) : nullptr;
    if (sheet == nullptr) return false;
  }
  // AResult is written only on success; on false the caller supplies the error, as INDIRECT does.
  AResult = MakeReference(sheet, r1, c1, r2, c2);
  return true;
}

}  // namespace

// OFFSET(reference, rows, columns, [height], [width]).
void fpsOFFSET(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  if (Args[0].ResultType == rtError) {
    Result = Args[0];
    return;
  }
  const TsValueMatrix base(Args[0]);
  if (!base.IsReference()) {
    Result = ErrorResult(errWrongType);
    return;
  }
  TsErrorValue err = errOK;
  int64_t rows, cols, height, width;
  // The conditions stop at the first argument that fails, so its error is the one reported. A
  // missing height or width takes the size of the base block.
  if (!ArgInteger(Args[1], rows, err) || !ArgInteger(Args[2], cols, err) ||
      !OptInteger(Args, 3, base.Rows(), height, err) ||
      !OptInteger(Args, 4, base.Cols(), width, err)) {
    Result = ErrorResult(err);
    return;
  }
  if (height == 0 || width == 0) {
    Result = ErrorResult(errIllegalRef);
    return;
  }
  // Signed 64-bit values let a shift above row 0 or left of column 0 show up as a negative number,
  // where uint32_t would wrap to a huge one.
  int64_t r1 = static_cast<int64_t>(base.Row1()) + rows;
  int64_t c1 = static_cast<int64_t>(base.Col1()) + cols;
  // A negative height extends upward from the start cell and still includes it: r1 = 5 with height
  // 3 gives rows 5 to 7, with height -3 rows 3 to 5 after the swap.
  int64_t r2 = r1 + height + (height > 0 ? -1 : 1);
  int64_t c2 = c1 + width + (width > 0 ? -1 : 1);
  if (r1 > r2) std::swap(r1, r2);
  if (c1 > c2) std::swap(c1, c2);
  if (r1 < 0 || c1 < 0 || r2 >= SHEET_ROWS || c2 >= SHEET_COLS) {
    Result = ErrorResult(errIllegalRef);
    return;
  }
  Result = MakeReference(base.Sheet(), static_cast<uint32_t>(r1), static_cast<uint32_t>(c1),
                         static_cast<uint32_t>(r2), static_cast<uint32_t>(c2));
}

// INDIRECT(text, [a1]): the reference the text names; #REF! when it names
// none.
void fpsINDIRECT(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  TsErrorValue err = errOK;
  std::string text;
  bool a1 = true;
  if (!ArgText(Args[0], text, err) ||
      (!IsMissing(Args, 1) && !ValueToBoolean(ScalarValue(Args[1]), a1, err))) {
    Result = ErrorResult(err);
    return;
  }
  if (!TextReference(text, a1, Result)) Result = ErrorResult(errIllegalRef);
}

// ADDRESS(row, column, [kind], [a1], [sheet]): kind 1 absolute, 2 absolute
// row, 3 absolute column, 4 relative.
void fpsADDRESS(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  TsErrorValue err = errOK;
  int64_t row, col, kind;
  bool a1 = true;
  std::string sheet;
  if (!ArgInteger(Args[0], row, err) || !ArgInteger(Args[1], col, err) ||
      !OptInteger(Args, 2, 1, kind, err) ||
      (!IsMissing(Args, 3) && !ValueToBoolean(ScalarValue(Args[3]), a1, err)) ||
      (!IsMissing(Args, 4) && !ArgText(Args[4], sheet, err))) {
    Result = ErrorResult(err);
    return;
  }
  if (row < 1 || col < 1 || row > SHEET_ROWS || col > SHEET_COLS || kind < 1 || kind > 4) {
    Result = ErrorResult(errWrongType);
    return;
  }
  // Kind 2 keeps only the row absolute and kind 3 only the column: row 2, column 3 gives C$2 and
  // $C2, against $C$2 for kind 1.
  const bool absRow = kind == 1 || kind == 2, absCol = kind == 1 || kind == 3;
  std::string text;
  if (a1) {
    text = (absCol ? "$" : "") + GetColString(static_cast<uint32_t>(col - 1)) +
           (absRow ? "$" : "") + std::to_string(row);
  } else {
    // In R1C1 style the relative numbers go into the brackets unchanged, not as distances from the
    // formula's cell: row 2, column 3 with kind 4 gives R[2]C[3].
    text = (absRow ? "R" + std::to_string(row) : "R[" + std::to_string(row) + "]") +
           (absCol ? "C" + std::to_string(col) : "C[" + std::to_string(col) + "]");
  }
  if (!IsMissing(Args, 4)) text = (sheet.empty() ? "" : QuoteSheetNameIfNeeded(sheet) + "!") + text;
  Result = StringResult(text);
}

void fpsAREAS(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  if (Args[0].ResultType == rtError) {
    Result = Args[0];
    return;
  }
  // A reference result holds one block at most, so the count for a reference is 1.
  Result = IsReference(Args[0]) ? IntegerResult(1) : ErrorResult(errWrongType);
}

void fpsROWS(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  const TsValueMatrix m(Args[0]);
  // An array keeps its size even when the matrix reports an error; for other arguments the error
  // is passed on. COLUMNS follows the same rule.
  Result = m.Error() != errOK && Args[0].ResultType != rtArray ? ErrorResult(m.Error())
                                                               : IntegerResult(m.Rows());
}

void fpsCOLUMNS(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  const TsValueMatrix m(Args[0]);
  Result = m.Error() != errOK && Args[0].ResultType != rtArray ? ErrorResult(m.Error())
                                                               : IntegerResult(m.Cols());
}

// FORMULATEXT(reference): the formula of the cell with its "=", #N/A for a
// cell without one.
void fpsFORMULATEXT(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  const TsValueMatrix m(Args[0]);
  if (!m.IsReference()) {
    Result = ErrorResult(m.Error() != errOK ? m.Error() : errArgError);
    return;
  }
  // Only the top left cell of a larger block is looked at, here and in ISFORMULA.
  const TCell* cell = m.Sheet()->FindCell(m.Row1(), m.Col1());
  if (cell == nullptr || !cell->Flags.Contains(cfHasFormula)) {
    Result = ErrorResult(errArgError);
    return;
  }
  Result = StringResult("=" + m.Sheet()->ReadFormula(cell));
}

void fpsISFORMULA(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  const TsValueMatrix m(Args[0]);
  if (!m.IsReference()) {
    // Unlike FORMULATEXT, which falls back to errArgError, a plain value gives errWrongType here.
    Result = ErrorResult(m.Error() != errOK ? m.Error() : errWrongType);
    return;
  }
  const TCell* cell = m.Sheet()->FindCell(m.Row1(), m.Col1());
  Result = BooleanResult(cell != nullptr && cell->Flags.Contains(cfHasFormula));
}

// SHEET([value]): the number of the referenced sheet, of the sheet named by
// a text, or of the formula's sheet.
void fpsSHEET(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  TsWorkbook* book = FormulaBook();
  const TsEvalContext* ctx = CurrentEvalContext();
  if (book == nullptr || ctx == nullptr) {
    Result = IntegerResult(1);
    return;
  }
  if (IsMissing(Args, 0)) {
    Result = IntegerResult(book->GetWorksheetIndex(ctx->Worksheet) + 1);
    return;
  }
  // The reference test comes before the value is read, so SHEET(A1) numbers the sheet of A1 and
  // does not take the cell's text as a sheet name.
  const TsValueMatrix m(Args[0]);
  if (m.IsReference()) {
    Result = IntegerResult(book->GetWorksheetIndex(m.Sheet()) + 1);
    return;
  }
  const TsArgValue v = ScalarValue(Args[0]);
  if (v.Kind == vkError) {
    Result = ErrorResult(v.Error);
    return;
  }
  // Only text is looked up as a name; a number or boolean leaves sheet null and ends in
  // errArgError.
  TsWorksheet* sheet = v.Kind == vkString ? book->GetWorksheetByName(v.Text) : nullptr;
  Result = sheet != nullptr ? IntegerResult(book->GetWorksheetIndex(sheet) + 1)
                            : ErrorResult(errArgError);
}

// SHEETS([reference]): the sheets a reference spans, or of the workbook.
void fpsSHEETS(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  if (IsMissing(Args, 0)) {
    TsWorkbook* book = FormulaBook();
    Result = IntegerResult(book != nullptr ? book->GetWorksheetCount() : 1);
    return;
  }
  if (Args[0].ResultType == rtCellRange) {
    const TsCellRange3D& r = Args[0].ResCellRange;
    // Both ends count and may come in either order: indexes 1 and 3, or 3 and 1, give 3 sheets.
    Result = IntegerResult(std::abs(r.Sheet2 - r.Sheet1) + 1);
    return;
  }
  if (Args[0].ResultType == rtError) {
    Result = Args[0];
    return;
  }
  Result = IsReference(Args[0]) ? IntegerResult(1) : ErrorResult(errArgError);
}

}  // namespace tabulon
