// Reading a chart part: the first chart of its plot area with its series
// (names, category and value references with the values cached in the
// part), the title, the legend and the axis titles.
#include <algorithm>
#include <pugixml.hpp>

#include "model/drawings.h"
#include "utils/number_text.h"
#include "xlsx/xlsx_reader_drawing.h"

namespace tabulon {

namespace {

// Caps what one chart takes into memory: series past the 255th are skipped, and cached points with
// an index of 4096 or more are dropped, however large the counts in the part are.
constexpr size_t MAX_SERIES = 255;
constexpr size_t MAX_POINTS = 4096;

std::string_view Local(const pugi::xml_node& ANode) { return LocalElementName(ANode); }

pugi::xml_node Child(const pugi::xml_node& ANode, std::string_view AName) {
  return LocalChild(ANode, AName);
}

std::string Val(const pugi::xml_node& ANode) { return ANode.attribute("val").value(); }

// The points of a cache ("strCache", "numCache" or a literal), by index.
std::vector<std::string> CachePoints(const pugi::xml_node& ACache) {
  // The index of a string here is the point's "idx", so names and values read from different
  // caches stay lined up. A ptCount of 5 with points only at 0 and 3 gives five strings, three of
  // them empty.
  std::vector<std::string> points;
  int64_t count = 0;
  TryStrToInt64(Val(Child(ACache, "ptCount")), count);
  // The clamp comes before the resize, so a negative count gives no points and a huge one
  // allocates no more than MAX_POINTS strings.
  points.resize(static_cast<size_t>(std::clamp<int64_t>(count, 0, MAX_POINTS)));
  for (pugi::xml_node pt : ACache.children()) {
    if (Local(pt) != "pt") continue;
    int64_t idx = -1;
    if (!TryStrToInt64(pt.attribute("idx").value(), idx) || idx < 0 ||
        idx >= static_cast<int64_t>(MAX_POINTS))
      continue;
    // A point beyond the declared count still counts: with a ptCount of 2, a point at index 4
    // grows the list to five entries.
    if (static_cast<size_t>(idx) >= points.size()) points.resize(static_cast<size_t>(idx) + 1);
    points[static_cast<size_t>(idx)] = Child(pt, "v").child_value();
  }
  return points;
}

// The text of a title or axis title: rich text, or the cached text of a
// reference.
std::string TitleText(const pugi::xml_node& ATitle) {
  pugi::xml_node tx = Child(ATitle, "tx");
  // Rich text wins over a reference. Of a reference's cache only the first point is used, and a
  // title with neither gives an empty string, which ReadChartPart may replace by the series name.
  if (pugi::xml_node rich = Child(tx, "rich")) return ReadDrawingText(rich);
  if (pugi::xml_node ref = Child(tx, "strRef")) {
    const std::vector<std::string> points = CachePoints(Child(ref, "strCache"));
    if (!points.empty()) return points.front();
  }
  return {};
}

// A data source ("cat", "val", "xVal", "yVal", "tx"): its reference and
// cached points.
std::string ReadSource(const pugi::xml_node& ANode, std::vector<std::string>& APoints) {
  // The first child of a known form decides and ends the search. Literals and a plain "v" fill
  // APoints but return an empty reference, as they point at no cells. Without a known child
  // APoints is left as the caller passed it.
  for (pugi::xml_node c : ANode.children()) {
    const std::string_view n = Local(c);
    if (n == "strRef" || n == "numRef" || n == "multiLvlStrRef") {
      pugi::xml_node cache = Child(c, n == "numRef" ? "numCache" : "strCache");
      // Of several levels of categories the first (innermost) is shown.
      if (n == "multiLvlStrRef") cache = Child(Child(c, "multiLvlStrCache"), "lvl");
      APoints = CachePoints(cache);
      return Child(c, "f").child_value();
    }
    if (n == "strLit" || n == "numLit") {
      APoints = CachePoints(c);
      return {};
    }
    if (n == "v") {
      APoints = {c.child_value()};
      return {};
    }
  }
  return {};
}

// Entries that are not numbers become 0 instead of being dropped, so that position i still belongs
// to category i: "1.5", "n/a", "2" gives 1.5, 0, 2.
std::vector<double> Numbers(const std::vector<std::string>& APoints) {
  std::vector<double> v;
  v.reserve(APoints.size());
  for (const std::string& p : APoints) {
    double x = 0;
    if (!TryStrToFloat(p, x)) x = 0;
    v.push_back(x);
  }
  return v;
}

TsChartSeries ReadSeries(const TsOOXMLReadContext& AContext, const pugi::xml_node& ASer) {
  TsChartSeries s;
  std::vector<std::string> points;
  s.NameRef = ReadSource(Child(ASer, "tx"), points);
  if (!points.empty()) s.Name = points.front();
  if (pugi::xml_node spPr = Child(ASer, "spPr")) {
    TsColor c;
    // The fill's colour comes first. When it is absent or cannot be read, the outline's colour is
    // taken, which is where line series carry theirs. With neither, the model's own default for
    // Color stays.
    if (pugi::xml_node fill = Child(spPr, "solidFill"); fill && ReadDrawingColor(AContext, fill, c))
      s.Color = c;
    else if (pugi::xml_node ln = Child(spPr, "ln"))
      if (pugi::xml_node lf = Child(ln, "solidFill"); lf && ReadDrawingColor(AContext, lf, c))
        s.Color = c;
  }
  pugi::xml_node cat = Child(ASer, "cat"), val = Child(ASer, "val");
  // Scatter and bubble series name their sources xVal and yVal. These take the place of cat and
  // val, so the code below handles both kinds alike.
  if (pugi::xml_node x = Child(ASer, "xVal")) cat = x;
  if (pugi::xml_node y = Child(ASer, "yVal")) val = y;
  s.CategoriesRef = ReadSource(cat, s.Categories);
  s.ValuesRef = ReadSource(val, points);
  s.Values = Numbers(points);
  // Needs Categories to be filled already: the x values are the same cached points, parsed as
  // numbers.
  if (Child(ASer, "xVal")) s.XValues = Numbers(s.Categories);
  return s;
}

// Maps an element of the plot area to a chart type, folding the 3-D and other variants into the
// nearest plain type. On false AType is not set, so a caller may use it only after true.
bool ChartTypeOf(std::string_view AName, const pugi::xml_node& ANode, TsChartType& AType) {
  if (AName == "barChart" || AName == "bar3DChart") {
    AType = Val(Child(ANode, "barDir")) == "bar" ? ctBar : ctColumn;
  } else if (AName == "lineChart" || AName == "line3DChart" || AName == "stockChart") {
    AType = ctLine;
  } else if (AName == "areaChart" || AName == "area3DChart") {
    AType = ctArea;
  } else if (AName == "pieChart" || AName == "pie3DChart" || AName == "ofPieChart") {
    AType = ctPie;
  } else if (AName == "doughnutChart") {
    AType = ctDoughnut;
  } else if (AName == "scatterChart" || AName == "bubbleChart") {
    AType = ctScatter;
  } else {
    return false;
  }
  return true;
}

}  // namespace

// Returns false when the part cannot be loaded or its plot area holds no known chart type. AChart
// may be partly filled by then, so the caller should drop it, as ReadFrame in the drawing reader
// does.
bool ReadChartPart(TsOOXMLReadContext& AContext, const std::string& APartName, TsChart& AChart) {
  pugi::xml_document doc;
  if (!AContext.Package->LoadXmlPart(APartName, doc)) return false;
  pugi::xml_node chart = Child(doc.document_element(), "chart");
  pugi::xml_node plot = Child(chart, "plotArea");
  bool found = false;
  for (pugi::xml_node c : plot.children()) {
    const std::string_view n = Local(c);
    TsChartType type;
    // Only the first known chart element is taken. In a combined chart, say columns with a line,
    // the later element fails this test, matches no axis name either and is passed over.
    if (!found && ChartTypeOf(n, c, type)) {
      found = true;
      AChart.Type = type;
      const std::string grouping = Val(Child(c, "grouping"));
      AChart.Grouping = grouping == "stacked"          ? cgStacked
                        : grouping == "percentStacked" ? cgPercentStacked
                        : grouping == "standard"       ? cgStandard
                                                       : cgClustered;
      if (type == ctDoughnut) {
        int64_t hole = 50;
        // The size is a percentage held between 10 and 90, so 95 becomes 90. A missing or
        // unreadable size leaves the HoleSize that AChart came with.
        if (TryStrToInt64(Val(Child(c, "holeSize")), hole))
          AChart.HoleSize = static_cast<int32_t>(std::clamp<int64_t>(hole, 10, 90));
      }
      for (pugi::xml_node ser : c.children())
        if (Local(ser) == "ser" && AChart.Series.size() < MAX_SERIES)
          AChart.Series.push_back(ReadSeries(AContext, ser));
    } else if (n == "catAx" || n == "dateAx" || n == "valAx") {
      pugi::xml_node title = Child(c, "title");
      if (!title) continue;
      // The axis along the bottom or the left, whatever its kind.
      const std::string pos = Val(Child(c, "axPos"));
      // Depends on AChart.Type, which is known here because the format puts chart elements before
      // the axes. Horizontal bars have their categories along the left or right side; the other
      // types have them at the bottom or top. A scatter chart's x axis is a valAx too, and its
      // title goes to CategoryAxisTitle by position.
      const bool categoryAxis =
          AChart.Type == ctBar ? pos == "l" || pos == "r" : pos == "b" || pos == "t";
      (categoryAxis ? AChart.CategoryAxisTitle : AChart.ValueAxisTitle) = TitleText(title);
    }
  }
  if (!found) return false;
  // Without a title element, a lone series still lends its name to the chart, unless
  // autoTitleDeleted is "1". With two or more series the title stays empty.
  if (pugi::xml_node title = Child(chart, "title")) {
    AChart.Title = TitleText(title);
    // A title without text names the only series.
    if (AChart.Title.empty() && AChart.Series.size() == 1) AChart.Title = AChart.Series[0].Name;
  } else if (Val(Child(chart, "autoTitleDeleted")) != "1" && AChart.Series.size() == 1) {
    AChart.Title = AChart.Series[0].Name;
  }
  // A legend with a missing or unknown position goes to the right.
  if (pugi::xml_node legend = Child(chart, "legend")) {
    AChart.HasLegend = true;
    const std::string pos = Val(Child(legend, "legendPos"));
    AChart.LegendPosition = pos == "l"    ? lpLeft
                            : pos == "t"  ? lpTop
                            : pos == "b"  ? lpBottom
                            : pos == "tr" ? lpTopRight
                                          : lpRight;
  }
  return true;
}

}  // namespace tabulon
