// The geometry of a grid of cells: per-index column widths and row heights,
// fixed leading columns and rows (headers and frozen panes), whole-cell
// scrolling by top row and left column, pixel offsets, the visible range,
// hit tests and right-to-left mirroring. Plain C++, no drawing.
//
// Sizes are kept as a default plus the indexes that differ from it, so that a
// grid of a million rows costs memory only for the rows of other heights and
// changing one size never walks the other indexes.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "canvas.h"

namespace tabulon {

// One axis of the grid: the columns or the rows.
class TsGridAxis {
 public:
  int32_t Count() const { return FCount; }
  void SetCount(int32_t ACount);
  int DefaultSize() const { return FDefaultSize; }
  // Indexes without a size of their own follow the new default.
  void SetDefaultSize(int ASize);
  int Size(int32_t AIndex) const;
  void SetSize(int32_t AIndex, int ASize);
  // Every index back to the default size.
  void ResetSizes();
  // Pixels from the start of index 0 to the start of AIndex (AIndex may be
  // Count(): the total extent).
  int64_t Offset(int32_t AIndex) const;
  int64_t Total() const { return Offset(FCount); }
  // The index whose extent contains the pixel AOffset (from the start of
  // index 0); -1 before the start, Count() beyond the end.
  int32_t IndexAt(int64_t AOffset) const;
  // The number of indexes with a size of their own.
  size_t CustomSizeCount() const { return FSizes.size(); }

 private:
  void Rebuild() const;

  int32_t FCount = 0;
  int FDefaultSize = 20;
  std::map<int32_t, int> FSizes;  // indexes whose size differs from the default
  // Cache for offsets: the custom indexes in order with the sum of
  // (size - default) of all custom indexes before each.
  mutable std::vector<int32_t> FKeys;
  mutable std::vector<int64_t> FDeltaBefore;
  mutable bool FDirty = true;
};

// A range of grid cells by index, corners included.
struct TsGridRect {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;
  bool Contains(int32_t ACol, int32_t ARow) const {
    return ACol >= Left && ACol <= Right && ARow >= Top && ARow <= Bottom;
  }
  bool operator==(const TsGridRect&) const = default;
};

// Where a pixel lies: a cell, and whether it is on a header border that
// resizes a column or a row.
struct TsGridHit {
  int32_t Col = -1;
  int32_t Row = -1;
  int32_t SizingCol = -1;  // the column whose right border is under the point
  int32_t SizingRow = -1;  // the row whose bottom border is under the point
};

class TsGridLayout {
 public:
  TsGridAxis Cols;
  TsGridAxis Rows;

  int32_t FixedCols() const { return FFixedCols; }
  int32_t FixedRows() const { return FFixedRows; }
  void SetFixedCols(int32_t ACount);
  void SetFixedRows(int32_t ACount);
  // The first scrolling column and row shown (at least FixedCols/FixedRows).
  int32_t LeftCol() const { return FLeftCol; }
  int32_t TopRow() const { return FTopRow; }
  // Clamped to the scrolling range; returns true when the position changed.
  bool SetTopLeft(int32_t ALeftCol, int32_t ATopRow);
  void SetClientSize(int AWidth, int AHeight);
  int ClientWidth() const { return FClientWidth; }
  int ClientHeight() const { return FClientHeight; }
  bool RightToLeft() const { return FRightToLeft; }
  void SetRightToLeft(bool AValue) { FRightToLeft = AValue; }

  // Extent of the fixed columns / rows in pixels.
  int FixedWidth() const;
  int FixedHeight() const;
  // Left-to-right pixel start of a column / top of a row in the client area,
  // scrolled for scrolling indexes (may lie outside the client area).
  int64_t ColStart(int32_t ACol) const;
  int64_t RowStart(int32_t ARow) const;
  // The physical rectangle of a cell range (corners in any order), mirrored
  // for right-to-left layout.
  TsRect CellRect(int32_t ACol1, int32_t ARow1, int32_t ACol2, int32_t ARow2) const;
  TsRect CellRect(int32_t ACol, int32_t ARow) const { return CellRect(ACol, ARow, ACol, ARow); }
  // Mirrors an x coordinate (or a rectangle) for right-to-left layout.
  int MirrorX(int64_t X) const;
  TsRect Mirror(const TsRect& ARect) const;

  // The last scrolling column / row that is at least partly visible
  // (LeftCol - 1 / TopRow - 1 when nothing of the scrolling area shows).
  int32_t LastVisibleCol() const;
  int32_t LastVisibleRow() const;
  // The largest left column / top row that still fills the client area.
  int32_t MaxLeftCol() const;
  int32_t MaxTopRow() const;
  // Scrolls so that the cell is fully visible when it can be; true when the
  // top-left changed.
  bool ScrollIntoView(int32_t ACol, int32_t ARow);

  // The cell under a client pixel (physical coordinates), and the header
  // borders there when AHeaderCount > 0 (row/column 0 is the header).
  TsGridHit HitTest(int X, int Y, int32_t AHeaderCount, int ABorderTolerance = 3) const;

 private:
  int32_t ColAtX(int64_t X) const;  // left-to-right x
  int32_t RowAtY(int64_t Y) const;
  void ClampTopLeft();

  int32_t FFixedCols = 0;
  int32_t FFixedRows = 0;
  int32_t FLeftCol = 0;
  int32_t FTopRow = 0;
  int FClientWidth = 0;
  int FClientHeight = 0;
  bool FRightToLeft = false;
};

}  // namespace tabulon
