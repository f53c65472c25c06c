/*
 * Ties a drawing grid to the worksheet of a workbook source, its own internal one or one set from
 * outside; GetWorkbookSource picks the active one for all other methods. News from the sheet
 * arrives in ListenerNotification, which lays the grid out again or moves its cursor, while the
 * user's moves go back through CurrentCellChanged and TopLeftChanged. FActiveCellLock keeps these
 * two directions from answering each other. Grid indexes are sheet indexes shifted by
 * HeaderCount(). Sizes are converted between workbook units and pixels, and it depends on the
 * method whether the zoom is included.
 */
#include "worksheet_grid.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "editing_commands.h"
#include "grid_counter_lock.h"
#include "model/workbook.h"
#include "model/worksheet.h"
#include "numfmt/number_format_types.h"
#include "qt_canvas.h"
#include "qt_clipboard.h"
#include "text_painter.h"
#include "utils/cell_references.h"
#include "utils/rounding.h"
#include "utils/string_utils.h"
#include "utils/units.h"

namespace tabulon {

TsWorksheetGrid::TsWorksheetGrid(QWidget* AParent) : TsDrawGrid(AParent) {
  TLock rowLock(FRowHeightLock);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    // At least 1, because the conversions from pixels divide by this value. Without a screen the
    // member keeps its initial value.
    FPixelsPerInch = std::max(1, static_cast<int>(std::lround(screen->logicalDotsPerInch())));
    ScreenPixelsPerInch = FPixelsPerInch;
  }
  FMeasureCanvas = std::make_unique<TsQtCanvas>(nullptr, FPixelsPerInch);
  FPaintCanvas = std::make_unique<TsQtCanvas>(nullptr, FPixelsPerInch);
  FInternalWorkbookSource = std::make_unique<TsWorkbookSource>();
  FSystemClipboard = std::make_unique<TsQtClipboard>();
  // The source gets a plain pointer while the grid stays the owner of the clipboard.
  FInternalWorkbookSource->Clipboard = FSystemClipboard.get();
  SetHeaderCount(1);
  // One more than the sheet's columns, for the column with the row titles; the rows likewise.
  SetColCount(DEFAULT_COL_COUNT + 1);
  SetRowCount(DEFAULT_ROW_COUNT + 1);
  SetOption(goRangeSelect, true);
  SetOption(goMultiRange, true);
  SetDefaultColWidth(FDefColWidth100);
  SetDefaultRowHeight(FDefRowHeight100);
  // The source is already null here, but the internal source has no listener yet, so the call gets
  // past the early return and registers the grid.
  SetWorkbookSource(nullptr);
  FInternalWorkbookSource->AddListener(this);
  ListenerNotification({lniWorksheet, lniSelection});
}

TsWorksheetGrid::~TsWorksheetGrid() {
  // Set before the listeners are removed: a source that calls back into RemoveWorkbookSource then
  // finds the flag and does not attach the dying grid to the internal source again.
  FDestroying = true;
  if (FWorkbookSource != nullptr) FWorkbookSource->RemoveListener(this);
  FInternalWorkbookSource->RemoveListener(this);
}

// ---- Source -------------------------------------------------------------------------

TsWorkbookSource* TsWorksheetGrid::GetWorkbookSource() const {
  // An outside source has precedence. The internal one always exists once constructed, so callers
  // need no test for nullptr.
  return FWorkbookSource != nullptr ? FWorkbookSource : FInternalWorkbookSource.get();
}

void TsWorksheetGrid::SetWorkbookSource(TsWorkbookSource* ASource) {
  // The internal source is represented by nullptr, so passing it explicitly means the same as
  // passing none.
  if (ASource == FInternalWorkbookSource.get()) ASource = nullptr;
  // Setting the same source again does nothing, except when it is the internal one and the grid is
  // not yet registered there.
  if (ASource == FWorkbookSource &&
      (ASource != nullptr || FInternalWorkbookSource->HasListener(this)))
    return;
  if (FWorkbookSource != nullptr) {
    TsWorkbookSource* old = FWorkbookSource;
    // Cleared before the listener is removed, so that a callback to RemoveWorkbookSource finds
    // nothing left to drop and does not attach the internal source in between.
    FWorkbookSource = nullptr;
    if (old->HasListener(this)) old->RemoveListener(this);
  }
  if (FInternalWorkbookSource->HasListener(this)) FInternalWorkbookSource->RemoveListener(this);
  FWorkbookSource = ASource;
  GetWorkbookSource()->AddListener(this);
  if (!FDestroying) ListenerNotification({lniWorksheet, lniSelection});
}

