// How controls and the shell speak to the user: an information box and an
// error box. The Qt edge shows modal boxes; scripts and tests write the texts
// to a stream instead.
#pragma once

#include <ostream>
#include <string>

namespace tabulon {

class IUserMessages {
 public:
  virtual ~IUserMessages() = default;
  virtual void ShowInfo(const std::string& AText) = 0;
  virtual void ShowError(const std::string& AText) = 0;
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

}  // namespace tabulon
