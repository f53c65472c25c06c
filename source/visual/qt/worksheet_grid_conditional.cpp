// Painting of conditional formats: one evaluator per paint (its statistics
// and results reflect the values of that moment), data bars, icons and the
// borders rules add.
#include <QLinearGradient>
#include <QPainter>
#include <QPolygon>
#include <memory>
#include <unordered_map>

#include "model/workbook.h"
#include "model/worksheet.h"
#include "numfmt/number_format_formatter.h"
#include "numfmt/number_format_parser.h"
#include "qt_canvas.h"
#include "worksheet_grid.h"

namespace tabulon {

struct TsWorksheetGrid::TPaintConditional {
  explicit TPaintConditional(TsWorksheet& ASheet) : Eval(ASheet) {}
  TsCFEvaluator Eval;
  std::unordered_map<uint64_t, std::unique_ptr<TsCFResult>> Results;  // null: none applies
  std::unordered_map<std::string, std::unique_ptr<TsNumFormatParams>> Formats;
};

std::shared_ptr<TsWorksheetGrid::TPaintConditional> TsWorksheetGrid::BeginConditionalPaint() {
  TsWorksheet* sheet = Worksheet();
  if (sheet == nullptr || sheet->ConditionalFormats.Empty()) return nullptr;
  return std::make_shared<TPaintConditional>(*sheet);
}

const TsCFResult* TsWorksheetGrid::ConditionalResult(uint32_t ASheetRow, uint32_t ASheetCol) {
  if (FConditional == nullptr) return nullptr;
  const uint64_t key = (static_cast<uint64_t>(ASheetRow) << 32) | ASheetCol;
  auto it = FConditional->Results.find(key);
  if (it != FConditional->Results.end()) return it->second.get();
  std::unique_ptr<TsCFResult> result;
  if (FConditional->Eval.Covers(ASheetRow, ASheetCol)) {
    result = std::make_unique<TsCFResult>();
    if (!FConditional->Eval.Evaluate(ASheetRow, ASheetCol, *result)) result.reset();
  }
  return FConditional->Results.emplace(key, std::move(result)).first->second.get();
}

std::string TsWorksheetGrid::ConditionalText(const TCellStyle& AStyle, const std::string& AFormat,
                                             const QRect& ARect, const std::string& AText) {
  const TCell* cell = AStyle.Cell;
  if (FConditional == nullptr || cell == nullptr ||
      (cell->ContentType != cctNumber && cell->ContentType != cctDateTime))
    return AText;
  std::unique_ptr<TsNumFormatParams>& params = FConditional->Formats[AFormat];
  if (params == nullptr) {
    TsNumFormatParser parser(AFormat, Workbook()->FormatSettings);
    params = std::make_unique<TsNumFormatParams>();
    params->Sections = parser.Sections();
    params->Status = parser.Status();
  }
  const double value = cell->ContentType == cctNumber ? cell->NumberValue : cell->DateTimeValue;
  const std::string text = ConvertFloatToStr(value, params.get(), Workbook()->FormatSettings);
  return TrimmedText(cell, AStyle.Format, text, ARect);
}

void TsWorksheetGrid::DrawDataBar(QPainter& APainter, const TsCFResult& AResult,
                                  const QRect& ARect) {
  // Bars keep a pixel of the cell free on every side and its grid line.
  const QRect inner = ARect.adjusted(1, 2, -2, -2);
  const int length = static_cast<int>(std::lround(inner.width() * AResult.BarLength));
  if (length <= 0 || inner.height() <= 0) return;
  const QRect bar = RightToLeft()
                        ? QRect(inner.right() - length + 1, inner.top(), length, inner.height())
                        : QRect(inner.left(), inner.top(), length, inner.height());
  const QColor color = ToQColor(ResolveColor(AResult.BarColor));
  if (AResult.BarGradient) {
    QLinearGradient g(bar.topLeft(), bar.topRight());
    if (RightToLeft()) g = QLinearGradient(bar.topRight(), bar.topLeft());
    g.setColorAt(0, color);
    g.setColorAt(1, QColor(255, 255, 255));
    APainter.fillRect(bar, g);
    APainter.setPen(color);
    APainter.setBrush(Qt::NoBrush);
    APainter.drawRect(bar.adjusted(0, 0, -1, -1));
  } else {
    APainter.fillRect(bar, color);
  }
}

void TsWorksheetGrid::DrawConditionalIcon(QPainter& APainter, const TsCFResult& AResult,
                                          const QRect& ARect) {
  const int size = std::max(4, std::min(ARect.height() - 4, static_cast<int>(16 * ZoomFactor())));
  const int x = RightToLeft() ? ARect.right() - CELL_PADDING - size : ARect.left() + CELL_PADDING;
  const QRect box(x, ARect.top() + (ARect.height() - size) / 2, size, size);
  // From the lowest values up: red, yellow (orange in larger sets), green.
  static const QColor k3[] = {QColor(0xE0, 0x30, 0x30), QColor(0xF0, 0xC0, 0x20),
                              QColor(0x30, 0xA0, 0x40)};
  static const QColor k5[] = {QColor(0xE0, 0x30, 0x30), QColor(0xF0, 0x80, 0x20),
                              QColor(0xF0, 0xC0, 0x20), QColor(0x90, 0xC0, 0x30),
                              QColor(0x30, 0xA0, 0x40)};
  const int n = std::max(AResult.IconCount, 1);
  const QColor color = n <= 3 ? k3[std::clamp(AResult.Icon * 2 / std::max(n - 1, 1), 0, 2)]
                              : k5[std::clamp(AResult.Icon * 4 / (n - 1), 0, 4)];
  APainter.save();
  APainter.setRenderHint(QPainter::Antialiasing, true);
  APainter.setPen(color.darker(130));
  APainter.setBrush(color);
  const bool arrows = AResult.IconSet.find("Arrows") != std::string::npos ||
                      AResult.IconSet.find("Triangles") != std::string::npos;
  if (arrows) {
    // Up for the highest, down for the lowest, sideways between.
    const double t = n > 1 ? static_cast<double>(AResult.Icon) / (n - 1) : 1;
    APainter.translate(box.center());
    APainter.rotate(90 - 180 * t);
    const double h = size / 2.0;
    QPolygonF arrow;
    arrow << QPointF(h, 0) << QPointF(0, -h) << QPointF(0, -h / 2.5) << QPointF(-h, -h / 2.5)
          << QPointF(-h, h / 2.5) << QPointF(0, h / 2.5) << QPointF(0, h);
    APainter.drawPolygon(arrow);
  } else {
    APainter.drawEllipse(box.adjusted(1, 1, -1, -1));
  }
  APainter.restore();
}

void TsWorksheetGrid::DrawConditionalBorders(QPainter& APainter, int32_t ACol1, int32_t ACol2,
                                             int32_t ARow1, int32_t ARow2) {
  if (FConditional == nullptr) return;
  const int32_t h = HeaderCount();
  const int32_t r1 = std::max(ARow1, h), r2 = std::min(ARow2, RowCount() - 1);
  const int32_t c1 = std::max(ACol1, h), c2 = std::min(ACol2, ColCount() - 1);
  const bool rtl = RightToLeft();
  for (int32_t r = r1; r <= r2; ++r) {
    if (RowHeight(r) == 0) continue;
    for (int32_t c = c1; c <= c2; ++c) {
      if (ColWidth(c) == 0) continue;
      const TsCFResult* cf = ConditionalResult(GetWorksheetRow(r), GetWorksheetCol(c));
      if (cf == nullptr || !cf->HasStyle || cf->Style.Borders.Empty()) continue;
      const QRect rc = CellRect(c, r);
      const int left = rc.left(), right = rc.left() + rc.width(), top = rc.top(),
                bottom = rc.top() + rc.height();
      const TsCFStyle& st = cf->Style;
      if (st.Borders.Contains(cbNorth))
        DrawBorderLine(APainter, st.BorderStyles[cbNorth], left - 1, top - 1, right - 1, top - 1,
                       true);
      if (st.Borders.Contains(cbSouth))
        DrawBorderLine(APainter, st.BorderStyles[cbSouth], left - 1, bottom - 1, right - 1,
                       bottom - 1, true);
      const int xl = rtl ? right - 1 : left - 1, xr = rtl ? left - 1 : right - 1;
      if (st.Borders.Contains(cbWest))
        DrawBorderLine(APainter, st.BorderStyles[cbWest], xl, top - 1, xl, bottom - 1, false);
      if (st.Borders.Contains(cbEast))
        DrawBorderLine(APainter, st.BorderStyles[cbEast], xr, top - 1, xr, bottom - 1, false);
    }
  }
}

}  // namespace tabulon
