#include "qt_canvas.h"

#include <QPainter>
#include <algorithm>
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

namespace {

// The kind of face a font name stands for, so that a font that is not
// installed is replaced by one of the same kind.
QFont::StyleHint FontKind(const std::string& AName) {
  const std::string n = LowerCase(AName);
  static const char* const kMono[] = {"mono",     "courier",        "consolas",
                                      "menlo",    "lucida console", "fixedsys",
                                      "terminal", "typewriter",     "code"};
  static const char* const kSerif[] = {
      "serif",   "times",    "georgia",     "cambria", "garamond", "palatino",     "book antiqua",
      "bookman", "century",  "baskerville", "bodoni",  "didot",    "constantia",   "minion",
      "caslon",  "rockwell", "perpetua",    "goudy",   "caladea",  "mincho",       "batang",
      "song",    "ming",     "cochin",      "charter", "utopia",   "cambria math", "sylfaen"};
  for (const char* k : kMono)
    if (n.find(k) != std::string::npos) return QFont::Monospace;
  if (n.find("sans") != std::string::npos) return QFont::SansSerif;
  for (const char* k : kSerif)
    if (n.find(k) != std::string::npos) return QFont::Serif;
  return QFont::SansSerif;
}

}  // namespace

QFont MakeQFont(const TsCanvasFont& AFont, int APixelsPerInch) {
  QFont f(ResolveFontFamily(AFont.Name));
  // A family that is not installed falls back through the platform's font
  // matching to a face of the same kind (Georgia to a serif face).
  const QFont::StyleHint kind = FontKind(AFont.Name);
  f.setStyleHint(kind, QFont::PreferMatch);
  if (kind == QFont::SansSerif)
    f.setFamilies({ResolveFontFamily(AFont.Name), QStringLiteral("Liberation Sans")});
  const double px = AFont.Size * APixelsPerInch / 72.0;
  f.setPixelSize(std::max(1, static_cast<int>(std::lround(px))));
  f.setBold(AFont.Style.Contains(fssBold));
  f.setItalic(AFont.Style.Contains(fssItalic));
  // Qt draws one line; the canvas draws the second of a double underline.
  f.setUnderline(AFont.Style.Contains(fssUnderline));
  f.setStrikeOut(AFont.Style.Contains(fssStrikeOut));
  f.setKerning(false);
  return f;
}

int MaxDigitWidth(const TsCanvasFont& AFont, int APixelsPerInch) {
  struct TEntry {
    std::string Name;
    double Size;
    int Ppi;
    int Width;
  };
  static std::vector<TEntry> cache;
  for (const TEntry& e : cache)
    if (e.Name == AFont.Name && e.Size == AFont.Size && e.Ppi == APixelsPerInch) return e.Width;
  // Measured on a large unhinted face and scaled down: the width of a digit
  // at the exact pixel size, not the advance a hinted small face happens to
  // get, which is what column widths in files are counted in.
  TsCanvasFont plain = AFont;
  plain.Style = TsFontStyles{};
  QFont f = MakeQFont(plain, 72);
  f.setPixelSize(1000);
  f.setHintingPreference(QFont::PreferNoHinting);
  const QFontMetricsF fm(f);
  double widest = 0;
  for (char d = '0'; d <= '9'; ++d) widest = std::max(widest, fm.horizontalAdvance(QChar(d)));
  const double px = (AFont.Size > 0 ? AFont.Size : DEFAULT_FONTSIZE) * APixelsPerInch / 72.0;
  const int w = std::max(1, static_cast<int>(std::floor(widest / 1000.0 * px + 1e-6)));
  if (cache.size() > 32) cache.clear();
  cache.push_back({AFont.Name, AFont.Size, APixelsPerInch, w});
  return w;
}

TsQtCanvas::TsQtCanvas(QPainter* APainter, int APixelsPerInch)
    : FPainter(APainter), FPixelsPerInch(APixelsPerInch > 0 ? APixelsPerInch : 96) {}

void TsQtCanvas::SetFont(const TsCanvasFont& AFont) {
  const bool sameFace = FCurrent != nullptr && AFont.Name == FFont.Name &&
                        AFont.Size == FFont.Size && AFont.Style == FFont.Style &&
                        AFont.Underline == FFont.Underline;
  FFont = AFont;
  if (!sameFace) FCurrent = nullptr;
}

TsQtCanvas::TEntry& TsQtCanvas::Current() {
  if (FCurrent != nullptr) return *FCurrent;
  for (const auto& e : FCache) {
    if (e->Key.Size == FFont.Size && e->Key.Style == FFont.Style &&
        e->Key.Underline == FFont.Underline && e->Key.Name == FFont.Name) {
      FCurrent = e.get();
      return *FCurrent;
    }
  }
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
  // The second line of a double underline, as far below Qt's line as that
  // line is thick, plus a pixel.
  const bool twice = FFont.Style.Contains(fssUnderline) &&
                     (FFont.Underline == usDouble || FFont.Underline == usDoubleAccounting);
  auto second = [&](int AX, int AY) {
    if (!twice) return;
    const int t = std::max(1, e.Metrics.lineWidth());
    const int y = AY + e.Metrics.ascent() + e.Metrics.underlinePos() + 2 * t + 1;
    FPainter->fillRect(QRect(AX, y, e.Metrics.horizontalAdvance(s), t), ToQColor(FFont.Color));
  };
  if (FFont.Orientation == 0) {
    FPainter->drawText(QPoint(X, Y + e.Metrics.ascent()), s);
    second(X, Y);
    return;
  }
  FPainter->save();
  FPainter->translate(X, Y);
  // Orientation counts counter-clockwise; Qt's rotation runs clockwise.
  FPainter->rotate(-FFont.Orientation / 10.0);
  FPainter->drawText(QPoint(0, e.Metrics.ascent()), s);
  second(0, 0);
  FPainter->restore();
}

}  // namespace tabulon
