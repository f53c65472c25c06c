// Worksheet: the sheet object, cell access, typed values, reading and
// changing cell formats, copying, erasing and deleting cells, notifications.
#include <algorithm>
#include <cstring>

#include "model/formula_engine.h"
#include "model/workbook.h"
#include "model/workbook_lock.h"
#include "model/worksheet.h"
#include "numfmt/number_format_types.h"
#include "utils/cell_references.h"
#include "utils/string_utils.h"
#include "utils/units.h"

namespace tabulon {

namespace {

TsWorksheet* SheetOf(const TCell* ACell) {
  // Gives null for a null cell and also for one whose sheet is not a TsWorksheet; the copy
  // functions treat both as "no workbook known".
  return ACell == nullptr ? nullptr : dynamic_cast<TsWorksheet*>(ACell->Worksheet.Get());
}

const TsCellFormat& FreshFormat() {
  // One shared default format, so that functions returning a pointer have something that outlives
  // the call when the sheet has no workbook.
  static const TsCellFormat fmt{};
  return fmt;
}

// Value writers leave no text behind from an earlier content.
void ClearText(TCell* ACell) {
  ACell->UTF8StringValue.clear();
  ACell->RichTextParams.clear();
}

}  // namespace

// ---------------------------------------------------------------------------
// Life cycle

TsWorksheet::TsWorksheet(TsWorkbook* AWorkbook)
    : FWorkbook(AWorkbook),
      FDefaultColWidth(static_cast<float>(PtsToMM(72))),
      FDefaultRowHeight(static_cast<float>(PtsToMM(15))) {
  // The default sizes above are given in points and kept in millimetres: 72 points are 25.4 mm and
  // 15 points about 5.29 mm.
  Options = TsSheetOptions{soShowGridLines, soShowHeaders, soAutoDetectCellType};
  Protection = DEFAULT_SHEET_PROTECTION;
  InitCryptoInfo(CryptoInfo);
}

TsWorksheet::~TsWorksheet() {
  RemoveAllImages();
  RemoveAllRows();
  RemoveAllCols();
}

bool TsWorksheet::IsReading() const { return FWorkbook != nullptr && FWorkbook->IsReading(); }

bool TsWorksheet::NotificationsEnabled() const {
  // A sheet without a workbook has nobody who could switch notifications off, so they count as
  // enabled.
  return FWorkbook == nullptr || FWorkbook->NotificationsEnabled();
}

// ---------------------------------------------------------------------------
// Cell access

TCell* TsWorksheet::GetCell(uint32_t ARow, uint32_t ACol) {
  // Creates the cell if needed, so even a write of an empty value leaves a cell behind. Use
  // FindCell to look without creating.
  TCell* cell = Cells.FindCell(ARow, ACol);
  return cell != nullptr ? cell : AddCell(ARow, ACol);
}

TCell* TsWorksheet::AddCell(uint32_t ARow, uint32_t ACol) {
  TCell* cell = AddCellUnmarked(ARow, ACol);
  // Merges are kept as ranges, so a cell created later inside one takes the
  // mark here.
  if (!MergedCells.Empty() && MergedCells.FindRangeWithCell(ARow, ACol) != nullptr)
    cell->Flags += cfMerged;
  return cell;
}

// Unlike AddCell this does not set the merge mark; a caller that adds cells inside a merged range
// has to do so itself, as MergeCells does.
TCell* TsWorksheet::AddCellUnmarked(uint32_t ARow, uint32_t ACol) {
  TCell* cell = Cells.AddCell(ARow, ACol);
  // Index 0 counts as "no format", and the row goes before the column: with row format 5 and
  // column format 3 the new cell gets 5.
  int32_t fmt = GetRowFormatIndex(ARow);
  if (fmt == 0) fmt = GetColFormatIndex(ACol);
  cell->FormatIndex = fmt;

  // The cached bounds only ever widen here: with a first row of 4, a cell in row 2 makes it 2. An
  // unassigned bound is worked out in full instead, which already counts the new cell because it
  // was added above.
  if (FFirstRowIndex == UNASSIGNED_ROW_COL_INDEX)
    GetFirstRowIndex(true);
  else
    FFirstRowIndex = std::min(FFirstRowIndex, ARow);
  if (FFirstColIndex == UNASSIGNED_ROW_COL_INDEX)
    GetFirstColIndex(true);
  else
    FFirstColIndex = std::min(FFirstColIndex, ACol);
  if (FLastRowIndex == UNASSIGNED_ROW_COL_INDEX)
    GetLastRowIndex(true);
  else
    FLastRowIndex = std::max(FLastRowIndex, ARow);
  if (FLastColIndex == UNASSIGNED_ROW_COL_INDEX)
    GetLastColIndex(true);
  else
    FLastColIndex = std::max(FLastColIndex, ACol);
  return cell;
}

const TCell* TsWorksheet::FindNextCellInCol(uint32_t ARow, uint32_t ACol) const {
  // Stops before ARow + 1 could run past the end marker.
  if (ARow >= ENUM_TO_END) return nullptr;
  auto e = Cells.GetColEnumerator(ACol, ARow + 1);
  return e.MoveNext() ? e.Current() : nullptr;
}

std::string TsWorksheet::CellPosToText(uint32_t ARow, uint32_t ACol) {
  return GetCellString(ARow, ACol, rfAllRel);
}

// ---------------------------------------------------------------------------
// Used area

uint32_t TsWorksheet::GetFirstRowIndex(bool AForceCalculation) {
  // The cached value is used unless the caller forces a new calculation or none has been made yet.
  // An empty sheet keeps the unassigned value and is therefore searched again on the next call.
  if (!AForceCalculation && FFirstRowIndex != UNASSIGNED_ROW_COL_INDEX) return FFirstRowIndex;
  uint32_t result = UNASSIGNED_ROW_COL_INDEX;
  if (const TCell* cell = Cells.GetFirstCell()) result = cell->Row;
  // Row records count as used even without cells: with the first cell in row 3 and a record for
  // row 1 the result is 1. This needs the unassigned value to compare greater than any real index.
  if (const TRow* row = Rows.First()) result = std::min(result, row->Row);
  FFirstRowIndex = result;
  return result;
}

uint32_t TsWorksheet::GetFirstColIndex(bool AForceCalculation) {
  if (!AForceCalculation && FFirstColIndex != UNASSIGNED_ROW_COL_INDEX) return FFirstColIndex;
  uint32_t result = Cells.GetFirstCol();
  // Column records widen the used area in the same way as row records do.
  if (const TCol* col = Cols.First()) result = std::min(result, col->Col);
  FFirstColIndex = result;
  return result;
}

uint32_t TsWorksheet::GetLastRowIndex(bool AForceCalculation) {
  if (!AForceCalculation && FLastRowIndex != UNASSIGNED_ROW_COL_INDEX) return FLastRowIndex;
  uint32_t result = GetLastOccupiedRowIndex();
  if (const TRow* row = Rows.Last()) result = std::max(result, row->Row);
  FLastRowIndex = result;
  return result;
}

uint32_t TsWorksheet::GetLastColIndex(bool AForceCalculation) {
  if (!AForceCalculation && FLastColIndex != UNASSIGNED_ROW_COL_INDEX) return FLastColIndex;
  uint32_t result = GetLastOccupiedColIndex();
  if (const TCol* col = Cols.Last()) result = std::max(result, col->Col);
  FLastColIndex = result;
  return result;
}

// Looks at cells only, so it can be smaller than GetLastRowIndex when a row record lies below the
// last cell.
uint32_t TsWorksheet::GetLastOccupiedRowIndex() const { return Cells.GetLastRow(); }

uint32_t TsWorksheet::GetLastOccupiedColIndex() const { return Cells.GetLastCol(); }

// Forces all four bounds to be worked out anew, which is the way to make them shrink; adding cells
// can only widen them.
void TsWorksheet::UpdateCaches() {
  GetFirstRowIndex(true);
  GetFirstColIndex(true);
  GetLastRowIndex(true);
  GetLastColIndex(true);
}

// ---------------------------------------------------------------------------
// Typed values

void TsWorksheet::WriteNumber(TCell* ACell, double ANumber) {
  if (ACell == nullptr) return;
  DeleteFormula(ACell);
  ClearText(ACell);
  ACell->ContentType = cctNumber;
  ACell->NumberValue = ANumber;
  ChangedCell(ACell->Row, ACell->Col);
}

void TsWorksheet::WriteDateTime(TCell* ACell, double AValue) {
  if (ACell == nullptr) return;
  DeleteFormula(ACell);
  ClearText(ACell);
  ACell->ContentType = cctDateTime;
  ACell->DateTimeValue = AValue;
  ChangedCell(ACell->Row, ACell->Col);
}

void TsWorksheet::WriteBoolValue(TCell* ACell, bool AValue) {
  if (ACell == nullptr) return;
  DeleteFormula(ACell);
  ClearText(ACell);
  ACell->ContentType = cctBool;
  // Clears what an earlier number left before the smaller value is stored. CopyValue copies the
  // full width of NumberValue whatever the content type is.
  ACell->NumberValue = 0.0;
  ACell->BoolValue = AValue;
  ChangedCell(ACell->Row, ACell->Col);
}

void TsWorksheet::WriteErrorValue(TCell* ACell, TsErrorValue AValue) {
  if (ACell == nullptr) return;
  DeleteFormula(ACell);
  ClearText(ACell);
  ACell->ContentType = cctError;
  // Zeroed first for the same reason as in WriteBoolValue.
  ACell->NumberValue = 0.0;
  ACell->ErrorValue = AValue;
  ChangedCell(ACell->Row, ACell->Col);
}

void TsWorksheet::WriteText(TCell* ACell, std::string AText,
                            const TsRichTextParams& ARichTextParams) {
  if (ACell == nullptr) return;
  // An emptied cell with a hyperlink shows the link.
  if (AText.empty()) {
    // AText is passed by value because it may be replaced here. The link is looked up only for
    // empty text, so typed text wins over it.
    if (const TsHyperlink* link = FindHyperlink(ACell)) {
      AText = link->Target;
      if (LowerCase(AText.substr(0, 5)) == "file:") AText = GetDisplayText(AText);
    }
  }
  DeleteFormula(ACell);
  // Has to be noted after the link text was filled in and before the move, which leaves AText in
  // an unspecified state.
  const bool empty = AText.empty();
  ACell->UTF8StringValue = std::move(AText);
  if (!empty) {
    ACell->ContentType = cctUTF8String;
    ACell->RichTextParams = ARichTextParams;
  } else {
    ACell->ContentType = cctEmpty;
  }
  ChangedCell(ACell->Row, ACell->Col);
}

void TsWorksheet::WriteSharedText(TCell* ACell, const TsCellTextHandle& AText) {
  if (ACell == nullptr) return;
  // Empty text takes the route through WriteText, so that a cell with a hyperlink shows its link
  // here too.
  if (AText.Text().empty()) {
    WriteText(ACell, std::string(), AText.Runs());
    return;
  }
  DeleteFormula(ACell);
  // The handle carries the text together with its runs, so neither is assigned on its own.
  ACell->Text().Share(AText);
  ACell->ContentType = cctUTF8String;
  ChangedCell(ACell->Row, ACell->Col);
}

void TsWorksheet::WriteBlank(TCell* ACell, bool KeepFormula) {
  if (ACell == nullptr) return;
  if (!KeepFormula) DeleteFormula(ACell);
  // A cell with a hyperlink does not become blank: WriteText puts the link's text in place of the
  // empty one.
  if (HasHyperlink(ACell)) {
    WriteText(ACell, "");
    return;
  }
  ClearText(ACell);
  ACell->ContentType = cctEmpty;
  ChangedCell(ACell->Row, ACell->Col);
}

// The overloads by position get or create the cell, pass it to the writer above and return it. A
// new cell starts with the format of its row or column.
TCell* TsWorksheet::WriteNumber(uint32_t ARow, uint32_t ACol, double ANumber) {
  TCell* cell = GetCell(ARow, ACol);
  WriteNumber(cell, ANumber);
  return cell;
}

TCell* TsWorksheet::WriteDateTime(uint32_t ARow, uint32_t ACol, double AValue) {
  TCell* cell = GetCell(ARow, ACol);
  WriteDateTime(cell, AValue);
  return cell;
}

TCell* TsWorksheet::WriteBoolValue(uint32_t ARow, uint32_t ACol, bool AValue) {
  TCell* cell = GetCell(ARow, ACol);
  WriteBoolValue(cell, AValue);
  return cell;
}

TCell* TsWorksheet::WriteErrorValue(uint32_t ARow, uint32_t ACol, TsErrorValue AValue) {
  TCell* cell = GetCell(ARow, ACol);
  WriteErrorValue(cell, AValue);
  return cell;
}

TCell* TsWorksheet::WriteText(uint32_t ARow, uint32_t ACol, const std::string& AText,
                              const TsRichTextParams& ARichTextParams) {
  TCell* cell = GetCell(ARow, ACol);
  WriteText(cell, AText, ARichTextParams);
  return cell;
}

TCell* TsWorksheet::WriteBlank(uint32_t ARow, uint32_t ACol, bool KeepFormula) {
  TCell* cell = GetCell(ARow, ACol);
  WriteBlank(cell, KeepFormula);
  return cell;
}

// ---------------------------------------------------------------------------
// Reading a cell's format

TsCellFormat TsWorksheet::ReadCellFormat(const TCell* ACell) const {
  if (FWorkbook == nullptr) return FreshFormat();
  // Returns a copy, since cells with the same index share one entry in the workbook. To change a
  // cell's format, edit the copy and store it again under its own index, as WriteFont does. A null
  // cell reads entry 0.
  return *FWorkbook->GetPointerToCellFormat(ACell == nullptr ? 0 : ACell->FormatIndex);
}

int32_t TsWorksheet::GetEffectiveCellFormatIndex(const TCell* ACell) const {
  if (ACell == nullptr) return 0;
  // The same order as for a new cell: the cell's own format, then the row's, then the column's,
  // each skipped when it is 0.
  if (ACell->FormatIndex != 0) return ACell->FormatIndex;
  int32_t idx = GetRowFormatIndex(ACell->Row);
  if (idx != 0) return idx;
  return GetColFormatIndex(ACell->Col);
}

const TsCellFormat* TsWorksheet::GetPointerToEffectiveCellFormat(uint32_t ARow,
                                                                 uint32_t ACol) const {
  if (FWorkbook == nullptr) return &FreshFormat();
  int32_t idx;
  if (const TCell* cell = FindCell(ARow, ACol)) {
    // An existing cell answers with its own index, even 0, because it took over the row or column
    // format when it was created. The fallback below serves positions without a cell.
    idx = cell->FormatIndex;
  } else {
    idx = GetRowFormatIndex(ARow);
    if (idx == 0) idx = GetColFormatIndex(ACol);
  }
  return FWorkbook->GetPointerToCellFormat(idx);
}

TsUsedFormattingFields TsWorksheet::ReadUsedFormatting(const TCell* ACell) const {
  if (ACell == nullptr) return {};
  return ReadCellFormat(ACell).UsedFormattingFields;
}

TsCellBorders TsWorksheet::ReadCellBorders(const TCell* ACell) const {
  if (ACell == nullptr) return {};
  TsCellFormat fmt = ReadCellFormat(ACell);
  // The border set counts only when the format marks it as used; otherwise the cell has no
  // borders, whatever the field holds.
  return fmt.UsedFormattingFields.Contains(uffBorder) ? fmt.Border : TsCellBorders{};
}

TsCellBorderStyle TsWorksheet::ReadCellBorderStyle(const TCell* ACell, TsCellBorder ABorder) const {
  if (ACell == nullptr) return DEFAULT_BORDERSTYLES[ABorder];
  return ReadCellFormat(ACell).BorderStyles[ABorder];
}

const TsFont* TsWorksheet::ReadCellFont(const TCell* ACell) const {
  if (FWorkbook == nullptr) return nullptr;
  const TsFont* font = nullptr;
  if (ACell != nullptr) font = FWorkbook->GetFont(ReadCellFormat(ACell).FontIndex);
  // An index without a font falls back to the default font, as a null cell does, so null is passed
  // on only when there is no workbook or no default font.
  return font != nullptr ? font : FWorkbook->GetDefaultFont();
}

int32_t TsWorksheet::ReadCellFontIndex(const TCell* ACell) const {
  return ACell == nullptr ? 0 : ReadCellFormat(ACell).FontIndex;
}

TsTextRotation TsWorksheet::ReadTextRotation(const TCell* ACell) const {
  if (ACell == nullptr) return trHorizontal;
  TsCellFormat fmt = ReadCellFormat(ACell);
  // As with borders, the stored rotation is ignored unless its field is marked as used.
  return fmt.UsedFormattingFields.Contains(uffTextRotation) ? fmt.TextRotation : trHorizontal;
}

TsBiDiMode TsWorksheet::ReadBiDiMode(const TCell* ACell) const {
  if (ACell == nullptr) return bdDefault;
  TsCellFormat fmt = ReadCellFormat(ACell);
  return fmt.UsedFormattingFields.Contains(uffBiDi) ? fmt.BiDiMode : bdDefault;
}

TsCellProtections TsWorksheet::ReadCellProtection(const TCell* ACell) const {
  if (ACell == nullptr) return DEFAULT_CELL_PROTECTION;
  return ReadCellFormat(ACell).Protection;
}

// ---------------------------------------------------------------------------
// Changing a cell's format

void TsWorksheet::StoreCellFormat(TCell* ACell, const TsCellFormat& AFormat) {
  // Changes the index silently and does not test ACell; callers check the cell first and report
  // the change themselves.
  if (FWorkbook == nullptr) return;
  ACell->FormatIndex = FWorkbook->AddCellFormat(AFormat);
}

void TsWorksheet::WriteCellFormat(TCell* ACell, const TsCellFormat& ACellFormat) {
  if (ACell == nullptr || FWorkbook == nullptr) return;
  // Goes through WriteCellFormatIndex and so, unlike StoreCellFormat, reports the change.
  WriteCellFormatIndex(ACell, FWorkbook->AddCellFormat(ACellFormat));
}

void TsWorksheet::WriteCellFormatIndex(TCell* ACell, int32_t AIndex) {
  // Without a workbook only entry 0 can exist, so the count is 1 and any index above 0 is refused.
  int32_t count = FWorkbook == nullptr ? 1 : FWorkbook->GetNumCellFormats();
  // Checked before the null test, so a bad index throws even when there is no cell to write to.
  if (AIndex >= count) throw ETabulon("[Worksheet.WriteCellFormat] Invalid cell format index.");
  if (ACell == nullptr) return;
  // Negative indexes mean the default format and become 0.
  ACell->FormatIndex = std::max(AIndex, 0);
  ChangedCell(ACell->Row, ACell->Col);
}

int32_t TsWorksheet::WriteFont(TCell* ACell, int32_t AFontIndex) {
  if (ACell == nullptr) return AFontIndex;
  // A null cell returned above before this test, so its index comes back unchecked. For a real
  // cell a missing workbook is an error too, because there is no font list to check against.
  if (FWorkbook == nullptr || AFontIndex < 0 || AFontIndex >= FWorkbook->GetFontCount())
    throw ETabulon("Invalid font index");
  TsCellFormat fmt = ReadCellFormat(ACell);
  // Without this mark CopyCellFormat would replace the font by the default one when copying to
  // another workbook.
  fmt.UsedFormattingFields += uffFont;
  fmt.FontIndex = AFontIndex;
  StoreCellFormat(ACell, fmt);
  ChangedFont(ACell->Row, ACell->Col);
  return AFontIndex;
}

// ---------------------------------------------------------------------------
// Copying

void CopyCellFormat(const TCell* AFromCell, TCell* AToCell) {
  if (AFromCell == nullptr || AToCell == nullptr) return;
  TsWorksheet* srcSheet = SheetOf(AFromCell);
  TsWorksheet* dstSheet = SheetOf(AToCell);
  TsWorkbook* srcBook = srcSheet == nullptr ? nullptr : srcSheet->GetWorkbook();
  TsWorkbook* dstBook = dstSheet == nullptr ? nullptr : dstSheet->GetWorkbook();
  // Within one workbook, or when one of the two is unknown, the index is taken over as it is and
  // nothing is reported. Only two different workbooks need the translation below.
  if (srcBook == nullptr || dstBook == nullptr || srcBook == dstBook) {
    AToCell->FormatIndex = AFromCell->FormatIndex;
    return;
  }
  TsCellFormat fmt = srcBook->GetCellFormat(AFromCell->FormatIndex);
  // Font and number format are indexes into the source workbook's lists:
  // find (or add) the same ones in the target workbook. The font keeps its
  // position, so superscript and subscript survive the copy.
  if (fmt.UsedFormattingFields.Contains(uffFont)) {
    const TsFont* font = srcBook->GetFont(fmt.FontIndex);
    // Index 7 here may be index 3 in the target, so the font itself is looked up there and its
    // index used.
    fmt.FontIndex = font == nullptr ? DEFAULT_FONTINDEX : dstBook->FindOrAddFont(*font);
  } else {
    // A font index not marked as used still belongs to the source list and must not travel along.
    fmt.FontIndex = DEFAULT_FONTINDEX;
  }
  if (fmt.UsedFormattingFields.Contains(uffNumberFormat)) {
    const TsNumFormatParams* params = srcBook->GetNumberFormat(fmt.NumberFormatIndex);
    // Number formats travel as their format string, and -1 stands for "none".
    fmt.NumberFormatIndex =
        params == nullptr ? -1 : dstBook->AddNumberFormat(params->GetNumFormatStr());
  } else {
    fmt.NumberFormatIndex = -1;
  }
  // The translated format becomes an entry of the target workbook, and this route reports the
  // change to the target sheet.
  dstSheet->WriteCellFormat(AToCell, fmt);
}

void TsWorksheet::CopyFormat(const TCell* AFromCell, TCell* AToCell) {
  if (AFromCell == nullptr || AToCell == nullptr) return;
  CopyCellFormat(AFromCell, AToCell);
  // Reported here because a copy within one workbook only sets the index and tells nobody.
  ChangedCell(AToCell->Row, AToCell->Col);
  ChangedFont(AToCell->Row, AToCell->Col);
}

void TsWorksheet::CopyValue(const TCell* AFromCell, TCell* AToCell) {
  if (AToCell == nullptr) return;
  if (AFromCell != nullptr) {
    AToCell->ContentType = AFromCell->ContentType;
    // Copies the full width of NumberValue without looking at the content type, so one statement
    // serves numbers, dates, booleans and errors.
    std::memcpy(&AToCell->NumberValue, &AFromCell->NumberValue, sizeof(double));
    AToCell->UTF8StringValue = AFromCell->UTF8StringValue;
  } else {
    AToCell->ContentType = cctEmpty;
  }
  // The runs belonged to the old text.
  AToCell->RichTextParams.clear();
  DeleteFormula(AToCell);
  ChangedCell(AToCell->Row, AToCell->Col);
}

void TsWorksheet::CopyCell(const TCell* AFromCell, TCell* AToCell) {
  // Copying a cell onto itself has to stop here: the steps below delete the target's formula,
  // comment and link first, which would then be the source's own.
  if (AFromCell == nullptr || AToCell == nullptr || AFromCell == AToCell) return;
  // Position, sheet and merge state belong to the place and not to the content. They are noted now
  // because the assignment below overwrites the whole cell.
  const uint32_t row = AToCell->Row, col = AToCell->Col;
  TsBasicWorksheet* sheet = AToCell->Worksheet;
  const bool wasMerged = AToCell->Flags.Contains(cfMerged);
  TsWorksheet* srcSheet = SheetOf(AFromCell);
  TsWorkbook* srcBook = srcSheet == nullptr ? nullptr : srcSheet->GetWorkbook();
  {
    // Holds back the change events of the single steps, which would show a half-copied cell; the
    // two calls after this block report the copy once.
    TsWorkbookLock pause(FWorkbook, {wcNotifications});
    // The target's own annotations go first: copied flags must not point at
    // entries of the old content (an orphaned formula would later overwrite
    // the pasted value).
    if (const TsFormula* old = Formulas.FindFormula(row, col))
      if (TsFormulaEngine* engine = GetFormulaEngine()) engine->FormulaRemoved(*this, *old);
    // The engine is told before this line, because the entry handed to it is gone afterwards.
    Formulas.Delete(row, col);
    Comments.DeleteComment(row, col);
    Hyperlinks.DeleteHyperlink(row, col);

    *AToCell = *AFromCell;
    AToCell->Row = row;
    AToCell->Col = col;
    AToCell->Worksheet = sheet;
    // These flags promise entries at the target's position, and those were just deleted. The steps
    // below set them again along with the entries they add.
    AToCell->Flags -= TsCellFlags{cfHasComment, cfHyperlink, cfHasFormula, cf3dFormula};
    // The source's merge mark says nothing about the target's place, so the old state returns;
    // MergeCells below may still add the mark.
    AToCell->Flags.Set(cfMerged, wasMerged);

    CopyFormula(AFromCell, AToCell);
    // The index copied with the cell belongs to the source workbook, so this must run before
    // WriteHyperlink, which reads the target's format and changes it.
    CopyCellFormat(AFromCell, AToCell);

    if (srcSheet != nullptr) {
      TsCellRange range;
      // Only the top-left cell brings its range along; copying another cell of the range copies
      // content and format alone.
      if (IsMerged(AFromCell) &&
          srcSheet->FindMergedRangeAt(AFromCell->Row, AFromCell->Col, range) &&
          range.Row1 == AFromCell->Row && range.Col1 == AFromCell->Col) {
        // The range keeps its size: rows 0 to 1 and columns 0 to 1 copied to row 4, column 3 end
        // at row 5, column 4. The 64-bit sum cannot wrap.
        uint64_t r2 = uint64_t{row} + (range.Row2 - range.Row1);
        uint64_t c2 = uint64_t{col} + (range.Col2 - range.Col1);
        // A range that would leave the sheet is dropped and the copy goes on; MergeCells would
        // throw here.
        if (r2 < MAX_SHEET_ROW_COUNT && c2 < MAX_SHEET_COL_COUNT)
          MergeCells(row, col, static_cast<uint32_t>(r2), static_cast<uint32_t>(c2));
      }
      if (HasComment(AFromCell)) WriteComment(AToCell, srcSheet->ReadComment(AFromCell));
      // The cell already has its copied content, so WriteHyperlink puts in the link's text only if
      // that content is empty.
      if (const TsHyperlink* link = srcSheet->FindHyperlink(AFromCell))
        WriteHyperlink(AToCell, link->Target, link->Tooltip);
    }

    // Rich-text runs refer to fonts of the source workbook.
    if (AToCell->ContentType == cctUTF8String && !AToCell->RichTextParams.empty() &&
        srcBook != nullptr && FWorkbook != nullptr && srcBook != FWorkbook) {
      // The font indexes are translated in a copy of the runs, which then replaces the old list as
      // a whole.
      TsRichTextParams runs = AToCell->RichTextParams;
      for (TsRichTextParam& run : runs) {
        const TsFont* font = srcBook->GetFont(run.FontIndex);
        // Found or added in this workbook, as CopyCellFormat does for the cell's font. A run whose
        // font cannot be found takes the default font.
        run.FontIndex = font == nullptr ? DEFAULT_FONTINDEX : FWorkbook->FindOrAddFont(*font);
      }
      AToCell->RichTextParams = std::move(runs);
    }
  }
  ChangedCell(row, col);
  ChangedFont(row, col);
}

// ---------------------------------------------------------------------------
// Erasing, deleting, exchanging

void TsWorksheet::EraseCell(TCell* ACell, bool AKeepFormat) {
  if (ACell == nullptr) return;
  const uint32_t row = ACell->Row, col = ACell->Col;
  // True only for the top-left cell of a range: erasing it dissolves the range, while any other
  // cell leaves the range as it is.
  if (MergedCells.FindByRowCol(row, col) != nullptr) UnmergeCells(row, col);
  RemoveComment(ACell);
  RemoveHyperlink(ACell);
  DeleteFormula(ACell);
  if (AKeepFormat) {
    ACell->ContentType = cctEmpty;
    ClearText(ACell);
  } else {
    // Saved before InitCell overwrites the cell. They return only if the formula is in fact still
    // listed.
    const TsCellFlags formulaFlags = ACell->Flags * TsCellFlags{cfHasFormula, cf3dFormula};
    InitCell(this, row, col, *ACell);
    // A formula stays while the delete-formula lock holds it.
    if (Formulas.FindFormula(row, col) != nullptr) ACell->Flags += formulaFlags;
    // The range still covers this place when the cell was not its top-left one, so the mark lost
    // in InitCell is set again.
    if (!MergedCells.Empty() && MergedCells.FindRangeWithCell(row, col) != nullptr)
      ACell->Flags += cfMerged;
  }
  ChangedCell(row, col);
}

void TsWorksheet::DeleteCell(TCell* ACell) {
  if (ACell == nullptr) return;
  // Kept in locals because ChangedCell needs the position after the cell has been removed.
  const uint32_t row = ACell->Row, col = ACell->Col;
  if (HasComment(ACell)) WriteComment(ACell, "");
  // The empty target also takes back the link font, which matters when a merged cell is only
  // erased.
  if (HasHyperlink(ACell)) WriteHyperlink(ACell, "");
  if (HasFormula(ACell)) WriteFormula(ACell, "");
  // Cells of a merged range stay (erased) so that the range keeps its cells;
  // erasing the top-left cell unmerges the range.
  if (IsMerged(ACell)) {
    EraseCell(ACell, false);
    return;
  }
  // ACell must not be used after this line, neither here nor by the caller.
  Cells.DeleteCell(row, col);
  ChangedCell(row, col);
}

void TsWorksheet::ExchangeCells(uint32_t ARow1, uint32_t ACol1, uint32_t ARow2, uint32_t ACol2) {
  if (ARow1 == ARow2 && ACol1 == ACol2) return;
  if (!MergedCells.Empty()) {
    const TsCellRange* r1 = MergedCells.FindRangeWithCell(ARow1, ACol1);
    const TsCellRange* r2 = MergedCells.FindRangeWithCell(ARow2, ACol2);
    // Two cells outside all ranges pass, as do two cells of the same range. One inside and one
    // outside, or two different ranges, are refused before anything has moved.
    if ((r1 != nullptr || r2 != nullptr) && r1 != r2)
      throw ETabulon(FormatMsg(
          "[TsWorksheet.ExchangeCells] Cannot exchange %s and %s: a merged range would be split.",
          CellPosToText(ARow1, ACol1), CellPosToText(ARow2, ACol2)));
  }
  // Comments, links and formulas are stored by position, so all four lists have to be exchanged
  // together or they would end up with the wrong cell.
  Cells.Exchange(ARow1, ACol1, ARow2, ACol2);
  Comments.Exchange(ARow1, ACol1, ARow2, ACol2);
  Hyperlinks.Exchange(ARow1, ACol1, ARow2, ACol2);
  Formulas.Exchange(ARow1, ACol1, ARow2, ACol2);
  // Formulas that moved read other cells now; moved values are changes.
  if (FWorkbook == nullptr) return;
  // A moved formula changes what depends on what, so the dependencies are dropped as a whole. If
  // only values moved, reporting the two positions is enough.
  if (Formulas.FindFormula(ARow1, ACol1) != nullptr ||
      Formulas.FindFormula(ARow2, ACol2) != nullptr)
    FWorkbook->InvalidateDependencies();
  else if (TsFormulaEngine* engine = GetFormulaEngine()) {
    engine->CellChanged(*this, ARow1, ACol1);
    engine->CellChanged(*this, ARow2, ACol2);
  }
}

// ---------------------------------------------------------------------------
// Notifications

void TsWorksheet::ChangedCell(uint32_t ARow, uint32_t ACol) {
  // While a file is being read nothing is marked, calculated or reported for single cells.
  if (IsReading()) return;
  // What reads the cell is dirty now; with automatic calculation it is
  // calculated at once, unless a batch holds the calculation lock.
  if (FWorkbook != nullptr) {
    // Comes before Recalculate, which has to know what became dirty. It does not depend on
    // notifications being enabled, so pausing them in CopyCell does not hide changes from the
    // engine.
    if (TsFormulaEngine* engine = GetFormulaEngine()) engine->CellChanged(*this, ARow, ACol);
    if (!FWorkbook->IsCalcLocked() && FWorkbook->Options.Contains(boAutoCalc))
      FWorkbook->Recalculate();
  }
  // The handler runs last and so sees values that are already recalculated, provided automatic
  // calculation is on and not locked.
  if (NotificationsEnabled() && OnChangeCell) OnChangeCell(this, ARow, ACol);
}

void TsWorksheet::ChangedFont(uint32_t ARow, uint32_t ACol) {
  // Raises only the event: a font has no influence on values, so the formula engine is not
  // involved.
  if (CanNotify() && OnChangeFont) OnChangeFont(this, ARow, ACol);
}

}  // namespace tabulon
