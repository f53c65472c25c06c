// TsWorksheetGrid: the context menu with the clipboard commands. Cut and the
// pastes are offered only where the keyboard would allow them: on a grid
// that may be edited and a sheet that is not protected.
#include <QContextMenuEvent>
#include <QMenu>

#include "model/worksheet.h"
#include "worksheet_grid.h"

namespace tabulon {

QMenu* TsWorksheetGrid::CreateContextMenu(QWidget* AParent) {
  auto* menu = new QMenu(AParent);
  menu->setObjectName("GridContextMenu");
  const TsWorksheet* sheet = Worksheet();
  const bool canRead = sheet != nullptr;
  const bool canWrite = canRead && HasOption(goEditing) && !sheet->IsProtected();
  // Each command runs guarded: a menu action is called from the event loop.
  auto add = [this](QMenu* AMenu, const QString& AText, const char* AName, bool AEnabled,
                    std::function<void()> AAction) {
    QAction* action = AMenu->addAction(AText);
    action->setObjectName(AName);
    action->setEnabled(AEnabled);
    connect(action, &QAction::triggered, this, [this, AAction] { Guarded(AAction); });
    return action;
  };
  add(menu, "Cut", "Cut", canWrite, [this] { CutToClipboard(); })->setShortcut(QKeySequence::Cut);
  add(menu, "Copy", "Copy", canRead, [this] {
    CopyToClipboard();
  })->setShortcut(QKeySequence::Copy);
  add(menu, "Paste", "Paste", canWrite, [this] {
    PasteFromClipboard();
  })->setShortcut(QKeySequence::Paste);
  QMenu* special = menu->addMenu("Paste Special");
  special->setObjectName("PasteSpecial");
  special->setEnabled(canWrite);
  add(special, "Values", "PasteValues", canWrite, [this] {
    PasteFromClipboard(coCopyValue);
  })->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V));
  add(special, "Formats", "PasteFormats", canWrite, [this] { PasteFromClipboard(coCopyFormat); });
  add(special, "Formulas", "PasteFormulas", canWrite,
      [this] { PasteFromClipboard(coCopyFormula); });
  add(special, "Transposed", "PasteTransposed", canWrite,
      [this] { PasteFromClipboard(coCopyCell, true); });
  if (OnContextMenu) OnContextMenu(menu);
  return menu;
}

void TsWorksheetGrid::contextMenuEvent(QContextMenuEvent* AEvent) {
  QMenu* menu = nullptr;
  Guarded([&] {
    // The clicked cell joins the commands unless it is already selected; a
    // clicked title, its whole column or row.
    if (AEvent->reason() == QContextMenuEvent::Mouse) {
      const TsGridHit hit = HitTest(viewport()->mapFromGlobal(AEvent->globalPos()));
      const int32_t h = HeaderCount();
      if (hit.Col >= h && hit.Row >= h && !Selection().IsSelected(hit.Col, hit.Row))
        UserMoveTo(false, hit.Col, hit.Row);
      else if (h > 0 && (hit.Col == 0) != (hit.Row == 0) && hit.Col >= 0 && hit.Row >= 0 &&
               !Selection().IsSelected(std::max(hit.Col, h), std::max(hit.Row, h)))
        SelectTitleLine(hit.Col, hit.Row, false);
    }
    menu = CreateContextMenu(this);
  });
  if (menu == nullptr) return;
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(AEvent->globalPos());
  AEvent->accept();
}

}  // namespace tabulon
