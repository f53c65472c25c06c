// Painting of conditional formats: one evaluator per paint (its statistics
// and results reflect the values of that moment), data bars, icons and the
// borders rules add.
#include <QLinearGradient>
#include <QPainter>
#include <QPolygon>
#include <cmath>
#include <memory>
#include <unordered_map>

#include "icon_sets.h"
#include "model/workbook.h"
#include "model/worksheet.h"
#include "numfmt/number_format_formatter.h"
#include "numfmt/number_format_parser.h"
#include "qt_canvas.h"
#include "worksheet_grid.h"

namespace tabulon {

// Paints what conditional formats add to cells: number text in a rule's format, data bars, icons
// and rule borders. BeginConditionalPaint builds one evaluator with two empty caches, and the
// methods that need them reach them through FConditional. ConditionalResult evaluates a cell at
// most once for each such object, so the border pass can ask again for the price of a lookup.
// While FConditional is null, results are null, text comes back unchanged and no borders are
// drawn. DrawDataBar and DrawConditionalIcon work only from the result handed to them.
struct TsWorksheetGrid::TPaintConditional {
  explicit TPaintConditional(TsWorksheet& ASheet) : Eval(ASheet) {}
  TsCFEvaluator Eval;
  // The key holds the sheet row in the upper 32 bits and the column in the lower 32. Results sit
  // behind pointers, so those handed out by ConditionalResult stay valid while the map grows.
  std::unordered_map<uint64_t, std::unique_ptr<TsCFResult>> Results;  // null: none applies
  // Parsed number formats by their format string, so cells that share a format have it parsed
  // once.
  std::unordered_map<std::string, std::unique_ptr<TsNumFormatParams>> Formats;
};

// Null when there is no sheet or it has no conditional formats, which spares the whole evaluation.
std::shared_ptr<TsWorksheetGrid::TPaintConditional> TsWorksheetGrid::BeginConditionalPaint() {
  TsWorksheet* sheet = Worksheet();
  if (sheet == nullptr || sheet->ConditionalFormats.Empty()) return nullptr;
  return std::make_shared<TPaintConditional>(*sheet);
}

const TsCFResult* TsWorksheetGrid::ConditionalResult(uint32_t ASheetRow, uint32_t ASheetCol) {
  if (FConditional == nullptr) return nullptr;
  // Row 2, column 3 gives 0x0000000200000003. The cast has to come before the shift, since
  // shifting a 32-bit value by 32 is undefined.
  const uint64_t key = (static_cast<uint64_t>(ASheetRow) << 32) | ASheetCol;
  auto it = FConditional->Results.find(key);
  // A stored null counts as a hit too, so a cell to which no rule applies is not evaluated again.
  if (it != FConditional->Results.end()) return it->second.get();
  std::unique_ptr<TsCFResult> result;
  // A cell that fails Covers costs neither an allocation nor an evaluation, but its null still
  // goes into the cache.
  if (FConditional->Eval.Covers(ASheetRow, ASheetCol)) {
    result = std::make_unique<TsCFResult>();
    if (!FConditional->Eval.Evaluate(ASheetRow, ASheetCol, *result)) result.reset();
  }
  // The map keeps ownership; the pointer is good only as long as the object behind FConditional
  // lives.
  return FConditional->Results.emplace(key, std::move(result)).first->second.get();
}

// Formats the cell's raw value afresh with AFormat instead of changing AText. Without an evaluator
// or a cell, or for content other than numbers and dates, AText is returned as it came.
std::string TsWorksheetGrid::ConditionalText(const TCellStyle& AStyle, const std::string& AFormat,
                                             const QRect& ARect, const std::string& AText) {
  const TCell* cell = AStyle.Cell;
  if (FConditional == nullptr || cell == nullptr ||
      (cell->ContentType != cctNumber && cell->ContentType != cctDateTime))
    return AText;
  // The lookup inserts a null entry for a new format, and the reference lets the block below fill
  // that same slot.
  std::unique_ptr<TsNumFormatParams>& params = FConditional->Formats[AFormat];
  if (params == nullptr) {
    TsNumFormatParser parser(AFormat, Workbook()->FormatSettings);
    params = std::make_unique<TsNumFormatParams>();
    params->Sections = parser.Sections();
    params->Status = parser.Status();
  }
  // The two content types let through above keep their values in different fields.
  const double value = cell->ContentType == cctNumber ? cell->NumberValue : cell->DateTimeValue;
  const std::string text = ConvertFloatToStr(value, params.get(), Workbook()->FormatSettings);
  return TrimmedText(cell, AStyle.Format, text, ARect);
}

void TsWorksheetGrid::DrawDataBar(QPainter& APainter, const TsCFResult& AResult,
                                  const QRect& ARect) {
  // Bars keep a pixel of the cell free on every side and its grid line.
  const QRect inner = ARect.adjusted(1, 2, -2, -2);
  // BarLength is a fraction of the inner width: a cell 103 pixels wide leaves 100, and 0.5 gives a
  // bar of 50.
  const int length = static_cast<int>(std::lround(inner.width() * AResult.BarLength));
  // A fraction that rounds to zero draws nothing, not even the outline of a gradient bar.
  if (length <= 0 || inner.height() <= 0) return;
  // Bars grow from the cell's leading edge. QRect::right() is the last pixel inside, hence the +
  // 1: an inner range of 10 to 109 and a length of 50 give 60 to 109.
  const QRect bar = RightToLeft()
                        ? QRect(inner.right() - length + 1, inner.top(), length, inner.height())
                        : QRect(inner.left(), inner.top(), length, inner.height());
  const QColor color = ToQColor(ResolveColor(AResult.BarColor));
  if (AResult.BarGradient) {
    QLinearGradient g(bar.topLeft(), bar.topRight());
    // The full colour belongs at the base of the bar, which is its right end here.
    if (RightToLeft()) g = QLinearGradient(bar.topRight(), bar.topLeft());
    g.setColorAt(0, color);
    g.setColorAt(1, QColor(255, 255, 255));
    APainter.fillRect(bar, g);
    APainter.setPen(color);
    APainter.setBrush(Qt::NoBrush);
    // With a one-pixel pen drawRect reaches one pixel past the width and height, so the outline is
    // shrunk to stay on the bar.
    APainter.drawRect(bar.adjusted(0, 0, -1, -1));
  } else {
    APainter.fillRect(bar, color);
  }
}

namespace {

// An arrow pointing right, centred on the origin, of half-size AH.
QPolygonF ArrowShape(double AH) {
  // The points run from the tip round the head and shaft and back. With AH = 10 the head spans -10
  // to 10 vertically and the shaft -4 to 4.
  QPolygonF p;
  p << QPointF(AH, 0) << QPointF(0, -AH) << QPointF(0, -AH / 2.5) << QPointF(-AH, -AH / 2.5)
    << QPointF(-AH, AH / 2.5) << QPointF(0, AH / 2.5) << QPointF(0, AH);
  return p;
}

// Ten points, 36 degrees apart, alternate between the outer and the inner radius. Only the width
// of ABox sets the size, so the box should be square.
QPolygonF StarShape(const QRectF& ABox) {
  QPolygonF p;
  const QPointF c = ABox.center();
  const double outer = ABox.width() / 2, inner = outer * 0.42;
  for (int k = 0; k < 10; ++k) {
    // The first point lies at -90 degrees, which is straight up because y grows downwards.
    const double a = -M_PI / 2 + k * M_PI / 5;
    const double r = k % 2 == 0 ? outer : inner;
    p << QPointF(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
  }
  return p;
}

// The cross, exclamation mark or check mark of the symbol sets as strokes
// inside ABox.
void DrawSymbol(QPainter& APainter, TsIconShape AShape, const QRectF& ABox, const QColor& AColor,
                double AWidth) {
  QPen pen(AColor, AWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  APainter.setPen(pen);
  APainter.setBrush(Qt::NoBrush);
  const double l = ABox.left(), t = ABox.top(), w = ABox.width(), h = ABox.height();
  if (AShape == isCross) {
    APainter.drawLine(QPointF(l, t), QPointF(l + w, t + h));
    APainter.drawLine(QPointF(l + w, t), QPointF(l, t + h));
  } else if (AShape == isExclamation) {
    APainter.drawLine(QPointF(l + w / 2, t), QPointF(l + w / 2, t + h * 0.62));
    // The round cap of the pen turns this single point into a dot as wide as the stroke.
    APainter.drawPoint(QPointF(l + w / 2, t + h));
  } else {
    // Shapes other than the cross and the exclamation mark end up here; DrawConditionalIcon passes
    // only the check mark besides those two.
    QPolygonF tick;
    tick << QPointF(l, t + h * 0.55) << QPointF(l + w * 0.38, t + h)
         << QPointF(l + w, t + h * 0.05);
    APainter.drawPolyline(tick);
  }
}

}  // namespace

void TsWorksheetGrid::DrawConditionalIcon(QPainter& APainter, const TsCFResult& AResult,
                                          const QRect& ARect) {
  // The icon grows with the zoom but leaves 4 pixels of the row free: at zoom 1 a row of 20 pixels
  // gives 16 and one of 14 gives 10. Very low rows still get 4.
  const int size = std::max(4, std::min(ARect.height() - 4, static_cast<int>(16 * ZoomFactor())));
  const int x = RightToLeft() ? ARect.right() - CELL_PADDING - size : ARect.left() + CELL_PADDING;
  const QRectF box(x, ARect.top() + (ARect.height() - size) / 2, size, size);
  // The count is raised to at least 1, so IconOf is never asked for an icon out of an empty set.
  const TsIcon icon = IconOf(AResult.IconSet, AResult.Icon, std::max(AResult.IconCount, 1));
  const QColor color = ToQColor(icon.Color);
  const QColor dark = color.darker(140), light(0xD8, 0xD8, 0xD8);
  const QRectF inner = box.adjusted(1, 1, -1, -1);
  // The shapes below change pen, brush, clip and transformation; the restore at the end keeps that
  // from reaching the cells painted next.
  APainter.save();
  APainter.setRenderHint(QPainter::Antialiasing, true);
  APainter.setPen(QPen(dark, 1));
  APainter.setBrush(color);
  switch (icon.Shape) {
    case isArrow:
      APainter.translate(box.center());
      // QPainter turns clockwise for positive angles, so the minus makes Angle count
      // anticlockwise: 90 turns the right-pointing arrow upwards.
      APainter.rotate(-icon.Angle);
      APainter.drawPolygon(ArrowShape(size / 2.0));
      break;
    case isFlag: {
      const double l = inner.left() + size * 0.2;
      APainter.setPen(QPen(QColor(0x40, 0x40, 0x40), std::max(1.0, size / 10.0)));
      APainter.drawLine(QPointF(l, inner.top()), QPointF(l, inner.bottom()));
      QPolygonF flag;
      flag << QPointF(l, inner.top()) << QPointF(inner.right(), inner.top() + size * 0.28)
           << QPointF(l, inner.top() + size * 0.56);
      // The pole needed a thicker grey pen; the cloth goes back to the thin outline and still has
      // the icon colour as its brush.
      APainter.setPen(QPen(dark, 1));
      APainter.drawPolygon(flag);
      break;
    }
    case isDiamond: {
      QPolygonF d;
      d << QPointF(inner.center().x(), inner.top()) << QPointF(inner.right(), inner.center().y())
        << QPointF(inner.center().x(), inner.bottom()) << QPointF(inner.left(), inner.center().y());
      APainter.drawPolygon(d);
      break;
    }
    case isTriangle: {
      QPolygonF t;
      // Only the sign of Angle matters: a negative one points down, zero or more points up.
      if (icon.Angle < 0)
        t << inner.topLeft() << inner.topRight()
          << QPointF(inner.center().x(), inner.bottom() - size * 0.15);
      else
        t << QPointF(inner.center().x(), inner.top() + size * 0.15) << inner.bottomRight()
          << inner.bottomLeft();
      APainter.drawPolygon(t);
      break;
    }
    case isDash:
      APainter.drawRect(
          QRectF(inner.left(), inner.center().y() - size * 0.15, inner.width(), size * 0.3));
      break;
    case isCross:
    case isExclamation:
    case isCheck:
      // A circled symbol is white on a disc of the icon colour; a bare one takes the colour itself
      // and a heavier stroke. At size 16 the strokes are 2 and 3.2 wide.
      if (icon.Circled) {
        APainter.drawEllipse(inner);
        DrawSymbol(APainter, icon.Shape,
                   inner.adjusted(size * 0.3, size * 0.27, -size * 0.3, -size * 0.27), Qt::white,
                   std::max(1.5, size / 8.0));
      } else {
        DrawSymbol(APainter, icon.Shape,
                   inner.adjusted(size * 0.15, size * 0.1, -size * 0.15, -size * 0.1), color,
                   std::max(2.0, size / 5.0));
      }
      break;
    case isStar: {
      const QPolygonF star = StarShape(inner);
      // Filled is 2 for a full star and 1 for a half one. The half star is first drawn light, then
      // its left half is drawn over in colour.
      APainter.setBrush(icon.Filled == 2 ? color : light);
      APainter.drawPolygon(star);
      if (icon.Filled == 1) {
        APainter.save();
        APainter.setClipRect(QRectF(inner.left(), inner.top(), inner.width() / 2, inner.height()),
                             Qt::IntersectClip);
        APainter.setBrush(color);
        APainter.drawPolygon(star);
        APainter.restore();
      }
      break;
    }
    case isRating: {
      // Bars growing from left to right.
      const double bw = inner.width() / (icon.Parts * 1.5);
      APainter.setPen(Qt::NoPen);
      for (int k = 0; k < icon.Parts; ++k) {
        const double bh = inner.height() * (k + 1) / icon.Parts;
        APainter.setBrush(k < icon.Filled ? color : light);
        APainter.drawRect(QRectF(inner.left() + k * bw * 1.5, inner.bottom() - bh, bw, bh));
      }
      break;
    }
    case isQuarters:
      APainter.setBrush(Qt::white);
      APainter.setPen(QPen(color, 1));
      APainter.drawEllipse(inner);
      APainter.setBrush(color);
      // Below a full disc each filled part is a 90 degree slice, clockwise from twelve o'clock in
      // sixteenths of a degree. Filled = 3 leaves the top left quarter white.
      if (icon.Filled >= icon.Parts)
        APainter.drawEllipse(inner);
      else if (icon.Filled > 0)
        APainter.drawPie(inner, 90 * 16, -icon.Filled * 90 * 16);
      break;
    case isBoxes: {
      const double half = inner.width() / 2;
      APainter.setPen(QPen(Qt::white, 1));
      // Filled in reading order: top left, top right, bottom left, bottom right.
      for (int k = 0; k < 4; ++k) {
        APainter.setBrush(k < icon.Filled ? color : light);
        // The remainder picks the column and the quotient the row, so k = 2 is the bottom left
        // box.
        APainter.drawRect(
            QRectF(inner.left() + (k % 2) * half, inner.top() + (k / 2) * half, half, half));
      }
      break;
    }
    case isCircle:
      if (icon.Rimmed) {
        APainter.setPen(Qt::NoPen);
        APainter.setBrush(QColor(0x30, 0x30, 0x30));
        APainter.drawRoundedRect(box, size / 5.0, size / 5.0);
        APainter.setBrush(color);
        APainter.drawEllipse(box.adjusted(size * 0.18, size * 0.18, -size * 0.18, -size * 0.18));
      } else {
        APainter.drawEllipse(inner);
      }
      break;
  }
  APainter.restore();
}

void TsWorksheetGrid::DrawConditionalBorders(QPainter& APainter, int32_t ACol1, int32_t ACol2,
                                             int32_t ARow1, int32_t ARow2) {
  if (FConditional == nullptr) return;
  const int32_t h = HeaderCount();
  // Headers take the first grid rows and columns, so starting at HeaderCount leaves them out.
  const int32_t r1 = std::max(ARow1, h), r2 = std::min(ARow2, RowCount() - 1);
  const int32_t c1 = std::max(ACol1, h), c2 = std::min(ACol2, ColCount() - 1);
  const bool rtl = RightToLeft();
  for (int32_t r = r1; r <= r2; ++r) {
    if (RowHeight(r) == 0) continue;
    for (int32_t c = c1; c <= c2; ++c) {
      if (ColWidth(c) == 0) continue;
      // Results are cached by sheet position, so the grid indexes have to be converted first.
      const TsCFResult* cf = ConditionalResult(GetWorksheetRow(r), GetWorksheetCol(c));
      if (cf == nullptr || !cf->HasStyle || cf->Style.Borders.Empty()) continue;
      const QRect rc = CellRect(c, r);
      // Right and bottom are one past the last pixel here, unlike QRect::right() and bottom().
      const int left = rc.left(), right = rc.left() + rc.width(), top = rc.top(),
                bottom = rc.top() + rc.height();
      const TsCFStyle& st = cf->Style;
      // Lines lie on the last pixel before an edge, so neighbours share them: a cell at top 40
      // with height 20 has its south line at 59, as does the north line of a cell starting at 60.
      // The lower cell is painted later and wins.
      if (st.Borders.Contains(cbNorth))
        DrawBorderLine(APainter, st.BorderStyles[cbNorth], left - 1, top - 1, right - 1, top - 1,
                       true);
      if (st.Borders.Contains(cbSouth))
        DrawBorderLine(APainter, st.BorderStyles[cbSouth], left - 1, bottom - 1, right - 1,
                       bottom - 1, true);
      // In a right-to-left sheet west is the right-hand edge of the cell, so the two positions
      // swap.
      const int xl = rtl ? right - 1 : left - 1, xr = rtl ? left - 1 : right - 1;
      if (st.Borders.Contains(cbWest))
        DrawBorderLine(APainter, st.BorderStyles[cbWest], xl, top - 1, xl, bottom - 1, false);
      if (st.Borders.Contains(cbEast))
        DrawBorderLine(APainter, st.BorderStyles[cbEast], xr, top - 1, xr, bottom - 1, false);
    }
  }
}

}  // namespace tabulon
