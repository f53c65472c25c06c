// The workbook source's clipboard commands: the selected cells go through a
// temporary one-sheet workbook and the CSV writer to the clipboard, and back
// through the CSV reader into the selected sheet (both made by the format
// registry with the clipboard's own CSV options).
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "clipboard.h"
#include "core/streams.h"
#include "model/spread_reader_writer.h"
#include "model/workbook.h"
#include "model/worksheet.h"
#include "workbook_source.h"

namespace tabulon {

namespace {

TsFileOptions ClipboardCSVOptions(char ADelimiter, bool AWriteValues) {
  TsFileOptions options;
  options.CSV.SheetIndex = 0;
  options.CSV.Delimiter = ADelimiter;
  options.CSV.WriteValues = AWriteValues;
  options.CSV.Encoding = DEFAULT_ENCODING;
  return options;
}

// What a paste reads: the clipboard formats that have a reader, in the
// order they are preferred.
struct TPasteFormat {
  const char* Name;
  char Delimiter;
};
// The first entry that the clipboard offers wins, so the order matters: with both formats present
// the ";" text is read. The delimiters match the ones CopyCellsToClipboard writes.
constexpr TPasteFormat PASTE_FORMATS[] = {{CF_CSV, ';'}, {CF_PLAIN_TEXT, '\t'}};

// The selected cells copied into ATarget at their own positions; merged
// ranges once, from their bases. The top-left of the selection's bounding
// box always holds a cell so that a copy starting with empty cells keeps its
// shape.
void CopySelectedCells(TsWorksheet& ASource, TsWorksheet& ATarget,
                       const TsCellRangeArray& ASelection) {
  // Needs a non-empty selection, or top and left would keep UINT32_MAX and the blank below would
  // be written there. CopyCellsToClipboard returns early in that case.
  uint32_t top = UINT32_MAX, left = UINT32_MAX;
  for (const TsCellRange& r : ASelection) {
    top = std::min(top, r.Row1);
    left = std::min(left, r.Col1);
    for (const TCell* cell : ASource.Cells.GetRangeEnumerator(r.Row1, r.Col1, r.Row2, r.Col2)) {
      if (TsWorksheet::IsMerged(cell) && !ASource.IsMergeBase(cell)) continue;
      if (ATarget.FindCell(cell->Row, cell->Col) != nullptr) continue;  // overlapping ranges
      ATarget.CopyCell(cell, ATarget.GetCell(cell->Row, cell->Col));
    }
  }
  // If rows 1 to 2 and columns 1 to 2 are selected and only (2, 2) holds a cell, a blank is added
  // at (1, 1).
  if (ATarget.FindCell(top, left) == nullptr) ATarget.WriteBlank(top, left);
}

// Positions come in as signed 64-bit values so that a negative or too large result of an offset is
// still recognisable here, before the cast to uint32_t.
void TransferCell(TsWorksheet& ATarget, const TCell* ASource, int64_t ARow, int64_t ACol,
                  TsCopyOperation AOperation) {
  // Positions outside the sheet are dropped, never wrapped.
  if (ARow < 0 || ACol < 0 || ARow >= MAX_SHEET_ROW_COUNT || ACol >= MAX_SHEET_COL_COUNT) return;
  TCell* target = ATarget.GetCell(static_cast<uint32_t>(ARow), static_cast<uint32_t>(ACol));
  switch (AOperation) {
    case coCopyFormat:
      ATarget.CopyFormat(ASource, target);
      break;
    case coCopyValue:
      ATarget.CopyValue(ASource, target);
      break;
    case coCopyFormula:
      ATarget.CopyFormula(ASource, target);
      break;
    case coCopyCell:
      ATarget.CopyCell(ASource, target);
      break;
    case coNone:
      break;
  }
}

// Keeps the "unassigned" marker out of the offset arithmetic; a sheet without an active cell
// counts as having it at (0, 0).
uint32_t OrZero(uint32_t AIndex) { return AIndex == UNASSIGNED_ROW_COL_INDEX ? 0 : AIndex; }

// Where the cells of a pasted block go: the block's origin lands on the
// target origin; transposed, the block's rows become columns.
struct TPlacement {
  int64_t SourceRow, SourceCol, TargetRow, TargetCol;
  bool Transposed;
  int64_t Row(int64_t ARow, int64_t ACol) const {
    return TargetRow + (Transposed ? ACol - SourceCol : ARow - SourceRow);
  }
  int64_t Col(int64_t ARow, int64_t ACol) const {
    return TargetCol + (Transposed ? ARow - SourceRow : ACol - SourceCol);
  }
  // Within the sheet.
  TsCellRange Range(const TsCellRange& ARange) const {
    auto clampRow = [](int64_t v) {
      return static_cast<uint32_t>(std::clamp<int64_t>(v, 0, MAX_SHEET_ROW_COUNT - 1));
    };
    auto clampCol = [](int64_t v) {
      return static_cast<uint32_t>(std::clamp<int64_t>(v, 0, MAX_SHEET_COL_COUNT - 1));
    };
    return TsCellRange{
        clampRow(Row(ARange.Row1, ARange.Col1)), clampCol(Col(ARange.Row1, ARange.Col1)),
        clampRow(Row(ARange.Row2, ARange.Col2)), clampCol(Col(ARange.Row2, ARange.Col2))};
  }
};

void PasteAtActiveCell(TsWorksheet& ASource, TsWorksheet& ATarget, TsCopyOperation AOperation,
                       bool ATransposed) {
  const uint32_t srcRow = OrZero(ASource.ActiveCellRow), srcCol = OrZero(ASource.ActiveCellCol);
  const TPlacement place{srcRow, srcCol, OrZero(ATarget.ActiveCellRow),
                         OrZero(ATarget.ActiveCellCol), ATransposed};
  for (const TCell* cell : ASource.Cells.GetEnumerator())
    TransferCell(ATarget, cell, place.Row(cell->Row, cell->Col), place.Col(cell->Row, cell->Col),
                 AOperation);

  TsCellRangeArray ranges = ASource.GetSelection();
  if (ranges.empty())
    ranges.push_back(TsCellRange{ASource.GetFirstRowIndex(true), ASource.GetFirstColIndex(true),
                                 ASource.GetLastRowIndex(true), ASource.GetLastColIndex(true)});
  for (TsCellRange& r : ranges) r = place.Range(r);
  ATarget.SetSelection(ranges);
  uint32_t row = ranges.back().Row2, col = ranges.back().Col2;
  if (srcRow != 0 && srcCol != 0) {
    const TsCellRange active = place.Range(TsCellRange{srcRow, srcCol, srcRow, srcCol});
    row = active.Row1;
    col = active.Col1;
  }
  ATarget.SelectCell(row, col);
}

void PasteTiled(TsWorksheet& ASource, TsWorksheet& ATarget, TsCopyOperation AOperation,
                bool ATransposed) {
  const uint32_t firstRow = ASource.GetFirstRowIndex(true);
  const uint32_t firstCol = ASource.GetFirstColIndex(true);
  uint32_t height = ASource.GetLastRowIndex(true) - firstRow + 1;
  uint32_t width = ASource.GetLastColIndex(true) - firstCol + 1;
  if (ATransposed) std::swap(height, width);
  std::vector<const TCell*> cells;
  for (const TCell* cell : ASource.Cells.GetEnumerator()) cells.push_back(cell);
  for (const TsCellRange& range : ATarget.GetSelection()) {
    for (int64_t r = range.Row1; r <= range.Row2; r += height)
      for (int64_t c = range.Col1; c <= range.Col2; c += width) {
        const TPlacement place{firstRow, firstCol, r, c, ATransposed};
        for (const TCell* cell : cells) {
          const int64_t row = place.Row(cell->Row, cell->Col),
                        col = place.Col(cell->Row, cell->Col);
          if (row > range.Row2 || col > range.Col2) continue;
          TransferCell(ATarget, cell, row, col, AOperation);
        }
      }
  }
}

}  // namespace

bool TsWorkbookSource::CopyCellsToClipboard() {
  if (Clipboard == nullptr || FWorksheet == nullptr) return false;
  const TsCellRangeArray selection = FWorksheet->GetSelection();
  if (selection.empty()) return false;
  TsWorkbook temp;
  TsWorksheet* sheet = temp.AddWorksheet(FWorksheet->Name);
  CopySelectedCells(*FWorksheet, *sheet, selection);
  sheet->SetSelection(selection);
  sheet->SelectCell(selection.front().Row1, selection.front().Col1);

  // Every format is written first; the clipboard changes only at the end.
  TsClipboardFormats formats;
  auto write = [&](const char* AName, const TsFileOptions& AOptions) {
    TMemoryStream stream;
    const TsStreamParams params{spClipboard};
    CreateSpreadWriter(&temp, sfidCSV, params, AOptions)->WriteToStream(&stream, params);
    formats.emplace_back(AName, stream.Data());
  };
  write(CF_CSV, ClipboardCSVOptions(';', true));
  write(CF_PLAIN_TEXT, ClipboardCSVOptions('\t', false));
  Clipboard->SetFormats(formats);
  return true;
}

bool TsWorkbookSource::CutCellsToClipboard() {
  if (FWorksheet == nullptr || FWorksheet->IsProtected()) return false;
  if (!CopyCellsToClipboard()) return false;
  const TsCellRangeArray selection = FWorksheet->GetSelection();
  return RecordCellChange("Cut", selection, [&] {
    FWorksheet->DeleteSelection();
    FWorksheet->SetSelection(selection);
    return true;
  });
}

bool TsWorkbookSource::PasteCellsFromClipboard(TsCopyOperation AOperation, bool ATransposed) {
  if (Clipboard == nullptr || FWorksheet == nullptr || AOperation == coNone) return false;
  if (FWorksheet->IsProtected()) return false;
  const TPasteFormat* format = nullptr;
  for (const TPasteFormat& f : PASTE_FORMATS)
    if (Clipboard->HasFormat(f.Name)) {
      format = &f;
      break;
    }
  if (format == nullptr) {
    DoShowError("No appropriate spreadsheet data in clipboard");
    return false;
  }
  std::string bytes = Clipboard->GetFormat(format->Name);
  // Clipboard text may come zero-terminated.
  while (!bytes.empty() && bytes.back() == '\0') bytes.pop_back();

  TsWorkbook temp;
  temp.Options += boReadFormulas;
  TMemoryStream stream(std::move(bytes));
  const TsStreamParams params{spClipboard};
  CreateSpreadReader(&temp, sfidCSV, params, ClipboardCSVOptions(format->Delimiter, false))
      ->ReadFromStream(&stream, "", params);
  TsWorksheet* source = temp.GetFirstWorksheet();
  if (source == nullptr || source->GetCellCount() == 0) return false;

  TsCellRangeArray selection = FWorksheet->GetSelection();
  const bool atActiveCell =
      selection.empty() || (selection.size() == 1 && selection[0].Row1 == selection[0].Row2 &&
                            selection[0].Col1 == selection[0].Col2);
  // Whole columns or rows are filled as far as the sheet holds data (at
  // least once), not to the end of the sheet a million rows down.
  {
    const uint32_t lastRow = FWorksheet->GetLastOccupiedRowIndex();
    const uint32_t lastCol = FWorksheet->GetLastOccupiedColIndex();
    const uint32_t height = source->GetLastRowIndex(true) - source->GetFirstRowIndex(true) + 1;
    const uint32_t width = source->GetLastColIndex(true) - source->GetFirstColIndex(true) + 1;
    for (TsCellRange& r : selection) {
      if (r.Row2 >= MAX_SHEET_ROW_COUNT - 1 && r.Row1 == 0)
        r.Row2 = std::min(MAX_SHEET_ROW_COUNT - 1,
                          std::max(lastRow, (ATransposed ? width : height) - 1));
      if (r.Col2 >= MAX_SHEET_COL_COUNT - 1 && r.Col1 == 0)
        r.Col2 = std::min(MAX_SHEET_COL_COUNT - 1,
                          std::max(lastCol, (ATransposed ? height : width) - 1));
    }
    if (!atActiveCell) FWorksheet->SetSelection(selection);
  }
  // What the paste may write: the block placed at the active cell, or the
  // selection it is tiled over.
  TsCellRangeArray touched = selection;
  if (atActiveCell) {
    const TPlacement place{OrZero(source->ActiveCellRow), OrZero(source->ActiveCellCol),
                           OrZero(FWorksheet->ActiveCellRow), OrZero(FWorksheet->ActiveCellCol),
                           ATransposed};
    touched = {
        place.Range(TsCellRange{source->GetFirstRowIndex(true), source->GetFirstColIndex(true),
                                source->GetLastRowIndex(true), source->GetLastColIndex(true)})};
  }
  return RecordCellChange(AOperation == coCopyCell ? "Paste" : "Paste Special", touched, [&] {
    if (atActiveCell)
      PasteAtActiveCell(*source, *FWorksheet, AOperation, ATransposed);
    else
      PasteTiled(*source, *FWorksheet, AOperation, ATransposed);
    return true;
  });
}

}  // namespace tabulon
