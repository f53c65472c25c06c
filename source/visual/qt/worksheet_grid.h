// TsWorksheetGrid: the Qt widget that shows one worksheet of a workbook with
// its formatting, and lets the user scroll, select and resize rows and
// columns. Embed it in any Qt program:
//
//   auto* grid = new tabulon::TsWorksheetGrid(parent);
//   grid->LoadFromSpreadsheetFile("book.xlsx");          // detects the format
//   // or share a source: grid->SetWorkbookSource(&mySource);
//
// The grid never owns the workbook. It listens to a TsWorkbookSource (its own
// internal one unless another is set) and asks it for the workbook and the
// selected sheet each time; changes in the model reach it as notifications.
//
// Grid indexes include the title row and column when headers are shown:
// sheet cell (r, c) is grid cell (r + HeaderCount, c + HeaderCount). Frozen
// sheet rows and columns are fixed cells of the grid painted like others.
#pragma once

#include <QFont>
#include <QLineEdit>
#include <QMenu>
#include <QPen>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>

#include "cell_editors.h"
#include "cell_painting.h"
#include "clipboard.h"
#include "draw_grid.h"
#include "model/conditional_format_eval.h"
#include "model/drawings.h"
#include "model/format_registry.h"
#include "text_painter.h"
#include "workbook_source.h"

namespace tabulon {

class TsWorkbook;
class TsWorksheet;
class TsNumFormatParams;
class TsQtCanvas;

enum TsAutoExpandMode : uint8_t { aeData, aeNavigation, aeDefault };
using TsAutoExpandModes = TSet<TsAutoExpandMode>;

inline constexpr int32_t DEFAULT_COL_COUNT = 26;
inline constexpr int32_t DEFAULT_ROW_COUNT = 100;
// Half the width of the band around the selection where a drag starts.
inline constexpr int CELL_BORDER_DELTA = 4;

class TsWorksheetGrid : public TsDrawGrid, public IsSpreadsheetControl {
  Q_OBJECT

 public:
  explicit TsWorksheetGrid(QWidget* AParent = nullptr);
  ~TsWorksheetGrid() override;

  // ---- Workbook and source ----------------------------------------------
  // The source in use: the one set, else the internal one.
  TsWorkbookSource* GetWorkbookSource() const;
  // Null goes back to the internal source.
  void SetWorkbookSource(TsWorkbookSource* ASource);
  TsWorkbook* Workbook() const;
  TsWorksheet* Worksheet() const;
  // Loads a file through the source (AFormatID -1 detects the format; sheet
  // -1 is the file's active sheet). Errors propagate to the caller; the grid
  // then keeps what it showed and its settings.
  void LoadFromSpreadsheetFile(const std::string& AFileName, TsSpreadsheetFormat AFormat,
                               int32_t ASheetIndex = -1);
  void LoadFromSpreadsheetFile(const std::string& AFileName, TsSpreadFormatID AFormatID = -1,
                               int32_t ASheetIndex = -1);
  // A new workbook with one empty sheet of the given grid size.
  void NewWorkbook(int32_t AColCount, int32_t ARowCount);

  // ---- Index mapping -----------------------------------------------------
  int32_t GetGridCol(uint32_t ASheetCol) const {
    return static_cast<int32_t>(ASheetCol) + HeaderCount();
  }
  int32_t GetGridRow(uint32_t ASheetRow) const {
    return static_cast<int32_t>(ASheetRow) + HeaderCount();
  }
  // UNASSIGNED_ROW_COL_INDEX for a title index.
  uint32_t GetWorksheetCol(int32_t AGridCol) const;
  uint32_t GetWorksheetRow(int32_t AGridRow) const;

