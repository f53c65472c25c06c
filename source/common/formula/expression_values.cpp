// Range-or-array values.
#include "formula/expression_values.h"

#include <algorithm>

#include "model/workbook.h"
#include "model/worksheet.h"

namespace tabulon {

namespace {

// Days from 30 December 1899 to 1 January 1904.
constexpr double DAYS_BEFORE_1904 = 1462;

// The date system is that of the workbook holding the formula now being evaluated. With no
// evaluation running, or a sheet without a workbook, the answer is false and the serial
// conversions below return their input unchanged.
bool CountsFrom1904() {
  const TsEvalContext* ctx = CurrentEvalContext();
  return ctx != nullptr && ctx->Worksheet != nullptr && ctx->Worksheet->GetWorkbook() != nullptr &&
         ctx->Worksheet->GetWorkbook()->Dates1904;
}

// For a single cell the pointer already names the sheet, so AIndex is ignored. For a range AIndex
// picks a sheet of the same workbook, and a negative index means the sheet the argument itself
// points to. Callers have to handle a null result.
TsWorksheet* SheetOf(const TsExpressionResult& AArg, int32_t AIndex) {
  auto* sheet = dynamic_cast<TsWorksheet*>(AArg.Worksheet);
  if (sheet == nullptr) return nullptr;
  if (AArg.ResultType == rtCell) return sheet;
  TsWorkbook* book = sheet->GetWorkbook();
  if (AIndex < 0 || book == nullptr) return sheet;
  return book->GetWorksheetByIndex(AIndex);
}

// Arrays bigger than this are refused (#VALUE!) rather than built.
constexpr uint64_t kMaxArrayItems = 16u * 1024u * 1024u;

}  // namespace

TsExpressionResult CellResult(const TCell* ACell) {
  if (ACell == nullptr) return EmptyResult();
  switch (ACell->ContentType) {
    case cctNumber:
      return FloatResult(ACell->NumberValue);
    case cctDateTime:
      return DateTimeResult(ACell->DateTimeValue);
    case cctUTF8String:
      return StringResult(ACell->UTF8StringValue);
    case cctBool:
      return BooleanResult(ACell->BoolValue);
    case cctError:
      return ErrorResult(ACell->ErrorValue);
    default:
      return EmptyResult();
  }
}

TsExpressionResult ScalarResult(const TsExpressionResult& AValue) {
  if (AValue.ResultType != rtCell) return AValue;
  TsWorksheet* sheet = SheetOf(AValue, -1);
  if (sheet == nullptr) return ErrorResult(errIllegalRef);
  return CellResult(sheet->FindCell(AValue.ResRow, AValue.ResCol));
}

void ArgExtent(const TsExpressionResult& AArg, uint32_t& ARows, uint32_t& ACols) {
  ARows = ACols = 1;
  if (AArg.ResultType == rtArray && AArg.ResArray != nullptr) {
    ARows = AArg.ResArray->Rows;
    ACols = AArg.ResArray->Cols;
  } else if (AArg.ResultType == rtCellRange) {
    const TsCellRange3D& r = AArg.ResCellRange;
    // Both corners belong to the range: rows 4 to 9 give 6. The subtraction is unsigned, so Row1
    // must not exceed Row2.
    ARows = r.Row2 - r.Row1 + 1;
    ACols = r.Col2 - r.Col1 + 1;
  }
}

void ForEachItem(const TsExpressionResult& AArg, const TsItemVisitor& AVisit) {
  switch (AArg.ResultType) {
    case rtArray: {
      if (AArg.ResArray == nullptr) return;
      const TsResultArray& a = *AArg.ResArray;
      for (uint32_t r = 0; r < a.Rows; ++r)
        for (uint32_t c = 0; c < a.Cols; ++c)
          if (!AVisit(r, c, a.At(r, c))) return;
      return;
    }
    case rtCellRange: {
      const TsCellRange3D& r = AArg.ResCellRange;
      // The two sheet ends may come in either order. When both are -1 the loop runs once, and
      // SheetOf turns that index into the argument's own sheet.
      for (int32_t s = std::min(r.Sheet1, r.Sheet2); s <= std::max(r.Sheet1, r.Sheet2); ++s) {
        TsWorksheet* sheet = SheetOf(AArg, s);
        // A sheet that cannot be found is passed over silently here, whereas ToArray and
        // ImplicitIntersection answer #REF! for it.
        if (sheet == nullptr) continue;
        // Offsets count from the range's own corner and start again on each sheet, so cells at the
        // same position of two sheets reach AVisit with equal offsets.
        for (TCell* c : sheet->Cells.GetRangeEnumerator(r.Row1, r.Col1, r.Row2, r.Col2))
          if (!AVisit(c->Row - r.Row1, c->Col - r.Col1, CellResult(c))) return;
      }
      return;
    }
    case rtCell: {
      TsWorksheet* sheet = SheetOf(AArg, -1);
      if (sheet == nullptr) return;
      if (const TCell* c = sheet->FindCell(AArg.ResRow, AArg.ResCol)) AVisit(0, 0, CellResult(c));
      return;
    }
    default:
      AVisit(0, 0, AArg);
      return;
  }
}

double BookSerialOf(double ALibraryValue) {
  // With 1904 dates 40000 becomes 38538, while 0.75 is below 1 and stays a time of day.
  return ALibraryValue >= 1 && CountsFrom1904() ? ALibraryValue - DAYS_BEFORE_1904 : ALibraryValue;
}

// Read as a date, a number below 1 of a workbook counting from 1904 is a
// time of 1 January 1904 (a time of day keeps its hours either way).
double LibrarySerialOf(double ABookSerial) {
  // There is no lower limit as in BookSerialOf: 0.5 becomes 1462.5, so a time of day sent through
  // both functions comes back as a date.
  return CountsFrom1904() ? ABookSerial + DAYS_BEFORE_1904 : ABookSerial;
}

TsExpressionResult ToArray(const TsExpressionResult& AArg) {
  if (AArg.ResultType == rtArray || AArg.ResultType == rtError) return AArg;
  // A referenced cell that holds an error becomes a 1 x 1 array containing that error; only an
  // argument that is itself an error is returned bare above.
  if (AArg.ResultType != rtCellRange) return ArrayResult(1, 1, {ScalarResult(AArg)});
  const TsCellRange3D& r = AArg.ResCellRange;
  TsWorksheet* sheet = SheetOf(AArg, r.Sheet1);
  if (sheet == nullptr) return ErrorResult(errIllegalRef);
  uint32_t row2 = r.Row2, col2 = r.Col2;
  // Whole columns and rows end with the sheet's data.
  const uint32_t lastRow = sheet->GetLastOccupiedRowIndex();
  const uint32_t lastCol = sheet->GetLastOccupiedColIndex();
  // Only ranges of more than 65536 rows (or, below, 256 columns) are cut; A1:A1000 keeps its 1000
  // rows even if the data ends at row 10. Taking the maximum with the first row keeps at least one
  // row when the range starts below the data.
  if (row2 > lastRow && r.Row2 - r.Row1 > 65535) row2 = std::max(lastRow, r.Row1);
  if (col2 > lastCol && r.Col2 - r.Col1 > 255) col2 = std::max(lastCol, r.Col1);
  const uint64_t rows = row2 - r.Row1 + 1, cols = col2 - r.Col1 + 1;
  // Checked in 64 bits and before the allocation. 65536 x 256 is exactly the limit, so a range too
  // small to be cut above is not refused.
  if (rows * cols > kMaxArrayItems) return ErrorResult(errWrongType);
  // Items are laid out row by row. Positions without a cell keep the default-constructed result,
  // because the loop below meets existing cells only.
  std::vector<TsExpressionResult> items(rows * cols);
  for (TCell* c : sheet->Cells.GetRangeEnumerator(r.Row1, r.Col1, row2, col2))
    items[(c->Row - r.Row1) * cols + (c->Col - r.Col1)] = CellResult(c);
  return ArrayResult(static_cast<uint32_t>(rows), static_cast<uint32_t>(cols), std::move(items));
}

TsExpressionResult ArrayItemAt(const TsResultArray& AArray, uint32_t ARow, uint32_t ACol) {
  // A 1 x 3 array asked for (5, 2) gives its item (0, 2); asked for (5, 3) it gives #N/A, since
  // only the single row repeats.
  uint32_t r = AArray.Rows == 1 ? 0 : ARow, c = AArray.Cols == 1 ? 0 : ACol;
  if (r >= AArray.Rows || c >= AArray.Cols) return ErrorResult(errArgError);
  return AArray.At(r, c);
}

TsExpressionResult ImplicitIntersection(const TsExpressionResult& AValue) {
  if (AValue.ResultType == rtArray) {
    if (AValue.ResArray == nullptr || AValue.ResArray->Items.empty())
      return ErrorResult(errWrongType);
    return AValue.ResArray->Items.front();
  }
  if (AValue.ResultType != rtCellRange) return AValue;
  const TsCellRange3D& r = AValue.ResCellRange;
  if (r.Sheet1 != r.Sheet2) return ErrorResult(errWrongType);
  uint32_t row, col;
  const TsEvalContext* ctx = CurrentEvalContext();
  // Tested before the context, so a range of one cell also works when no formula is being
  // evaluated.
  if (r.Row1 == r.Row2 && r.Col1 == r.Col2) {
    row = r.Row1;
    col = r.Col1;
  } else if (ctx == nullptr) {
    return ErrorResult(errWrongType);
  } else if (r.Col1 == r.Col2 && ctx->Row >= r.Row1 && ctx->Row <= r.Row2) {
    row = ctx->Row;
    col = r.Col1;
  } else if (r.Row1 == r.Row2 && ctx->Col >= r.Col1 && ctx->Col <= r.Col2) {
    row = r.Row1;
    col = ctx->Col;
  } else {
    return ErrorResult(errWrongType);
  }
  TsWorksheet* sheet = SheetOf(AValue, r.Sheet1);
  if (sheet == nullptr) return ErrorResult(errIllegalRef);
  TsExpressionResult cell;
  cell.ResultType = rtCell;
  // This must be the sheet found for the range, not AValue.Worksheet: once the type is rtCell,
  // SheetOf trusts the pointer and ignores the index. The cell is returned as a reference, which
  // ScalarResult reads.
  cell.Worksheet = sheet;
  cell.ResRow = row;
  cell.ResCol = col;
  cell.ResSheetIndex = r.Sheet1;
  return cell;
}

}  // namespace tabulon
