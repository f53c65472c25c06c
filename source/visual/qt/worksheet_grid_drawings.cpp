// Painting of a sheet's drawings over its cells: pictures, shapes and text
// boxes, charts. Each pane draws them with its own scrolling, so an object
// under frozen panes shows its frozen part still and its other part moving.
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <unordered_map>

#include "drawing_layout.h"
#include "model/workbook.h"
#include "model/worksheet.h"
#include "qt_canvas.h"
#include "worksheet_grid.h"

namespace tabulon {

namespace {

// Decoded pictures, by their bytes; a sheet holds few of them.
const QImage& DecodedImage(const std::string& AData) {
  // One cache serves every grid in the process. It has no lock, so pictures must be painted from a
  // single thread.
  static std::unordered_map<std::string, QImage> cache;
  auto it = cache.find(AData);
  if (it != cache.end()) return it->second;
  // The test precedes the insertion, so at most 65 pictures are held. Clearing invalidates
  // references returned earlier; a caller must be done with one picture before asking for the
  // next.
  if (cache.size() > 64) cache.clear();
  QImage img;
  // Data that cannot be decoded leaves a null image, which is cached as well, so it is not tried
  // again at each paint.
  img.loadFromData(reinterpret_cast<const uchar*>(AData.data()), static_cast<int>(AData.size()));
  return cache.emplace(AData, std::move(img)).first->second;
}

// Only the low 24 bits are passed on as colour.
QColor Qc(TsColor AColor) { return ToQColor(AColor & 0xFFFFFF); }

// A TsRect as DrawChart fills it ends one past its last pixel, while QRect counts the last pixel
// itself; going through width and height avoids being one off.
QRect Qr(const TsRect& R) { return QRect(R.Left, R.Top, R.Width(), R.Height()); }

void DrawPicture(QPainter& APainter, const TsDrawing& ADrawing, const QRect& ARect) {
  const QImage& img = DecodedImage(ADrawing.ImageData);
  if (img.isNull()) return;
  const double w = img.width(), h = img.height();
  // Crops are fractions of the picture: 400 pixels with 0.1 off the left and 0.2 off the right
  // leave 280 pixels starting at 40.
  const QRectF source(w * ADrawing.CropLeft, h * ADrawing.CropTop,
                      w * (1 - ADrawing.CropLeft - ADrawing.CropRight),
                      h * (1 - ADrawing.CropTop - ADrawing.CropBottom));
  // Crops that add up to 1 or more leave nothing to show.
  if (source.width() <= 0 || source.height() <= 0) return;
  APainter.setRenderHint(QPainter::SmoothPixmapTransform, true);
  APainter.drawImage(QRectF(ARect), img, source);
}

void DrawShape(QPainter& APainter, const TsDrawing& ADrawing, const QRect& ARect, double AZoom,
               int APixelsPerInch) {
  APainter.setRenderHint(QPainter::Antialiasing, true);
  // LineWidth is in points, 72 to the inch: 3 points at 96 pixels per inch and zoom 1 are 4
  // pixels. The minimum of 1 keeps thin lines visible when zoomed out.
  QPen pen = ADrawing.HasLine
                 ? QPen(Qc(ADrawing.LineColor),
                        std::max(1.0, ADrawing.LineWidth * APixelsPerInch / 72 * AZoom))
                 : QPen(Qt::NoPen);
  APainter.setPen(pen);
  APainter.setBrush(ADrawing.HasFill ? QBrush(Qc(ADrawing.FillColor)) : QBrush(Qt::NoBrush));
  // Half a pixel inwards puts a one-pixel outline on pixel centres, so antialiasing does not smear
  // it over two pixels.
  const QRectF r = QRectF(ARect).adjusted(0.5, 0.5, -0.5, -0.5);
  // A geometry without a branch of its own below is drawn as a plain rectangle.
  const std::string& g = ADrawing.Geometry;
  if (g == "ellipse") {
    APainter.drawEllipse(r);
  } else if (g == "roundRect") {
    // The shorter side sets the corner: a shape of 60 by 120 pixels gets a radius of about 10.
    const double radius = std::min(r.width(), r.height()) * 0.1667;
    APainter.drawRoundedRect(r, radius, radius);
  } else if (g == "triangle") {
    QPolygonF p;
    p << QPointF(r.center().x(), r.top()) << r.bottomRight() << r.bottomLeft();
    APainter.drawPolygon(p);
  } else if (g == "line" || g == "straightConnector1") {
    APainter.drawLine(r.topLeft(), r.bottomRight());
  } else {
    APainter.drawRect(r);
  }
  APainter.setRenderHint(QPainter::Antialiasing, false);
  if (ADrawing.Text.empty()) return;
  // The insets of a text box: a tenth of an inch across, half that down.
  const int dx = static_cast<int>(std::lround(0.1 * APixelsPerInch * AZoom));
  // At 96 pixels per inch and zoom 1 the insets round to 10 pixels across and 5 down.
  const int dy = static_cast<int>(std::lround(0.05 * APixelsPerInch * AZoom));
  TsCanvasFont font;
  font.Size = ADrawing.TextSize * AZoom;
  if (ADrawing.TextBold) font.Style += fssBold;
  APainter.setFont(MakeQFont(font, APixelsPerInch));
  APainter.setPen(Qc(ADrawing.TextColor));
  int flags = Qt::TextWordWrap;
  // Alignments other than the two named fall back to left here and to top below.
  flags |= ADrawing.TextAlignment == haCenter  ? Qt::AlignHCenter
           : ADrawing.TextAlignment == haRight ? Qt::AlignRight
                                               : Qt::AlignLeft;
  flags |= ADrawing.TextVertAlignment == vaCenter   ? Qt::AlignVCenter
           : ADrawing.TextVertAlignment == vaBottom ? Qt::AlignBottom
                                                    : Qt::AlignTop;
  APainter.drawText(ARect.adjusted(dx, dy, -dx, -dy), flags, QString::fromStdString(ADrawing.Text));
}

// AIndex is a series for most charts but a point for pies and doughnuts, so only the former look
// into Series. An index out of range or a series without a colour gets the default colour for that
// index.
QColor SeriesColor(const TsChart& AChart, int32_t AIndex) {
  const bool round = AChart.Type == ctPie || AChart.Type == ctDoughnut;
  // Pies colour their points; a pie's series colour would make one disc.
  if (!round && AIndex >= 0 && static_cast<size_t>(AIndex) < AChart.Series.size() &&
      AChart.Series[static_cast<size_t>(AIndex)].Color != scNotDefined)
    return Qc(AChart.Series[static_cast<size_t>(AIndex)].Color);
  return Qc(DefaultChartColor(AIndex));
}

// LayoutChart settles all positions and this function only paints them, back to front: background,
// title, legend, then either the slices or grid, labels, axis, bars and lines.
void DrawChart(QPainter& APainter, const TsChart& AChart, const QRect& ARect, double AZoom,
               int APixelsPerInch) {
  const QColor text(0x59, 0x59, 0x59), grid(0xD9, 0xD9, 0xD9);
  APainter.fillRect(ARect, Qt::white);
  APainter.setPen(grid);
  APainter.setBrush(Qt::NoBrush);
  APainter.drawRect(ARect.adjusted(0, 0, -1, -1));
  TsCanvasFont f;
  f.Size = 9 * AZoom;
  const QFont font = MakeQFont(f, APixelsPerInch);
  const QFontMetrics fm(font);
  const TsRect frame{ARect.left(), ARect.top(), ARect.left() + ARect.width(),
                     ARect.top() + ARect.height()};
  // The layout measures text with the font the legend and labels are drawn in, so the room it
  // reserves fits them.
  const TsChartLayout L = LayoutChart(AChart, frame, fm.height(), [&](const std::string& s) {
    return fm.horizontalAdvance(QString::fromStdString(s));
  });
  if (!AChart.Title.empty()) {
    TsCanvasFont tf;
    tf.Size = 14 * AZoom;
    APainter.setFont(MakeQFont(tf, APixelsPerInch));
    APainter.setPen(text);
    APainter.drawText(Qr(L.TitleRect), Qt::AlignCenter, QString::fromStdString(AChart.Title));
  }
  // The title may have left its larger font set, so this must come before the legend and the
  // labels.
  APainter.setFont(font);
  for (const TsLegendEntry& e : L.Legend) {
    APainter.fillRect(Qr(e.Swatch), SeriesColor(AChart, e.Index));
    APainter.setPen(text);
    // Drawing text at a point places its baseline there, so the ascent is added to get down from
    // the top of the line.
    APainter.drawText(e.TextX, e.TextY + fm.ascent(), QString::fromStdString(e.Text));
  }
  const QRect plot = Qr(L.PlotRect);
  if (AChart.Type == ctPie || AChart.Type == ctDoughnut) {
    APainter.setRenderHint(QPainter::Antialiasing, true);
    const QRect pie = Qr(L.PieRect);
    for (const TsChartSlice& s : L.Slices) {
      APainter.setPen(QPen(Qt::white, 1));
      APainter.setBrush(SeriesColor(AChart, s.Point));
      // QPainter counts angles in sixteenths of a degree: 90 degrees become 1440.
      APainter.drawPie(pie, static_cast<int>(std::lround(s.StartAngle * 16)),
                       static_cast<int>(std::lround(s.SpanAngle * 16)));
    }
    // A doughnut is a full pie with its middle painted over in the white of the background.
    if (L.HoleRadius > 0) {
      APainter.setPen(Qt::NoPen);
      APainter.setBrush(Qt::white);
      APainter.drawEllipse(pie.center() + QPointF(0.5, 0.5), L.HoleRadius, L.HoleRadius);
    }
    APainter.setRenderHint(QPainter::Antialiasing, false);
    // Pies have no axes, so everything below is for the other types.
    return;
  }
  // Grid lines and value labels.
  for (double v = L.AxisMin; v <= L.AxisMax + L.AxisStep / 2; v += L.AxisStep) {
    // The half step of slack in the loop's limit saves the topmost line from rounding: 0.1 added
    // three times comes out slightly above 0.3.
    const int p = L.ValueToPixel(v);
    const QString label = QString::fromStdString(AxisLabel(v, L.AxisStep));
    APainter.setPen(grid);
    if (L.Horizontal) {
      APainter.drawLine(p, plot.top(), p, plot.bottom());
      APainter.setPen(text);
      // The box is 80 pixels wide and centred on the grid line, so centring the text puts the
      // label right under it.
      APainter.drawText(QRect(p - 40, plot.bottom() + 2, 80, fm.height()), Qt::AlignHCenter, label);
    } else {
      APainter.drawLine(plot.left(), p, plot.right(), p);
      APainter.setPen(text);
      APainter.drawText(
          QRect(ARect.left(), p - fm.height() / 2, plot.left() - ARect.left() - 4, fm.height()),
          Qt::AlignRight | Qt::AlignVCenter, label);
    }
  }
  // Category labels.
  const int n = static_cast<int>(L.Categories.size());
  // The test for n also protects the divisions by n below.
  if (AChart.Type != ctScatter && n > 0)
    for (int i = 0; i < n; ++i) {
      const QString label = QString::fromStdString(L.Categories[static_cast<size_t>(i)]);
      APainter.setPen(text);
      if (L.Horizontal) {
        // Categories count upwards from the bottom here: 120 pixels and 4 categories give slots of
        // 30, the first one lowest.
        const int slot = plot.height() / n;
        APainter.drawText(QRect(ARect.left(), plot.bottom() - (i + 1) * slot,
                                plot.left() - ARect.left() - 4, slot),
                          Qt::AlignRight | Qt::AlignVCenter, label);
      } else {
        const int slot = plot.width() / n;
        APainter.drawText(QRect(plot.left() + i * slot, plot.bottom() + 2, slot, fm.height()),
                          Qt::AlignHCenter, label);
      }
    }
  // The axis line at zero.
  APainter.setPen(QColor(0xBF, 0xBF, 0xBF));
  // Kept for the area charts below too, whose polygons close along this line.
  const int zero = L.ValueToPixel(0);
  if (L.Horizontal)
    APainter.drawLine(zero, plot.top(), zero, plot.bottom());
  else
    APainter.drawLine(plot.left(), zero, plot.right(), zero);
  // Bars come after the axis line and so cover it, and before antialiasing is switched on, which
  // keeps their edges sharp.
  for (const TsChartBar& b : L.Bars) APainter.fillRect(Qr(b.Rect), SeriesColor(AChart, b.Series));
  APainter.setRenderHint(QPainter::Antialiasing, true);
  // Later series lie in front.
  for (const TsChartLine& line : L.Lines) {
    const QColor color = SeriesColor(AChart, line.Series);
    QPolygon poly;
    for (const auto& [x, y] : line.Points) poly << QPoint(x, y);
    if (AChart.Type == ctArea && !poly.isEmpty()) {
      QPolygon area = poly;
      // The outline drops from the last point to the zero line and returns to below the first;
      // drawPolygon joins the ends. Both points must exist, hence the test for an empty line
      // above.
      area << QPoint(poly.last().x(), zero) << QPoint(poly.first().x(), zero);
      APainter.setPen(Qt::NoPen);
      APainter.setBrush(color);
      APainter.drawPolygon(area);
    } else if (AChart.Type == ctScatter) {
      APainter.setPen(color);
      APainter.setBrush(color);
      // The dots have a fixed radius of 3 pixels, whatever the zoom.
      for (const QPoint& p : poly) APainter.drawEllipse(p, 3, 3);
    } else {
      // Lines are 2.25 pixels wide at zoom 1 and never thinner than one.
      APainter.setPen(QPen(color, std::max(1.0, 2.25 * AZoom)));
      APainter.setBrush(Qt::NoBrush);
      APainter.drawPolyline(poly);
    }
  }
  APainter.setRenderHint(QPainter::Antialiasing, false);
}

}  // namespace

// Places an anchor in the view of one pane. Along a scrolled axis the shift brings the first
// visible column or row right behind the fixed part: with a fixed width of 100 and LeftCol at
// offset 340 it is -240, so 340 lands on 100. A fixed axis is not shifted.
QRect TsWorksheetGrid::DrawingRect(const TsDrawingAnchor& AAnchor, bool AScrolledCols,
                                   bool AScrolledRows) const {
  // The constant is taken for 96 pixels per inch; a screen with 120 scales it by 1.25 before the
  // zoom.
  const double perEmu = PIXELS_PER_EMU * FPixelsPerInch / 96.0 * ZoomFactor();
  const TsAnchorAxis cols{&FLayout.Cols, HeaderCount(),
                          AScrolledCols ? FLayout.FixedWidth() - FLayout.Cols.Offset(LeftCol()) : 0,
                          perEmu};
  const TsAnchorAxis rows{&FLayout.Rows, HeaderCount(),
                          AScrolledRows ? FLayout.FixedHeight() - FLayout.Rows.Offset(TopRow()) : 0,
                          perEmu};
  // The anchor is resolved in unmirrored coordinates, so mirroring has to be the last step.
  const TsRect r = FLayout.Mirror(AnchorRect(AAnchor, cols, rows));
  return QRect(r.Left, r.Top, r.Width(), r.Height());
}

// Paints the drawings for one pane in list order, so later ones cover earlier ones. The flags say
// along which axes the pane scrolls, and the clip keeps each object's other parts out of it.
void TsWorksheetGrid::DrawDrawings(QPainter& APainter, const QRect& AClip, bool AScrolledCols,
                                   bool AScrolledRows) {
  TsWorksheet* sheet = Worksheet();
  if (sheet == nullptr || sheet->Drawings.Empty()) return;
  APainter.save();
  APainter.setClipRect(AClip);
  for (const TsDrawing& d : sheet->Drawings.Items()) {
    const QRect rect = DrawingRect(d.Anchor, AScrolledCols, AScrolledRows);
    // Skipping what the pane does not show also saves decoding pictures and laying out charts.
    if (rect.isEmpty() || !rect.intersects(AClip)) continue;
    // Each drawing gets its own saved state, because the functions below leave pens, fonts and
    // render hints changed.
    APainter.save();
    switch (d.Kind) {
      case dkPicture:
        DrawPicture(APainter, d, rect);
        break;
      case dkShape:
        DrawShape(APainter, d, rect, ZoomFactor(), FPixelsPerInch);
        break;
      case dkChart:
        if (d.Chart != nullptr) {
          // The refresh works on a copy, so painting does not alter the chart stored in the sheet.
          TsChart shown = *d.Chart;
          RefreshChartFromCells(*Workbook(), shown);
          DrawChart(APainter, shown, rect, ZoomFactor(), FPixelsPerInch);
        }
        break;
    }
    APainter.restore();
  }
  APainter.restore();
}

}  // namespace tabulon
