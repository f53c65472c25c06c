/*
 * Keeps exceptions from event handlers out of the Qt event loop: notify sends each event through
 * RunGuarded, which turns an exception into a message for OnUnhandledError.
 */
#include "qt/safe_application.h"

#include <QMessageBox>
#include <exception>

namespace tabulon {

TSafeApplication::TSafeApplication(int& argc, char** argv) : QApplication(argc, argv) {
  OnUnhandledError = [](const QString& msg) {
    QMessageBox::critical(QApplication::activeWindow(), QApplication::applicationName(), msg);
  };
}

bool TSafeApplication::notify(QObject* receiver, QEvent* event) {
  bool handled = false;
  // If a handler throws, the assignment never happens and the event is returned as not handled.
  RunGuarded([&] { handled = QApplication::notify(receiver, event); }, OnUnhandledError);
  return handled;
}

bool RunGuarded(const std::function<void()>& AAction,
                const std::function<void(const QString&)>& AReport) {
  try {
    AAction();
    return true;
  } catch (const std::exception& e) {
    // Without a report function the false result is the only trace of the exception.
    if (AReport) AReport(QString::fromUtf8(e.what()));
  } catch (...) {
    if (AReport) AReport(QStringLiteral("Unknown error"));
  }
  return false;
}

}  // namespace tabulon
