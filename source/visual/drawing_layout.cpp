/*
 * Computes where drawings and the parts of a chart go, in pixels, and leaves the drawing to its
 * caller. An anchor is turned into a rectangle through the column and row axes, which carry the
 * scroll position, header count and scale. A chart is then laid out inside a frame: title and
 * legend take their strips first, axis labels next, and what remains is the plot area. Values are
 * mapped to pixels only after both the axis range and the plot rectangle are known.
 */
#include "drawing_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tabulon {

namespace {

// Rounds to the nearest pixel and holds the result within 2 to the power of 30 either way, so the
// cast to int cannot overflow for drawings far outside the view.
int ClampPx(double v) {
  return static_cast<int>(std::clamp(std::lround(v), -(1L << 30), 1L << 30));
}

// Start of a sheet index plus an offset that stays inside the index.
int64_t PointOnAxis(const TsAnchorAxis& AAxis, uint32_t AIndex, int64_t AOffsetEmu) {
  // Sheet indexes do not count the header cells, the axis does: with one header column, sheet
  // column 0 is axis index 1. An index past the end is held at the axis count.
  const int32_t i = static_cast<int32_t>(
      std::min<int64_t>(static_cast<int64_t>(AIndex) + AAxis.HeaderCount, AAxis.Axis->Count()));
  const int64_t start = AAxis.Origin + AAxis.Axis->Offset(i);
  const int64_t size = AAxis.Axis->Size(i);
  // At 1/9525 pixel per EMU, an offset of 19050 becomes 2 pixels.
  const int64_t off = std::llround(static_cast<double>(AOffsetEmu) * AAxis.PixelsPerEmu);
  // A column may have become narrower than the stored offset; the point then stops at its far
  // edge, and in a column of size 0 it stays at the start.
  return start + std::clamp<int64_t>(off, 0, size);
}

}  // namespace

std::string AxisLabel(double AValue, double AStep) {
  // As many decimals as the step needs.
  int decimals = 0;
  // A step of 0.25 becomes 2.5 and then 25, which gives two decimals; a step of 20 needs none. The
  // tolerance absorbs binary rounding, and six decimals are the limit.
  for (double s = AStep; decimals < 6 && std::fabs(s - std::round(s)) > 1e-9; s *= 10) ++decimals;
  char buf[64];
  // Adding up steps can leave a tiny remainder where zero is meant, which could print as "-0.0";
  // it is shown as plain zero.
  std::snprintf(buf, sizeof buf, "%.*f", decimals, std::fabs(AValue) < 1e-12 ? 0.0 : AValue);
  return buf;
}

// A two-cell anchor stretches with the columns and rows between its ends, a one-cell anchor moves
// with its cell but keeps its own size, and any other kind depends on no cell's size. Sums are
// made in 64 bits and narrowed only at the end.
TsRect AnchorRect(const TsDrawingAnchor& AAnchor, const TsAnchorAxis& ACols,
                  const TsAnchorAxis& ARows) {
  int64_t l, t, r, b;
  switch (AAnchor.Kind) {
    case akTwoCell:
      l = PointOnAxis(ACols, AAnchor.From.Col, AAnchor.From.ColOffset);
      t = PointOnAxis(ARows, AAnchor.From.Row, AAnchor.From.RowOffset);
      r = PointOnAxis(ACols, AAnchor.To.Col, AAnchor.To.ColOffset);
      b = PointOnAxis(ARows, AAnchor.To.Row, AAnchor.To.RowOffset);
      break;
    case akOneCell:
      l = PointOnAxis(ACols, AAnchor.From.Col, AAnchor.From.ColOffset);
      t = PointOnAxis(ARows, AAnchor.From.Row, AAnchor.From.RowOffset);
      r = l + std::llround(AAnchor.Width * ACols.PixelsPerEmu);
      b = t + std::llround(AAnchor.Height * ARows.PixelsPerEmu);
      break;
    default:
      // From the sheet's first cell, which moves with scrolling like any.
      l = ACols.Origin + ACols.Axis->Offset(ACols.HeaderCount) +
          std::llround(AAnchor.X * ACols.PixelsPerEmu);
      t = ARows.Origin + ARows.Axis->Offset(ARows.HeaderCount) +
          std::llround(AAnchor.Y * ARows.PixelsPerEmu);
      r = l + std::llround(AAnchor.Width * ACols.PixelsPerEmu);
      b = t + std::llround(AAnchor.Height * ARows.PixelsPerEmu);
      break;
  }
  // An end that lies before the start gives a rectangle of zero size, not one turned inside out.
  return TsRect{ClampPx(static_cast<double>(l)), ClampPx(static_cast<double>(t)),
                ClampPx(static_cast<double>(std::max(l, r))),
                ClampPx(static_cast<double>(std::max(t, b)))};
}

