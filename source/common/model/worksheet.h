// One sheet of a workbook: its cells with their values and formats, the
// annotations hung on cells (comments, hyperlinks, merged ranges, formulas),
// row and column records, view state and page layout.
//
// The operations are split by subject over several files:
//   worksheet_cells.cpp        cell access, typed values, formats, copy/erase/delete
//   worksheet_number_format.cpp the number format of a cell
//   worksheet_value_entry.cpp  typed-in text to values with fitting formats
//   worksheet_typed_writers.cpp values written with a number format
//   worksheet_display_text.cpp values back to display text
//   worksheet_rows_cols.cpp    row and column records, sizes, MoveCol
//   worksheet_annotations.cpp  comments, hyperlinks, merged ranges
//   worksheet_view.cpp         selection, active cell, zoom, tab colour, protection, images
//   worksheet_formulas.cpp     storing formulas (through the formula engine seam)
//   worksheet_sort.cpp         sorting a block of cells
//
// Change events (OnChangeCell, OnChangeFont, OnChangeCol, OnChangeRow) are
// raised only while the workbook is not being read and its notification lock
// is 0. Operations given a null cell do nothing (or return the default).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "core/cell_containers.h"
#include "core/core_types.h"
#include "core/format_settings.h"
#include "model/conditional_formats.h"
#include "model/drawings.h"
#include "model/kept_parts.h"
#include "model/page_layout.h"
#include "model/row_col_records.h"

namespace tabulon {

class TsWorkbook;
struct TsBand;
struct TsLineMove;
class TsWorksheet;

// Sheet limits of the in-memory model (those of the XLSX format).
inline constexpr uint32_t MAX_SHEET_ROW_COUNT = 1048576;
inline constexpr uint32_t MAX_SHEET_COL_COUNT = 16384;

using TsCellEvent = std::function<void(TsWorksheet* ASheet, uint32_t ARow, uint32_t ACol)>;
using TsColEvent = std::function<void(TsWorksheet* ASheet, uint32_t ACol)>;
using TsRowEvent = std::function<void(TsWorksheet* ASheet, uint32_t ARow)>;
using TsSheetEvent = std::function<void(TsWorksheet* ASheet)>;
// Sorting: each sets AResult (negative, 0, positive); either cell may be null.
using TsCellCompareEvent = std::function<void(TsWorksheet* ASheet, const TCell* ACell1,
                                              const TCell* ACell2, int& AResult)>;
using TsCellFullCompareEvent =
    std::function<void(TsWorksheet* ASheet, const TCell* ACell1, const TCell* ACell2,
                       const TsSortKey& ASortKey, int& AResult)>;

// Value handed out by OnWriteCellData in virtual mode: nothing, a number
// (integer or floating point), a boolean, a text or a date-time.
struct TsDateTimeValue {
  double Value = 0.0;
};
using TsCellDataValue =
    std::variant<std::monostate, double, int64_t, bool, std::string, TsDateTimeValue>;
// AStyleCell may be set to a cell whose format the written cell takes.
using TsWorksheetWriteCellDataEvent =
    std::function<void(TsWorksheet* ASheet, uint32_t ARow, uint32_t ACol, TsCellDataValue& AValue,
                       TCell*& AStyleCell)>;

// Splits a hyperlink target at the first "#" into address and bookmark.
void SplitHyperlink(const std::string& AValue, std::string& ATarget, std::string& ABookmark);
// The text a hyperlink target gives its cell: "file:" URIs become local
// file names (plus "#bookmark"), an address shows as the whole target, a bare
// "#bookmark" as the bookmark alone.
std::string GetDisplayText(const std::string& ATarget);
// "file:///home/x/a%20b.xlsx" -> "/home/x/a b.xlsx"; other text unchanged.
std::string URIToFileName(const std::string& AURI);

inline constexpr const char* rsCannotSortMerged =
    "The cell range cannot be sorted because it contains merged cells.";

// Sort parameters with ANumSortKeys keys: key i names column (or row) i; each
// key gets ssoAlphaBeforeNum with the priority spAlphaNum.
TsSortParams InitSortParams(bool ASortByCols = true, int ANumSortKeys = 1,
                            TsSortPriority ASortPriority = spNumAlpha);

// Copies the format of AFromCell to AToCell; between workbooks the font and
// the number format are looked up (or added) in the target workbook.
void CopyCellFormat(const TCell* AFromCell, TCell* AToCell);

class TsWorksheet : public TsBasicWorksheet {
 public:
  explicit TsWorksheet(TsWorkbook* AWorkbook = nullptr);
  ~TsWorksheet() override;