  // ---- View properties (mirrored into the sheet where it keeps them) -----
  int32_t FrozenCols() const { return FFrozenCols; }
  int32_t FrozenRows() const { return FFrozenRows; }
  void SetFrozenCols(int32_t ACount);
  void SetFrozenRows(int32_t ACount);
  bool ShowHeaders() const { return HeaderCount() != 0; }
  void SetShowHeaders(bool AValue);
  bool ShowGridLines() const { return HasOption(goHorzLine) || HasOption(goVertLine); }
  void SetShowGridLines(bool AValue);
  bool TextOverflow() const { return FTextOverflow; }
  void SetTextOverflow(bool AValue);
  bool ShowPageBreaks() const { return FShowPageBreaks; }
  void SetShowPageBreaks(bool AValue);
  bool ShowFormulas() const { return FShowFormulas; }
  void SetShowFormulas(bool AValue);
  bool ReadFormulas() const { return FReadFormulas; }
  void SetReadFormulas(bool AValue);
  bool AutoCalc() const { return FAutoCalc; }
  void SetAutoCalc(bool AValue);
  bool AutoDetectCellType() const { return FAutoDetectCellType; }
  void SetAutoDetectCellType(bool AValue) { FAutoDetectCellType = AValue; }
  TsAutoExpandModes AutoExpand() const { return FAutoExpand; }
  void SetAutoExpand(TsAutoExpandModes AModes) { FAutoExpand = AModes; }
  TsAutoExpandModes RelaxAutoExpand();
  void RestoreAutoExpand(TsAutoExpandModes AModes) { FAutoExpand = AModes; }
  // Width of the title column; 0 = wide enough for " 9999999 ".
  int FixedColWidth() const { return FFixedColWidth; }
  void SetFixedColWidth(int AWidth);
  // Default sizes at zoom 100 %.
  void SetDefColWidth100(int AWidth);
  void SetDefRowHeight100(int AHeight);
  int GetDefColWidth() const;
  int GetDefRowHeight() const;
  QPen FrozenBorderPen{Qt::black, 1, Qt::SolidLine};
  QPen PageBreakPen{Qt::blue, 1, Qt::DashLine};
  QPen SelectionPen{Qt::black, 3, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin};
  // The sheet's zoom; a zoom of 0 or less counts as 1.
  double ZoomFactor() const;
  int PixelsPerInch() const { return FPixelsPerInch; }

  // ---- Geometry from the sheet ------------------------------------------
  void Setup();
  void UpdateColWidths(int32_t AStartCol = 0);
  void UpdateColWidth(int32_t ACol);
  void UpdateRowHeights(int32_t AStartRow = -1, bool AEnforce = false);
  void UpdateRowHeight(int32_t ARow, bool AEnforce);
  int CalcAutoRowHeight(int32_t ARow);
  int GetCellHeight(int32_t ACol, int32_t ARow);
  void AutoAdjustColumn(int32_t ACol) override;
  void AutoAdjustRow(int32_t ARow) override;
  void AutoExpandToCol(int32_t ACol, TsAutoExpandMode AMode);
  void AutoExpandToRow(int32_t ARow, TsAutoExpandMode AMode);
  int CalcColWidthFromSheet(float AWidth) const;
  int CalcRowHeightFromSheet(float AHeight) const;
  float CalcRowHeightToSheet(int APixels) const;
  float CalcWorksheetColWidth(int APixels) const;
  float CalcWorksheetRowHeight(int APixels) const;
  int ToPixels(double ALength) const;
  // The maximum digit width of the workbook's default font in pixels: the
  // unit of column widths.
  int DigitWidth() const;
  // The sheet's default column width in pixels at zoom 100 %.
  int SheetDefaultColWidth() const;
  // The viewport rectangle of a drawing's anchor as the pane of scrolling
  // (or frozen) columns and rows shows it.
  QRect DrawingRect(const TsDrawingAnchor& AAnchor, bool AScrolledCols, bool AScrolledRows) const;
  int GetFixedColWidth();

  // Titles of headers, or the cell's display text (trimmed to the cell when
  // ATrim is set).
  std::string GetCellText(int32_t ACol, int32_t ARow, bool ATrim = true);