// Zero is always part of the range, so bars have a base line. ATicks is a goal, not an exact
// count. For data from 3 to 87 and 5 ticks the raw step is 17.4 and its power of ten 10; 20 is the
// first step large enough, and the axis runs from 0 to 100.
void NiceAxis(double ADataMin, double ADataMax, int ATicks, double& AMin, double& AMax,
              double& AStep) {
  double lo = std::min(ADataMin, 0.0), hi = std::max(ADataMax, 0.0);
  if (!std::isfinite(lo) || !std::isfinite(hi)) lo = 0, hi = 1;
  // When all values are zero the range is widened to 1, because the logarithm below needs a step
  // above zero.
  if (hi - lo < 1e-12) hi = lo + 1;
  const double raw = (hi - lo) / std::max(ATicks, 1);
  const double mag = std::pow(10.0, std::floor(std::log10(raw)));
  double step = mag;
  for (double m : {1.0, 2.0, 5.0, 10.0})
    if (m * mag >= raw) {
      step = m * mag;
      break;
    }
  AStep = step;
  // Both ends move outward to whole steps, so the data stays inside and every label is a multiple
  // of the step.
  AMin = std::floor(lo / step) * step;
  AMax = std::ceil(hi / step) * step;
  if (AMax <= AMin) AMax = AMin + step;
}

TsColor DefaultChartColor(int32_t AIndex) {
  // The standard office theme's accents.
  static const TsColor kColors[] = {0xC47244, 0x317DED, 0xA5A5A5, 0x00C0FF, 0xD59B5B, 0x47AD70};
  // Index 6 starts again with the first colour.
  return kColors[static_cast<size_t>(std::abs(AIndex)) % 6];
}

// Pixels grow downward, so vertical charts count from the bottom: on an axis from 0 to 100 and a
// plot from 10 to 210, the value 25 lands at 160. An axis without extent puts everything at its
// start.
int TsChartLayout::ValueToPixel(double AValue) const {
  const double t = AxisMax > AxisMin ? (AValue - AxisMin) / (AxisMax - AxisMin) : 0;
  if (Horizontal) return ClampPx(PlotRect.Left + t * PlotRect.Width());
  return ClampPx(PlotRect.Bottom - t * PlotRect.Height());
}

