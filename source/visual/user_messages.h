// How controls and the shell speak to the user: an information box and an
// error box. The Qt edge shows modal boxes; scripts and tests write the texts
// to a stream instead.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

namespace tabulon {

class IUserMessages {
 public:
  virtual ~IUserMessages() = default;
  virtual void ShowInfo(const std::string& AText) = 0;
  virtual void ShowError(const std::string& AText) = 0;
};

// What the user answers when unsaved changes would be lost.
enum TsSaveAnswer : uint8_t { saSave, saDiscard, saCancel };

// The questions the application window asks. The Qt edge shows dialogs;
// tests answer them.
class IUserDialogs : public IUserMessages {
 public:
  virtual TsSaveAnswer AskSaveChanges(const std::string& ADocumentName) = 0;
  // Yes or no (following a hyperlink, deleting a sheet).
  virtual bool Confirm(const std::string& AText) = 0;
  // A line of text (a sheet's new name); false when cancelled.
  virtual bool AskText(const std::string& APrompt, std::string& AValue) = 0;
  // A password, typed without being shown; false when cancelled.
  virtual bool AskPassword(const std::string& APrompt, std::string& AValue) = 0;
  // A file to open, or to save to; empty when cancelled. AFilter is a Qt
  // style filter list ("Spreadsheets (*.xlsx *.csv)").
  virtual std::string AskOpenFileName(const std::string& AFilter) = 0;
  virtual std::string AskSaveFileName(const std::string& ASuggested,
                                      const std::string& AFilter) = 0;
  // A colour as 0x00BBGGRR; false when cancelled.
  virtual bool AskColor(uint32_t& AColor) = 0;
};

// Writes every message as one line to a stream (standard error by default).
class TStreamUserMessages : public IUserMessages {
 public:
  explicit TStreamUserMessages(std::ostream& AOut) : FOut(AOut) {}
  void ShowInfo(const std::string& AText) override { FOut << AText << '\n'; }
  void ShowError(const std::string& AText) override { FOut << "Error: " << AText << '\n'; }

 private:
  std::ostream& FOut;
};

// Questions answered without a person: unsaved changes are discarded, every
// confirmation is refused and no file or text is given. Messages go to a
// stream, as with TStreamUserMessages.
class TStreamDialogs : public IUserDialogs {
 public:
  explicit TStreamDialogs(std::ostream& AOut) : FMessages(AOut) {}
  void ShowInfo(const std::string& AText) override { FMessages.ShowInfo(AText); }
  void ShowError(const std::string& AText) override { FMessages.ShowError(AText); }
  TsSaveAnswer AskSaveChanges(const std::string&) override { return saDiscard; }
  bool Confirm(const std::string&) override { return false; }
  bool AskText(const std::string&, std::string&) override { return false; }
  bool AskPassword(const std::string&, std::string&) override { return false; }
  std::string AskOpenFileName(const std::string&) override { return {}; }
  std::string AskSaveFileName(const std::string&, const std::string&) override { return {}; }
  bool AskColor(uint32_t&) override { return false; }

 private:
  TStreamUserMessages FMessages;
};

}  // namespace tabulon