  // The application may rename titles: (grid index, in/out text).
  std::function<void(int32_t, std::string&)> OnGetColHeaderText;
  std::function<void(int32_t, std::string&)> OnGetRowHeaderText;

  // ---- Editing (worksheet_grid_edit.cpp; needs the goEditing option) ----
  // Typing, F2 or a double click opens an editor over the current cell that
  // starts from the cell's full value or formula. Return writes and moves
  // on, Escape discards. A text beginning with "=" is a formula, checked
  // before it is written; other texts are read as numbers, dates, booleans
  // or text. Locked cells of a protected sheet are never changed.
  bool EditorMode() const;
  // The single-line editor (the default) or the multi-line one, in which
  // Alt+Return and Ctrl+Return break the line, Up and Down leave the cell
  // and the editor covers the whole merged range.
  TsEditorLineMode EditorLineMode() const { return FLineMode; }
  void SetEditorLineMode(TsEditorLineMode AMode);
  // With fast editing, Left and Right at the edge of the multi-line
  // editor's text (or with all of it selected) leave the cell.
  bool FastEditing() const { return FFastEditing; }
  void SetFastEditing(bool AValue) { FFastEditing = AValue; }
  // The text of the open editor; empty without one.
  QString EditorText() const;
  // False with the parser's message for a text beginning with "=" that is
  // no valid formula; other texts are always valid.
  bool ValidFormula(const std::string& AExpression, std::string& AMessage);
  // Opens the editor on the current cell; ATypedText replaces its text as
  // if typed. False when the cell may not be edited.
  bool ShowCellEditor(const QString& ATypedText = QString());
  // Writes the editor's text when the user changed it and closes the
  // editor. An invalid formula shows the error, keeps the editor open and
  // returns false.
  bool CommitEdit();
  // Closes the editor without writing.
  void CancelEdit();
  // The text an editor starts from: the formula with "=", a number in full
  // precision, otherwise the display text; the merge base stands for a
  // merged cell.
  std::string GetEditText(uint32_t ASheetRow, uint32_t ASheetCol);
  // False for a locked cell (also a missing one, locked by default) of a
  // protected sheet.
  bool CanEditCell(uint32_t ASheetRow, uint32_t ASheetCol) const;
  // Delete (ADeleteCells false: values erased, formats kept) or remove the
  // selected cells. Walks only the cells that exist; refused as a whole
  // when any of them is locked on a protected sheet.
  bool EraseSelectedCells(bool ADeleteCells);
  // Ctrl+C, Ctrl+X, Ctrl+V: the workbook source's clipboard commands (the
  // internal source uses the system clipboard). Cut and paste need the
  // editing option and an unprotected sheet; a paste selects what it wrote.
  // A left press held for half a second on a cell with a hyperlink follows
  // it: an external target goes to OnClickHyperlink (the grid opens
  // nothing itself); a link into the workbook ("#Sheet2!B3") selects that
  // sheet and cell (worksheet_grid_hyperlink.cpp).
  std::function<void(const TsHyperlink&)> OnClickHyperlink;
  void ExecuteHyperlink(const TsHyperlink& AHyperlink);
  // Paste special transfers only values, formats or formulas; transposed
  // turns the pasted block's rows into columns. Ctrl+Shift+V pastes values.
  bool CopyToClipboard();
  bool CutToClipboard();
  bool PasteFromClipboard(TsCopyOperation AOperation = coCopyCell, bool ATransposed = false);
  // The grid's context menu (Cut, Copy, Paste, Paste Special), its
  // commands enabled as the sheet allows (worksheet_grid_menu.cpp).
  QMenu* CreateContextMenu(QWidget* AParent);
  // Called with the context menu before it shows: the window that holds the
  // grid adds its own commands.
  std::function<void(QMenu*)> OnContextMenu;

