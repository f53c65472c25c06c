// Text forms of cell positions and ranges: column letters, A1 references
// with "$" marks, sheet-qualified references, R1C1 references relative to a
// base cell and the bracketed OpenDocument form.
//
// Positions are 0-based uint32_t indexes; text forms are 1-based (row 0 is
// "1", column 0 is "A"). A flag in TsRelFlags means "relative" (no "$").
//
// The parsers take untrusted text (file contents, typed formulas): they
// report failure by returning false and never raise, wrap around or loop.
// On failure the outputs are unspecified.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/core_types.h"

namespace tabulon {

// ---------------------------------------------------------------------------
// Writing

// Bijective base-26 letters: 0 -> "A", 25 -> "Z", 26 -> "AA", 702 -> "AAA".
std::string GetColString(uint32_t AColIndex);
// Decimal of index + 1.
std::string GetRowString(uint32_t ARowIndex);
// "B3" for row 2, column 1; "$B$3" when neither rfRelRow nor rfRelCol is set.
std::string GetCellString(uint32_t ARow, uint32_t ACol, TsRelFlags AFlags = rfAllRel);
// "A1:C3" (second corner marked by rfRelRow2/rfRelCol2); with ACompact a
// one-cell range is written as the cell alone.
std::string GetCellRangeString(uint32_t ARow1, uint32_t ACol1, uint32_t ARow2, uint32_t ACol2,
                               TsRelFlags AFlags = rfAllRel, bool ACompact = false);
std::string GetCellRangeString(const TsCellRange& ARange, TsRelFlags AFlags = rfAllRel,
                               bool ACompact = false);
// Sheet-qualified: "Sheet1!A1:B2", "'My Sheet'!A1", "S1:S2!A1". Names that
// need quotes are quoted (inner quotes doubled). Without sheet names the
// plain range text.
std::string GetCellRangeString(const std::string& ASheet1, const std::string& ASheet2,
                               uint32_t ARow1, uint32_t ACol1, uint32_t ARow2, uint32_t ACol2,
                               TsRelFlags AFlags = rfAllRel, bool ACompact = false);

// R1C1 form relative to a reference cell: relative parts are "R"/"C" (same
// row/column) or "R[-1]"/"C[2]"; absolute parts "R3"/"C2".
std::string GetCellString_R1C1(uint32_t ARow, uint32_t ACol, TsRelFlags AFlags = rfAllRel,
                               uint32_t ARefRow = 0, uint32_t ARefCol = 0);
// Both corners, the second with its own flags (rfRelRow2/rfRelCol2); one text
// alone when both corners print the same.
std::string GetCellRangeString_R1C1(uint32_t ARow1, uint32_t ACol1, uint32_t ARow2, uint32_t ACol2,
                                    TsRelFlags AFlags = rfAllRel, uint32_t ARefRow = 0,
                                    uint32_t ARefCol = 0);
// Sheet-qualified R1C1 range; names that need quotes are quoted.
std::string GetCellRangeString_R1C1(const std::string& ASheet1, const std::string& ASheet2,
                                    uint32_t ARow1, uint32_t ACol1, uint32_t ARow2, uint32_t ACol2,
                                    TsRelFlags AFlags = rfAllRel, uint32_t ARefRow = 0,
                                    uint32_t ARefCol = 0);

// OpenDocument form: "[.A1]", "[.A1:.B2]", "[Sheet1.A1:.B2]", "[S1.A1:S2.B2]".
std::string GetCellRangeString_ODS(uint32_t ARow1, uint32_t ACol1, uint32_t ARow2, uint32_t ACol2,
                                   TsRelFlags AFlags = rfAllRel, bool ACompact = false);
std::string GetCellRangeString_ODS(const std::string& ASheet1, const std::string& ASheet2,
                                   uint32_t ARow1, uint32_t ACol1, uint32_t ARow2, uint32_t ACol2,
                                   TsRelFlags AFlags = rfAllRel);

// True when the name would not read back unquoted: any character other than
// ASCII letters, digits, "_" and "."; a leading digit or "."; or a name that
// reads as a cell reference ("A1", "R1C1", "R", "C", "RC2") or a boolean.
// False for an empty name.
bool SheetNameNeedsQuotes(std::string_view ASheet);
// The name in single quotes with inner quotes doubled, when it needs quotes;
// otherwise unchanged.
std::string QuoteSheetNameIfNeeded(const std::string& ASheet);

// A range with the smaller row and the smaller column first.
TsCellRange Range(uint32_t ARow1, uint32_t ACol1, uint32_t ARow2, uint32_t ACol2);
// Swaps A and B so that A <= B.
void EnsureOrder(int32_t& A, int32_t& B);
void EnsureOrder(uint32_t& A, uint32_t& B);

// ---------------------------------------------------------------------------
// Parsing

// A1 cell: "B3", "$B$3", "b3". Fails for missing letters or digits, row 0,
// columns from 65535 (1-based) on, rows beyond the 32-bit index range, and any
// other character.
bool ParseCellString(std::string_view AStr, uint32_t& ACellRow, uint32_t& ACellCol,
                     TsRelFlags& AFlags);
bool ParseCellString(std::string_view AStr, uint32_t& ACellRow, uint32_t& ACellCol);
// "A1:C3" (a single cell is not a range here). The second corner's marks go
// to rfRelRow2/rfRelCol2.
bool ParseCellRangeString(std::string_view AStr, uint32_t& AFirstCellRow, uint32_t& AFirstCellCol,
                          uint32_t& ALastCellRow, uint32_t& ALastCellCol, TsRelFlags& AFlags);
bool ParseCellRangeString(std::string_view AStr, uint32_t& AFirstCellRow, uint32_t& AFirstCellCol,
                          uint32_t& ALastCellRow, uint32_t& ALastCellCol);
bool ParseCellRangeString(std::string_view AStr, TsCellRange& ARange);
// Sheet-qualified: "Sheet1!A1:B2", "'My Sheet'!A1", "S1:S2!A1",
// "'S 1':'S 2'!A1", "'S 1:S 2'!A1" or no sheet at all. Quoted names are
// unquoted ('' inside becomes '); a "!" inside quotes does not split. A
// single cell gives ARow2 = ACol2 = UNASSIGNED_ROW_COL_INDEX.
bool ParseCellRangeString(std::string_view AStr, std::string& ASheet1, std::string& ASheet2,
                          uint32_t& ARow1, uint32_t& ACol1, uint32_t& ARow2, uint32_t& ACol2,
                          TsRelFlags& AFlags);
// "Sheet1!A1" (or a plain cell, giving an empty sheet name). The sheet name
// is unquoted.
bool ParseSheetCellString(std::string_view AStr, std::string& ASheetName, uint32_t& ACellRow,
                          uint32_t& ACellCol, char ASheetSeparator = '!');
// Row number ("3", "$3") to a 0-based index; fails for 0 and overflow.
bool ParseCellRowString(std::string_view AStr, uint32_t& ARow);
// Column letters ("C", "$C", "aa") to a 0-based index; fails beyond 32 bits.
bool ParseCellColString(std::string_view AStr, uint32_t& ACol);

// R1C1 cell relative to a base cell: "R[-1]C" (row above, same column),
// "R3C2" (row 2, column 1), "RC[2]". Fails for a missing column part, row or
// column 0 or negative in absolute form, a relative result outside the index
// range, a lone "-", empty or unbalanced brackets and any other character.
bool ParseCellString_R1C1(std::string_view AStr, uint32_t ABaseRow, uint32_t ABaseCol,
                          uint32_t& ACellRow, uint32_t& ACellCol, TsRelFlags& AFlags);
bool ParseCellString_R1C1(std::string_view AStr, uint32_t ABaseRow, uint32_t ABaseCol,
                          uint32_t& ACellRow, uint32_t& ACellCol);
bool ParseCellRangeString_R1C1(std::string_view AStr, uint32_t ABaseRow, uint32_t ABaseCol,
                               uint32_t& AFirstCellRow, uint32_t& AFirstCellCol,
                               uint32_t& ALastCellRow, uint32_t& ALastCellCol, TsRelFlags& AFlags);
bool ParseCellRangeString_R1C1(std::string_view AStr, uint32_t ABaseRow, uint32_t ABaseCol,
                               std::string& ASheet1, std::string& ASheet2, uint32_t& ARow1,
                               uint32_t& ACol1, uint32_t& ARow2, uint32_t& ACol2,
                               TsRelFlags& AFlags);

// Whole columns ("A:C", "$A:$A") and whole rows ("1:5", "$2:$5"), and the
// same in R1C1 form ("C1", "C[-1]:C[1]", "C", "R2:R4", "R[1]"). AFirst and
// ALast are the column (row) indexes as written; AFlags holds rfRelCol and
// rfRelCol2 (rfRelRow and rfRelRow2) for relative parts. No sheet part.
enum TsLineRangeKind : uint8_t { lrkNone, lrkColumns, lrkRows };
TsLineRangeKind ParseLineRangeString(std::string_view AStr, uint32_t& AFirst, uint32_t& ALast,
                                     TsRelFlags& AFlags);
TsLineRangeKind ParseLineRangeString_R1C1(std::string_view AStr, uint32_t ABaseRow,
                                          uint32_t ABaseCol, uint32_t& AFirst, uint32_t& ALast,
                                          TsRelFlags& AFlags);
// The texts read by the parsers above; the flags of the range's first
// corner (rfRelCol, rfRelRow) and second corner (rfRelCol2, rfRelRow2).
std::string GetColRangeString(uint32_t ACol1, uint32_t ACol2, TsRelFlags AFlags);
std::string GetRowRangeString(uint32_t ARow1, uint32_t ARow2, TsRelFlags AFlags);
std::string GetColRangeString_R1C1(uint32_t ACol1, uint32_t ACol2, TsRelFlags AFlags,
                                   uint32_t ARefCol);
std::string GetRowRangeString_R1C1(uint32_t ARow1, uint32_t ARow2, TsRelFlags AFlags,
                                   uint32_t ARefRow);

// Removes one pair of surrounding single or double quotes (nothing else).
std::string UnquoteStr(std::string_view AValue);
// Removes surrounding single quotes and undoubles inner ones ("'a''b'" ->
// "a'b"); other text is returned unchanged.
std::string UnquoteSheetName(std::string_view AValue);
// Splits "sheets!cells" at the first "!" (or ASheetSeparator) outside single
// quotes. Returns false when there is no separator (then ACellPart is the
// whole text).
bool SplitSheetPart(std::string_view AStr, std::string_view& ASheetPart,
                    std::string_view& ACellPart, char ASheetSeparator = '!');
// Splits a sheet part into one or two unquoted sheet names ("S1", "S1:S2",
// "'A b':'C d'", "'A b:C d'"). Fails for empty names and stray quotes.
bool ParseSheetNames(std::string_view ASheetPart, std::string& ASheet1, std::string& ASheet2);

}  // namespace tabulon
