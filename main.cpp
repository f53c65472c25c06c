// The viewer: one window that opens "example1.xlsx" from the program's folder.
//
//   tabulon_viewer                     runs the window
//   tabulon_viewer --screenshot FILE   opens the example without modal boxes
//                                      (their texts go to standard error), saves
//                                      the window as a PNG and exits; status 1
//                                      when loading failed.
#include <QPixmap>
#include <QString>
#include <cstring>
#include <iostream>

#include "init/library_init.h"
#include "qt/safe_application.h"
#include "unit1.h"
#include "user_messages.h"

namespace {

int Usage() {
  std::cerr << "usage: tabulon_viewer [--screenshot FILE]\n";
  return 2;
}

}  // namespace

int main(int argc, char* argv[]) {
  const char* screenshot = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc)
      screenshot = argv[++i];
    else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0)
      return Usage() - 2;
    else
      return Usage();
  }

  tabulon::InitializeLibrary();
  tabulon::TSafeApplication app(argc, argv);
  app.setApplicationName("Tabulon");

  if (screenshot != nullptr) {
    tabulon::TStreamUserMessages messages(std::cerr);
    app.OnUnhandledError = [&messages](const QString& msg) {
      messages.ShowError(msg.toStdString());
    };
    TForm1 form(nullptr, &messages);
    form.show();
    app.processEvents();
    bool ok = form.OpenExample();
    app.processEvents();
    if (!form.grab().save(QString::fromLocal8Bit(screenshot), "PNG")) {
      std::cerr << "Error: cannot write \"" << screenshot << "\"\n";
      return 1;
    }
    return ok ? 0 : 1;
  }

  TForm1 form;
  form.show();
  return app.exec();
}