  TsWorkbook* GetWorkbook() const { return FWorkbook; }
  void SetWorkbook(TsWorkbook* AWorkbook) { FWorkbook = AWorkbook; }

  // ---- Cell access ---------------------------------------------------------
  TCell* FindCell(uint32_t ARow, uint32_t ACol) { return Cells.FindCell(ARow, ACol); }
  const TCell* FindCell(uint32_t ARow, uint32_t ACol) const { return Cells.FindCell(ARow, ACol); }
  // FindCell, or AddCell when there is none.
  TCell* GetCell(uint32_t ARow, uint32_t ACol);
  // Always adds (the caller has made sure there is none); the new cell takes
  // its row's format, else its column's; it is marked cfMerged when it lies
  // in a merged range.
  TCell* AddCell(uint32_t ARow, uint32_t ACol);
  size_t GetCellCount() const { return Cells.Count(); }
  // The first existing cell in ACol below ARow, or nullptr.
  const TCell* FindNextCellInCol(uint32_t ARow, uint32_t ACol) const;
  // Removes and frees the cell record with no other bookkeeping.
  void RemoveAndFreeCell(uint32_t ARow, uint32_t ACol) { Cells.DeleteCell(ARow, ACol); }
  // A1 name without "$".
  static std::string CellPosToText(uint32_t ARow, uint32_t ACol);

  // Used area: cells plus row/column records. First: UNASSIGNED_ROW_COL_INDEX
  // when empty; last: 0 when empty. Cached; deleting never shrinks the cache.
  uint32_t GetFirstRowIndex(bool AForceCalculation = false);
  uint32_t GetFirstColIndex(bool AForceCalculation = false);
  uint32_t GetLastRowIndex(bool AForceCalculation = false);
  uint32_t GetLastColIndex(bool AForceCalculation = false);
  // Over cells only; 0 without cells.
  uint32_t GetLastOccupiedRowIndex() const;
  uint32_t GetLastOccupiedColIndex() const;
  void UpdateCaches();

  // ---- Typed values (each removes the cell's formula and calls ChangedCell)
  void WriteNumber(TCell* ACell, double ANumber);
  void WriteDateTime(TCell* ACell, double AValue);
  void WriteBoolValue(TCell* ACell, bool AValue);
  void WriteErrorValue(TCell* ACell, TsErrorValue AValue);
  // The text is taken by value: a caller that passes a temporary (a reader
  // with a long field) hands it over without a copy.
  void WriteText(TCell* ACell, std::string AText, const TsRichTextParams& ARichTextParams = {});
  // Text and runs of a handle shared with other cells (a file's shared
  // string): the cell holds the same block, no copy.
  void WriteSharedText(TCell* ACell, const TsCellTextHandle& AText);
  void WriteBlank(TCell* ACell, bool KeepFormula = false);
  // Position forms: GetCell, then the above; return the cell.
  TCell* WriteNumber(uint32_t ARow, uint32_t ACol, double ANumber);
  TCell* WriteDateTime(uint32_t ARow, uint32_t ACol, double AValue);
  TCell* WriteBoolValue(uint32_t ARow, uint32_t ACol, bool AValue);
  TCell* WriteErrorValue(uint32_t ARow, uint32_t ACol, TsErrorValue AValue);
  TCell* WriteText(uint32_t ARow, uint32_t ACol, const std::string& AText,
                   const TsRichTextParams& ARichTextParams = {});
  TCell* WriteBlank(uint32_t ARow, uint32_t ACol, bool KeepFormula = false);

