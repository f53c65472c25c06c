// The viewer: without a file, the demo form that opens "example1.xlsx" from
// the program's folder; with a file, the spreadsheet application window.
//
//   tabulon_viewer                     runs the demo form
//   tabulon_viewer FILE                opens FILE (any registered format) in
//                                      the application window
//   tabulon_viewer --app               an empty application window
//   tabulon_viewer --screenshot PNG    opens the example without modal boxes
//                                      (their texts go to standard error), saves
//                                      the window as a PNG and exits; status 1
//                                      when loading failed
//   tabulon_viewer FILE --screenshot PNG [--sheet NAME|NUMBER]
//                                      renders FILE (the given sheet, or the
//                                      file's active one) in the application
//                                      window (--size WxH, default 1280x800)
//                                      and saves it as a PNG
//   --multiline                        edits cells with the multi-line editor
//                                      (Alt+Return breaks the line)
#include <QPixmap>
#include <QString>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "init/library_init.h"
#include "qt/safe_application.h"
#include "qt/spreadsheet_window.h"
#include "qt/worksheet_grid.h"
#include "unit1.h"
#include "user_messages.h"

namespace {

int Usage() {
  std::cerr << "usage: tabulon_viewer [FILE | --app] [--screenshot PNG] [--sheet NAME|NUMBER] "
               "[--size WxH] [--multiline]\n";
  return 2;
}

}  // namespace

int main(int argc, char* argv[]) {
  const char* screenshot = nullptr;
  const char* file = nullptr;
  std::string sheet;
  int width = 1280, height = 800;
  bool multiline = false;
  bool application = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc)
      screenshot = argv[++i];
    else if (std::strcmp(argv[i], "--sheet") == 0 && i + 1 < argc)
      sheet = argv[++i];
    else if (std::strcmp(argv[i], "--multiline") == 0)
      multiline = true;
    else if (std::strcmp(argv[i], "--app") == 0)
      application = true;
    else if (std::strcmp(argv[i], "--size") == 0 && i + 1 < argc) {
      if (std::sscanf(argv[++i], "%dx%d", &width, &height) != 2 || width < 200 || height < 200 ||
          width > 10000 || height > 10000)
        return Usage();
    } else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0)
      return Usage() - 2;
    else if (argv[i][0] != '-' && file == nullptr)
      file = argv[i];
    else
      return Usage();
  }
  if (!sheet.empty() && file == nullptr) return Usage();

  tabulon::InitializeLibrary();
  tabulon::TSafeApplication app(argc, argv);
  app.setApplicationName("Tabulon");
  app.setOrganizationName("Tabulon");
  if (file != nullptr) application = true;

  if (screenshot != nullptr) {
    tabulon::TStreamUserMessages messages(std::cerr);
    app.OnUnhandledError = [&messages](const QString& msg) {
      messages.ShowError(msg.toStdString());
    };
    if (application) {
      tabulon::TStreamDialogs dialogs(std::cerr);
      tabulon::TsSpreadsheetWindow window(&dialogs);
      window.resize(width, height);
      window.show();
      app.processEvents();
      const bool ok = file == nullptr || window.OpenFile(file, sheet);
      app.processEvents();
      if (!window.grab().save(QString::fromLocal8Bit(screenshot), "PNG")) {
        std::cerr << "Error: cannot write \"" << screenshot << "\"\n";
        return 1;
      }
      return ok ? 0 : 1;
    }
    TForm1 form(nullptr, &messages);
    bool ok;
    {
      form.show();
      app.processEvents();
      ok = form.OpenExample();
    }
    app.processEvents();
    if (!form.grab().save(QString::fromLocal8Bit(screenshot), "PNG")) {
      std::cerr << "Error: cannot write \"" << screenshot << "\"\n";
      return 1;
    }
    return ok ? 0 : 1;
  }

  if (application) {
    auto* window = new tabulon::TsSpreadsheetWindow();
    window->setAttribute(Qt::WA_DeleteOnClose);
    if (multiline) window->Grid()->SetEditorLineMode(tabulon::elmMultiLine);
    window->show();
    if (file != nullptr) {
      app.processEvents();
      window->OpenFile(file, sheet);
    }
    return app.exec();
  }
  TForm1 form;
  if (multiline) form.sWorksheetGrid1->SetEditorLineMode(tabulon::elmMultiLine);
  form.show();
  if (file != nullptr) {
    app.processEvents();
    form.OpenFile(file, sheet);
  }
  return app.exec();
}
