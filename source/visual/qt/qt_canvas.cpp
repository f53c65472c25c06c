/*
 * Measures and draws text through a QPainter, with fonts described by TsCanvasFont. SetFont only
 * records the font; Current finds or builds the matching QFont and metrics when text is next
 * measured or drawn. Each cached font keeps its own table of text widths.
 */
#include "qt_canvas.h"

#include <QPainter>
#include <cmath>

#include "utils/string_utils.h"

namespace tabulon {

// Only whole names match, in any case; other names pass through unchanged, and an empty one gives
// Liberation Sans.
QString ResolveFontFamily(const std::string& AName) {
  struct TAlias {
    const char* Name;
    const char* Family;
  };
  // Metric-compatible stand-ins (fonts-liberation, fonts-crosextra-*).
  static const TAlias kAliases[] = {
      {"arial", "Liberation Sans"},
      {"helvetica", "Liberation Sans"},
      {"arial narrow", "Liberation Sans Narrow"},
      {"times new roman", "Liberation Serif"},
      {"times", "Liberation Serif"},
      {"courier new", "Liberation Mono"},
      {"courier", "Liberation Mono"},
      {"calibri", "Carlito"},
      {"cambria", "Caladea"},
  };
  const std::string lower = LowerCase(AName);
  for (const TAlias& a : kAliases)
    if (lower == a.Name) return QString::fromLatin1(a.Family);
  if (AName.empty()) return QStringLiteral("Liberation Sans");
  return QString::fromStdString(AName);
}

QFont MakeQFont(const TsCanvasFont& AFont, int APixelsPerInch) {
  QFont f(ResolveFontFamily(AFont.Name));
  // Calibri and Cambria fall back to the Liberation fonts when the stand-ins
  // are missing, rather than to whatever the system picks.
  f.setFamilies({ResolveFontFamily(AFont.Name), QStringLiteral("Liberation Sans")});
  // Points to pixels: 11 points at 96 pixels per inch is 14.67, rounded to 15. The minimum of 1 is
  // there because Qt rejects a pixel size of 0.
  const double px = AFont.Size * APixelsPerInch / 72.0;
  f.setPixelSize(std::max(1, static_cast<int>(std::lround(px))));
  f.setBold(AFont.Style.Contains(fssBold));
  f.setItalic(AFont.Style.Contains(fssItalic));
  f.setUnderline(AFont.Style.Contains(fssUnderline));
  f.setStrikeOut(AFont.Style.Contains(fssStrikeOut));
  f.setKerning(false);
  return f;
}

TsQtCanvas::TsQtCanvas(QPainter* APainter, int APixelsPerInch)
    : FPainter(APainter), FPixelsPerInch(APixelsPerInch > 0 ? APixelsPerInch : 96) {}

void TsQtCanvas::SetFont(const TsCanvasFont& AFont) {
  // Color and orientation are left out, since they affect drawing but not the cached font or its
  // metrics.
  const bool sameFace = FCurrent != nullptr && AFont.Name == FFont.Name &&
                        AFont.Size == FFont.Size && AFont.Style == FFont.Style;
  FFont = AFont;
  if (!sameFace) FCurrent = nullptr;
}

TsQtCanvas::TEntry& TsQtCanvas::Current() {
  if (FCurrent != nullptr) return *FCurrent;
  for (const auto& e : FCache) {
    if (e->Key.Size == FFont.Size && e->Key.Style == FFont.Style && e->Key.Name == FFont.Name) {
      FCurrent = e.get();
      return *FCurrent;
    }
  }
  // Clearing cannot leave FCurrent dangling, because this point is reached only while it is null.
  // Entries are held by pointer, so they stay in place when the vector grows.
  if (FCache.size() > 64) FCache.clear();
  QFont f = MakeQFont(FFont, FPixelsPerInch);
  FCache.push_back(std::make_unique<TEntry>(TEntry{FFont, f, QFontMetrics(f), {}}));
  FCurrent = FCache.back().get();
  return *FCurrent;
}

int TsQtCanvas::TextWidth(const std::string& AText) {
  TEntry& e = Current();
  auto it = e.Widths.find(AText);
  if (it != e.Widths.end()) return it->second;
  const int w = e.Metrics.horizontalAdvance(
      QString::fromUtf8(AText.data(), static_cast<qsizetype>(AText.size())));
  if (e.Widths.size() > 8192) e.Widths.clear();
  e.Widths.emplace(AText, w);
  return w;
}

int TsQtCanvas::TextHeight(const std::string&) { return Current().Metrics.height(); }

void TsQtCanvas::TextOut(int X, int Y, const std::string& AText) {
  if (FPainter == nullptr || AText.empty()) return;
  const TEntry& e = Current();
  FPainter->setFont(e.Font);
  FPainter->setPen(ToQColor(FFont.Color));
  FPainter->setLayoutDirection(FRightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
  const QString s = QString::fromUtf8(AText.data(), static_cast<qsizetype>(AText.size()));
  if (FFont.Orientation == 0) {
    // Y is the top of the text while drawText expects the baseline: Y 10 with an ascent of 12
    // draws at 22.
    FPainter->drawText(QPoint(X, Y + e.Metrics.ascent()), s);
    return;
  }
  // Moving the origin to X, Y makes the text turn around that point. An orientation of 900 is a
  // quarter turn, and restore keeps it from affecting later drawing.
  FPainter->save();
  FPainter->translate(X, Y);
  // Orientation counts counter-clockwise; Qt's rotation runs clockwise.
  FPainter->rotate(-FFont.Orientation / 10.0);
  FPainter->drawText(QPoint(0, e.Metrics.ascent()), s);
  FPainter->restore();
}

}  // namespace tabulon
