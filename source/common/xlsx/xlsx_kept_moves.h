// Kept elements that name cells of their sheet (data validations in both
// forms, sparklines) follow the rows and columns inserted and deleted since reading:
// their ranges move, grow and shrink as cells do, an item whose ranges are
// all deleted goes, and the references of their formulas move along.
#pragma once

#include <string>
#include <vector>

#include "utils/line_moves.h"

namespace tabulon {

class TsWorksheet;

// The element AXml (one element) with every "sqref" attribute or child in
// it moved by AMoves; "" when every item in it went.
std::string MoveKeptRanges(TsWorksheet& ASheet, const std::string& AXml,
                           const std::vector<TsLineMove>& AMoves);

}  // namespace tabulon
