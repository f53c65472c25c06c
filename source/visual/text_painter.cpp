/*
 * Breaks text with mixed fonts into lines and draws them in a rectangle, horizontally, turned
 * either way or stacked. The constructor filters the font runs and measures through Prepare, which
 * fills FLines; Draw then reads the same text again, placing each line and sending pieces of one
 * font to DrawText. Both passes share the byte position FPtr, the character index, the run index
 * and the canvas font. Each pass therefore starts with InitFont and FPtr at 0, and whatever moves
 * one position must move the other.
 */
#include "text_painter.h"

#include <algorithm>
#include <climits>

#include "model/workbook.h"
#include "utils/rounding.h"
#include "utils/string_utils.h"

namespace tabulon {

namespace {

// Larger than any character index a text reaches, so the equality test in RunBeginsHere fails once
// no run is left.
constexpr int32_t NO_NEXT_FONT = INT32_MAX;
// Font orientation per rotation, tenths of a degree.
constexpr int TEXT_ANGLE[4] = {0, -900, 900, 0};
// Direction in which the pen advances: [rotation][right-to-left].
constexpr int MULTIPLIER[4][2] = {{1, -1}, {1, -1}, {-1, 1}, {1, -1}};

// Judges by the first byte alone: 0xC3 gives 2, 0xE2 gives 3. The following bytes are not looked
// at, so callers limit the result to what is left of the text.
size_t Utf8LeadLen(unsigned char c) {
  if (c < 0x80) return 1;
  if ((c & 0xE0) == 0xC0) return 2;
  if ((c & 0xF0) == 0xE0) return 3;
  if ((c & 0xF8) == 0xF0) return 4;
  return 1;  // a stray continuation byte counts as one character
}

// Integer division that truncates toward zero, as the layout rules say.
int Div2(int A) { return A / 2; }

}  // namespace

TsCanvasFont Convert_sFont_to_Font(const TsFont& AFont) {
  TsCanvasFont f;
  f.Name = AFont.FontName;
  // The size becomes a whole number here, before ApplyFont multiplies it by the zoom.
  f.Size = static_cast<double>(Round(AFont.Size));
  f.Style = AFont.Style;
  f.Color = AFont.Color & scRGBMask;
  f.Underline = AFont.Underline;
  return f;
}

TsTextPainter::TsTextPainter(TsCanvas& ACanvas, const TsWorkbook* AWorkbook,
                             const TsTextLayout& ALayout)
    : FCanvas(ACanvas),
      FWorkbook(AWorkbook),
      FRect(ALayout.Rect),
      FFontIndex(ALayout.FontIndex),
      FTextRotation(ALayout.Rotation),
      FHorAlignment(ALayout.HorAlignment),
      FVertAlignment(ALayout.VertAlignment),
      FWordWrap(ALayout.WordWrap),
      FRightToLeft(ALayout.RightToLeft),
      FText(ALayout.Text),
      FRtParams(ALayout.RichTextParams),
      FZoomFactor(ALayout.ZoomFactor > 0 ? ALayout.ZoomFactor : 1.0),
      FSetStyles(ALayout.SetStyles),
      FClearStyles(ALayout.ClearStyles) {
  // The rotation indexes TEXT_ANGLE and MULTIPLIER, which have four entries, so a larger value
  // becomes horizontal.
  if (FTextRotation > rtStacked) FTextRotation = trHorizontal;
  // Runs must begin inside the text and follow each other.
  const int32_t len = UTF8Length(FText);
  // Run positions count characters from 1, not bytes: a text of five characters keeps runs at 1 to
  // 5.
  std::erase_if(FRtParams,
                [len](const TsRichTextParam& p) { return p.FirstIndex < 1 || p.FirstIndex > len; });
  // The walk waits for one start at a time and tests for equality, so a run out of order would be
  // passed over and hold up those after it.
  std::stable_sort(FRtParams.begin(), FRtParams.end(),
                   [](const auto& a, const auto& b) { return a.FirstIndex < b.FirstIndex; });
  Prepare();
}

int TsTextPainter::GetWidth() const {
  return FTextRotation == trHorizontal ? FMaxLineLen : FTotalHeight;
}

int TsTextPainter::GetHeight() const {
  return FTextRotation == trHorizontal ? FTotalHeight : FMaxLineLen;
}

// Makes a workbook font current on the canvas and records its height and position. An unknown
// index falls back to the workbook's default font, and without a workbook to the built-in default.
void TsTextPainter::ApplyFont(int32_t AFontIndex) {
  const TsFont* font = FWorkbook != nullptr ? FWorkbook->GetFont(AFontIndex) : nullptr;
  if (font == nullptr && FWorkbook != nullptr) font = FWorkbook->GetDefaultFont();
  TsFont fallback(DEFAULT_FONTNAME, DEFAULT_FONTSIZE);
  if (font == nullptr) font = &fallback;
  TsCanvasFont f = Convert_sFont_to_Font(*font);
  // Clearing comes last, so a style named in both sets ends up off.
  f.Style = (f.Style + FSetStyles) - FClearStyles;
  f.Size *= FZoomFactor;
  f.Orientation = FCanvas.GetFont().Orientation;
  FCanvas.SetFont(f);
  // Measured before a raised or lowered font is shrunk, so such a run still claims the line height
  // of its full size.
  FFontHeight = FCanvas.TextHeight("Tg");
  if (font->Position != fpNormal) {
    // Worked out from the unrounded size: 10 points at zoom 1 gives 6.6, rounded to 7.
    f.Size = static_cast<double>(Round(font->Size * 0.66 * FZoomFactor));
    FCanvas.SetFont(f);
  }
  FFontPos = font->Position;
}

// Puts the font walk back at the first character. FPtr is not touched, so the caller must set it
// to 0 as well. A run that starts at character 1 replaces the base font at once; otherwise the
// index stays at -1 until the first run is reached.
void TsTextPainter::InitFont() {
  FCharIndex = 1;
  if (FRtParams.empty()) {
    FRtpIndex = -1;
    FCharIndexOfNextFont = NO_NEXT_FONT;
    ApplyFont(FFontIndex);
  } else if (FRtParams[0].FirstIndex == 1) {
    FRtpIndex = 0;
    FCharIndexOfNextFont = FRtParams.size() > 1 ? FRtParams[1].FirstIndex : NO_NEXT_FONT;
    ApplyFont(FRtParams[0].FontIndex);
  } else {
    FRtpIndex = -1;
    FCharIndexOfNextFont = FRtParams[0].FirstIndex;
    ApplyFont(FFontIndex);
  }
}

bool TsTextPainter::RunBeginsHere() const {
  // The size is cast to signed because FRtpIndex can be -1, which as an unsigned value would
  // compare as huge.
  return FRtpIndex < static_cast<int32_t>(FRtParams.size()) - 1 &&
         FCharIndex == FCharIndexOfNextFont;
}

// Steps to the next run when the current character starts it. With runs at 3 and 6, character 3
// selects run 0 and waits for 6; character 6 selects run 1 and waits for none.
void TsTextPainter::UpdateFont() {
  if (!RunBeginsHere()) return;
  ++FRtpIndex;
  const size_t next = static_cast<size_t>(FRtpIndex) + 1;
  FCharIndexOfNextFont = next < FRtParams.size() ? FRtParams[next].FirstIndex : NO_NEXT_FONT;
  ApplyFont(FRtParams[static_cast<size_t>(FRtpIndex)].FontIndex);
}

// Holds the font side of the walk only; whoever steps back must restore FPtr and FCharIndex too.
TsTextPainter::TFontState TsTextPainter::SaveFont() const {
  return TFontState{FRtpIndex, FCharIndexOfNextFont, FFontHeight, FFontPos, FCanvas.GetFont()};
}

void TsTextPainter::RestoreFont(const TFontState& AState) {
  FRtpIndex = AState.RtpIndex;
  FCharIndexOfNextFont = AState.CharIndexOfNextFont;
  FFontHeight = AState.FontHeight;
  FFontPos = AState.FontPos;
  FCanvas.SetFont(AState.Font);
}

size_t TsTextPainter::CharLen() const {
  if (FPtr >= FText.size()) return 0;
  // A sequence cut off by the end of the text is shortened to the bytes that exist.
  return std::min(Utf8LeadLen(static_cast<unsigned char>(FText[FPtr])), FText.size() - FPtr);
}

// Bytes and characters advance separately because runs are placed by character: a two-byte letter
// moves FPtr by 2 and FCharIndex by 1.
void TsTextPainter::NextChar(size_t ABytes) {
  FPtr += ABytes;
  ++FCharIndex;
}

void TsTextPainter::Prepare() {
  FTotalHeight = 0;
  FMaxLineLen = 0;
  if (FText.empty()) return;
  FCanvas.SetRightToLeft(FRightToLeft);
  InitFont();
  FPtr = 0;
  FCharIndex = 1;
  while (Cur() != '\0') {
    TsLineInfo line;
    line.pStart = FPtr;
    ScanLine(line.NumSpaces, line.Width, line.Height);
    // A line that consumed nothing would repeat forever.
    if (FPtr == line.pStart) break;
    FLines.push_back(line);
    // A stacked line is a column that takes twice its line height across, the same step
    // DrawStacked uses.
    FTotalHeight += FTextRotation == rtStacked ? 2 * line.Height : line.Height;
    FMaxLineLen = std::max(FMaxLineLen, line.Width);
  }
}

// Reads one line from FPtr and leaves FPtr where the next begins. Spaces and words alternate; the
// pending text is the piece in the current font not yet added to lineWidth, and a font change adds
// it first. For stacked text the width is the length downwards, one font height per character, and
// the height is the width of an M.
void TsTextPainter::ScanLine(int& ANumSpaces, int& AWidth, int& AHeight) {
  const bool stacked = FTextRotation == rtStacked;
  int spaces = 0;
  int lineHeight = FFontHeight;
  int lineWidth = 0;
  int pendingWidth = 0;
  std::string pendingText;
  int maxWidth = INT_MAX;
  // The limit is the side of the rectangle the text runs along, which is its height unless the
  // text is horizontal.
  if (FWordWrap) maxWidth = FTextRotation == trHorizontal ? FRect.Width() : FRect.Height();
  // Width, height and spaces before the run of spaces met last.
  int savedWidth = 0, savedHeight = lineHeight, savedSpaces = 0;
  // Added in 64 bits, so a long line cannot overflow before the comparison.
  auto exceeds = [&](int extra) { return static_cast<long long>(lineWidth) + extra > maxWidth; };

  while (Cur() != '\0') {
    const char c = Cur();
    if (c == '\n') {
      NextChar(1);
      break;
    }
    // A carriage return with a line feed is one break, and a lone one breaks as well; neither adds
    // to the width.
    if (c == '\r') {
      NextChar(1);
      if (Cur() == '\n') NextChar(1);
      break;
    }
    if (c == ' ') {
      lineWidth += pendingWidth;
      pendingText.clear();
      pendingWidth = 0;
      // Remembers the line as it stood before these spaces, so that it can end there if they or
      // the next word do not fit.
      savedWidth = lineWidth;
      savedHeight = lineHeight;
      savedSpaces = spaces;
      while (Cur() == ' ') {
        if (RunBeginsHere()) {
          // Text read so far belongs to the old font and must be measured before UpdateFont
          // changes the canvas.
          if (!stacked) lineWidth += FCanvas.TextWidth(pendingText);
          pendingText.clear();
          pendingWidth = 0;
          UpdateFont();
        }
        pendingText += ' ';
        if (stacked) {
          pendingWidth += FFontHeight;
          lineHeight = std::max(lineHeight, FCanvas.TextWidth("M"));
        } else {
          pendingWidth += FCanvas.TextWidth(" ");
          lineHeight = std::max(lineHeight, FFontHeight);
        }
        ++spaces;
        NextChar(1);
      }
      // The spaces have been read but are not measured into the line: with a limit of 50, text of
      // 48 and a space of 4, the line reports 48 and the next one starts at the following word.
      if (exceeds(pendingWidth)) {
        ANumSpaces = savedSpaces;
        AWidth = savedWidth;
        AHeight = savedHeight;
        return;
      }
      // Stacked spaces are added at once. In the other directions they stay in pendingText and are
      // measured together with the next word.
      if (stacked) {
        lineWidth += pendingWidth;
        pendingWidth = 0;
      }
      continue;
    }
    // A word.
    const size_t wordPtr = FPtr;
    // The state at the word's start, fonts included, since a run may begin inside a word that has
    // to be read again.
    const int32_t wordCharIndex = FCharIndex;
    const TFontState wordFont = SaveFont();
    const int wordHeight = lineHeight;
    pendingWidth = 0;
    bool lineEnds = false;
    while (Cur() != '\0' && Cur() != '\r' && Cur() != '\n' && Cur() != ' ') {
      if (RunBeginsHere()) {
        if (!stacked) lineWidth += FCanvas.TextWidth(pendingText);
        pendingText.clear();
        pendingWidth = 0;
        UpdateFont();
      }
      const size_t n = CharLen();
      pendingText.append(FText, FPtr, n);
      if (stacked) {
        pendingWidth += FFontHeight;
        lineHeight = std::max(lineHeight, FCanvas.TextWidth("M"));
      } else {
        // Without a limit the width is only needed once the word is complete.
        if (maxWidth != INT_MAX) pendingWidth = FCanvas.TextWidth(pendingText);
        lineHeight = std::max(lineHeight, FFontHeight);
      }
      if (maxWidth != INT_MAX && exceeds(pendingWidth)) {
        lineEnds = true;
        // With a space earlier in the line the whole word goes back: in "aa bb cc" broken before
        // cc, the line ends after bb and counts one space, not two. A word with no space before it
        // is split between characters instead.
        if (spaces > 0) {
          // The word moves to the next line.
          FPtr = wordPtr;
          FCharIndex = wordCharIndex;
          RestoreFont(wordFont);
          lineHeight = wordHeight;
          lineWidth = savedWidth;
          spaces = savedSpaces;  // the spaces before the word end the line
          pendingText.clear();
          pendingWidth = 0;
        } else if (UTF8Length(pendingText) == 1) {
          // A line holds at least one character, so the scan always advances.
          NextChar(n);
        } else {
          // The character that did not fit begins the next line.
          pendingText.resize(pendingText.size() - n);
          // Only the stacked sum needs correcting; otherwise the shortened text is measured anew
          // after the loop.
          if (stacked) pendingWidth -= FFontHeight;
        }
        break;
      }
      NextChar(n);
    }
    if (lineEnds) break;
    if (!stacked && maxWidth == INT_MAX) pendingWidth = FCanvas.TextWidth(pendingText);
  }
  if (!pendingText.empty()) lineWidth += stacked ? pendingWidth : FCanvas.TextWidth(pendingText);
  ANumSpaces = spaces;
  AWidth = lineWidth;
  AHeight = lineHeight;
}

// Lines follow each other without gaps, so this end includes the break characters and any spaces
// dropped at the wrap.
size_t TsTextPainter::LineEnd(size_t ALine) const {
  return ALine + 1 < FLines.size() ? FLines[ALine + 1].pStart : FText.size();
}

void TsTextPainter::Draw(TsColor AOverrideTextColor) {
  if (FLines.empty()) return;
  switch (FTextRotation) {
    case trHorizontal:
      DrawHor(AOverrideTextColor);
      break;
    case rt90DegreeClockwiseRotation:
      DrawVert(AOverrideTextColor, true);
      break;
    case rt90DegreeCounterClockwiseRotation:
      DrawVert(AOverrideTextColor, false);
      break;
    case rtStacked:
      DrawStacked(AOverrideTextColor);
      break;
  }
}

bool TsTextPainter::EndsParagraph(size_t ALine) const {
  const size_t end = LineEnd(ALine);
  // LineEnd lies behind a break character, so the byte before it tells a real break from a wrap.
  return ALine + 1 >= FLines.size() ||
         (end > 0 && (FText[end - 1] == '\n' || FText[end - 1] == '\r'));
}

void TsTextPainter::DrawHor(TsColor AColor) {
  const int n = static_cast<int>(FLines.size());
  int y = FRect.Top;
  // Lines spread over the height: the free room shared by the gaps between
  // them (a single line of distributed text is centred).
  int room = 0;
  if ((FVertAlignment == vaJustify || FVertAlignment == vaDistributed) && n > 1)
    room = std::max(0, FRect.Height() - FTotalHeight);
  // Taller text is not clamped: centred or bottom-aligned, it starts above the rectangle. From 10
  // to 50 with a height of 20, centring gives (60 - 20) / 2 = 20.
  if (FVertAlignment == vaCenter || (FVertAlignment == vaDistributed && n == 1))
    y = Div2(FRect.Top + FRect.Bottom - FTotalHeight);
  else if (FVertAlignment == vaBottom)
    y = FRect.Bottom - FTotalHeight;
  InitFont();
  FPtr = 0;
  for (size_t i = 0; i < FLines.size(); ++i) {
    const TsLineInfo& line = FLines[i];
    const int w = line.Width;
    // Justified lines, all but a paragraph's last, and distributed lines
    // reach from edge to edge, the free room shared by their spaces; a
    // distributed line of one word is centred.
    TsHorAlignment align = FHorAlignment;
    int extra = 0;
    if (align == haJustify) {
      if (!EndsParagraph(i) && line.NumSpaces > 0) extra = FRect.Width() - w;
      align = FRightToLeft ? haRight : haLeft;
    } else if (align == haDistributed) {
      if (line.NumSpaces > 0) extra = FRect.Width() - w;
      align = line.NumSpaces > 0 ? (FRightToLeft ? haRight : haLeft) : haCenter;
    }
    int x;
    switch (align) {
      case haCenter:
        x = FRightToLeft ? Div2(FRect.Left + FRect.Right + w) : Div2(FRect.Left + FRect.Right - w);
        break;
      case haRight:
        x = FRightToLeft ? FRect.Right : FRect.Right - w;
        break;
      default:
        x = FRightToLeft ? FRect.Left + w : FRect.Left;
    }
    // DrawLine moves the pen it is given, so it gets a copy and y advances by the line height
    // alone.
    int yy = y;
    DrawLine(LineEnd(i), x, yy, line.Height, AColor, std::max(0, extra), line.NumSpaces);
    y += line.Height;
    if (room > 0) {
      const int k = static_cast<int>(i);
      // The difference of two rounded totals leaves no remainder: 10 over three gaps gives 3, 3
      // and 4. What is added after the last line is not used.
      y += room * (k + 1) / (n - 1) - room * k / (n - 1);
    }
  }
}

// Turned clockwise, the tops of the letters face right, so the first line lies rightmost and later
// ones go left; counterclockwise is the mirror image. For a block 30 thick centred in 0 to 100, x
// starts at 65 or at 35. The vertical alignment places each line by its own length.
void TsTextPainter::DrawVert(TsColor AColor, bool AClockwise) {
  const int T = FTotalHeight;
  const int s = AClockwise ? 1 : -1;
  int x;
  switch (FHorAlignment) {
    case haCenter:
      x = AClockwise ? Div2(FRect.Left + FRect.Right + T) : Div2(FRect.Left + FRect.Right - T);
      break;
    case haRight:
      x = AClockwise ? FRect.Right : FRect.Right - T;
      break;
    default:
      x = AClockwise ? FRect.Left + T : FRect.Left;
  }
  InitFont();
  FPtr = 0;
  for (size_t i = 0; i < FLines.size(); ++i) {
    const TsLineInfo& line = FLines[i];
    const int w = line.Width;
    // Clockwise text reads downwards; right-to-left reverses the direction.
    const bool readsDown = AClockwise != FRightToLeft;
    int y;
    switch (FVertAlignment) {
      case vaCenter:
        y = readsDown ? Div2(FRect.Top + FRect.Bottom - w) : Div2(FRect.Top + FRect.Bottom + w);
        break;
      case vaBottom:
        y = readsDown ? FRect.Bottom - w : FRect.Bottom;
        break;
      default:
        y = readsDown ? FRect.Top : FRect.Top + w;
    }
    int xx = x;
    DrawLine(LineEnd(i), xx, y, line.Height, AColor);
    x -= s * line.Height;
  }
}

void TsTextPainter::DrawStacked(TsColor AColor) {
  // DrawText centres characters on X, so x is the middle of a column two line heights wide. From a
  // left edge of 0 with heights of 12, the middles are 12 and 36. Right-to-left starts with the
  // rightmost column.
  const int h0 = FLines.front().Height;
  const int T = FTotalHeight;
  int x;
  if (!FRightToLeft) {
    if (FHorAlignment == haRight)
      x = FRect.Right - T + h0;
    else if (FHorAlignment == haCenter)
      x = Div2(FRect.Left + FRect.Right - T) + h0;
    else
      x = FRect.Left + h0;
  } else {
    if (FHorAlignment == haRight)
      x = FRect.Right - h0;
    else if (FHorAlignment == haCenter)
      x = Div2(FRect.Left + FRect.Right + T) - h0;
    else
      x = FRect.Left + T - h0;
  }
  InitFont();
  FPtr = 0;
  for (size_t i = 0; i < FLines.size(); ++i) {
    const TsLineInfo& line = FLines[i];
    int y = FRect.Top;
    if (FVertAlignment == vaCenter)
      y = Div2(FRect.Top + FRect.Bottom - line.Width);
    else if (FVertAlignment == vaBottom)
      y = FRect.Bottom - line.Width;
    int xx = x;
    // The line height is passed as 0 because stacked drawing measures each character itself.
    DrawLine(LineEnd(i), xx, y, 0, AColor);
    x += FRightToLeft ? -2 * line.Height : 2 * line.Height;
  }
}

void TsTextPainter::ApplyOverrideColor(TsColor AColor) {
  if (AColor == TEXT_COLOR_NONE) return;
  TsCanvasFont f = FCanvas.GetFont();
  f.Color = AColor & scRGBMask;
  FCanvas.SetFont(f);
}

// Draws from FPtr up to AEnd, gathering a piece for as long as the font stays the same, and leaves
// FPtr at the next line's start. AExtra is shared by the first ASpaces spaces; spaces dropped at a
// wrap come later and stay narrow, so the last word ends at the edge.
void TsTextPainter::DrawLine(size_t AEnd, int& X, int& Y, int ALineHeight, TsColor AColor,
                             int AExtra, int ASpaces) {
  std::string piece;
  ApplyOverrideColor(AColor);
  int space = 0;
  while (FPtr < AEnd && Cur() != '\0') {
    if (RunBeginsHere()) {
      // Drawn before UpdateFont, while the canvas still has the piece's own font.
      DrawText(X, Y, piece, ALineHeight);
      piece.clear();
      UpdateFont();
      // UpdateFont brings in the run's own colour, so the override has to be set again.
      ApplyOverrideColor(AColor);
    }
    // A widened space: the text so far, the space, then the added room.
    if (AExtra > 0 && space < ASpaces && Cur() == ' ') {
      piece += ' ';
      NextChar(1);
      DrawText(X, Y, piece, ALineHeight);
      piece.clear();
      // Differences of rounded totals add up to exactly AExtra: 7 over two spaces gives 3, then 4.
      const int add = AExtra * (space + 1) / ASpaces - AExtra * space / ASpaces;
      X += FRightToLeft ? -add : add;
      ++space;
      continue;
    }
    const char c = Cur();
    if (c == '\n' || c == '\r') {
      DrawText(X, Y, piece, ALineHeight);
      piece.clear();
      NextChar(1);
      if (c == '\r' && Cur() == '\n') NextChar(1);
      return;
    }
    const size_t n = CharLen();
    piece.append(FText, FPtr, n);
    NextChar(n);
  }
  DrawText(X, Y, piece, ALineHeight);
}

// Shifts the drawing point for raised or lowered text without moving the pen. At a height of 18,
// horizontal superscript goes up 3 and subscript down 9. Turned text shifts in X instead, as its
// upward direction points right when clockwise and left when counterclockwise.
void TsTextPainter::GetTextPt(int X, int Y, int AHeight, int& PX, int& PY) const {
  PX = X;
  PY = Y;
  if (FFontPos == fpNormal) return;
  const bool super = FFontPos == fpSuperscript;
  switch (FTextRotation) {
    case rt90DegreeClockwiseRotation:
      PX = super ? X + AHeight / 6 : X - AHeight / 2;
      break;
    case rt90DegreeCounterClockwiseRotation:
      PX = super ? X - AHeight / 6 : X + AHeight / 2;
      break;
    default:
      PY = super ? Y - AHeight / 6 : Y + AHeight / 2;
  }
}

void TsTextPainter::DrawText(int& X, int& Y, const std::string& S, int ALineHeight) {
  if (S.empty()) return;
  std::string s = S;
  int lead = 0, trail = 0;
  // Spaces at both ends are cut off and replaced by their widths, so the visible part is placed
  // exactly and the pen still moves over them. A piece of spaces alone counts as leading only, or
  // its width would be added twice.
  if (FRightToLeft) {
    size_t a = s.find_first_not_of(' ');
    if (a == std::string::npos) a = s.size();
    size_t b = s.find_last_not_of(' ');
    size_t nTrail = b == std::string::npos ? 0 : s.size() - 1 - b;
    const int sp = FCanvas.TextWidth(" ");
    lead = static_cast<int>(a) * sp;
    trail = static_cast<int>(nTrail) * sp;
    s = a < s.size() ? s.substr(a, b - a + 1) : std::string();
  }
  const int w = s.empty() ? 0 : FCanvas.TextWidth(s);
  TsCanvasFont f = FCanvas.GetFont();
  if (f.Orientation != TEXT_ANGLE[FTextRotation]) {
    f.Orientation = TEXT_ANGLE[FTextRotation];
    FCanvas.SetFont(f);
  }
  const int mult = MULTIPLIER[FTextRotation][FRightToLeft ? 1 : 0];
  int px, py;
  switch (FTextRotation) {
    case trHorizontal:
      GetTextPt(X, Y, ALineHeight, px, py);
      // The pen stands at the right end of right-to-left text, so the output starts its width and
      // leading spaces further left.
      if (!s.empty()) FCanvas.TextOut(FRightToLeft ? px - w - lead : px, py, s);
      X += (lead + w + trail) * mult;
      break;
    case rt90DegreeClockwiseRotation:
      GetTextPt(X, Y, ALineHeight, px, py);
      if (!s.empty()) FCanvas.TextOut(px, FRightToLeft ? py - w - lead : py, s);
      Y += (lead + w + trail) * mult;
      break;
    case rt90DegreeCounterClockwiseRotation:
      GetTextPt(X, Y, ALineHeight, px, py);
      if (!s.empty()) FCanvas.TextOut(px, FRightToLeft ? py + w + lead : py, s);
      Y += (lead + w + trail) * mult;
      break;
    case rtStacked: {
      size_t i = 0;
      // Characters are put below each other, each moving Y down by its own height, so MULTIPLIER
      // plays no part here.
      while (i < s.size()) {
        const size_t n = std::min(Utf8LeadLen(static_cast<unsigned char>(s[i])), s.size() - i);
        const std::string ch = s.substr(i, n);
        const int h = FCanvas.TextHeight(ch);
        GetTextPt(X, Y, h, px, py);
        const int wc = FCanvas.TextWidth(ch);
        FCanvas.TextOut(px - wc / 2, py, ch);
        Y += h;
        i += n;
      }
      break;
    }
  }
}

void DrawRichText(TsCanvas& ACanvas, const TsWorkbook* AWorkbook, const TsTextLayout& ALayout,
                  TsColor AOverrideTextColor) {
  // Checked first because constructing the painter already measures the text and sets fonts on the
  // canvas.
  if (ALayout.Rect.Left == ALayout.Rect.Right || ALayout.Rect.Top == ALayout.Rect.Bottom) return;
  TsTextPainter painter(ACanvas, AWorkbook, ALayout);
  painter.Draw(AOverrideTextColor);
}

// Measuring runs the whole layout, so it sets the canvas font just as drawing does; with word wrap
// the result depends on the rectangle.
int RichTextWidth(TsCanvas& ACanvas, const TsWorkbook* AWorkbook, const TsTextLayout& ALayout) {
  return TsTextPainter(ACanvas, AWorkbook, ALayout).GetWidth();
}

int RichTextHeight(TsCanvas& ACanvas, const TsWorkbook* AWorkbook, const TsTextLayout& ALayout) {
  return TsTextPainter(ACanvas, AWorkbook, ALayout).GetHeight();
}

}  // namespace tabulon
