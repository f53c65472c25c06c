// The undo history of an open workbook: a stack of commands, each of which
// knows how to take back and to repeat one change the user made. Commands
// keep only what their change touched (the cells before and after, a size,
// a name), so the history grows with the edits and not with the sheet.
// Plain C++: the application window shows its state in menus and the title.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tabulon {

class TsWorkbook;

class TsUndoCommand {
 public:
  explicit TsUndoCommand(std::string AText) : FText(std::move(AText)) {}
  virtual ~TsUndoCommand() = default;
  // Both run on the workbook the command was recorded in; they may raise
  // ETabulon when the workbook no longer fits (the history then drops it).
  virtual void Undo(TsWorkbook& AWorkbook) = 0;
  virtual void Redo(TsWorkbook& AWorkbook) = 0;
  // Roughly the bytes the command keeps.
  virtual size_t MemorySize() const { return sizeof(*this) + FText.size(); }
  // What the menu says: "Undo " + Text().
  const std::string& Text() const { return FText; }

 private:
  std::string FText;
};

class TsUndoHistory {
 public:
  TsUndoHistory() = default;
  TsUndoHistory(const TsUndoHistory&) = delete;
  TsUndoHistory& operator=(const TsUndoHistory&) = delete;

  // Adds a command whose change has already been made; the commands that
  // were undone are dropped. The oldest commands go when the history holds
  // more than Limit() commands.
  void Push(std::unique_ptr<TsUndoCommand> ACommand);
  // False when there is nothing to undo (or redo).
  bool Undo(TsWorkbook& AWorkbook);
  bool Redo(TsWorkbook& AWorkbook);
  bool CanUndo() const { return FIndex > 0; }
  bool CanRedo() const { return FIndex < FCommands.size(); }
  std::string UndoText() const;
  std::string RedoText() const;
  size_t Count() const { return FCommands.size(); }
  size_t Index() const { return FIndex; }
  // Forgets every command (a new or reopened workbook); the state is clean.
  void Clear();

  // The state that was saved: the workbook is unmodified while the history
  // stands at it.
  void SetClean();
  bool IsClean() const { return FClean == static_cast<long>(FIndex); }

  // Commands pushed between BeginMacro and EndMacro become one step named
  // AText (undone last first); an empty macro leaves no step. Macros nest:
  // the outermost one counts.
  void BeginMacro(const std::string& AText);
  void EndMacro();

  size_t Limit() const { return FLimit; }
  void SetLimit(size_t ALimit);
  size_t MemorySize() const;

  // After every push, undo, redo, clear or SetClean.
  std::function<void()> OnChanged;

 private:
  void Changed();

  std::vector<std::unique_ptr<TsUndoCommand>> FCommands;
  std::unique_ptr<TsUndoCommand> FMacro;  // the open macro (a TMacro)
  int FMacroDepth = 0;
  size_t FIndex = 0;
  // The index of the saved state; -1 when it was dropped from the history.
  long FClean = 0;
  size_t FLimit = 1000;
};

}  // namespace tabulon