void TsWorksheetGrid::RemoveWorkbookSource() {
  // Called by a source that drops the grid: forget it (the internal source
  // takes over unless the grid is being destroyed).
  if (FDestroying) return;
  if (FWorkbookSource != nullptr) {
    FWorkbookSource = nullptr;
    FInternalWorkbookSource->AddListener(this);
    ListenerNotification({lniWorksheet, lniSelection});
  }
}

TsWorkbook* TsWorksheetGrid::Workbook() const { return GetWorkbookSource()->Workbook(); }
TsWorksheet* TsWorksheetGrid::Worksheet() const { return GetWorkbookSource()->Worksheet(); }

void TsWorksheetGrid::LoadFromSpreadsheetFile(const std::string& AFileName,
                                              TsSpreadsheetFormat AFormat, int32_t ASheetIndex) {
  // sfUser names no particular format, so such files need the overload that takes a format ID.
  if (AFormat == sfUser)
    throw ETabulon(
        "[TsWorkbook.ReadFromFile] Don't call this method for user-provided file formats.");
  LoadFromSpreadsheetFile(AFileName, static_cast<TsSpreadFormatID>(AFormat), ASheetIndex);
}

void TsWorksheetGrid::LoadFromSpreadsheetFile(const std::string& AFileName,
                                              TsSpreadFormatID AFormatID, int32_t ASheetIndex) {
  // The expansion modes are widened for the time of the load, so that the grid can grow to the
  // size of the file's data.
  const TsAutoExpandModes saved = RelaxAutoExpand();
  // The settings come back whether or not the load succeeds.
  struct TRestore {
    TsWorksheetGrid* Grid;
    TsAutoExpandModes Modes;
    ~TRestore() { Grid->RestoreAutoExpand(Modes); }
  } restore{this, saved};
  TsWorkbookOptions opts = GetWorkbookSource()->GetOptions();
  // Must be set on the source before loading, since it decides how the file is read.
  if (FReadFormulas)
    opts += boReadFormulas;
  else
    opts -= boReadFormulas;
  GetWorkbookSource()->SetOptions(opts);
  GetWorkbookSource()->LoadFromSpreadsheetFile(AFileName, AFormatID, ASheetIndex);
  // Asked for only after the load, as the load brings in another sheet. The option is set on the
  // shown sheet alone.
  if (TsWorksheet* sheet = Worksheet()) {
    if (FAutoDetectCellType)
      sheet->Options += soAutoDetectCellType;
    else
      sheet->Options -= soAutoDetectCellType;
  }
}

void TsWorksheetGrid::NewWorkbook(int32_t AColCount, int32_t ARowCount) {
  GetWorkbookSource()->CreateNewWorkbook();
  // The arguments count sheet columns and rows; the titles are added on top.
  SetColCount(AColCount + HeaderCount());
  SetRowCount(ARowCount + HeaderCount());
  Setup();
}

// Returns the former modes, which the caller has to put back with RestoreAutoExpand.
TsAutoExpandModes TsWorksheetGrid::RelaxAutoExpand() {
  const TsAutoExpandModes old = FAutoExpand;
  FAutoExpand = TsAutoExpandModes{aeData, aeNavigation};
  return old;
}

// ---- Mapping and units ---------------------------------------------------------------------

uint32_t TsWorksheetGrid::GetWorksheetCol(int32_t AGridCol) const {
  // A title column has no counterpart in the sheet. With one header, grid column 1 is sheet column
  // 0; with hidden headers the two numbers are equal.
  if (AGridCol < HeaderCount()) return UNASSIGNED_ROW_COL_INDEX;
  return static_cast<uint32_t>(AGridCol - HeaderCount());
}

uint32_t TsWorksheetGrid::GetWorksheetRow(int32_t AGridRow) const {
  if (AGridRow < HeaderCount()) return UNASSIGNED_ROW_COL_INDEX;
  return static_cast<uint32_t>(AGridRow - HeaderCount());
}

double TsWorksheetGrid::ZoomFactor() const {
  const TsWorksheet* sheet = Worksheet();
  if (sheet == nullptr) return 1.0;
  // Zero, negative, infinite and NaN zooms all count as 1, since other methods divide by the
  // result.
  const double z = sheet->GetZoomFactor();
  return (z > 0 && std::isfinite(z)) ? z : 1.0;
}

