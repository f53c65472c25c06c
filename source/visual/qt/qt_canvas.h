// The text painter's canvas over a QPainter (or measuring only, without
// one), and the mapping of workbook fonts to screen fonts: sizes in points
// become pixels at the screen's pixels per inch; common office fonts resolve
// to installed fonts with the same metrics.
#pragma once

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QString>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "canvas.h"

class QPainter;

namespace tabulon {

// The installed family that stands in for a font name ("Arial" -> "Liberation
// Sans", "Times New Roman" -> "Liberation Serif", ...); other names as given.
QString ResolveFontFamily(const std::string& AName);
// The QFont of a canvas font at APixelsPerInch (sizes rounded to whole pixels,
// at least 1).
QFont MakeQFont(const TsCanvasFont& AFont, int APixelsPerInch);
// The maximum digit width in whole pixels of the font at APixelsPerInch (the
// unit column widths are counted in; 7 for Calibri 11 at 96 dpi).
int MaxDigitWidth(const TsCanvasFont& AFont, int APixelsPerInch);
// A TsColor RGB value as a QColor.
inline QColor ToQColor(TsColor AColor) {
  return QColor(static_cast<int>(AColor & 0xFF), static_cast<int>((AColor >> 8) & 0xFF),
                static_cast<int>((AColor >> 16) & 0xFF));
}

class TsQtCanvas : public TsCanvas {
 public:
  // APainter may be null for measuring only.
  TsQtCanvas(QPainter* APainter, int APixelsPerInch);

  const TsCanvasFont& GetFont() const override { return FFont; }
  void SetFont(const TsCanvasFont& AFont) override;
  int TextWidth(const std::string& AText) override;
  int TextHeight(const std::string& AText) override;
  void TextOut(int X, int Y, const std::string& AText) override;
  void SetRightToLeft(bool ARightToLeft) override { FRightToLeft = ARightToLeft; }

  QPainter* Painter() const { return FPainter; }
  void SetPainter(QPainter* APainter) { FPainter = APainter; }

 private:
  struct TEntry {
    TsCanvasFont Key;  // orientation and colour ignored
    QFont Font;
    QFontMetrics Metrics;
    // Widths measured before: shaping a text costs more than looking it up,
    // and a grid measures the same texts again on every paint.
    std::unordered_map<std::string, int> Widths;
  };
  TEntry& Current();

  QPainter* FPainter;
  int FPixelsPerInch;
  TsCanvasFont FFont;
  bool FRightToLeft = false;
  TEntry* FCurrent = nullptr;
  // Fonts by name, size and style; a grid paints with a handful of them.
  std::vector<std::unique_ptr<TEntry>> FCache;
};

}  // namespace tabulon
