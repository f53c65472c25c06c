// The worksheet grid painting one full screen (1920 x 1080) of a large
// formatted sheet (1,000,000 cells: 100,000 rows x 10 columns of numbers,
// dates, texts, fills, borders and fonts), at the top and scrolled to the
// middle, and the cost of resizing a column of the sheet. Runs headless.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <memory>

#include "init/library_init.h"
#include "model/workbook.h"
#include "model/worksheet.h"
#include "qt/worksheet_grid.h"

using namespace tabulon;

namespace {

// Measures painting and column resizing on a single grid that the benchmarks share. Grid creates
// it on first use, after App has set up Qt and the library, and fills its sheet with five kinds of
// cells. PaintFrame scrolls that grid and renders its viewport into an image. State carries over
// between benchmarks: BM_ResizeColumn leaves column 3 at its last width, so a paint benchmark run
// after it would draw a different layout.
constexpr uint32_t kRows = 100000;
constexpr uint32_t kCols = 10;

// QApplication keeps references to argc and argv, so they are static. The object is never deleted
// and therefore outlives the static grid, whose widgets need it.
QApplication& App() {
  static int argc = 1;
  static char name[] = "grid_paint_bench";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    // Has to precede the QApplication constructor, which reads the variable. A platform already
    // set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    InitializeLibrary();
    return new QApplication(argc, argv);
  }();
  return *app;
}

// Starts from a copy of format 0, lets AEdit change it and returns the index for
// WriteCellFormatIndex. A field must also be flagged in UsedFormattingFields, as the callers do.
int AddFormat(TsWorkbook& ABook, const std::function<void(TsCellFormat&)>& AEdit) {
  TsCellFormat f = ABook.GetCellFormat(0);
  AEdit(f);
  return ABook.AddCellFormat(f);
}

TsWorksheetGrid& Grid() {
  static std::unique_ptr<TsWorksheetGrid> grid = [] {
    App();
    auto g = std::make_unique<TsWorksheetGrid>();
    g->SetTextOverflow(true);
    g->resize(1920, 1080);
    TsWorkbook& book = *g->Workbook();
    TsWorksheet& sheet = *g->Worksheet();
    book.DisableNotifications();
    const int money = AddFormat(book, [&](TsCellFormat& f) {
      f.UsedFormattingFields += uffNumberFormat;
      f.NumberFormatIndex = book.AddNumberFormat("#,##0.00;[Red]-#,##0.00");
      f.NumberFormatStr = "#,##0.00;[Red]-#,##0.00";
    });
    const int date = AddFormat(book, [&](TsCellFormat& f) {
      f.UsedFormattingFields += uffNumberFormat;
      f.NumberFormatIndex = book.AddNumberFormat("yyyy-mm-dd");
      f.NumberFormat = nfShortDate;
      f.NumberFormatStr = "yyyy-mm-dd";
    });
    const int filled = AddFormat(book, [&](TsCellFormat& f) {
      f.UsedFormattingFields += uffBackground;
      f.UsedFormattingFields += uffFont;
      f.Background = TsFillPattern{fsSolidFill, 0xCCFFFF, scTransparent};
      f.FontIndex = BOLD_FONTINDEX;
    });
    const int boxed = AddFormat(book, [&](TsCellFormat& f) {
      f.UsedFormattingFields += uffBorder;
      f.UsedFormattingFields += uffHorAlign;
      f.HorAlignment = haCenter;
      f.Border = TsCellBorders{cbNorth, cbSouth, cbEast, cbWest};
      f.BorderStyles[cbSouth].LineStyle = lsDouble;
    });
    const int patterned = AddFormat(book, [&](TsCellFormat& f) {
      f.UsedFormattingFields += uffBackground;
      f.Background = TsFillPattern{fsGray25, 0x0080FF, 0xFFFFFF};
    });
    for (uint32_t r = 0; r < kRows; ++r) {
      for (uint32_t c = 0; c < kCols; ++c) {
        TCell* cell = nullptr;
        // Each kind fills two of the ten columns; money, for example, is in columns 0 and 5.
        switch (c % 5) {
          case 0:
            // Negative for the first 4,000 rows, so the top screen uses the red section of the
            // format; row 50,000 holds 57,500 and uses the positive one.
            cell = sheet.WriteNumber(r, c, r * 1.25 - 5000);
            sheet.WriteCellFormatIndex(cell, money);
            break;
          case 1:
            cell = sheet.WriteNumber(r, c, 45000 + r % 3000);
            // The value was written as a plain number; the content type is switched to date by
            // hand.
            cell->ContentType = cctDateTime;
            sheet.WriteCellFormatIndex(cell, date);
            break;
          case 2:
            cell = sheet.WriteText(r, c, "Item " + std::to_string(r % 997));
            sheet.WriteCellFormatIndex(cell, filled);
            break;
          case 3:
            cell = sheet.WriteNumber(r, c, r % 100);
            sheet.WriteCellFormatIndex(cell, boxed);
            break;
          default:
            // Column 4 has a number to its right, column 9 has no cell there, so the long text
            // meets both situations.
            cell = sheet.WriteText(r, c, r % 7 == 0 ? "A longer note that overflows" : "");
            if (r % 3 == 0) sheet.WriteCellFormatIndex(cell, patterned);
        }
      }
    }
    book.EnableNotifications();
    g->GetWorkbookSource()->SelectWorksheet(&sheet);
    g->show();
    // Handles the pending show and layout events now, outside the measured loops.
    QCoreApplication::processEvents();
    return g;
  }();
  return *grid;
}

void PaintFrame(benchmark::State& AState, int32_t ATopRow) {
  TsWorksheetGrid& grid = Grid();
  grid.SetTopLeft(1, ATopRow);
  // Allocated once, so the loop times only the rendering.
  QImage image(grid.viewport()->size(), QImage::Format_RGB32);
  for (auto _ : AState) {
    grid.viewport()->render(&image);
    benchmark::DoNotOptimize(image.bits());
  }
  // Visible rows times the last visible column, which equals the column count because the view
  // starts at column 1. Rows 50,000 to 50,049 with 10 columns would give 500.
  AState.counters["cells"] = static_cast<double>(grid.Layout().LastVisibleRow() - ATopRow + 1) *
                             (grid.Layout().LastVisibleCol());
}

void BM_PaintScreenTop(benchmark::State& AState) { PaintFrame(AState, 1); }
void BM_PaintScreenMiddle(benchmark::State& AState) { PaintFrame(AState, kRows / 2); }

void BM_ResizeColumn(benchmark::State& AState) {
  TsWorksheetGrid& grid = Grid();
  int w = 100;
  for (auto _ : AState) {
    grid.SetColWidth(3, w);
    // Alternates 100 and 140, so successive calls always change the width.
    w = w == 100 ? 140 : 100;
  }
}

}  // namespace

BENCHMARK(BM_PaintScreenTop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintScreenMiddle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResizeColumn)->Unit(benchmark::kMicrosecond);