namespace {
int ClampPixels(double AValue) {
  // Clamped as a 64-bit number to 0 to 1048576 before the cast, so large values cannot overflow an
  // int.
  return static_cast<int>(std::clamp<int64_t>(Round(AValue), 0, 1 << 20));
}
}  // namespace

// Width of the widest digit of the workbook's default font at screen resolution. The zoom is not
// included, so column widths are worked out at 100 % and scaled elsewhere.
int TsWorksheetGrid::DigitWidth() const {
  const TsWorkbook* book = Workbook();
  const TsFont* font = book != nullptr ? book->GetDefaultFont() : nullptr;
  TsCanvasFont f;
  if (font != nullptr) f = Convert_sFont_to_Font(*font);
  return MaxDigitWidth(f, FPixelsPerInch);
}

// Widths are counted in digits of the workbook's default font, with the
// cell's padding included, as spreadsheet files store them.
int TsWorksheetGrid::CalcColWidthFromSheet(float AWidth) const {
  const TsWorkbook* book = Workbook();
  if (book == nullptr) return 0;
  // Goes from the workbook's units to characters and from there to pixels, still without the zoom.
  return ColWidthCharsToPixels(book->ConvertUnits(AWidth, book->Units, suChars), DigitWidth());
}

int TsWorksheetGrid::CalcRowHeightFromSheet(float AHeight) const {
  const TsWorkbook* book = Workbook();
  if (book == nullptr) return 0;
  // The sign of a height is ignored. A point is 1/72 inch, so 15 points at 96 pixels per inch give
  // 15 / 72 * 96 = 20 pixels, at 100 % zoom.
  return ClampPixels(book->ConvertUnits(std::fabs(AHeight), book->Units, suPoints) / 72.0 *
                     FPixelsPerInch);
}

float TsWorksheetGrid::CalcRowHeightToSheet(int APixels) const {
  const TsWorkbook* book = Workbook();
  if (book == nullptr) return 0;
  // The inverse without zoom: 20 pixels at 96 pixels per inch are 15 points. For pixels measured
  // on the zoomed screen CalcWorksheetRowHeight is the one to use.
  return static_cast<float>(book->ConvertUnits(static_cast<double>(APixels) / FPixelsPerInch * 72.0,
                                               suPoints, book->Units));
}

float TsWorksheetGrid::CalcWorksheetColWidth(int APixels) const {
  const TsWorkbook* book = Workbook();
  if (book == nullptr || Worksheet() == nullptr) return 0;
  // The pixels come from the zoomed screen, so the zoom is divided out before the digits are
  // counted: 128 pixels at 200 % count as 64.
  const int px = static_cast<int>(Round(APixels / ZoomFactor()));
  return static_cast<float>(
      book->ConvertUnits(PixelsToColWidthChars(px, DigitWidth()), suChars, book->Units));
}

float TsWorksheetGrid::CalcWorksheetRowHeight(int APixels) const {
  const TsWorkbook* book = Workbook();
  if (book == nullptr || Worksheet() == nullptr) return 0;
  // The zoom is divided out here too: 40 pixels at 200 % and 96 pixels per inch give 40 / 2 / 96 *
  // 72 = 15 points.
  return static_cast<float>(book->ConvertUnits(
      static_cast<double>(APixels) / ZoomFactor() / FPixelsPerInch * 72.0, suPoints, book->Units));
}

int TsWorksheetGrid::ToPixels(double ALength) const {
  const TsWorkbook* book = Workbook();
  if (book == nullptr) return 0;
  // Lengths go through inches and ignore the zoom; negative ones become 0.
  return ClampPixels(book->ConvertUnits(ALength, book->Units, suInches) * FPixelsPerInch);
}

int TsWorksheetGrid::GetDefColWidth() const {
  return static_cast<int>(Round(ZoomFactor() * FDefColWidth100));
}

// A sheet's default row height is the file's, in points.
int TsWorksheetGrid::GetDefRowHeight() const {
  if (const TsWorksheet* sheet = Worksheet()) {
    const int h = CalcRowHeightFromSheet(sheet->ReadDefaultRowHeight(Workbook()->Units));
    // The sheet's height is in pixels at 100 %, so the zoom is applied here. A height of 0 falls
    // through to the grid's own default.
    if (h > 0) return static_cast<int>(Round(ZoomFactor() * h));
  }
  return static_cast<int>(Round(ZoomFactor() * FDefRowHeight100));
}