  // ---- Selection (worksheet_grid_navigation.cpp) ---------------------------
  // Ctrl+A and a click on the corner: every cell of the sheet.
  void SelectAll();
  // Ctrl+End: the last cell that holds something.
  void GoToLastUsedCell();
  // Selects a range of the sheet (the name box, find) and scrolls to it.
  void SelectSheetRange(const TsCellRange& ARange);
  // The grid's selection into the sheet's, in sheet coordinates.
  void WriteSelectionToSheet();
  // The dashed frame around the cells last copied; gone after an edit, a
  // cut, Escape or on another sheet.
  const TsCellRangeArray& CopiedRanges() const { return FCopiedRanges; }
  void ClearCopiedRanges();

  // ---- IsSpreadsheetControl ---------------------------------------------
 signals:
  // The user changed the text of the open cell editor (a formula bar
  // follows it).
  void editorTextEdited(const QString& AText);

 public:
  void ListenerNotification(TsNotificationItems AChangedItems,
                            const TsNotificationData* AData = nullptr) override;
  void RemoveWorkbookSource() override;

 protected:
  void Paint(QPainter& APainter, const QRect& AClip) override;
  void keyPressEvent(QKeyEvent* AEvent) override;
  void focusInEvent(QFocusEvent* AEvent) override;
  void contextMenuEvent(QContextMenuEvent* AEvent) override;
  // Refuses locked or unlocked cells when the sheet's protection says so.
  bool SelectCell(int32_t ACol, int32_t ARow) override;
  // The multi-line editor covers the merged range of its cell.
  QRect EditorRect() const override;
  void mousePressEvent(QMouseEvent* AEvent) override;
  void mouseDoubleClickEvent(QMouseEvent* AEvent) override;
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;
  // Dragging the selection by its border moves it, with Ctrl copies it
  // (worksheet_grid_drag.cpp).
  void mouseMoveEvent(QMouseEvent* AEvent) override;
  void mouseReleaseEvent(QMouseEvent* AEvent) override;
  // A step out of a merged range leaves the whole range.
  void AdjustMoveStep(int& ADCol, int& ADRow) override;
  // Ctrl + wheel zooms the sheet (10 % to 400 %).
  void wheelEvent(QWheelEvent* AEvent) override;
  void HeaderSized(bool AIsColumn, int32_t AIndex) override;
  void HeaderSizing(bool AIsColumn, int32_t AIndex, int ASize) override;
  void CurrentCellChanged() override;
  void TopLeftChanged() override;
  QString HeaderText(int32_t ACol, int32_t ARow) const override;
  // The comment of the cell, then the hyperlink's tooltip or target.
  QString CellHintText(int32_t ACol, int32_t ARow) override;

