/*
 * Keeps the commands in one vector split by FIndex: those below it can be undone, those from it on
 * can be redone. Push cuts off the redoable tail and appends, while Undo and Redo run one command
 * and move FIndex only once it has succeeded. FClean holds the index that was saved and shifts
 * along when old commands fall off the front. While a macro is open, Push collects into it, and
 * EndMacro pushes the result as one command.
 */
#include "undo_history.h"

#include <exception>

namespace tabulon {

namespace {

class TMacro : public TsUndoCommand {
 public:
  using TsUndoCommand::TsUndoCommand;
  void Undo(TsWorkbook& AWorkbook) override {
    for (auto it = Steps.rbegin(); it != Steps.rend(); ++it) (*it)->Undo(AWorkbook);
  }
  void Redo(TsWorkbook& AWorkbook) override {
    for (auto& step : Steps) step->Redo(AWorkbook);
  }
  size_t MemorySize() const override {
    size_t n = TsUndoCommand::MemorySize();
    for (const auto& step : Steps) n += step->MemorySize();
    return n;
  }
  std::vector<std::unique_ptr<TsUndoCommand>> Steps;
};

}  // namespace

void TsUndoHistory::BeginMacro(const std::string& AText) {
  if (FMacroDepth++ == 0) FMacro = std::make_unique<TMacro>(AText);
}

void TsUndoHistory::EndMacro() {
  if (FMacroDepth == 0 || --FMacroDepth > 0) return;
  // The depth is 0 again by now, so the Push below stores into the history and not back into the
  // macro.
  std::unique_ptr<TsUndoCommand> macro = std::move(FMacro);
  auto* steps = static_cast<TMacro*>(macro.get());
  if (steps->Steps.empty()) return;
  // A macro of one step is that step.
  if (steps->Steps.size() == 1) macro = std::move(steps->Steps.front());
  Push(std::move(macro));
}

void TsUndoHistory::Push(std::unique_ptr<TsUndoCommand> ACommand) {
  if (!ACommand) return;
  if (FMacroDepth > 0) {
    static_cast<TMacro*>(FMacro.get())->Steps.push_back(std::move(ACommand));
    return;
  }
  FCommands.resize(FIndex);
  // The saved state was among the commands undone: it cannot come back.
  if (FClean > static_cast<long>(FIndex)) FClean = -1;
  FCommands.push_back(std::move(ACommand));
  FIndex = FCommands.size();
  // With a limit of 3 and FClean at 0, a fourth push drops the oldest command: FIndex goes from 4
  // to 3 and FClean to -1, as undoing can no longer reach the saved state.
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
    // The failed command and those after it go; the older ones are still done and can be undone.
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
  // An open macro is lost with its steps, and its EndMacro then does nothing because the depth is
  // 0.
  FMacro.reset();
  FMacroDepth = 0;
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