int TsWorksheetGrid::SheetDefaultColWidth() const {
  const TsWorksheet* sheet = Worksheet();
  if (sheet == nullptr) return FDefColWidth100;
  // The width a sheet has when its file names none is a number of digits
  // rounded up to whole 8-pixel steps, not a stored width.
  if (std::fabs(sheet->ReadDefaultColWidth(suChars) - DEFAULT_COL_WIDTH_CHARS) < 0.005)
    return DefaultColWidthPixels(DigitWidth());
  return CalcColWidthFromSheet(sheet->ReadDefaultColWidth(Workbook()->Units));
}

void TsWorksheetGrid::SetDefColWidth100(int AWidth) {
  // Negative sizes are ignored and the old default stays.
  if (AWidth < 0) return;
  FDefColWidth100 = AWidth;
  Setup();
}

void TsWorksheetGrid::SetDefRowHeight100(int AHeight) {
  if (AHeight < 0) return;
  FDefRowHeight100 = AHeight;
  Setup();
}

TsCanvasFont TsWorksheetGrid::CellCanvasFont(int32_t AFontIndex) const {
  TsCanvasFont f;
  if (const TsWorkbook* book = Workbook()) {
    const TsFont* font = book->GetFont(AFontIndex);
    // An index without a font falls back to the workbook's default font, and without that to the
    // canvas font's initial values.
    if (font == nullptr) font = book->GetDefaultFont();
    if (font != nullptr) f = Convert_sFont_to_Font(*font);
  }
  // The zoom is part of the font size, so texts measured with this font, as in TrimmedText, are
  // measured at their zoomed size.
  f.Size *= ZoomFactor();
  return f;
}

TsCanvasFont TsWorksheetGrid::HeaderFont() const {
  // Titles use the default font at the current zoom but drop its styles and colour, so a bold
  // default font does not make them bold.
  TsCanvasFont f = CellCanvasFont(DEFAULT_FONTINDEX);
  f.Style = TsFontStyles{};
  f.Color = scBlack;
  return f;
}

int TsWorksheetGrid::GetFixedColWidth() {
  // 0 stands for automatic: the width is then measured from a sample of seven digits with a blank
  // on each side, and so follows font and zoom.
  if (FFixedColWidth != 0) return FFixedColWidth;
  FMeasureCanvas->SetFont(HeaderFont());
  return FMeasureCanvas->TextWidth(" 9999999 ");
}

void TsWorksheetGrid::SetFixedColWidth(int AWidth) {
  if (AWidth == FFixedColWidth) return;
  FFixedColWidth = AWidth;
  // Without titles, column 0 is a column of the sheet and its width must not be touched.
  if (ShowHeaders()) {
    TLock zoom(FZoomLock);
    SetColWidth(0, GetFixedColWidth());
  }
}

// ---- View properties -----------------------------------------------------------------------

void TsWorksheetGrid::SetFrozenCols(int32_t ACount) {
  // Negative counts become 0. The count goes to the sheet first, then StoreFrozenPanes derives the
  // flag from both counts and lays the grid out.
  FFrozenCols = std::max<int32_t>(ACount, 0);
  if (TsWorksheet* sheet = Worksheet()) sheet->LeftPaneWidth = FFrozenCols;
  StoreFrozenPanes();
}

void TsWorksheetGrid::SetFrozenRows(int32_t ACount) {
  FFrozenRows = std::max<int32_t>(ACount, 0);
  if (TsWorksheet* sheet = Worksheet()) sheet->TopPaneHeight = FFrozenRows;
  StoreFrozenPanes();
}

// The sheet's frozen-panes flag follows the grid's counts; then the grid is
// laid out again.
void TsWorksheetGrid::StoreFrozenPanes() {
  if (TsWorksheet* sheet = Worksheet()) {
    // One frozen direction is enough for the flag. ApplySheetView reads the stored counts only if
    // the flag is set, so without it they would be ignored.
    if (FFrozenCols > 0 || FFrozenRows > 0)
      sheet->Options += soHasFrozenPanes;
    else
      sheet->Options -= soHasFrozenPanes;
  }
  Setup();
}

void TsWorksheetGrid::SetShowHeaders(bool AValue) {
  if (AValue == ShowHeaders()) return;
  // The cursor is noted in sheet coordinates before the header count changes, because the same
  // grid index means another cell afterwards.
  const int32_t sheetCol = Col() - HeaderCount(), sheetRow = Row() - HeaderCount();
  const int32_t newCount = AValue ? 1 : 0;
  // The grid keeps its sheet extent: one index more or less for the titles.
  SetHeaderCount(newCount);
  // 27 grid columns with titles become 26 without them. The lower limit leaves at least one column
  // beside the titles.
  SetColCount(std::max<int32_t>(ColCount() + (AValue ? 1 : -1), newCount + 1));
  SetRowCount(std::max<int32_t>(RowCount() + (AValue ? 1 : -1), newCount + 1));
  if (TsWorksheet* sheet = Worksheet()) {
    if (AValue)
      sheet->Options += soShowHeaders;
    else
      sheet->Options -= soShowHeaders;
  }
  Setup();
  // Puts the cursor back on the same sheet cell: sheet column 2 is grid column 3 with titles and 2
  // without. A cursor that stood in the titles goes to the first cell.
  FSelection.MoveTo(std::max(sheetCol, 0) + newCount, std::max(sheetRow, 0) + newCount);
}

