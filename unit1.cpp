#include "unit1.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <exception>

#include "core/core_types.h"
#include "model/workbook.h"
#include "qt/safe_application.h"

std::string MyDir;

namespace {

// Modal message boxes on top of the main window.
class TBoxMessages : public tabulon::IUserMessages {
 public:
  explicit TBoxMessages(QWidget* AOwner) : FOwner(AOwner) {}
  void ShowInfo(const std::string& AText) override {
    QMessageBox::information(FOwner, QCoreApplication::applicationName(),
                             QString::fromStdString(AText));
  }
  void ShowError(const std::string& AText) override {
    QMessageBox::critical(FOwner, QCoreApplication::applicationName(),
                          QString::fromStdString(AText));
  }

 private:
  QWidget* FOwner;
};

}  // namespace

TForm1::TForm1(QWidget* AParent, tabulon::IUserMessages* AMessages) : QWidget(AParent) {
  if (AMessages == nullptr) {
    FOwnedMessages = std::make_unique<TBoxMessages>(this);
    AMessages = FOwnedMessages.get();
  }
  FMessages = AMessages;

  setObjectName("Form1");
  setWindowTitle("Form1");
  setGeometry(292, 135, 569, 442);

  Button1 = new QPushButton("Button1", this);
  Button1->setObjectName("Button1");
  Button1->setGeometry(20, 7, 71, 28);
  connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);

  FormCreate();
}

TForm1::~TForm1() = default;

void TForm1::FormCreate() {
  // The executable's own folder, never the working directory.
  QString dir = QCoreApplication::applicationDirPath();
  MyDir = QDir::toNativeSeparators(dir).toStdString();
  if (MyDir.empty() || MyDir.back() != '/') MyDir += '/';
}

std::string TForm1::ExamplePath() {
  std::string beside = MyDir + "example1.xlsx";
#ifdef TABULON_INSTALLED_EXAMPLE
  std::string installed = MyDir + TABULON_INSTALLED_EXAMPLE;
  if (!QFileInfo::exists(QString::fromStdString(beside)) &&
      QFileInfo::exists(QString::fromStdString(installed)))
    return QDir::cleanPath(QString::fromStdString(installed)).toStdString();
#endif
  return beside;
}

void TForm1::Button1Click() { OpenExample(); }

bool TForm1::OpenExample() {
  return tabulon::RunGuarded(
      [this] {
        std::string path = ExamplePath();
        FMessages->ShowInfo(path);
        LoadFromSpreadsheetFile(path);
      },
      [this](const QString& msg) { FMessages->ShowError(msg.toStdString()); });
}

void TForm1::LoadFromSpreadsheetFile(const std::string& AFileName) {
  // A fresh workbook each time; the previous one stays when reading fails.
  // Formulas are not read: their cached results are shown as values.
  auto book = std::make_unique<tabulon::TsWorkbook>();
  book->Options -= tabulon::boReadFormulas;
  book->ReadFromFile(AFileName, tabulon::sfOOXML);
  FWorkbook = std::move(book);
  // Oddities the reader met are reported after a successful load.
  std::string log = FWorkbook->ErrorMsg();
  if (!log.empty()) FMessages->ShowError(log);
}
