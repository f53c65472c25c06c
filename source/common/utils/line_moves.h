// Where rows or columns go when lines of a sheet are inserted or deleted:
// the one rule that cells, ranges, tables and formula references share.
#pragma once

#include <cstdint>
#include <vector>

#include "core/core_types.h"

namespace tabulon {

// ACount lines inserted before line AIndex (ACount > 0), or the lines
// AIndex .. AIndex - ACount - 1 deleted (ACount < 0); Limit is the number of
// lines a sheet has in that direction.
struct TsLineMove {
  bool Columns = false;
  uint32_t Index = 0;
  int64_t Count = 0;
  uint32_t Limit = 0;
};

// Cells inserted or deleted with a shift move only across part of the
// sheet: the lines First .. Last of the other direction (for a shift down,
// the columns of the inserted cells). Whole rows or columns are the band
// that holds every line.
struct TsBand {
  uint32_t First = 0;
  uint32_t Last = UINT32_MAX;
  bool Holds(uint32_t ALine) const { return ALine >= First && ALine <= Last; }
  // A range moves along only when the band holds its whole extent.
  bool HoldsSpan(uint32_t AFirst, uint32_t ALast) const { return AFirst >= First && ALast <= Last; }
  bool Touches(uint32_t AFirst, uint32_t ALast) const { return ALast >= First && AFirst <= Last; }
  // True when the band spans all ALimit lines.
  bool Whole(uint32_t ALimit) const { return First == 0 && Last >= ALimit - 1; }
};

// The new position of a line; false when it is deleted or pushed off the
// sheet.
bool MoveLine(const TsLineMove& AMove, uint32_t ALine, uint32_t& AResult);

// The new extent of the lines AFirst .. ALast: a block that spans an
// insertion grows, one that loses lines shrinks (a block reaching the
// sheet's last line keeps reaching it); false when all of it is deleted.
bool MoveSpan(const TsLineMove& AMove, uint32_t& AFirst, uint32_t& ALast);

// Moves a list of ranges (a conditional format's, a validation's), leaving
// out those deleted whole; false when none is left. Only the ranges ABand
// holds across the move move (cells shifted in a band). AAnchor is where the
// top-left cell of the new first range was before the move: a formula
// written for the old first cell is rewritten for that cell.
bool MoveRanges(const TsLineMove& AMove, std::vector<TsCellRange>& ARanges, TsCellCoord& AAnchor,
                const TsBand& ABand = TsBand{});

}  // namespace tabulon