void TsWorksheetGrid::SetShowGridLines(bool AValue) {
  // The grid's two line options and the sheet's flag are kept together. When ApplySheetView calls
  // this with the sheet's own value, the flag stays as it was.
  SetOption(goHorzLine, AValue);
  SetOption(goVertLine, AValue);
  if (TsWorksheet* sheet = Worksheet()) {
    if (AValue)
      sheet->Options += soShowGridLines;
    else
      sheet->Options -= soShowGridLines;
  }
}

void TsWorksheetGrid::SetTextOverflow(bool AValue) {
  FTextOverflow = AValue;
  viewport()->update();
}

void TsWorksheetGrid::SetShowPageBreaks(bool AValue) {
  if (AValue == FShowPageBreaks) return;
  FShowPageBreaks = AValue;
  viewport()->update();
}

void TsWorksheetGrid::SetShowFormulas(bool AValue) {
  if (AValue == FShowFormulas) return;
  // Only the display changes: CellDisplayText reads this flag when it produces a cell's text.
  FShowFormulas = AValue;
  viewport()->update();
}

void TsWorksheetGrid::SetReadFormulas(bool AValue) {
  FReadFormulas = AValue;
  // The internal source is set along with the active one, so the choice still holds if the grid
  // falls back to it. If both are the same source, it is simply written twice.
  for (TsWorkbookSource* s : {GetWorkbookSource(), FInternalWorkbookSource.get()}) {
    TsWorkbookOptions o = s->GetOptions();
    if (AValue)
      o += boReadFormulas;
    else
      o -= boReadFormulas;
    s->SetOptions(o);
  }
}

void TsWorksheetGrid::SetAutoCalc(bool AValue) {
  FAutoCalc = AValue;
  for (TsWorkbookSource* s : {GetWorkbookSource(), FInternalWorkbookSource.get()}) {
    TsWorkbookOptions o = s->GetOptions();
    if (AValue)
      o += boAutoCalc;
    else
      o -= boAutoCalc;
    s->SetOptions(o);
  }
  // Needed because CellDisplayText shows formulas only while automatic calculation is off, so the
  // visible texts can change.
  viewport()->update();
}

// ---- Text ------------------------------------------------------------------------------

QString TsWorksheetGrid::HeaderText(int32_t ACol, int32_t ARow) const {
  if (ACol == 0 && ARow == 0) return QString();
  std::string text;
  if (ARow == 0) {
    // Column titles are letters made from the sheet column. The handler below is given the grid
    // column and may replace the text.
    text = GetColString(GetWorksheetCol(ACol));
    if (OnGetColHeaderText) OnGetColHeaderText(ACol, text);
  } else {
    // The grid row serves directly as the title: with one title row, grid row 1 is sheet row 0 and
    // is shown as "1".
    text = std::to_string(ARow);
    if (OnGetRowHeaderText) OnGetRowHeaderText(ARow, text);
  }
  return QString::fromStdString(text);
}

QString TsWorksheetGrid::CellHintText(int32_t ACol, int32_t ARow) {
  TsWorksheet* sheet = Worksheet();
  if (sheet == nullptr) return QString();
  const TCell* cell = sheet->FindCell(GetWorksheetRow(ARow), GetWorksheetCol(ACol));
  if (cell == nullptr) return QString();
  const std::string comment = sheet->ReadComment(cell);
  std::string link;
  if (TsWorksheet::HasHyperlink(cell)) {
    const TsHyperlink h = sheet->ReadHyperlink(cell);
    // A tooltip stored with the link replaces the standard text with the target; the advice on the
    // mouse button follows in both cases.
    link = h.Tooltip.empty() ? "Hyperlink: " + h.Target : h.Tooltip;
    link += "\r\nHold the left mouse button down for a short time to activate the hyperlink.";
  }
  std::string hint = comment;
  // The blank line is added only if there is a comment as well as a link to separate.
  if (!comment.empty() && !link.empty()) hint += "\r\n\r\n";
  hint += link;
  return QString::fromStdString(hint);
}

