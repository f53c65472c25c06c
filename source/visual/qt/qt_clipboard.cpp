/*
 * Translates the controls' format names into entries of the Qt clipboard's MIME data, for reading
 * and for writing. Both directions use the same name mapping, so a format stored by SetFormats is
 * found again under its own name; plain text bypasses the mapping and goes through the text
 * accessors of QMimeData.
 */
#include "qt_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace tabulon {

namespace {

QString MimeType(const std::string& AFormat) {
  if (AFormat == CF_CSV) return QStringLiteral("text/csv");
  return QString::fromStdString(AFormat);
}

const QMimeData* Content() {
  QClipboard* clipboard = QGuiApplication::clipboard();
  return clipboard == nullptr ? nullptr : clipboard->mimeData();
}

}  // namespace

bool TsQtClipboard::HasFormat(const std::string& AFormat) const {
  const QMimeData* data = Content();
  if (data == nullptr) return false;
  if (AFormat == CF_PLAIN_TEXT) return data->hasText();
  return data->hasFormat(MimeType(AFormat));
}

std::string TsQtClipboard::GetFormat(const std::string& AFormat) const {
  const QMimeData* data = Content();
  if (data == nullptr) return {};
  if (AFormat == CF_PLAIN_TEXT) return data->text().toStdString();
  return data->data(MimeType(AFormat)).toStdString();
}

void TsQtClipboard::SetFormats(const TsClipboardFormats& AFormats) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (clipboard == nullptr) return;
  // All formats are gathered in one object because setMimeData replaces the whole clipboard
  // content: set one by one, only the last would remain.
  auto* data = new QMimeData;
  for (const auto& [name, bytes] : AFormats) {
    if (name == CF_PLAIN_TEXT)
      data->setText(QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())));
    else
      data->setData(MimeType(name), QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
  }
  clipboard->setMimeData(data);  // takes ownership
}

}  // namespace tabulon
