// Loads an XLSX file into the workbook model with the library's reader and
// reports the time and the number of cells (compare with xlsx_floor).
//
// Usage: xlsx_read FILE.xlsx [REPEAT]   (peak memory: /usr/bin/time -v)
#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "model/workbook.h"
#include "model/worksheet.h"
#include "xlsx/xlsx_format.h"

int main(int argc, char** argv) {
  using namespace tabulon;
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FILE.xlsx [REPEAT]\n", argv[0]);
    return 2;
  }
  RegisterXlsxFormat();
  int repeat = argc > 2 ? std::atoi(argv[2]) : 1;
  for (int run = 0; run < repeat; ++run) {
    auto t0 = std::chrono::steady_clock::now();
    auto wb = std::make_unique<TsWorkbook>();
    wb->ReadFromFile(argv[1], sfOOXML);
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    size_t cells = 0;
    for (int i = 0; i < wb->GetWorksheetCount(); ++i)
      cells += wb->GetWorksheetByIndex(i)->GetCellCount();
    // What the loaded workbook keeps (peak memory: /usr/bin/time).
    const struct mallinfo2 mi = mallinfo2();
    const double heap = static_cast<double>(mi.uordblks + mi.hblkhd);
    std::printf("load: %.3f s, %zu cells, %d sheets, %zu log lines, heap %.1f MB (%.1f bytes/cell)\n",
                s, cells, wb->GetWorksheetCount(), wb->Log.size(), heap / 1e6,
                cells > 0 ? heap / static_cast<double>(cells) : 0.0);
  }
  return 0;
}
