#include "undo_history.h"

#include <exception>

namespace tabulon {

void TsUndoHistory::Push(std::unique_ptr<TsUndoCommand> ACommand) {
  if (!ACommand) return;
  FCommands.resize(FIndex);
  // The saved state was among the commands undone: it cannot come back.
  if (FClean > static_cast<long>(FIndex)) FClean = -1;
  FCommands.push_back(std::move(ACommand));
  FIndex = FCommands.size();
  while (FCommands.size() > FLimit) {
    FCommands.erase(FCommands.begin());
    --FIndex;
    if (FClean >= 0) --FClean;
  }
  Changed();
}

bool TsUndoHistory::Undo(TsWorkbook& AWorkbook) {
  if (!CanUndo()) return false;
  TsUndoCommand& cmd = *FCommands[FIndex - 1];
  try {
    cmd.Undo(AWorkbook);
  } catch (...) {
    // A command that cannot be taken back makes the older ones unusable.
    Clear();
    throw;
  }
  --FIndex;
  Changed();
  return true;
}

bool TsUndoHistory::Redo(TsWorkbook& AWorkbook) {
  if (!CanRedo()) return false;
  try {
    FCommands[FIndex]->Redo(AWorkbook);
  } catch (...) {
    FCommands.resize(FIndex);
    Changed();
    throw;
  }
  ++FIndex;
  Changed();
  return true;
}

std::string TsUndoHistory::UndoText() const {
  return CanUndo() ? FCommands[FIndex - 1]->Text() : std::string();
}

std::string TsUndoHistory::RedoText() const {
  return CanRedo() ? FCommands[FIndex]->Text() : std::string();
}

void TsUndoHistory::Clear() {
  FCommands.clear();
  FIndex = 0;
  FClean = 0;
  Changed();
}

void TsUndoHistory::SetClean() {
  FClean = static_cast<long>(FIndex);
  Changed();
}

void TsUndoHistory::SetLimit(size_t ALimit) {
  FLimit = ALimit == 0 ? 1 : ALimit;
  while (FCommands.size() > FLimit) {
    FCommands.erase(FCommands.begin());
    if (FIndex > 0) --FIndex;
    if (FClean >= 0) --FClean;
  }
}

size_t TsUndoHistory::MemorySize() const {
  size_t n = sizeof(*this);
  for (const auto& c : FCommands) n += c->MemorySize();
  return n;
}

void TsUndoHistory::Changed() {
  if (OnChanged) OnChanged();
}

}  // namespace tabulon