  // ---- Value entry (worksheet_value_entry.cpp) ---------------------------
  void WriteCellValueAsString(TCell* ACell, std::string AValue);
  void WriteCellValueAsString(TCell* ACell, std::string AValue,
                              const TFormatSettings& AFormatSettings);
  // ---- Writers with a number format (worksheet_typed_writers.cpp) --------
  // Raises ETabulon "Trying to use an incompatible number format." for a
  // date/time or currency category (also without a cell).
  void WriteNumber(TCell* ACell, double ANumber, TsNumberFormat ANumFormat, int ADecimals = 2,
                   int AMinIntDigits = 1);
  void WriteCurrency(TCell* ACell, double AValue, TsNumberFormat ANumFormat, int ADecimals = -1,
                     const std::string& ACurrencySymbol = "?", int APosCurrFormat = -1,
                     int ANegCurrFormat = -1);
  void WriteCurrency(TCell* ACell, double AValue, TsNumberFormat ANumFormat,
                     const std::string& ANumFormatString);
  void WriteDateTime(TCell* ACell, double AValue, TsNumberFormat ANumFormat,
                     const std::string& ANumFormatStr = "");
  // ---- Display text (worksheet_display_text.cpp) --------------------------
  std::string ReadAsText(uint32_t ARow, uint32_t ACol);
  std::string ReadAsText(const TCell* ACell);
  std::string ReadAsText(const TCell* ACell, const TFormatSettings& AFormatSettings);
  std::string ReadFormulaAsString(const TCell* ACell, bool ALocalized = false);
  bool ReadNumericValue(const TCell* ACell, double& AValue);

  // ---- Formulas (worksheet_formulas.cpp; parsing through the engine) ------
  TCell* WriteFormula(uint32_t ARow, uint32_t ACol, const std::string& AFormula,
                      bool ALocalized = false, bool R1C1Mode = false);
  void WriteFormula(TCell* ACell, const std::string& AFormula, bool ALocalized = false,
                    bool R1C1Mode = false);
  // Keeps WriteFormula(0, 0, "=A1") from matching the cell form (0 is also a
  // null cell and "=A1" would convert to the bool).
  TCell* WriteFormula(uint32_t ARow, uint32_t ACol, const char* AFormula, bool ALocalized = false,
                      bool R1C1Mode = false) {
    return WriteFormula(ARow, ACol, std::string(AFormula), ALocalized, R1C1Mode);
  }
  std::string ReadFormula(const TCell* ACell) const;
  // Removes the formula unless the workbook's delete-formula lock is raised.
  void DeleteFormula(TCell* ACell);
  void UseFormulaInCell(TCell* ACell, TsFormula* AFormula);
  // AFromCell may lie in another sheet or workbook; AToCell is in this sheet.
  void CopyFormula(const TCell* AFromCell, TCell* AToCell);
  void CalcFormula(TsFormula* AFormula);
  void CalcFormulas();

  // ---- Reading a cell's format (a null cell reads as the default) --------
  TsCellFormat ReadCellFormat(const TCell* ACell) const;
  int32_t GetEffectiveCellFormatIndex(const TCell* ACell) const;
  const TsCellFormat* GetPointerToEffectiveCellFormat(uint32_t ARow, uint32_t ACol) const;
  TsUsedFormattingFields ReadUsedFormatting(const TCell* ACell) const;
  TsCellBorders ReadCellBorders(const TCell* ACell) const;
  TsCellBorderStyle ReadCellBorderStyle(const TCell* ACell, TsCellBorder ABorder) const;
  const TsFont* ReadCellFont(const TCell* ACell) const;
  int32_t ReadCellFontIndex(const TCell* ACell) const;
  TsTextRotation ReadTextRotation(const TCell* ACell) const;
  TsBiDiMode ReadBiDiMode(const TCell* ACell) const;
  TsCellProtections ReadCellProtection(const TCell* ACell) const;

