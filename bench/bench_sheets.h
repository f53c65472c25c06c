// Sheets the benchmarks fill.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/worksheet.h"

namespace tabulon {

// ACount numbers in rows of 20 columns, in row order.
inline void FillSheet(TsWorksheet* ASheet, int64_t ACount) {
  for (int64_t i = 0; i < ACount; ++i)
    ASheet->WriteNumber(static_cast<uint32_t>(i / 20), static_cast<uint32_t>(i % 20),
                        static_cast<double>(i));
}

// The recalculation workbook: 100,000 formulas in one sheet.
//   A1:A25009  numbers, the inputs of the windows
//   B1:B50000  a chain: B1 = G1+1, Bn = B(n-1)+1
//   C1:C25000  sliding windows: Cn = SUM(An:A(n+9))
//   D1:D25000  Dn = IF(En>100,"big","low"&En), E1:E25000 their numbers
//   G1         the chain's input; H1 a number nothing reads
struct TsBenchCell {
  uint32_t Row;
  uint32_t Col;
  std::string Content;  // "=..." a formula, else a number
};
inline constexpr uint32_t RECALC_CHAIN = 50000;
inline constexpr uint32_t RECALC_WINDOWS = 25000;
inline constexpr uint32_t RECALC_WINDOW = 10;
inline constexpr uint32_t RECALC_IFS = 25000;
inline constexpr uint32_t RECALC_CHAIN_INPUT_COL = 6;  // G1
inline constexpr uint32_t RECALC_LONE_COL = 7;         // H1
inline constexpr uint32_t RECALC_WINDOW_ROW = 12344;   // A12345: in 10 windows

inline std::vector<TsBenchCell> RecalcSheetCells() {
  std::vector<TsBenchCell> cells;
  auto n = [](uint32_t ARow) { return std::to_string(ARow + 1); };
  for (uint32_t r = 0; r < RECALC_WINDOWS + RECALC_WINDOW - 1; ++r)
    cells.push_back({r, 0, std::to_string(r % 97)});
  for (uint32_t r = 0; r < RECALC_CHAIN; ++r)
    cells.push_back({r, 1, r == 0 ? "=G1+1" : "=B" + n(r - 1) + "+1"});
  for (uint32_t r = 0; r < RECALC_WINDOWS; ++r)
    cells.push_back({r, 2, "=SUM(A" + n(r) + ":A" + n(r + RECALC_WINDOW - 1) + ")"});
  for (uint32_t r = 0; r < RECALC_IFS; ++r) {
    cells.push_back({r, 3, "=IF(E" + n(r) + ">100,\"big\",\"low\"&E" + n(r) + ")"});
    cells.push_back({r, 4, std::to_string(r % 211)});
  }
  cells.push_back({0, RECALC_CHAIN_INPUT_COL, "1"});
  cells.push_back({0, RECALC_LONE_COL, "5"});
  return cells;
}

// Writes the cells into ASheet; returns the number of formulas.
inline size_t WriteBenchCells(TsWorksheet* ASheet, const std::vector<TsBenchCell>& ACells) {
  size_t formulas = 0;
  for (const TsBenchCell& c : ACells) {
    if (!c.Content.empty() && c.Content[0] == '=') {
      ASheet->WriteFormula(c.Row, c.Col, c.Content);
      ++formulas;
    } else {
      ASheet->WriteNumber(c.Row, c.Col, std::stod(c.Content));
    }
  }
  return formulas;
}

}  // namespace tabulon