// Each part cuts its strip from the area, so the order of the steps decides the result. AMeasure
// must use the font that the text is drawn with, or labels will not match the room kept for them.
// Pies and doughnuts return early with slices, columns and bars with rectangles, and the other
// types with lines of points.
TsChartLayout LayoutChart(const TsChart& AChart, const TsRect& AFrame, int ATextHeight,
                          const std::function<int(const std::string&)>& AMeasure) {
  TsChartLayout L;
  L.Frame = AFrame;
  const int pad = std::max(4, ATextHeight / 2);
  TsRect area{AFrame.Left + pad, AFrame.Top + pad, AFrame.Right - pad, AFrame.Bottom - pad};
  if (!AChart.Title.empty()) {
    const int h = ATextHeight * 3 / 2;
    L.TitleRect = TsRect{area.Left, area.Top, area.Right, area.Top + h};
    area.Top += h + pad / 2;
  }
  const bool round = AChart.Type == ctPie || AChart.Type == ctDoughnut;
  size_t points = 0;
  for (const TsChartSeries& s : AChart.Series) points = std::max(points, s.Values.size());
  // Categories: of the first series that has them, else 1, 2, 3, ...
  for (const TsChartSeries& s : AChart.Series)
    if (!s.Categories.empty()) {
      L.Categories = s.Categories;
      break;
    }
  // The longest series sets the number of categories: surplus names are dropped, and missing or
  // empty ones are numbered from 1 below.
  L.Categories.resize(points);
  for (size_t i = 0; i < points; ++i)
    if (L.Categories[i].empty()) L.Categories[i] = std::to_string(i + 1);

  if (AChart.HasLegend) {
    std::vector<std::string> names;
    // A pie colours its slices, not its series, so its legend lists the categories.
    if (round)
      names = L.Categories;
    else
      for (size_t i = 0; i < AChart.Series.size(); ++i)
        names.push_back(AChart.Series[i].Name.empty() ? "Series" + std::to_string(i + 1)
                                                      : AChart.Series[i].Name);
    const int sw = std::max(6, ATextHeight * 2 / 3);
    const bool vertical = AChart.LegendPosition == lpRight || AChart.LegendPosition == lpLeft ||
                          AChart.LegendPosition == lpTopRight;
    int widest = 0, total = 0;
    for (const std::string& n : names) {
      // Colour box, a gap of 4 pixels, and the name; the rectangles below use the same sum.
      const int w = sw + 4 + AMeasure(n);
      widest = std::max(widest, w);
      total += w + 2 * pad;
    }
    if (vertical) {
      const int x = AChart.LegendPosition == lpLeft ? area.Left : area.Right - widest;
      int y = area.Top + (area.Height() - static_cast<int>(names.size()) * ATextHeight) / 2;
      if (AChart.LegendPosition == lpTopRight) y = area.Top;
      for (size_t i = 0; i < names.size(); ++i, y += ATextHeight)
        L.Legend.push_back(
            {TsRect{x, y + (ATextHeight - sw) / 2, x + sw, y + (ATextHeight + sw) / 2}, x + sw + 4,
             y, names[i], static_cast<int32_t>(i)});
      if (AChart.LegendPosition == lpLeft)
        area.Left += widest + pad;
      else
        area.Right -= widest + pad;
    } else {
      // A row wider than the area starts at its left edge instead of before it.
      int x = area.Left + std::max(0, (area.Width() - total) / 2);
      const int y = AChart.LegendPosition == lpTop ? area.Top : area.Bottom - ATextHeight;
      for (size_t i = 0; i < names.size(); ++i) {
        L.Legend.push_back(
            {TsRect{x, y + (ATextHeight - sw) / 2, x + sw, y + (ATextHeight + sw) / 2}, x + sw + 4,
             y, names[i], static_cast<int32_t>(i)});
        x += sw + 4 + AMeasure(names[i]) + 2 * pad;
      }
      if (AChart.LegendPosition == lpTop)
        area.Top += ATextHeight + pad;
      else
        area.Bottom -= ATextHeight + pad;
    }
  }

  if (round) {
    const int d = std::max(0, std::min(area.Width(), area.Height()));
    // The circle takes the largest centred square, so it stays round in a wide frame.
    const int x = area.Left + (area.Width() - d) / 2, y = area.Top + (area.Height() - d) / 2;
    L.PlotRect = area;
    L.PieRect = TsRect{x, y, x + d, y + d};
    // HoleSize is a percentage of the radius: a circle of 200 pixels with 50 gives a hole radius
    // of 50.
    if (AChart.Type == ctDoughnut) L.HoleRadius = d / 2 * AChart.HoleSize / 100;
    if (AChart.Series.empty()) return L;
    const std::vector<double>& v = AChart.Series[0].Values;
    double sum = 0;
    // Negative values count as zero here and in the spans, so the slices still add up to 360
    // degrees.
    for (double x2 : v) sum += std::max(0.0, x2);
    double angle = 90;  // from 12 o'clock, clockwise
    for (size_t i = 0; i < v.size() && sum > 0; ++i) {
      const double span = std::max(0.0, v[i]) / sum * 360.0;
      // Values 1 and 3 give a slice from 90 over -90 and one from 0 over -270. A zero value keeps
      // an empty slice.
      L.Slices.push_back({angle, -span, static_cast<int32_t>(i)});
      angle -= span;
    }
    return L;
  }

  // Value range over all series (stacked: the sums per category).
  const bool stacked = AChart.Grouping == cgStacked || AChart.Grouping == cgPercentStacked;
  const bool percent = AChart.Grouping == cgPercentStacked;
  double lo = 0, hi = 0;
  std::vector<double> pos(points, 0), neg(points, 0), totals(points, 0);
  // Absolute values are added up, so percentages remain meaningful with mixed signs: 30 and -10
  // are shown as 75 and -25. This must be finished before shown is first called.
  for (const TsChartSeries& s : AChart.Series)
    for (size_t i = 0; i < s.Values.size(); ++i) totals[i] += std::fabs(s.Values[i]);
  auto shown = [&](double v, size_t i) {
    return percent ? (totals[i] > 0 ? v / totals[i] * 100 : 0) : v;
  };
  for (const TsChartSeries& s : AChart.Series)
    for (size_t i = 0; i < s.Values.size(); ++i) {
      const double v = shown(s.Values[i], i);
      // Positive and negative values pile up separately from zero. Values 5, -3 and 4 in one
      // category reach up to 9 and down to -3, and the axis must cover both.
      if (stacked && AChart.Type != ctScatter) {
        (v >= 0 ? pos[i] : neg[i]) += v;
        hi = std::max(hi, pos[i]);
        lo = std::min(lo, neg[i]);
      } else {
        hi = std::max(hi, v);
        lo = std::min(lo, v);
      }
    }
  NiceAxis(lo, hi, 5, L.AxisMin, L.AxisMax, L.AxisStep);
  int labelWidth = 0;
  // The extra half step keeps the last label when repeated addition ends slightly above AxisMax.
  for (double v = L.AxisMin; v <= L.AxisMax + L.AxisStep / 2; v += L.AxisStep)
    labelWidth = std::max(labelWidth, AMeasure(AxisLabel(v, L.AxisStep)));
  L.Horizontal = AChart.Type == ctBar;
  int catWidth = 0;
  for (const std::string& c : L.Categories) catWidth = std::max(catWidth, AMeasure(c));
  // Horizontal bars have the categories at the left and the values below; the other types have it
  // the other way round.
  if (L.Horizontal) {
    area.Left += catWidth + pad;
    area.Bottom -= ATextHeight + pad / 2;
  } else {
    area.Left += labelWidth + pad;
    area.Bottom -= ATextHeight + pad / 2;
  }
  if (!AChart.ValueAxisTitle.empty() && !L.Horizontal) area.Left += ATextHeight + pad / 2;
  if (!AChart.CategoryAxisTitle.empty()) area.Bottom -= ATextHeight + pad / 2;
  // Keeps at least one pixel each way when labels use up a small frame.
  area.Right = std::max(area.Right, area.Left + 1);
  area.Bottom = std::max(area.Bottom, area.Top + 1);
  L.PlotRect = area;

  const int n = std::max<int>(1, static_cast<int>(points));
  const int series = std::max<int>(1, static_cast<int>(AChart.Series.size()));
  if (AChart.Type == ctColumn || AChart.Type == ctBar) {
    const double slot = (L.Horizontal ? area.Height() : area.Width()) / static_cast<double>(n);
    // Bars take the slot but a gap of 150 % of one bar.
    const int groups = stacked ? 1 : series;
    // A slot of 90 with three series gives bars of 20. The gap of 30 is split into 15 on each
    // side, which is the 0.75 below, so the second bar starts at 35.
    const double barWidth = slot / (groups + 1.5);
    // The range pass left the full sums here; stacking starts again from zero.
    std::fill(pos.begin(), pos.end(), 0);
    std::fill(neg.begin(), neg.end(), 0);
    for (int s = 0; s < static_cast<int>(AChart.Series.size()); ++s) {
      const std::vector<double>& v = AChart.Series[static_cast<size_t>(s)].Values;
      for (size_t i = 0; i < v.size(); ++i) {
        const double value = shown(v[i], i);
        double base = 0;
        if (stacked) {
          // A stacked bar begins where the earlier ones of the same sign ended.
          base = value >= 0 ? pos[i] : neg[i];
          (value >= 0 ? pos[i] : neg[i]) += value;
        }
        const int a = L.ValueToPixel(base), b = L.ValueToPixel(base + value);
        // Categories run from the left, and for bars from the bottom up.
        const double start =
            slot * static_cast<double>(i) + barWidth * 0.75 + (stacked ? 0 : barWidth * s);
        TsRect r;
        if (L.Horizontal) {
          const int y2 = ClampPx(area.Bottom - start), y1 = ClampPx(area.Bottom - start - barWidth);
          r = TsRect{std::min(a, b), y1, std::max(a, b), y2};
        } else {
          const int x1 = ClampPx(area.Left + start), x2 = ClampPx(area.Left + start + barWidth);
          r = TsRect{x1, std::min(a, b), x2, std::max(a, b)};
        }
        L.Bars.push_back({r, s});
      }
    }
    return L;
  }
  // Lines and areas through the middles of the slots; scatter points by x.
  double xmin = 0, xmax = 1, xstep = 1;
  if (AChart.Type == ctScatter) {
    double a = 1e300, b = -1e300;
    for (const TsChartSeries& s : AChart.Series)
      for (size_t i = 0; i < s.Values.size(); ++i) {
        // A point without an x value takes its position, counted from 1.
        const double x = i < s.XValues.size() ? s.XValues[i] : static_cast<double>(i + 1);
        a = std::min(a, x);
        b = std::max(b, x);
      }
    // Without any points a is still above b, and a plain range is used.
    if (a > b) a = 0, b = 1;
    NiceAxis(a, b, 5, xmin, xmax, xstep);
  }
  std::fill(pos.begin(), pos.end(), 0);
  for (int s = 0; s < static_cast<int>(AChart.Series.size()); ++s) {
    const TsChartSeries& ser = AChart.Series[static_cast<size_t>(s)];
    TsChartLine line;
    line.Series = s;
    for (size_t i = 0; i < ser.Values.size(); ++i) {
      double value = shown(ser.Values[i], i);
      // Lines keep one running sum for both signs. It cannot leave the axis, which was sized for
      // all positive and all negative values apart.
      if (stacked && AChart.Type != ctScatter) value = pos[i] += value;
      int x;
      if (AChart.Type == ctScatter) {
        const double xv = i < ser.XValues.size() ? ser.XValues[i] : static_cast<double>(i + 1);
        x = ClampPx(area.Left + (xv - xmin) / (xmax - xmin) * area.Width());
      } else if (AChart.Type == ctArea) {
        // Areas run from the first category's edge to the last's.
        x = ClampPx(area.Left +
                    (n > 1 ? area.Width() * static_cast<double>(i) / (n - 1) : area.Width() / 2.0));
      } else {
        // With three categories over 300 pixels the points stand at 50, 150 and 250, where an area
        // would put them at 0, 150 and 300.
        x = ClampPx(area.Left + area.Width() * (static_cast<double>(i) + 0.5) / n);
      }
      line.Points.push_back({x, L.ValueToPixel(value)});
    }
    L.Lines.push_back(std::move(line));
  }
  return L;
}

}  // namespace tabulon