  // ---- Changing a cell's format ------------------------------------------
  void WriteCellFormat(TCell* ACell, const TsCellFormat& ACellFormat);
  // Raises ETabulon "[Worksheet.WriteCellFormat] Invalid cell format index."
  // for an index at or beyond the list (also for a null cell).
  void WriteCellFormatIndex(TCell* ACell, int32_t AIndex);
  // Raises ETabulon "Invalid font index". Returns the font index.
  int32_t WriteFont(TCell* ACell, int32_t AFontIndex);
  void WriteNumberFormat(TCell* ACell, TsNumberFormat ANumFormat,
                         const std::string& ANumFormatString = "");
  void WriteFractionFormat(TCell* ACell, bool AMixedFraction, int ANumeratorDigits,
                           int ADenominatorDigits);

  // ---- Copying, erasing, deleting ----------------------------------------
  void CopyFormat(const TCell* AFromCell, TCell* AToCell);
  void CopyValue(const TCell* AFromCell, TCell* AToCell);
  // AToCell belongs to this sheet; AFromCell to any sheet or workbook.
  void CopyCell(const TCell* AFromCell, TCell* AToCell);
  void EraseCell(TCell* ACell, bool AKeepFormat = false);
  void DeleteCell(TCell* ACell);
  // Swaps whatever stands at the two positions (cell, comment, hyperlink,
  // formula). Raises ETabulon when a position lies in a merged range, unless
  // both lie in the same one.
  void ExchangeCells(uint32_t ARow1, uint32_t ACol1, uint32_t ARow2, uint32_t ACol2);

  // ---- Sorting (worksheet_sort.cpp) ----------------------------------------
  // Sorts the block: by rows (SortByCols; the keys name columns) or by
  // columns (the keys name rows). Whole cells move with their comments,
  // hyperlinks and formulas; only existing cells are visited. Raises
  // ETabulon rsCannotSortMerged, changing nothing, when a merged range lies
  // in the block. One ChangedCell(ARowFrom, AColFrom) at the end.
  void Sort(const TsSortParams& ASortParams, uint32_t ARowFrom, uint32_t AColFrom, uint32_t ARowTo,
            uint32_t AColTo);
  // Compares two rows (SortByCols) or two columns by the keys of SortParams,
  // through OnFullCompareCells, else OnCompareCells, else DefaultCompareCells.
  int DoCompareCells(uint32_t AColRow1, uint32_t AColRow2);
  // Empty cells last in both directions; numbers before texts unless
  // ssoAlphaBeforeNum; texts by the collation of SortLocale; cells that read
  // as no number (errors) equal to each other and after every number.
  int DefaultCompareCells(const TCell* ACell1, const TCell* ACell2, const TsSortKey& ASortKey);
  // Exchanges column AIndex with WithIndex over the rows AFromIndex..AToIndex
  // (AIsColumn), or row AIndex with WithIndex over those columns.
  void DoExchangeColRow(bool AIsColumn, uint32_t AIndex, uint32_t WithIndex, uint32_t AFromIndex,
                        uint32_t AToIndex);

  // ---- Notifications -----------------------------------------------------
  void ChangedCell(uint32_t ARow, uint32_t ACol);
  void ChangedFont(uint32_t ARow, uint32_t ACol);
  void ChangedCol(uint32_t ACol);
  void ChangedRow(uint32_t ARow);

  // ---- Rows and columns (worksheet_rows_cols.cpp) -------------------------
  TRow* FindRow(uint32_t ARow) const { return Rows.Find(ARow); }
  TCol* FindCol(uint32_t ACol) const { return Cols.Find(ACol); }
  TRow* GetRow(uint32_t ARow);
  TCol* GetCol(uint32_t ACol);
  TRow* AddRow(uint32_t ARow);
  TCol* AddCol(uint32_t ACol);
  void RemoveRow(uint32_t ARow) { Rows.Remove(ARow); }
  void RemoveCol(uint32_t ACol) { Cols.Remove(ACol); }
  void RemoveAllRows() { Rows.Clear(); }
  void RemoveAllCols() { Cols.Clear(); }
  int32_t GetRowFormatIndex(uint32_t ARow) const;
  int32_t GetColFormatIndex(uint32_t ACol) const;
  uint32_t GetCellCountInRow(uint32_t ARow);

