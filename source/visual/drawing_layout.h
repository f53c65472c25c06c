// Where drawings go on the grid, without drawing: an anchor's rectangle from
// the column and row sizes, and the layout of a chart inside its frame
// (title, legend, plot area, axis scale, bars, points and slices).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "canvas.h"
#include "grid_layout.h"
#include "model/drawings.h"

namespace tabulon {

// Pixels of one EMU at 96 pixels per inch and zoom 1.
inline constexpr double PIXELS_PER_EMU = 96.0 / 914400.0;

// One axis of the grid as a drawing sees it: sheet index i starts at
// AOrigin + Axis.Offset(AHeaderCount + i); offsets inside a cell never
// reach beyond it.
struct TsAnchorAxis {
  const TsGridAxis* Axis = nullptr;
  int32_t HeaderCount = 0;
  int64_t Origin = 0;
  double PixelsPerEmu = PIXELS_PER_EMU;  // zoom included
};

// The rectangle of an anchor (left-to-right coordinates).
TsRect AnchorRect(const TsDrawingAnchor& AAnchor, const TsAnchorAxis& ACols,
                  const TsAnchorAxis& ARows);

// A chart laid out in its frame.
struct TsChartBar {
  TsRect Rect;
  int32_t Series = 0;
};
struct TsChartSlice {
  double StartAngle = 0;  // degrees, counter-clockwise from 3 o'clock
  double SpanAngle = 0;
  int32_t Point = 0;
};
struct TsChartLine {
  int32_t Series = 0;
  std::vector<std::pair<int, int>> Points;
};
struct TsLegendEntry {
  TsRect Swatch;
  int TextX = 0, TextY = 0;
  std::string Text;
  int32_t Index = 0;  // series, or point for pies
};

struct TsChartLayout {
  TsRect Frame;
  TsRect TitleRect;
  TsRect PlotRect;
  std::vector<TsLegendEntry> Legend;
  // Value axis: ticks from AxisMin to AxisMax by AxisStep; where a value
  // lies along the plot (y for columns, lines and areas, x for bars).
  double AxisMin = 0, AxisMax = 1, AxisStep = 1;
  std::vector<std::string> Categories;
  std::vector<TsChartBar> Bars;
  std::vector<TsChartLine> Lines;  // lines and areas, scatter points
  std::vector<TsChartSlice> Slices;
  TsRect PieRect;
  int HoleRadius = 0;  // doughnuts
  int ValueToPixel(double AValue) const;
  bool Horizontal = false;  // bars: values along x
};

// A value axis label: as many decimals as the step needs.
std::string AxisLabel(double AValue, double AStep);

// Lays out AChart in AFrame; AMeasure gives a text's pixel width, ATextHeight
// the height of a line of text.
TsChartLayout LayoutChart(const TsChart& AChart, const TsRect& AFrame, int ATextHeight,
                          const std::function<int(const std::string&)>& AMeasure);

// A step of 1, 2 or 5 times a power of ten that divides [AMin, AMax] into
// about ATicks parts, and the limits rounded out to it (0 kept inside).
void NiceAxis(double ADataMin, double ADataMax, int ATicks, double& AMin, double& AMax,
              double& AStep);

// The colour of series (or pie point) AIndex without a colour of its own.
TsColor DefaultChartColor(int32_t AIndex);

}  // namespace tabulon