std::string TsWorksheetGrid::GetCellText(int32_t ACol, int32_t ARow, bool ATrim) {
  // Index 0 means a title only while headers are shown; without them it is the first cell of the
  // sheet.
  if (ShowHeaders() && (ACol == 0 || ARow == 0)) return HeaderText(ACol, ARow).toStdString();
  TsWorksheet* sheet = Worksheet();
  if (sheet == nullptr) return std::string();
  const uint32_t sr = GetWorksheetRow(ARow), sc = GetWorksheetCol(ACol);
  const TCell* cell = sheet->FindCell(sr, sc);
  if (cell == nullptr) return std::string();
  std::string text = CellDisplayText(cell);
  if (!ATrim) return text;
  TsCellRange range;
  // A merged cell may use the room of its whole range, so the text is trimmed to that rectangle
  // and not to the single cell.
  const QRect rect = sheet->FindMergedRangeAt(sr, sc, range)
                         ? CellRect(GetGridCol(range.Col1), GetGridRow(range.Row1),
                                    GetGridCol(range.Col2), GetGridRow(range.Row2))
                         : CellRect(ACol, ARow);
  return TrimmedText(cell, sheet->GetPointerToEffectiveCellFormat(sr, sc), text, rect);
}

std::string TsWorksheetGrid::CellDisplayText(const TCell* ACell) {
  if (ACell == nullptr) return std::string();
  TsWorksheet* sheet = Worksheet();
  // The formula replaces the result only if formula display is on and the workbook does not
  // calculate automatically. In all other cases the formatted value is shown.
  if (FShowFormulas && HasFormula(ACell) && !Workbook()->Options.Contains(boAutoCalc))
    return "=" + sheet->ReadFormula(ACell);
  return sheet->ReadAsText(ACell);
}

std::string TsWorksheetGrid::TrimmedText(const TCell* ACell, const TsCellFormat* AFormat,
                                         const std::string& AText, const QRect& ARect) {
  // Text cells are returned unshortened; what follows is for the other content types.
  if (ACell == nullptr || ACell->ContentType == cctUTF8String || AText.empty()) return AText;
  const bool rotated = AFormat != nullptr &&
                       AFormat->UsedFormattingFields.Contains(uffTextRotation) &&
                       AFormat->TextRotation != trHorizontal;
  // Rotated text runs along the height of the cell, so that is its limit. The padding is taken off
  // at both ends.
  const int available = (rotated ? ARect.height() : ARect.width()) - 2 * CELL_PADDING;
  const int32_t fontIndex = AFormat != nullptr && AFormat->UsedFormattingFields.Contains(uffFont)
                                ? AFormat->FontIndex
                                : 0;
  FMeasureCanvas->SetFont(CellCanvasFont(fontIndex));
  const bool stacked = rotated && AFormat->TextRotation == rtStacked;
  const TsNumFormatParams* params =
      AFormat != nullptr && AFormat->UsedFormattingFields.Contains(uffNumberFormat)
          ? Workbook()->GetNumberFormat(AFormat->NumberFormatIndex)
          : nullptr;
  // A cell without a number format of its own counts as general.
  const bool general = params == nullptr || params->NumFormat() == nfGeneral;
  return TrimToCell(AText, ACell, general, available, Workbook()->FormatSettings,
                    [this, stacked](const std::string& s) {
                      // Stacked letters stand one below the other, so the length is the line
                      // height times the number of characters: five characters need five lines.
                      // UTF8Length is used so that a character of several bytes counts once.
                      if (stacked) return FMeasureCanvas->TextHeight("A") * UTF8Length(s);
                      return FMeasureCanvas->TextWidth(s);
                    });
}

// ---- Notifications ---------------------------------------------------------------------

