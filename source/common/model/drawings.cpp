/*
 * Turns the cell references of a chart into series data and measures how far a sheet's drawings
 * reach. A refresh goes series by series: each reference is expanded into a list of cells on a
 * sheet found by name, and the cells are read in that order. A reference that can't be expanded
 * leaves its field as it was, so one series may mix fresh and cached data.
 */
#include "model/drawings.h"

#include <algorithm>

#include "model/workbook.h"
#include "model/worksheet.h"
#include "utils/cell_references.h"

namespace tabulon {

namespace {

// At most this many points of a range are read.
constexpr uint64_t MAX_CHART_POINTS = 4096;

// The cells of a one-row or one-column reference, in order; false when the
// reference names no sheet of the workbook or is no range.
bool RangeCells(const TsWorkbook& AWorkbook, const std::string& ARef, TsWorksheet*& ASheet,
                std::vector<std::pair<uint32_t, uint32_t>>& ACells) {
  std::string sheet1, sheet2;
  uint32_t r1, c1, r2, c2;
  TsRelFlags flags;
  const std::string& ref = ARef;
  if (ref.empty() || ref.front() == '(') return false;  // none, or several areas
  if (!ParseCellRangeString(ref, sheet1, sheet2, r1, c1, r2, c2, flags)) return false;
  // Without a complete second corner the range shrinks to its first cell, so a one-cell reference
  // yields one point.
  if (r2 == UNASSIGNED_ROW_COL_INDEX || c2 == UNASSIGNED_ROW_COL_INDEX) {
    r2 = r1;
    c2 = c1;
  }
  ASheet = AWorkbook.GetWorksheetByName(sheet1);
  if (ASheet == nullptr) return false;
  if (r1 > r2) std::swap(r1, r2);
  if (c1 > c2) std::swap(c1, c2);
  // Widened to 64 bits before multiplying, as a large block would overflow 32 bits. Rows 2 to 5 of
  // one column give (5 - 2 + 1) * 1 = 4.
  const uint64_t count =
      (static_cast<uint64_t>(r2) - r1 + 1) * (static_cast<uint64_t>(c2) - c1 + 1);
  // A larger range is refused whole, not cut short, so the cached values stay.
  if (count > MAX_CHART_POINTS) return false;
  ACells.clear();
  for (uint32_t r = r1; r <= r2; ++r)
    for (uint32_t c = c1; c <= c2; ++c) ACells.emplace_back(r, c);
  return true;
}

}  // namespace

// Row and column are maximised separately and may come from different drawings: corners (9, 4) and
// (12, 2) give row 12, column 4. A one-cell anchor counts by its From cell, without its Width and
// Height. Zeros are also a valid result, so check the return value first.
bool TsDrawings::Extent(uint32_t& ALastRow, uint32_t& ALastCol) const {
  bool any = false;
  ALastRow = ALastCol = 0;
  for (const TsDrawing& d : FItems) {
    if (d.Anchor.Kind == akAbsolute) continue;
    const TsAnchorPoint& p = d.Anchor.Kind == akTwoCell ? d.Anchor.To : d.Anchor.From;
    ALastRow = std::max(ALastRow, p.Row);
    ALastCol = std::max(ALastCol, p.Col);
    any = true;
  }
  return any;
}

void RefreshChartFromCells(const TsWorkbook& AWorkbook, TsChart& AChart) {
  std::vector<std::pair<uint32_t, uint32_t>> cells;
  TsWorksheet* sheet = nullptr;
  for (TsChartSeries& s : AChart.Series) {
    if (RangeCells(AWorkbook, s.ValuesRef, sheet, cells)) {
      // Missing cells and those of other content types stay 0, which keeps each value at the index
      // of its cell.
      s.Values.assign(cells.size(), 0.0);
      for (size_t i = 0; i < cells.size(); ++i) {
        const TCell* cell = sheet->FindCell(cells[i].first, cells[i].second);
        if (cell == nullptr) continue;
        if (cell->ContentType == cctNumber) s.Values[i] = cell->NumberValue;
        if (cell->ContentType == cctDateTime) s.Values[i] = cell->DateTimeValue;
      }
    }
    if (RangeCells(AWorkbook, s.CategoriesRef, sheet, cells)) {
      s.Categories.assign(cells.size(), std::string());
      // X values are refreshed only for a series that already has some; the category texts are
      // filled either way.
      bool numbers = !s.XValues.empty();
      for (size_t i = 0; i < cells.size(); ++i)
        s.Categories[i] = sheet->ReadAsText(sheet->FindCell(cells[i].first, cells[i].second));
      if (numbers) {
        s.XValues.assign(cells.size(), 0.0);
        for (size_t i = 0; i < cells.size(); ++i) {
          const TCell* cell = sheet->FindCell(cells[i].first, cells[i].second);
          if (cell != nullptr && cell->ContentType == cctNumber) s.XValues[i] = cell->NumberValue;
        }
      }
    }
    if (RangeCells(AWorkbook, s.NameRef, sheet, cells) && !cells.empty())
      s.Name = sheet->ReadAsText(sheet->FindCell(cells[0].first, cells[0].second));
  }
}

}  // namespace tabulon
