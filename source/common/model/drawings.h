// The drawings of a worksheet as a viewer shows them: pictures (their image
// bytes and cropping), shapes and text boxes (geometry, fill, outline and
// text) and charts (type, series with the cells they refer to and the values
// the file cached, titles, legend, axes), each placed by an anchor that
// follows cells (two-cell, one-cell) or the sheet's origin (absolute).
// Lengths are in EMU, 914400 to the inch, 12700 to the point.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/core_types.h"

namespace tabulon {

inline constexpr int64_t EMU_PER_INCH = 914400;
inline constexpr int64_t EMU_PER_POINT = 12700;

enum TsAnchorKind : uint8_t { akTwoCell, akOneCell, akAbsolute };

// A corner at a cell's top-left plus an offset into it.
struct TsAnchorPoint {
  uint32_t Col = 0;
  uint32_t Row = 0;
  int64_t ColOffset = 0;  // EMU
  int64_t RowOffset = 0;  // EMU
};

struct TsDrawingAnchor {
  TsAnchorKind Kind = akTwoCell;
  TsAnchorPoint From;
  TsAnchorPoint To;  // two-cell anchors
  int64_t X = 0;     // absolute anchors: position from the sheet's origin
  int64_t Y = 0;
  int64_t Width = 0;  // one-cell and absolute anchors: the extent
  int64_t Height = 0;
};

enum TsChartType : uint8_t { ctColumn, ctBar, ctLine, ctArea, ctPie, ctDoughnut, ctScatter };

enum TsChartGrouping : uint8_t { cgClustered, cgStacked, cgPercentStacked, cgStandard };

enum TsLegendPosition : uint8_t { lpRight, lpLeft, lpTop, lpBottom, lpTopRight };

struct TsChartSeries {
  std::string Name;     // the cached text of the name
  std::string NameRef;  // a cell reference ("Sheet1!$B$1"), or empty
  std::string CategoriesRef;
  std::string ValuesRef;
  std::vector<std::string> Categories;  // cached, or read from the cells
  std::vector<double> Values;
  std::vector<double> XValues;  // scatter charts
  TsColor Color = scNotDefined;
};

struct TsChart {
  TsChartType Type = ctColumn;
  TsChartGrouping Grouping = cgClustered;
  std::string Title;
  bool HasLegend = false;
  TsLegendPosition LegendPosition = lpRight;
  std::string CategoryAxisTitle;
  std::string ValueAxisTitle;
  int32_t HoleSize = 50;  // doughnuts: percent of the radius
  std::vector<TsChartSeries> Series;
};

enum TsDrawingKind : uint8_t { dkPicture, dkShape, dkChart };

struct TsDrawing {
  TsDrawingKind Kind = dkPicture;
  TsDrawingAnchor Anchor;
  std::string Name;
  // Pictures: the image file's bytes and the part cut away on each side,
  // as fractions of the image (from the left, top, right, bottom).
  std::string ImageData;
  double CropLeft = 0, CropTop = 0, CropRight = 0, CropBottom = 0;
  // Shapes and text boxes.
  std::string Geometry = "rect";  // "rect", "roundRect", "ellipse", ...
  bool HasFill = false;
  TsColor FillColor = scWhite;
  bool HasLine = false;
  TsColor LineColor = scBlack;
  double LineWidth = 0.75;  // points
  std::string Text;         // paragraphs separated by line feeds
  TsColor TextColor = scBlack;
  double TextSize = 11;  // points
  bool TextBold = false;
  TsHorAlignment TextAlignment = haLeft;
  TsVertAlignment TextVertAlignment = vaTop;
  // Charts.
  std::shared_ptr<TsChart> Chart;
};

class TsWorkbook;

// Takes a chart's series names, categories and values from the cells its
// references name, where they name sheets of the workbook; the values the
// file cached stay for the rest.
void RefreshChartFromCells(const TsWorkbook& AWorkbook, TsChart& AChart);

// The drawings of one sheet, in the order they are drawn (later on top).
class TsDrawings {
 public:
  void Add(TsDrawing ADrawing) { FItems.push_back(std::move(ADrawing)); }
  void Clear() { FItems.clear(); }
  bool Empty() const { return FItems.empty(); }
  size_t Count() const { return FItems.size(); }
  const std::vector<TsDrawing>& Items() const { return FItems; }
  std::vector<TsDrawing>& Items() { return FItems; }
  // The last row and column a cell-anchored drawing reaches; false without
  // one.
  bool Extent(uint32_t& ALastRow, uint32_t& ALastCol) const;

 private:
  std::vector<TsDrawing> FItems;
};

}  // namespace tabulon