  float GetColWidth(uint32_t ACol, TsSizeUnits AUnits) const;
  float GetRowHeight(uint32_t ARow, TsSizeUnits AUnits) const;
  float ReadDefaultColWidth(TsSizeUnits AUnits) const;
  float ReadDefaultRowHeight(TsSizeUnits AUnits) const;
  float GetDefaultColWidth() const { return ReadDefaultColWidth(suChars); }
  void WriteDefaultColWidth(float AValue, TsSizeUnits AUnits);
  void WriteDefaultRowHeight(float AValue, TsSizeUnits AUnits);
  void WriteColWidth(uint32_t ACol, float AValue, TsSizeUnits AUnits,
                     TsColWidthType AColWidthType = cwtCustom);
  void WriteRowHeight(uint32_t ARow, float AValue, TsSizeUnits AUnits,
                      TsRowHeightType ARowHeightType = rhtCustom);
  // AData is in the workbook's units; its index field is ignored.
  void WriteColInfo(uint32_t ACol, const TCol& AData);
  void WriteRowInfo(uint32_t ARow, const TRow& AData);
  void AddPageBreakToCol(uint32_t ACol);
  void AddPageBreakToRow(uint32_t ARow);
  // Moves column AFromCol to AToCol (cells, comments, hyperlinks, formulas);
  // merged ranges move with their cells. Raises ETabulon, changing nothing,
  // when the move would split a merged range.
  void MoveCol(uint32_t AFromCol, uint32_t AToCol);

  // ---- Inserting and deleting rows and columns (worksheet_insert_delete.cpp)
  // ACount empty rows inserted before row AIndex (columns before column
  // AIndex), or the rows (columns) from AIndex on deleted. Cells, formulas,
  // comments, hyperlinks, merged ranges, conditional-format ranges, row
  // heights (column widths) and tables move; every formula of the workbook and every defined name that
  // refers to this sheet is moved along, and references to deleted cells
  // become #REF!. A workbook that calculates automatically recalculates once.
  void InsertRows(uint32_t AIndex, uint32_t ACount = 1);
  void DeleteRows(uint32_t AIndex, uint32_t ACount = 1);
  void InsertCols(uint32_t AIndex, uint32_t ACount = 1);
  void DeleteCols(uint32_t AIndex, uint32_t ACount = 1);

  // ---- Inserting and deleting cells with a shift (worksheet_shift_cells.cpp)
  // Inserting makes room for ARange: the cells of its rows from its first
  // column on move right by its width (AShiftRight), or the cells of its
  // columns from its first row on move down by its height. Deleting removes
  // ARange's cells and moves those cells back (left or up). Values, formats,
  // formulas, comments, hyperlinks, merged ranges, tables and conditional-
  // format ranges in the band that moves go along; every formula and name
  // of the workbook that refers to a moved cell follows it, a range only when
  // the band holds it across the move (else it stays), and references to
  // deleted cells become #REF!. A range of whole rows (for a shift down) or
  // whole columns inserts or deletes them. Raises ETabulon, changing
  // nothing, when a merged range, a table or an array formula would be cut
  // by the move, or when an insertion would push cells off the sheet.
  void InsertCells(const TsCellRange& ARange, bool AShiftRight);
  void DeleteCells(const TsCellRange& ARange, bool AShiftLeft);

  // ---- Comments (worksheet_annotations.cpp) -------------------------------
  static bool HasComment(const TCell* ACell) {
    return ACell != nullptr && ACell->Flags.Contains(cfHasComment);
  }
  TsComment* FindComment(const TCell* ACell) const;
  std::string ReadComment(const TCell* ACell) const;
  void WriteComment(TCell* ACell, const std::string& AText);
  TCell* WriteComment(uint32_t ARow, uint32_t ACol, const std::string& AText);
  void RemoveComment(TCell* ACell);

