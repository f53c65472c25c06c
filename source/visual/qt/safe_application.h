// The application object. No exception may cross the event loop: whatever an
// event handler lets escape is caught here and shown to the user in an error
// box, and the program keeps running.
#pragma once

#include <QApplication>
#include <QString>
#include <functional>

namespace tabulon {

class TSafeApplication : public QApplication {
 public:
  TSafeApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;

  // Where escaped errors go; by default a modal error box.
  std::function<void(const QString&)> OnUnhandledError;
};

// Runs AAction; an exception becomes a call of AReport with its message.
// Returns false when AAction raised.
bool RunGuarded(const std::function<void()>& AAction,
                const std::function<void(const QString&)>& AReport);

}  // namespace tabulon