 private:
  void StoreFrozenPanes();
  void DrawCopyMarquee(QPainter& APainter);
  struct TPane;
  // One position of the sheet as a paint sees it, resolved once per paint:
  // a position in a merged range stands for the range's base cell.
  struct TCellStyle {
    uint32_t Row = 0;  // the cell the position shows (the base of a merged range)
    uint32_t Col = 0;
    const TCell* Cell = nullptr;
    const TsCellFormat* Format = nullptr;  // effective: the cell's, else its row's or column's
    TsUsedFormattingFields Used;
    bool Merged = false;
    TsCellRange Range{};
    bool Empty = true;       // no value and not merged: text may run over it
    bool Overflows = false;  // a text that may run into empty neighbours
    const TsCFResult* Conditional = nullptr;
    const TsNumFormatParams* NumberFormat = nullptr;
    int32_t FontIndex = 0;
    TsHorAlignment HorAlignment = haDefault;  // as the format says
    std::string Text;                         // the display text, untrimmed
  };
  struct TPaintCells;
  void BeginPaintCells();
  TCellStyle ResolveCellStyle(uint32_t ASheetRow, uint32_t ASheetCol);
  // The position's style during a paint (resolved on first use).
  const TCellStyle& StyleAt(uint32_t ASheetRow, uint32_t ASheetCol);
  // The untrimmed display text of a cell (its formula when formulas are
  // shown).
  std::string CellDisplayText(const TCell* ACell);
  void AdaptToZoomFactor();
  void ApplySheetView();
  int RowHeightFromRecord(uint32_t ASheetRow, int32_t AGridRow, bool AEnforce);
  bool RowHasCells(uint32_t ASheetRow) const;
  TsCanvasFont CellCanvasFont(int32_t AFontIndex) const;
  TsCanvasFont HeaderFont() const;
  // A number's text made to fit ARect (the cell or its merged range).
  std::string TrimmedText(const TCell* ACell, const TsCellFormat* AFormat, const std::string& AText,
                          const QRect& ARect);
  bool HandleEditorKey(QKeyEvent* AEvent);
  bool HandleMultilineEditorKey(QKeyEvent* AEvent);
  bool CommitAndMove(int ADCol, int ADRow);
  // Grows the grid when a navigation key would leave it (aeNavigation).
  void ExpandForNavigation(int AKey);
  // The editor lost the focus to another control: the formula is checked
  // once the focus change is over (ValidateInput).
  void EditorFocusLost(QFocusEvent* AEvent);
  void ValidateInput();
  void SetEditorText(const QString& AText);
  int EditorCaret() const;
  void SetEditorCaret(int APosition);
  bool WriteEditText(const std::string& AText);
  void CloseEditor();
  // True on the band of CELL_BORDER_DELTA pixels either side of the
  // outline of the grid rectangle.
  bool MouseOnCellBorder(const QPoint& APos, const TsGridRect& ARect) const;
  bool StartSelectionDrag(QMouseEvent* AEvent);
  void DropSelection(const QPoint& APos, bool ACopy);
  void DrawDragFrame(QPainter& APainter);
  void StartHyperlinkTimer(const QPoint& APos);
  void HyperlinkTimerElapsed();

  // Painting (worksheet_grid_paint.cpp).
  void PaintPane(QPainter& APainter, TsQtCanvas& ACanvas, const TPane& APane);
  void DrawRow(QPainter& APainter, TsQtCanvas& ACanvas, const TPane& APane, int32_t ARow);
  void DrawHeaderCell(QPainter& APainter, int32_t ACol, int32_t ARow, const QRect& ARect);
  // The backgrounds of grid columns ACol1..ACol2 of a row under one text
  // running across them, without the grid lines between them; the clip is
  // left on their rectangle, which is returned.
  QRect DrawSpanBackground(QPainter& APainter, const TPane& APane, int32_t ARow, int32_t ACol1,
                           int32_t ACol2);
  void DrawCell(QPainter& APainter, TsQtCanvas& ACanvas, const TCellStyle& AStyle,
                const QRect& ARect, const QRect& AClip);
  void DrawCellBackground(QPainter& APainter, const TCellStyle& AStyle, const QRect& ARect);
  void DrawCellText(TsQtCanvas& ACanvas, const TCellStyle& AStyle, const QRect& ARect);
  // Text turned by an angle other than the text painter's four rotations.
  // The one or two lines of an accounting underline under the text's cell.
  void DrawAccountingUnderline(TsQtCanvas& ACanvas, const TsTextLayout& ALayout, bool ADouble,
                               TsColor AColor);
  void DrawAngledText(TsQtCanvas& ACanvas, const TsTextLayout& ALayout, int32_t AAngle,
                      TsColor AColor);
  void DrawBorders(QPainter& APainter, const TPane& APane);
  // Conditional formats (worksheet_grid_conditional.cpp): the result for a
  // sheet cell during a paint (nullptr when no rule applies), the text a
  // rule's number format gives, data bars, icons and rule borders.
  struct TPaintConditional;
  std::shared_ptr<TPaintConditional> BeginConditionalPaint();
  const TsCFResult* ConditionalResult(uint32_t ASheetRow, uint32_t ASheetCol);
  std::string ConditionalText(const TCellStyle& AStyle, const std::string& AFormat,
                              const QRect& ARect, const std::string& AText);
  void DrawDataBar(QPainter& APainter, const TsCFResult& AResult, const QRect& ARect);
  void DrawConditionalIcon(QPainter& APainter, const TsCFResult& AResult, const QRect& ARect);
  // Drawings (worksheet_grid_drawings.cpp): the drawings of a pane inside
  // AClip.
  void DrawDrawings(QPainter& APainter, const QRect& AClip, bool AScrolledCols, bool AScrolledRows);
  // The rule borders of grid columns ACol1..ACol2 and rows ARow1..ARow2.
  void DrawConditionalBorders(QPainter& APainter, int32_t ACol1, int32_t ACol2, int32_t ARow1,
                              int32_t ARow2);
  void DrawBorderLine(QPainter& APainter, const TsCellBorderStyle& AStyle, int X1, int Y1, int X2,
                      int Y2, bool AHorizontal);
  void DrawDiagonal(QPainter& APainter, const TsCellBorderStyle& AStyle, const QRect& ARect,
                    bool AUp);
  void DrawCommentMarker(QPainter& APainter, const QRect& ARect);
  void DrawPageBreaks(QPainter& APainter, const QRect& AClip);
  void DrawFrozenPaneBorders(QPainter& APainter);
  void DrawSelection(QPainter& APainter);

