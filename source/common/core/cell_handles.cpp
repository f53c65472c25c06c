/*
 * Gives cells cheap handles for two things: text with its rich-text runs, kept in a
 * reference-counted block, and worksheets, kept as numbers in a process-wide table. The text
 * handle is null when both text and runs are empty; a change writes in place while the block has
 * one holder and otherwise builds a new one. Registering and unregistering a worksheet takes a
 * lock, while looking one up by number is a plain atomic load.
 */
#include "core/cell_handles.h"

#include <array>
#include <mutex>

#include "core/core_types.h"

namespace tabulon {

// ---------------------------------------------------------------------------
// Text

const std::string& TsCellTextHandle::EmptyText() {
  static const std::string empty;
  return empty;
}

const TsRichTextParams& TsCellTextHandle::EmptyRuns() {
  static const TsRichTextParams empty;
  return empty;
}

void TsCellTextHandle::Release() {
  // fetch_sub returns the count before the subtraction, so 1 means this was the last holder and
  // the block goes with it.
  if (FData != nullptr && FData->Refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete FData;
  FData = nullptr;
}

void TsCellTextHandle::Assign(std::string AText, TsRichTextParams ARuns) {
  if (AText.empty() && ARuns.empty()) {
    Release();
    return;
  }
  // The new block is complete before the old one is released, so a failed allocation leaves the
  // handle with its former text.
  auto* data = new detail::TsCellTextData;
  data->Text = std::move(AText);
  data->Runs = std::move(ARuns);
  Release();
  FData = data;
}

void TsCellTextHandle::SetText(std::string AText) {
  // Runs stay with the new text; a block of our own can change in place.
  if (FData != nullptr && FData->Refs.load(std::memory_order_acquire) == 1) {
    FData->Text = std::move(AText);
    if (FData->Text.empty() && FData->Runs.empty()) Release();
    return;
  }
  Assign(std::move(AText), TsRichTextParams(Runs()));
}

void TsCellTextHandle::SetRuns(TsRichTextParams ARuns) {
  if (FData != nullptr && FData->Refs.load(std::memory_order_acquire) == 1) {
    FData->Runs = std::move(ARuns);
    if (FData->Text.empty() && FData->Runs.empty()) Release();
    return;
  }
  Assign(std::string(Text()), std::move(ARuns));
}

// ---------------------------------------------------------------------------
// Worksheets by number

namespace {

struct TSheetTable {
  std::array<std::atomic<TsBasicWorksheet*>, 65536> Sheets{};
  std::mutex Lock;
  std::vector<uint16_t> Free;
  uint32_t Next = 1;
};

TSheetTable& SheetTable() {
  static TSheetTable* table = new TSheetTable;  // lives as long as the process
  return *table;
}

}  // namespace

uint16_t RegisterCellSheet(TsBasicWorksheet* ASheet) {
  TSheetTable& t = SheetTable();
  std::lock_guard<std::mutex> guard(t.Lock);
  uint16_t id;
  if (!t.Free.empty()) {
    id = t.Free.back();
    t.Free.pop_back();
  } else {
    // Next is wider than the ids, so it can reach 65536 and be refused here instead of wrapping
    // round to 0, which means no sheet.
    if (t.Next > 0xFFFF) throw ETabulon("Too many worksheets: at most 65535 can be open at once.");
    id = static_cast<uint16_t>(t.Next++);
  }
  t.Sheets[id].store(ASheet, std::memory_order_release);
  return id;
}

void UnregisterCellSheet(uint16_t AId) {
  if (AId == 0) return;
  TSheetTable& t = SheetTable();
  std::lock_guard<std::mutex> guard(t.Lock);
  t.Sheets[AId].store(nullptr, std::memory_order_release);
  t.Free.push_back(AId);
}

TsBasicWorksheet* CellSheetOfId(uint16_t AId) {
  return AId == 0 ? nullptr : SheetTable().Sheets[AId].load(std::memory_order_acquire);
}

uint16_t CellSheetIdOf(const TsBasicWorksheet* ASheet) {
  return ASheet == nullptr ? 0 : ASheet->CellSheetId();
}

}  // namespace tabulon