void TsWorksheetGrid::ApplySheetView() {
  TsWorksheet* sheet = Worksheet();
  // Held during the whole method because the setters below call Setup while the view is only half
  // taken over; ListenerNotification calls Setup once everything is set.
  TLock setup(FLockSetup);
  if (sheet == nullptr) return;
  const bool headers = sheet->Options.Contains(soShowHeaders);
  if (headers != ShowHeaders()) SetShowHeaders(headers);
  SetShowGridLines(sheet->Options.Contains(soShowGridLines));
  if (sheet->Options.Contains(soHasFrozenPanes)) {
    // The counts may come from a file, so they are brought into the range of a sheet before use.
    FFrozenCols = std::clamp<int32_t>(sheet->LeftPaneWidth, 0, MAX_SHEET_COL_COUNT);
    FFrozenRows = std::clamp<int32_t>(sheet->TopPaneHeight, 0, MAX_SHEET_ROW_COUNT);
  } else {
    FFrozenCols = FFrozenRows = 0;
  }
  switch (sheet->GetBiDiMode()) {
    case bdLTR:
      SetRightToLeft(false);
      break;
    case bdRTL:
      SetRightToLeft(true);
      break;
    default:
      // A sheet without a direction of its own follows the parent widget, or runs left to right
      // without a parent.
      SetRightToLeft(parentWidget() != nullptr && parentWidget()->isRightToLeft());
  }
}

// One call may carry several items, and they are handled one after the other. The sheet may be
// null, so the blocks that need one test for it.
void TsWorksheetGrid::ListenerNotification(TsNotificationItems AItems,
                                           const TsNotificationData* AData) {
  TsWorksheet* sheet = Worksheet();
  // The edited cell belongs to the sheet that was shown.
  if (AItems.Contains(lniWorkbook) || AItems.Contains(lniWorksheet)) CancelEdit();
  if (AItems.Contains(lniWorksheet)) {
    BeginUpdate();
    // Ends the update block from a destructor, so that the grid does not stay locked if the layout
    // throws.
    struct TEnd {
      TsWorksheetGrid* G;
      ~TEnd() { G->EndUpdate(true); }
    } end{this};
    ApplySheetView();
    Setup();
    if (sheet != nullptr) {
      const int32_t h = HeaderCount();
      // Limited as an unsigned number before the cast, so that an index beyond the sheet cannot
      // turn negative in int32_t.
      const int32_t top =
          static_cast<int32_t>(std::min<uint32_t>(sheet->TopRow, MAX_SHEET_ROW_COUNT)) + h;
      const int32_t left =
          static_cast<int32_t>(std::min<uint32_t>(sheet->LeftCol, MAX_SHEET_COL_COUNT)) + h;
      // The grid may have fewer rows and columns than the sheet's scroll position needs, so it
      // grows before the position is set.
      AutoExpandToRow(top, aeNavigation);
      AutoExpandToCol(left, aeNavigation);
      FLayout.SetTopLeft(left, top);
      if (sheet->ActiveCellRow != UNASSIGNED_ROW_COL_INDEX &&
          sheet->ActiveCellCol != UNASSIGNED_ROW_COL_INDEX) {
        const int32_t ar =
            static_cast<int32_t>(std::min<uint32_t>(sheet->ActiveCellRow, MAX_SHEET_ROW_COUNT)) + h;
        const int32_t ac =
            static_cast<int32_t>(std::min<uint32_t>(sheet->ActiveCellCol, MAX_SHEET_COL_COUNT)) + h;
        AutoExpandToRow(ar, aeNavigation);
        AutoExpandToCol(ac, aeNavigation);
        // The cursor follows the sheet here; with the lock raised, CurrentCellChanged does not
        // send the move back to the source.
        TLock active(FActiveCellLock);
        FSelection.MoveTo(ac, ar);
      }
    }
  }
  if (AItems.Contains(lniCell)) {
    if (AData != nullptr && AData->Row != UNASSIGNED_ROW_COL_INDEX && sheet != nullptr) {
      const int32_t gr = GetGridRow(AData->Row), gc = GetGridCol(AData->Col);
      AutoExpandToRow(gr, aeData);
      AutoExpandToCol(gc, aeData);
      const TRow* rec = sheet->FindRow(AData->Row);
      // A new content may need another height, but a row whose height was set by hand keeps it.
      if (rec == nullptr || rec->RowHeightType != rhtCustom) UpdateRowHeight(gr, true);
    }
    viewport()->update();
  }
  if (AItems.Contains(lniSelection) && sheet != nullptr &&
      sheet->ActiveCellRow != UNASSIGNED_ROW_COL_INDEX &&
      sheet->ActiveCellCol != UNASSIGNED_ROW_COL_INDEX) {
    const int32_t ar = GetGridRow(std::min<uint32_t>(sheet->ActiveCellRow, MAX_SHEET_ROW_COUNT));
    const int32_t ac = GetGridCol(std::min<uint32_t>(sheet->ActiveCellCol, MAX_SHEET_COL_COUNT));
    AutoExpandToRow(ar, aeNavigation);
    AutoExpandToCol(ac, aeNavigation);
    // Moves only if the grid is elsewhere and no move is under way. When the notification results
    // from the grid's own SelectCell the lock is raised, and the circle ends here.
    if ((ar != Row() || ac != Col()) && FActiveCellLock == 0) {
      TLock active(FActiveCellLock);
      MoveExtend(false, ac, ar);
    }
  }
  if (AItems.Contains(lniAbortSelection)) viewport()->update();
  if (AItems.Contains(lniRow) && sheet != nullptr && AData != nullptr &&
      AData->Index != UNASSIGNED_ROW_COL_INDEX) {
    const int32_t gr = GetGridRow(std::min<uint32_t>(AData->Index, MAX_SHEET_ROW_COUNT));
    AutoExpandToRow(gr, aeData);
    const TRow* rec = sheet->FindRow(AData->Index);
    // Rows without a custom height are updated with true, while hidden rows and rows with a custom
    // height get false. A hidden row enters this branch whatever its height type.
    if (rec == nullptr || rec->RowHeightType != rhtCustom || rec->Options.Contains(croHidden))
      UpdateRowHeight(gr, rec == nullptr || !rec->Options.Contains(croHidden));
    else
      UpdateRowHeight(gr, false);
  }
  if (AItems.Contains(lniCol) && sheet != nullptr && AData != nullptr &&
      AData->Index != UNASSIGNED_ROW_COL_INDEX) {
    const int32_t gc = GetGridCol(std::min<uint32_t>(AData->Index, MAX_SHEET_COL_COUNT));
    // A column beyond the grid's present width is skipped, whereas the row case above lets the
    // grid grow.
    if (gc < ColCount()) UpdateColWidth(gc);
  }
  if (AItems.Contains(lniWorksheetZoom) && sheet != nullptr) AdaptToZoomFactor();
  viewport()->update();
}