  TsWorkbookSource* FWorkbookSource = nullptr;
  std::unique_ptr<TsWorkbookSource> FInternalWorkbookSource;
  std::unique_ptr<IClipboard> FSystemClipboard;
  int32_t FFrozenCols = 0;
  int32_t FFrozenRows = 0;
  int FLockSetup = 0;
  int FZoomLock = 0;
  int FRowHeightLock = 0;
  int FActiveCellLock = 0;
  bool FAutoCalc = false;
  bool FAutoDetectCellType = true;
  bool FTextOverflow = false;
  bool FReadFormulas = false;
  bool FShowFormulas = false;
  bool FShowPageBreaks = true;
  bool FDestroying = false;
  TsAutoExpandModes FAutoExpand{aeData, aeNavigation, aeDefault};
  int FDefRowHeight100 = 22;
  int FDefColWidth100 = 64;
  int FFixedColWidth = 0;
  int FPixelsPerInch = 96;
  std::unique_ptr<TsQtCanvas> FMeasureCanvas;
  std::unique_ptr<TsQtCanvas> FPaintCanvas;         // keeps its fonts between paints
  QFont FHeaderQFont;                               // set at the start of each paint
  std::shared_ptr<TPaintConditional> FConditional;  // during a paint
  std::shared_ptr<TPaintCells> FPaintCells;         // kept between paints
  // The in-place editor, the sheet cell it edits and whether the user has
  // changed its text.
  QPointer<QLineEdit> FCellEditor;
  QPointer<TsMultilineStringCellEditor> FMultilineStringEditor;
  TsEditorLineMode FLineMode = elmSingleLine;
  bool FFastEditing = true;
  // The grid being given the focus back after an invalid formula, and the
  // caret position its editor had.
  QPointer<QWidget> FRefocusing;
  int32_t FRefocusingSelStart = 0;
  bool FValidatePending = false;
  uint32_t FEditRow = 0;
  uint32_t FEditCol = 0;
  bool FEditing = false;
  // Selection drag: the grabbed cell and the frame where it would land.
  bool FDragging = false;
  int32_t FDragStartCol = 0;
  int32_t FDragStartRow = 0;
  TsGridRect FDragSelection{};
  // The hyperlink cell under a held left press.
  QTimer* FHyperlinkTimer = nullptr;
  bool FHyperlinkPending = false;
  uint32_t FHyperlinkRow = 0;
  uint32_t FHyperlinkCol = 0;
  // What the marquee frames, on FCopiedSheet.
  TsCellRangeArray FCopiedRanges;
  const TsWorksheet* FCopiedSheet = nullptr;
};

}  // namespace tabulon