  // ---- Hyperlinks --------------------------------------------------------
  TsHyperlink* FindHyperlink(const TCell* ACell) const;
  TsHyperlink ReadHyperlink(const TCell* ACell) const;
  void WriteHyperlink(TCell* ACell, const std::string& ATarget, const std::string& ATooltip = "");
  TCell* WriteHyperlink(uint32_t ARow, uint32_t ACol, const std::string& ATarget,
                        const std::string& ATooltip = "");
  void RemoveHyperlink(TCell* ACell);

  // ---- Merged ranges -----------------------------------------------------
  // Keeps the merge as a range: only existing cells get cfMerged (plus the
  // top-left cell, which is created). A range beyond MAX_SHEET_ROW_COUNT x
  // MAX_SHEET_COL_COUNT raises ETabulon, or while the workbook is being read
  // is logged (AddErrorMsg) and skipped.
  void MergeCells(uint32_t ARow1, uint32_t ACol1, uint32_t ARow2, uint32_t ACol2);
  // An A1 range ("B2:D4"); an unparsable text does nothing.
  void MergeCells(const std::string& ARange);
  void UnmergeCells(uint32_t ARow, uint32_t ACol);
  static bool IsMerged(const TCell* ACell) {
    return ACell != nullptr && ACell->Flags.Contains(cfMerged);
  }
  bool FindMergedRange(const TCell* ACell, uint32_t& ARow1, uint32_t& ACol1, uint32_t& ARow2,
                       uint32_t& ACol2) const;
  // By position: true when a merged range contains it, whether or not a cell
  // exists there.
  bool FindMergedRangeAt(uint32_t ARow, uint32_t ACol, TsCellRange& ARange) const;
  // The top-left cell of the merged range of ACell; nullptr when ACell is not
  // merged or the top-left cell does not exist.
  const TCell* FindMergeBase(const TCell* ACell) const;
  bool IsMergeBase(const TCell* ACell) const;
  bool InSameMergedRange(const TCell* ACell1, const TCell* ACell2) const;

  // ---- Active cell, selection, view (worksheet_view.cpp) ------------------
  void SelectCell(uint32_t ARow, uint32_t ACol);
  TsCellRangeArray GetSelection() const { return FSelection; }
  void SetSelection(const TsCellRangeArray& ASelection) { FSelection = ASelection; }
  int GetSelectionCount() const { return static_cast<int>(FSelection.size()); }
  void ClearSelection() { FSelection.clear(); }
  // Both walk only the cells that exist in the selected ranges.
  void DeleteSelection();
  void EraseSelection(bool AKeepFormat = false);
  std::string GetSelectionAsString() const;
  void ScrollTo(uint32_t ANewTopRow, uint32_t ANewLeftCol);

  double GetZoomFactor() const { return FZoomFactor; }
  void SetZoomFactor(double AValue);
  TsColor GetTabColor() const { return FTabColor; }
  void SetTabColor(TsColor AValue);
  TsBiDiMode GetBiDiMode() const { return FBiDiMode; }
  void SetBiDiMode(TsBiDiMode AValue);
  void Protect(bool AEnable);
  void SetName(const std::string& AName);
  const std::string& GetName() const { return Name; }
  int GetIndex() const;
  TFormatSettings GetFormatSettings() const;

  // ---- Images (no operation of this system adds one) ---------------------
  TsImage GetImage(int AIndex) const;
  TsImage* GetPointerToImage(int AIndex);
  int GetImageCount() const { return static_cast<int>(Images.size()); }
  void RemoveImage(int AIndex);
  void RemoveAllImages();