void TsWorksheetGrid::WriteSelectionToSheet() {
  TsWorksheet* sheet = Worksheet();
  if (sheet == nullptr) return;
  TsCellRangeArray ranges;
  const int32_t h = HeaderCount();
  for (const TsGridRect& r : FSelection.Ranges()) {
    // A range that lies entirely in the titles has no cells and is left out.
    if (r.Right < h || r.Bottom < h) continue;
    // Parts of a range in the titles are cut off and the header count is subtracted: with one
    // header, grid rows 2 to 4 become sheet rows 1 to 3.
    TsCellRange range{static_cast<uint32_t>(std::max(r.Top, h) - h),
                      static_cast<uint32_t>(std::max(r.Left, h) - h),
                      static_cast<uint32_t>(r.Bottom - h), static_cast<uint32_t>(r.Right - h)};
    // A whole column or row of the grid (a click on its title) is the whole
    // column or row of the sheet, which reaches beyond the grid's rows.
    if (r.Top <= h && r.Bottom == RowCount() - 1) range.Row2 = MAX_SHEET_ROW_COUNT - 1;
    if (r.Left <= h && r.Right == ColCount() - 1) range.Col2 = MAX_SHEET_COL_COUNT - 1;
    ranges.push_back(range);
  }
  // Replaces the sheet's whole selection, with an empty list if only titles were selected.
  sheet->SetSelection(ranges);
}

void TsWorksheetGrid::CurrentCellChanged() {
  // The editor belongs to one sheet cell, so it is cancelled as soon as the cursor stands on
  // another.
  if (EditorMode() && (GetWorksheetRow(Row()) != FEditRow || GetWorksheetCol(Col()) != FEditCol))
    CancelEdit();
  // Done before the lock is tested, so the sheet's selection is kept up to date even when the move
  // came from the sheet itself.
  WriteSelectionToSheet();
  if (FActiveCellLock > 0 || Worksheet() == nullptr) return;
  if (Col() < HeaderCount() || Row() < HeaderCount()) return;
  // SelectCell notifies its listeners, this grid among them; the lock keeps ListenerNotification
  // from moving the cursor again.
  TLock active(FActiveCellLock);
  GetWorkbookSource()->SelectCell(GetWorksheetRow(Row()), GetWorksheetCol(Col()));
}

void TsWorksheetGrid::TopLeftChanged() {
  if (TsWorksheet* sheet = Worksheet()) {
    const uint32_t r = GetWorksheetRow(TopRow()), c = GetWorksheetCol(LeftCol());
    // A corner that still lies in the titles has no sheet index and is not passed on.
    if (r != UNASSIGNED_ROW_COL_INDEX && c != UNASSIGNED_ROW_COL_INDEX) sheet->ScrollTo(r, c);
  }
}

}  // namespace tabulon
