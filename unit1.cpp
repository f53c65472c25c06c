/*
 * Builds the main window in code and loads workbooks into its grid. The constructor first settles
 * where messages go, then creates the button and the grid and wires both to that one receiver, and
 * last works out the program's folder. Button and callers then load through OpenExample or
 * OpenFile, which run their work inside RunGuarded and send the error text to the same receiver.
 * The inspector window is created on first request and shares the grid's workbook source.
 */
#include "unit1.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QShortcut>
#include <exception>

#include "core/core_types.h"
#include "model/workbook.h"
#include "model/worksheet.h"
#include "qt/inspector_window.h"
#include "qt/safe_application.h"
#include "qt/worksheet_grid.h"

// Filled by FormCreate and empty until a TForm1 has been constructed; before that, ExamplePath
// returns a bare "example1.xlsx", relative to the working directory.
std::string MyDir;

namespace {

// Modal message boxes on top of the main window.
class TBoxMessages : public tabulon::IUserMessages {
 public:
  explicit TBoxMessages(QWidget* AOwner) : FOwner(AOwner) {}
  // Returns only when the user has closed the box, so the caller's next step waits for that.
  void ShowInfo(const std::string& AText) override {
    QMessageBox::information(FOwner, QCoreApplication::applicationName(),
                             QString::fromStdString(AText));
  }
  void ShowError(const std::string& AText) override {
    QMessageBox::critical(FOwner, QCoreApplication::applicationName(),
                          QString::fromStdString(AText));
  }

 private:
  // Parent of the boxes, not owned; here it is the form that owns this object.
  QWidget* FOwner;
};

}  // namespace

TForm1::TForm1(QWidget* AParent, tabulon::IUserMessages* AMessages) : QWidget(AParent) {
  // A receiver passed in stays the caller's and has to outlive the form, which keeps only the
  // pointer. FOwnedMessages is filled just for the default boxes. FMessages must be set before the
  // grid is wired to it below.
  if (AMessages == nullptr) {
    FOwnedMessages = std::make_unique<TBoxMessages>(this);
    AMessages = FOwnedMessages.get();
  }
  FMessages = AMessages;

  setObjectName("Form1");
  setWindowTitle("Form1");
  setGeometry(292, 135, 569, 442);

  // The form is the Qt parent of the button and the grid and deletes them with itself, so the
  // plain pointers need no delete.
  Button1 = new QPushButton("Button1", this);
  Button1->setObjectName("Button1");
  Button1->setGeometry(20, 7, 71, 28);
  connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);

  sWorksheetGrid1 = new tabulon::TsWorksheetGrid(this);
  sWorksheetGrid1->setObjectName("sWorksheetGrid1");
  sWorksheetGrid1->setGeometry(8, 48, 376, 264);
  sWorksheetGrid1->PageBreakPen = QPen(Qt::blue, 1, Qt::DashLine);
  sWorksheetGrid1->SetReadFormulas(false);
  sWorksheetGrid1->SetDefColWidth100(64);
  sWorksheetGrid1->SetDefRowHeight100(22);
  // The user can resize rows and columns, and a double click on a header
  // border fits the size to the contents.
  sWorksheetGrid1->SetOption(tabulon::goColSizing, true);
  sWorksheetGrid1->SetOption(tabulon::goRowSizing, true);
  sWorksheetGrid1->SetOption(tabulon::goDblClickAutoSize, true);
  // Cells are edited in place.
  sWorksheetGrid1->SetOption(tabulon::goEditing, true);
  // Texts run into empty neighbours, as in every spreadsheet program.
  sWorksheetGrid1->SetTextOverflow(true);
  sWorksheetGrid1->GetWorkbookSource()->Messages = FMessages;
  // Reads FMessages at the time of the call, through the captured form, so grid errors reach the
  // same receiver as those of OpenExample and OpenFile.
  sWorksheetGrid1->ReportError = [this](const std::string& AText) { FMessages->ShowError(AText); };
  // Puts the grid before the button for the Tab key; by order of creation the button would come
  // first.
  setTabOrder(sWorksheetGrid1, Button1);
  connect(new QShortcut(QKeySequence("Ctrl+Shift+I"), this), &QShortcut::activated, this,
          [this] { ShowInspector(); });

  FormCreate();
}

