// The application's questions as modal Qt dialogs on top of a window.
#pragma once

#include <QWidget>

#include "user_messages.h"

namespace tabulon {

// Implements the dialog interface for one owner window, which is the parent of every dialog shown.
class TsQtUserDialogs : public IUserDialogs {
 public:
  explicit TsQtUserDialogs(QWidget* AOwner) : FOwner(AOwner) {}
  void ShowInfo(const std::string& AText) override;
  void ShowError(const std::string& AText) override;
  TsSaveAnswer AskSaveChanges(const std::string& ADocumentName) override;
  bool Confirm(const std::string& AText) override;
  // AValue is both the text offered for editing and the result.
  bool AskText(const std::string& APrompt, std::string& AValue) override;
  bool AskPassword(const std::string& APrompt, std::string& AValue) override;
  std::string AskOpenFileName(const std::string& AFilter) override;
  std::string AskSaveFileName(const std::string& ASuggested, const std::string& AFilter) override;
  bool AskColor(uint32_t& AColor) override;

 private:
  // Borrowed, not deleted here; it must stay alive as long as dialogs are requested.
  QWidget* FOwner;
};

}  // namespace tabulon
