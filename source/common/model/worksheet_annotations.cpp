// Worksheet: comments, hyperlinks (with the display text a link gives its
// cell) and merged ranges.
#include <string>

#include "model/workbook.h"
#include "model/worksheet.h"
#include "utils/cell_references.h"
#include "utils/string_utils.h"

namespace tabulon {

namespace {

// "%20" -> " "; a "%" without two hex digits stays as it is.
std::string PercentDecode(const std::string& AText) {
  std::string result;
  result.reserve(AText.size());
  for (size_t i = 0; i < AText.size(); ++i) {
    // The bound keeps both digits inside the text, so a "%4" at the very end is copied as it
    // stands.
    if (AText[i] == '%' && i + 2 < AText.size()) {
      int h = HexDigitValue(AText[i + 1]);
      int l = HexDigitValue(AText[i + 2]);
      if (h >= 0 && l >= 0) {
        // "%41" gives 4 * 16 + 1 = 65, an "A". Decoded characters are not scanned again: "%2541"
        // becomes "%41", not "A".
        result += static_cast<char>(h * 16 + l);
        i += 2;
        continue;
      }
    }
    result += AText[i];
  }
  return result;
}

// The scheme matches in either case. A text shorter than five characters is compared whole and
// simply fails.
bool StartsWithFile(const std::string& AText) { return LowerCase(AText.substr(0, 5)) == "file:"; }

}  // namespace

// ---------------------------------------------------------------------------
// Hyperlink texts

void SplitHyperlink(const std::string& AValue, std::string& ATarget, std::string& ABookmark) {
  // Splits at the first "#", so later ones stay in the bookmark: "a.xls#S2!A1" has p = 5 and gives
  // "a.xls" and "S2!A1". AValue must not be the same object as ATarget, since it is read again
  // after ATarget has been assigned.
  size_t p = AValue.find('#');
  if (p == std::string::npos) {
    ATarget = AValue;
    ABookmark.clear();
  } else {
    ATarget = AValue.substr(0, p);
    ABookmark = AValue.substr(p + 1);
  }
}

std::string URIToFileName(const std::string& AURI) {
  if (!StartsWithFile(AURI)) return AURI;
  std::string rest = AURI.substr(5);
  std::string path;
  if (rest.compare(0, 2, "//") == 0) {
    // file://host/path: an empty host or "localhost" is this machine.
    size_t slash = rest.find('/', 2);
    // The host runs from position 2 to the next slash. Without such a slash the whole rest is the
    // host and the tail stays empty.
    std::string host = rest.substr(2, slash == std::string::npos ? std::string::npos : slash - 2);
    std::string tail = slash == std::string::npos ? std::string() : rest.substr(slash);
    if (host.empty() || LowerCase(host) == "localhost")
      path = tail;
    else
      path = "//" + host + tail;
  } else {
    path = rest;
  }
  // Decoding comes before the drive test, so "/C%3A/dir" is recognised as a drive path too.
  path = PercentDecode(path);
  // "/C:/dir" names a drive path written by another system: drop the slash.
  if (path.size() >= 3 && path[0] == '/' && path[2] == ':' &&
      ((path[1] >= 'A' && path[1] <= 'Z') || (path[1] >= 'a' && path[1] <= 'z')))
    path.erase(0, 1);
  return path;
}

// An address such as a web link is shown in full and undecoded, a link with only a bookmark shows
// the bookmark: "#Sheet2!A1" gives "Sheet2!A1". WriteHyperlink relies on the same input always
// giving the same text.
std::string GetDisplayText(const std::string& ATarget) {
  std::string address, bookmark;
  SplitHyperlink(ATarget, address, bookmark);
  if (StartsWithFile(ATarget)) {
    // The split was made on the encoded text, so a "%23" in a file name turns into "#" only here
    // and is not taken for the start of a bookmark.
    std::string text = URIToFileName(address);
    if (!bookmark.empty()) text += "#" + bookmark;
    return text;
  }
  return address.empty() ? bookmark : ATarget;
}

// ---------------------------------------------------------------------------
// Comments

TsComment* TsWorksheet::FindComment(const TCell* ACell) const {
  // The cell's flag decides whether the list is searched at all. Flag and list entry must
  // therefore be set and removed together, or the comment becomes unreachable.
  return HasComment(ACell) ? Comments.FindByRowCol(ACell->Row, ACell->Col) : nullptr;
}

std::string TsWorksheet::ReadComment(const TCell* ACell) const {
  const TsComment* comment = FindComment(ACell);
  return comment == nullptr ? std::string() : comment->Text;
}

void TsWorksheet::WriteComment(TCell* ACell, const std::string& AText) {
  if (ACell == nullptr) return;
  // Empty text means "no comment", so no entry with empty text is stored by this route.
  if (AText.empty()) {
    RemoveComment(ACell);
    return;
  }
  Comments.AddComment(ACell->Row, ACell->Col, AText);
  ACell->Flags += cfHasComment;
  ChangedCell(ACell->Row, ACell->Col);
}

TCell* TsWorksheet::WriteComment(uint32_t ARow, uint32_t ACol, const std::string& AText) {
  TCell* cell = GetCell(ARow, ACol);
  WriteComment(cell, AText);
  return cell;
}

void TsWorksheet::RemoveComment(TCell* ACell) {
  if (!HasComment(ACell)) return;
  // The entry is found by the cell's position, not through the cell, so Row and Col must still be
  // the ones it was added under.
  Comments.DeleteComment(ACell->Row, ACell->Col);
  ACell->Flags -= cfHasComment;
}

// ---------------------------------------------------------------------------
// Hyperlinks

TsHyperlink* TsWorksheet::FindHyperlink(const TCell* ACell) const {
  return HasHyperlink(ACell) ? Hyperlinks.FindByRowCol(ACell->Row, ACell->Col) : nullptr;
}

TsHyperlink TsWorksheet::ReadHyperlink(const TCell* ACell) const {
  // The caller gets a copy, so changing it does not alter the sheet. Without a link the result
  // carries only the cell's position, or nothing of it for a null cell.
  if (const TsHyperlink* link = FindHyperlink(ACell)) return *link;
  TsHyperlink result;
  if (ACell != nullptr) {
    result.Row = ACell->Row;
    result.Col = ACell->Col;
  }
  return result;
}

void TsWorksheet::WriteHyperlink(TCell* ACell, const std::string& ATarget,
                                 const std::string& ATooltip) {
  if (ACell == nullptr) return;
  if (ATarget.empty()) {
    RemoveHyperlink(ACell);
    // Only the font that marks links is taken back; a font chosen by the user stays.
    if (ReadCellFontIndex(ACell) == HYPERLINK_FONTINDEX) WriteFont(ACell, DEFAULT_FONTINDEX);
    return;
  }
  TsCellFormat fmt = ReadCellFormat(ACell);
  // Text that the old link produced follows the new link; typed text stays.
  bool textFromOldLink = false;
  // This has to run before AddHyperlink, while the list still holds the old target to compare
  // with.
  if (const TsHyperlink* old = FindHyperlink(ACell);
      old != nullptr && ACell->ContentType == cctUTF8String)
    textFromOldLink = ACell->UTF8StringValue == GetDisplayText(old->Target);

  Hyperlinks.AddHyperlink(ACell->Row, ACell->Col, ATarget, ATooltip);
  ACell->Flags += cfHyperlink;
  if (ACell->ContentType == cctEmpty || textFromOldLink) {
    ACell->UTF8StringValue = GetDisplayText(ATarget);
    ACell->RichTextParams.clear();
    // A target of just "#" yields no display text, and the cell then stays empty instead of
    // becoming a text cell without text.
    ACell->ContentType = ACell->UTF8StringValue.empty() ? cctEmpty : cctUTF8String;
  }
  // The link font replaces only the default font, so a cell with its own font keeps its look.
  if (fmt.FontIndex == DEFAULT_FONTINDEX) {
    fmt.FontIndex = HYPERLINK_FONTINDEX;
    fmt.UsedFormattingFields += uffFont;
    // Stored without a notification; the ChangedCell below reports link, text and font in one go.
    StoreCellFormat(ACell, fmt);
  }
  ChangedCell(ACell->Row, ACell->Col);
}

TCell* TsWorksheet::WriteHyperlink(uint32_t ARow, uint32_t ACol, const std::string& ATarget,
                                   const std::string& ATooltip) {
  TCell* cell = GetCell(ARow, ACol);
  WriteHyperlink(cell, ATarget, ATooltip);
  return cell;
}

void TsWorksheet::RemoveHyperlink(TCell* ACell) {
  if (!HasHyperlink(ACell)) return;
  Hyperlinks.DeleteHyperlink(ACell->Row, ACell->Col);
  ACell->Flags -= cfHyperlink;
}

// ---------------------------------------------------------------------------
// Merged ranges

void TsWorksheet::MergeCells(uint32_t ARow1, uint32_t ACol1, uint32_t ARow2, uint32_t ACol2) {
  // Callers may pass any two opposite corners. Once they are ordered, checking the second one
  // against the sheet limits is enough.
  EnsureOrder(ARow1, ARow2);
  EnsureOrder(ACol1, ACol2);
  if (ARow2 >= MAX_SHEET_ROW_COUNT || ACol2 >= MAX_SHEET_COL_COUNT) {
    // The message counts from one. The sum is made in 64 bits because a 32-bit index of 4294967295
    // plus one would wrap to 0.
    std::string msg = FormatMsg(
        "[TsWorksheet.MergeCells] The range of rows %s to %s and columns %s to %s lies outside "
        "the sheet (%s rows, %s columns).",
        std::to_string(uint64_t{ARow1} + 1), std::to_string(uint64_t{ARow2} + 1),
        std::to_string(uint64_t{ACol1} + 1), std::to_string(uint64_t{ACol2} + 1),
        std::to_string(MAX_SHEET_ROW_COUNT), std::to_string(MAX_SHEET_COL_COUNT));
    // A range read from a file is logged and skipped; the read goes on.
    if (IsReading()) {
      FWorkbook->AddErrorMsg(msg);
      return;
    }
    throw ETabulon(msg);
  }
  // A single cell is not a range, so nothing is stored or marked.
  if (ARow1 == ARow2 && ACol1 == ACol2) return;

  // A range at the same top-left corner is replaced; AddRange indexes the
  // new extent.
  if (const TsCellRange* range = MergedCells.FindByRowCol(ARow1, ACol1))
    for (TCell* cell : Cells.GetRangeEnumerator(range->Row1, range->Col1, range->Row2, range->Col2))
      cell->Flags -= cfMerged;
  MergedCells.AddRange(ARow1, ACol1, ARow2, ACol2);
  // The range stays a range: only the cells that exist carry the mark (a
  // range from a file may cover the whole sheet). The top-left cell, which
  // holds the content, is created.
  for (TCell* cell : Cells.GetRangeEnumerator(ARow1, ACol1, ARow2, ACol2)) cell->Flags += cfMerged;
  // Created after AddRange and marked by hand: AddCellUnmarked does not look at the merged ranges,
  // while AddCell would search them once more.
  TCell* base = Cells.FindCell(ARow1, ACol1);
  if (base == nullptr) base = AddCellUnmarked(ARow1, ACol1);
  base->Flags += cfMerged;
  ChangedCell(ARow1, ACol1);
}

void TsWorksheet::MergeCells(const std::string& ARange) {
  TsCellRange range;
  // Text that does not parse as a range is ignored without an error.
  if (ParseCellRangeString(ARange, range))
    MergeCells(range.Row1, range.Col1, range.Row2, range.Col2);
}

void TsWorksheet::UnmergeCells(uint32_t ARow, uint32_t ACol) {
  if (const TsCellRange* found = MergedCells.FindRangeWithCell(ARow, ACol)) {
    // A copy of the corners, so that the loop and the deletion do not depend on the list entry
    // that is about to go.
    const TsCellRange range = *found;
    for (TCell* cell : Cells.GetRangeEnumerator(range.Row1, range.Col1, range.Row2, range.Col2))
      cell->Flags -= cfMerged;
    MergedCells.DeleteRange(range.Row1, range.Col1);
  }
  // Reported even when no range contained the cell.
  ChangedCell(ARow, ACol);
}

bool TsWorksheet::FindMergedRange(const TCell* ACell, uint32_t& ARow1, uint32_t& ACol1,
                                  uint32_t& ARow2, uint32_t& ACol2) const {
  // The four outputs are written only on success; on false they keep what the caller put in.
  if (!IsMerged(ACell)) return false;
  TsCellRange range;
  if (!FindMergedRangeAt(ACell->Row, ACell->Col, range)) return false;
  ARow1 = range.Row1;
  ACol1 = range.Col1;
  ARow2 = range.Row2;
  ACol2 = range.Col2;
  return true;
}

bool TsWorksheet::FindMergedRangeAt(uint32_t ARow, uint32_t ACol, TsCellRange& ARange) const {
  // Works from a position alone, so it also answers for places in a range where no cell exists.
  // AddCell relies on the ranges for the same reason.
  if (MergedCells.Empty()) return false;
  const TsCellRange* range = MergedCells.FindRangeWithCell(ARow, ACol);
  if (range == nullptr) return false;
  ARange = *range;
  return true;
}

const TCell* TsWorksheet::FindMergeBase(const TCell* ACell) const {
  if (!IsMerged(ACell)) return nullptr;
  TsCellRange range;
  if (!FindMergedRangeAt(ACell->Row, ACell->Col, range)) return nullptr;
  return FindCell(range.Row1, range.Col1);
}

bool TsWorksheet::IsMergeBase(const TCell* ACell) const {
  // The null test is needed: FindMergeBase returns null for a null cell, and the comparison alone
  // would then be true.
  return ACell != nullptr && FindMergeBase(ACell) == ACell;
}

bool TsWorksheet::InSameMergedRange(const TCell* ACell1, const TCell* ACell2) const {
  if (!IsMerged(ACell1) || !IsMerged(ACell2)) return false;
  const TsCellRange* r1 = MergedCells.FindRangeWithCell(ACell1->Row, ACell1->Col);
  // Both lookups go into the same list, so equal pointers mean the same range.
  return r1 != nullptr && r1 == MergedCells.FindRangeWithCell(ACell2->Row, ACell2->Col);
}

}  // namespace tabulon