TForm1::~TForm1() = default;

tabulon::TsInspectorWindow* TForm1::ShowInspector() {
  // Later calls show the same window again. The pointer is never reset, so the window must not
  // delete itself on closing, or the next call would use a dangling pointer.
  if (FInspectorWindow == nullptr) {
    FInspectorWindow = new tabulon::TsInspectorWindow(this);
    FInspectorWindow->SetWorkbookSource(sWorksheetGrid1->GetWorkbookSource());
  }
  FInspectorWindow->show();
  FInspectorWindow->raise();
  return FInspectorWindow;
}

void TForm1::FormCreate() {
  // The executable's own folder, never the working directory.
  QString dir = QCoreApplication::applicationDirPath();
  MyDir = QDir::toNativeSeparators(dir).toStdString();
  // ExamplePath appends file names directly, so the slash has to be there: "/opt/app" becomes
  // "/opt/app/", while a program in the root folder keeps its single "/". The empty test guards
  // back(), which is undefined on an empty string.
  if (MyDir.empty() || MyDir.back() != '/') MyDir += '/';
}

std::string TForm1::ExamplePath() {
  std::string beside = MyDir + "example1.xlsx";
#ifdef TABULON_INSTALLED_EXAMPLE
  std::string installed = MyDir + TABULON_INSTALLED_EXAMPLE;
  // The installed copy is used only when it exists and none lies beside the program. With neither
  // present the path beside the program is returned, and that is the one the user sees. cleanPath
  // folds any ".." parts.
  if (!QFileInfo::exists(QString::fromStdString(beside)) &&
      QFileInfo::exists(QString::fromStdString(installed)))
    return QDir::cleanPath(QString::fromStdString(installed)).toStdString();
#endif
  return beside;
}

// The result can be dropped because OpenExample has already shown any error.
void TForm1::Button1Click() { OpenExample(); }

tabulon::TsWorkbook* TForm1::Workbook() const { return sWorksheetGrid1->Workbook(); }

bool TForm1::OpenExample() {
  return tabulon::RunGuarded(
      [this] {
        std::string path = ExamplePath();
        // Comes before the load, so with the modal boxes reading starts only after the user has
        // closed the path message.
        FMessages->ShowInfo(path);
        // The XLSX reader is named explicitly: no detection by extension.
        sWorksheetGrid1->LoadFromSpreadsheetFile(path, tabulon::sfOOXML, -1);
      },
      [this](const QString& msg) { FMessages->ShowError(msg.toStdString()); });
}

bool TForm1::OpenFile(const std::string& AFileName, const std::string& ASheet) {
  return tabulon::RunGuarded(
      [&] {
        sWorksheetGrid1->LoadFromSpreadsheetFile(AFileName, tabulon::TsSpreadFormatID{-1}, -1);
        if (ASheet.empty()) return;
        tabulon::TsWorkbook* book = Workbook();
        tabulon::TsWorksheet* sheet = book->GetWorksheetByName(ASheet);
        // A name wins over a number, so digits are tried only when no sheet is called that: "2"
        // then means index 1. The limit of eight digits keeps stoi within the range of int, where
        // it would otherwise throw its own exception.
        if (sheet == nullptr && !ASheet.empty() &&
            ASheet.find_first_not_of("0123456789") == std::string::npos && ASheet.size() < 9)
          sheet = book->GetWorksheetByIndex(std::stoi(ASheet) - 1);
        // Thrown inside the guarded part, so a missing sheet is reported the same way as a failed
        // load.
        if (sheet == nullptr) throw tabulon::ETabulon("Worksheet \"" + ASheet + "\" not found.");
        sWorksheetGrid1->GetWorkbookSource()->SelectWorksheet(sheet);
      },
      [this](const QString& msg) { FMessages->ShowError(msg.toStdString()); });
}
