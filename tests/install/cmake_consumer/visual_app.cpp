// Starts the controls' application object and reads a workbook through the
// whole library, as a program embedding the viewer's controls would.
#include <tabulon/init/library_init.h>
#include <tabulon/model/workbook.h>
#include <tabulon/visual/qt/safe_application.h>

#include <iostream>

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  tabulon::InitializeLibrary();
  tabulon::TSafeApplication app(argc, argv);
  bool ok = tabulon::RunGuarded(
      [&] {
        tabulon::TsWorkbook book;
        book.ReadFromFile(argv[1]);
        std::cout << "sheets\t" << book.GetWorksheetCount() << '\n';
      },
      [](const QString& AMessage) { std::cerr << AMessage.toStdString() << '\n'; });
  return ok ? 0 : 1;
}
