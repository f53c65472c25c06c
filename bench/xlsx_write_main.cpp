// Writes a workbook held in the model as XLSX with the library's writer and,
// in the same run, the same cells with libxlsxwriter (normal mode: it keeps
// every cell until the file is closed). Reports time and the memory each
// adds on top of the model (peak resident size while writing minus the size
// before).
//
// Usage: xlsx_write INPUT.xlsx OUTPUT_DIR
//   INPUT is read into the model first (bench/xlsx_generate_large.py makes
//   the 1,000,000-cell input of the reading benchmark).
#include <xlsxwriter.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

#include "model/workbook.h"
#include "model/worksheet.h"
#include "numfmt/number_format_types.h"
#include "xlsx/xlsx_dates.h"
#include "xlsx/xlsx_format.h"

using namespace tabulon;

namespace {

// A line of /proc/self/status in kB ("VmRSS", "VmHWM").
long StatusKB(const char* AKey) {
  std::ifstream f("/proc/self/status");
  std::string line;
  const std::string key = std::string(AKey) + ":";
  while (std::getline(f, line))
    if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + key.size());
  return -1;
}

// Resets the peak resident size to the current one.
void ResetPeak() {
  std::ofstream f("/proc/self/clear_refs");
  f << "5";
}

struct TResult {
  double Seconds;
  long AddedKB;
};

template <class F>
TResult Measure(F AWrite) {
  const long before = StatusKB("VmRSS");
  ResetPeak();
  auto t0 = std::chrono::steady_clock::now();
  AWrite();
  double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  return {s, StatusKB("VmHWM") - before};
}

void WriteWithLibxlsxwriter(TsWorkbook& AWorkbook, const std::string& AFileName) {
  lxw_workbook* wb = workbook_new(AFileName.c_str());
  std::map<int32_t, lxw_format*> formats;
  auto formatOf = [&](int32_t AIndex) -> lxw_format* {
    if (AIndex <= 0) return nullptr;
    auto it = formats.find(AIndex);
    if (it != formats.end()) return it->second;
    lxw_format* f = workbook_add_format(wb);
    const TsCellFormat* cf = AWorkbook.GetPointerToCellFormat(AIndex);
    if (cf != nullptr && cf->UsedFormattingFields.Contains(uffNumberFormat))
      format_set_num_format(f, cf->NumberFormatStr.c_str());
    formats[AIndex] = f;
    return f;
  };
  for (int i = 0; i < AWorkbook.GetWorksheetCount(); ++i) {
    TsWorksheet* sheet = AWorkbook.GetWorksheetByIndex(i);
    lxw_worksheet* ws = workbook_add_worksheet(wb, sheet->Name.c_str());
    for (TCell* c : sheet->Cells.GetEnumerator()) {
      lxw_format* f = formatOf(c->FormatIndex);
      switch (c->ContentType) {
        case cctNumber:
          worksheet_write_number(ws, c->Row, static_cast<lxw_col_t>(c->Col), c->NumberValue, f);
          break;
        case cctDateTime:
          // The serial, as the library's writer computes it.
          worksheet_write_number(ws, c->Row, static_cast<lxw_col_t>(c->Col),
                                 ConvertDateTimeToExcelDateTime(c->DateTimeValue, dm1900), f);
          break;
        case cctUTF8String:
          worksheet_write_string(ws, c->Row, static_cast<lxw_col_t>(c->Col),
                                 c->UTF8StringValue.c_str(), f);
          break;
        case cctBool:
          worksheet_write_boolean(ws, c->Row, static_cast<lxw_col_t>(c->Col), c->BoolValue, f);
          break;
        default:
          worksheet_write_blank(ws, c->Row, static_cast<lxw_col_t>(c->Col), f);
      }
    }
  }
  if (workbook_close(wb) != LXW_NO_ERROR) std::fprintf(stderr, "libxlsxwriter failed\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s INPUT.xlsx OUTPUT_DIR\n", argv[0]);
    return 2;
  }
  RegisterXlsxFormat();
  const std::string dir = argv[2];
  TsWorkbook wb;
  wb.ReadFromFile(argv[1], sfOOXML);
  size_t cells = 0;
  for (int i = 0; i < wb.GetWorksheetCount(); ++i)
    cells += wb.GetWorksheetByIndex(i)->GetCellCount();
  std::printf("model: %zu cells, %ld MB resident\n", cells, StatusKB("VmRSS") / 1024);

  TResult ours = Measure([&] { wb.WriteToFile(dir + "/tabulon_write.xlsx", sfOOXML, true); });
  std::printf("tabulon writer:          %.3f s, +%ld MB\n", ours.Seconds, ours.AddedKB / 1024);
  TResult lxw = Measure([&] { WriteWithLibxlsxwriter(wb, dir + "/libxlsxwriter_write.xlsx"); });
  std::printf("libxlsxwriter (normal):  %.3f s, +%ld MB\n", lxw.Seconds, lxw.AddedKB / 1024);
  return 0;
}
