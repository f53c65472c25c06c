/*
 * Turns each question into a modal Qt dialog and its outcome into a plain return value. Each call
 * blocks until the user has closed the dialog. A dismissed dialog comes back as saCancel, false or
 * an empty file name, and the in-out arguments are written only after the user accepted.
 */
#include "qt_user_dialogs.h"

#include <QColorDialog>
#include <QCoreApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace tabulon {

namespace {

QString Caption() { return QCoreApplication::applicationName(); }

}  // namespace

void TsQtUserDialogs::ShowInfo(const std::string& AText) {
  QMessageBox::information(FOwner, Caption(), QString::fromStdString(AText));
}

void TsQtUserDialogs::ShowError(const std::string& AText) {
  QMessageBox::critical(FOwner, Caption(), QString::fromStdString(AText));
}

TsSaveAnswer TsQtUserDialogs::AskSaveChanges(const std::string& ADocumentName) {
  const auto answer = QMessageBox::warning(
      FOwner, Caption(),
      QString("Save the changes to \"%1\" before closing?")
          .arg(QString::fromStdString(ADocumentName)),
      QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
  if (answer == QMessageBox::Save) return saSave;
  if (answer == QMessageBox::Discard) return saDiscard;
  // Cancel also covers Escape and the window's close button, so dismissing the box never counts as
  // a decision to discard.
  return saCancel;
}

bool TsQtUserDialogs::Confirm(const std::string& AText) {
  return QMessageBox::question(FOwner, Caption(), QString::fromStdString(AText)) ==
         QMessageBox::Yes;
}

bool TsQtUserDialogs::AskText(const std::string& APrompt, std::string& AValue) {
  bool ok = false;
  const QString text =
      QInputDialog::getText(FOwner, Caption(), QString::fromStdString(APrompt), QLineEdit::Normal,
                            QString::fromStdString(AValue), &ok);
  // Accepting an empty field sets AValue to an empty string and returns true, so callers must tell
  // a cancel by the result, not by the text.
  if (ok) AValue = text.toStdString();
  return ok;
}

bool TsQtUserDialogs::AskPassword(const std::string& APrompt, std::string& AValue) {
  bool ok = false;
  // The field starts empty: a password already in AValue is not shown, yet it survives a cancel.
  const QString text = QInputDialog::getText(FOwner, Caption(), QString::fromStdString(APrompt),
                                             QLineEdit::Password, QString(), &ok);
  if (ok) AValue = text.toStdString();
  return ok;
}

std::string TsQtUserDialogs::AskOpenFileName(const std::string& AFilter) {
  return QFileDialog::getOpenFileName(FOwner, "Open", QString(), QString::fromStdString(AFilter))
      .toStdString();
}

std::string TsQtUserDialogs::AskSaveFileName(const std::string& ASuggested,
                                             const std::string& AFilter) {
  return QFileDialog::getSaveFileName(FOwner, "Save As", QString::fromStdString(ASuggested),
                                      QString::fromStdString(AFilter))
      .toStdString();
}

bool TsQtUserDialogs::AskColor(uint32_t& AColor) {
  // Red sits in the lowest byte: 0xFF8000 gives red 0, green 128 and blue 255. The top byte is
  // ignored here and comes back as 0 once a colour is chosen.
  const QColor initial(AColor & 0xFF, (AColor >> 8) & 0xFF, (AColor >> 16) & 0xFF);
  const QColor c = QColorDialog::getColor(initial, FOwner);
  // A cancelled colour dialog returns an invalid QColor.
  if (!c.isValid()) return false;
  AColor = static_cast<uint32_t>(c.red()) | (static_cast<uint32_t>(c.green()) << 8) |
           (static_cast<uint32_t>(c.blue()) << 16);
  return true;
}

}  // namespace tabulon
