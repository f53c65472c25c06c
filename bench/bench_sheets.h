// Sheets the benchmarks fill.
#pragma once

#include <cstdint>

#include "model/worksheet.h"

namespace tabulon {

// ACount numbers in rows of 20 columns, in row order.
inline void FillSheet(TsWorksheet* ASheet, int64_t ACount) {
  for (int64_t i = 0; i < ACount; ++i)
    ASheet->WriteNumber(static_cast<uint32_t>(i / 20), static_cast<uint32_t>(i % 20),
                        static_cast<double>(i));
}

}  // namespace tabulon
