// A canvas with fixed metrics for testing the text painter: every character
// is round(0.7 x size) pixels wide and every text round(1.5 x size) high, so
// a 10-point font gives 7 x 15 pixels per character.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "canvas.h"
#include "utils/string_utils.h"

struct TFakeCanvas : tabulon::TsCanvas {
  struct TOut {
    int X, Y;
    std::string Text;
    tabulon::TsCanvasFont Font;
  };
  tabulon::TsCanvasFont Font;
  std::vector<TOut> Outs;
  bool RightToLeft = false;

  int CharWidth() const { return static_cast<int>(std::lround(Font.Size * 0.7)); }
  const tabulon::TsCanvasFont& GetFont() const override { return Font; }
  void SetFont(const tabulon::TsCanvasFont& AFont) override { Font = AFont; }
  int TextWidth(const std::string& AText) override {
    return tabulon::UTF8Length(AText) * CharWidth();
  }
  int TextHeight(const std::string&) override {
    return static_cast<int>(std::lround(Font.Size * 1.5));
  }
  void TextOut(int X, int Y, const std::string& AText) override {
    Outs.push_back({X, Y, AText, Font});
  }
  void SetRightToLeft(bool A) override { RightToLeft = A; }
};