  // ---- Fields ------------------------------------------------------------
  TsCells Cells{this};
  TsComments Comments;
  TsMergedCells MergedCells;
  TsHyperlinks Hyperlinks;
  TsFormulas Formulas;
  std::vector<TsImage> Images;
  TsConditionalFormats ConditionalFormats;
  TsDrawings Drawings;
  TsRows Rows;
  TsCols Cols;
  uint32_t ActiveCellRow = UNASSIGNED_ROW_COL_INDEX;
  uint32_t ActiveCellCol = UNASSIGNED_ROW_COL_INDEX;
  uint32_t TopRow = 0;
  uint32_t LeftCol = 0;
  // Frozen columns and rows (with soHasFrozenPanes in Options).
  int32_t LeftPaneWidth = 0;
  int32_t TopPaneHeight = 0;
  TsSortParams SortParams;
  TsCryptoInfo CryptoInfo;
  TsPageLayout PageLayout{this};
  uint32_t VirtualColCount = 0;
  uint32_t VirtualRowCount = 0;
  // The ICU locale whose order sorts texts ("de_DE"); empty: the user's locale.
  std::string SortLocale;
  // What the file the sheet was read from held beyond the model, for the
  // writer of its format (through TsKeptPackage::FindSheet). It goes with
  // the sheet: a sheet taken out of the workbook takes its parts along.
  TsKeptSheet Kept;

  TsCellEvent OnChangeCell;
  TsCellEvent OnChangeFont;
  TsColEvent OnChangeCol;
  TsRowEvent OnChangeRow;
  TsSheetEvent OnZoom;
  TsCellCompareEvent OnCompareCells;
  TsCellFullCompareEvent OnFullCompareCells;
  TsCellEvent OnSelectCell;
  TsWorksheetWriteCellDataEvent OnWriteCellData;

 private:
  friend void CopyCellFormat(const TCell* AFromCell, TCell* AToCell);

  bool IsReading() const;
  bool NotificationsEnabled() const;
  // AddCell without the merged-range lookup, for callers that set the mark
  // themselves: merging the ranges of a file one by one would otherwise look
  // through all earlier ranges for every range's top-left cell.
  TCell* AddCellUnmarked(uint32_t ARow, uint32_t ACol);
  // Events are raised only when not reading and notifications are enabled.
  bool CanNotify() const { return !IsReading() && NotificationsEnabled(); }
  // Puts AFormat through the workbook's find-or-add and into the cell.
  void StoreCellFormat(TCell* ACell, const TsCellFormat& AFormat);
  double ConvertUnits(double AValue, TsSizeUnits AFrom, TsSizeUnits ATo) const;
  // Fails (ETabulon) when a column move would split a merged range; fills
  // the ranges' new left/right columns otherwise.
  // Calls AProc for every existing cell of the selection (each once), with
  // one recalculation at the end instead of one per cell.
  void ForEachSelectedCell(const std::function<void(TCell*)>& AProc);
  void PlanMergedRangesForColMove(uint32_t AFromCol, uint32_t AToCol,
                                  std::vector<TsCellRange>& ANewRanges) const;

  TsWorkbook* FWorkbook = nullptr;
  TsCellRangeArray FSelection;
  void MoveLines(bool AColumns, uint32_t AIndex, int64_t ACount);
  // Moves the cells of ABand's lines from AMove.Index on (the band spans
  // the sheet for whole rows and columns).
  void MoveBand(const TsLineMove& AMove, const TsBand& ABand);
  void ShiftCells(const TsCellRange& ARange, bool ARight, bool AInsert);
  // The checks of InsertCells and DeleteCells: raises ETabulon when the move
  // would cut a merged range, a table or an array formula, or push cells off.
  void CheckBandMove(const TsLineMove& AMove, const TsBand& ABand) const;
  uint32_t FFirstRowIndex = UNASSIGNED_ROW_COL_INDEX;
  uint32_t FFirstColIndex = UNASSIGNED_ROW_COL_INDEX;
  uint32_t FLastRowIndex = UNASSIGNED_ROW_COL_INDEX;
  uint32_t FLastColIndex = UNASSIGNED_ROW_COL_INDEX;
  float FDefaultColWidth;   // workbook units (mm)
  float FDefaultRowHeight;  // workbook units (mm)
  TsBiDiMode FBiDiMode = bdDefault;
  double FZoomFactor = 1.0;
  TsColor FTabColor = scNotDefined;
};

}  // namespace tabulon
