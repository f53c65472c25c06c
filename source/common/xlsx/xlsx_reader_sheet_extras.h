// What the XLSX reader takes from a worksheet part besides its cells, rows,
// columns and views: merged ranges, hyperlinks (with the targets of the
// sheet's relationship part), comments (the comments part the relationships
// name, in whatever folder), sheet protection, print options, margins, page
// setup, headers and footers and manual page breaks. ReadSheetExtras (see
// xlsx_reader.h) is the entry point; the table below is shared with the
// writer.
#pragma once

#include <cstdint>
#include <string>

namespace tabulon {

// Paper width and height in millimetres for each "paperSize" code 0..90;
// 0 x 0 where the code names no paper.
struct TsPaperSize {
  double Width;
  double Height;
};
inline constexpr int32_t MAX_PAPER_SIZE_CODE = 90;
extern const TsPaperSize PAPER_SIZES[MAX_PAPER_SIZE_CODE + 1];

// Hyperlink ranges of one sheet are expanded cell by cell up to this many
// positions in all; a range beyond that gives the link only to its top-left
// cell and to the cells that exist inside it.
inline constexpr uint64_t MAX_EXPANDED_HYPERLINK_CELLS = 65536;

// Every line feed that is not already preceded by a carriage return becomes
// carriage return + line feed.
std::string FixLineEnding(const std::string& AText);

}  // namespace tabulon
