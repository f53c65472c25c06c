// Fuzz entry point for the drawing and chart parts: a package in the parts
// format of FuzzXlsxParts is read, and every drawing is placed on a grid and
// every chart laid out in its frame as the viewer does before painting.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "drawing_layout.h"
#include "fuzz/fuzz_targets.h"
#include "grid_layout.h"
#include "model/drawings.h"
#include "model/workbook.h"
#include "model/worksheet.h"
#include "xlsx/xlsx_tables.h"

namespace tabulon::fuzz {

inline void CheckChartLayout(const TsChart& AChart, const TsRect& AFrame) {
  // A text's width by its length, as a font of fixed pitch measures it.
  const auto measure = [](const std::string& AText) {
    return static_cast<int>(std::min<size_t>(AText.size(), 10000)) * 7;
  };
  const TsChartLayout layout = LayoutChart(AChart, AFrame, 14, measure);
  FuzzCheck(std::isfinite(layout.AxisMin) && std::isfinite(layout.AxisMax) &&
                std::isfinite(layout.AxisStep),
            "chart axis is finite", AChart.Title);
  FuzzCheck(layout.AxisMin <= layout.AxisMax, "chart axis runs upwards", AChart.Title);
  double span = 0;  // slices go clockwise: negative spans
  for (const TsChartSlice& slice : layout.Slices) {
    FuzzCheck(std::isfinite(slice.StartAngle) && std::isfinite(slice.SpanAngle), "pie slice angles",
              AChart.Title);
    span += std::fabs(slice.SpanAngle);
  }
  FuzzCheck(span <= 360.001, "pie slices within a circle", AChart.Title);
  // A pie lists every category, also those whose value draws no slice.
  FuzzCheck(layout.Legend.size() <= std::max(AChart.Series.size(), layout.Categories.size()),
            "a legend entry per series or category", AChart.Title);
  // The value axis labels, as the painter writes them.
  if (layout.AxisStep > 0 && (layout.AxisMax - layout.AxisMin) / layout.AxisStep < 1000)
    for (double v = layout.AxisMin; v <= layout.AxisMax + layout.AxisStep / 2; v += layout.AxisStep)
      AxisLabel(v, layout.AxisStep);
  for (const TsChartSeries& s : AChart.Series)
    for (double v : s.Values) layout.ValueToPixel(v);
}

inline void FuzzXlsxDrawings(const uint8_t* AData, size_t ASize) {
  std::string package;
  if (!ZipParts(AsText(AData, ASize), package)) return;
  TsWorkbook book;
  if (!ReadXlsxInto(book, std::move(package))) return;
  // A grid with a header row and column, some sizes of their own and a
  // scrolled origin.
  TsGridAxis cols, rows;
  cols.SetCount(OOXML_MAX_COL_COUNT + 1);
  rows.SetCount(OOXML_MAX_ROW_COUNT + 1);
  cols.SetDefaultSize(64);
  rows.SetDefaultSize(20);
  cols.SetSize(3, 0);
  cols.SetSize(5, 300);
  rows.SetSize(2, 0);
  rows.SetSize(4, 90);
  const TsAnchorAxis colAxis{&cols, 1, -640, PIXELS_PER_EMU * 1.5};
  const TsAnchorAxis rowAxis{&rows, 1, -200, PIXELS_PER_EMU * 1.5};
  for (int i = 0; i < book.GetWorksheetCount(); ++i) {
    TsWorksheet* sheet = book.GetWorksheetByIndex(i);
    uint32_t lastRow = 0, lastCol = 0;
    if (sheet->Drawings.Extent(lastRow, lastCol))
      FuzzCheck(lastRow < OOXML_MAX_ROW_COUNT && lastCol < OOXML_MAX_COL_COUNT,
                "drawings end inside the sheet", sheet->GetName());
    for (TsDrawing& d : sheet->Drawings.Items()) {
      const TsRect r = AnchorRect(d.Anchor, colAxis, rowAxis);
      FuzzCheck(r.Left <= r.Right && r.Top <= r.Bottom, "an anchor's rectangle is ordered", d.Name);
      // Negative crops (a margin around the image) are the format's own.
      for (double crop : {d.CropLeft, d.CropTop, d.CropRight, d.CropBottom})
        FuzzCheck(crop >= -1 && crop <= 1, "a picture's crop within its size", d.Name);
      FuzzCheck(std::isfinite(d.LineWidth) && std::isfinite(d.TextSize) && d.TextSize > 0,
                "shape line and text sizes", d.Name);
      if (d.Kind != dkChart || !d.Chart) continue;
      RefreshChartFromCells(book, *d.Chart);
      // The frame as the viewer clips it: at most a few screens.
      TsRect frame = r;
      frame.Right = std::min(frame.Right, frame.Left + 4000);
      frame.Bottom = std::min(frame.Bottom, frame.Top + 4000);
      CheckChartLayout(*d.Chart, frame);
      CheckChartLayout(*d.Chart, TsRect{0, 0, 40, 30});  // a frame too small for a legend
    }
  }
}

}  // namespace tabulon::fuzz
