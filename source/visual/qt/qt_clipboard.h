// The system clipboard behind the controls' clipboard interface. "CSV"
// travels as the MIME type text/csv, plain text as the clipboard's text.
#pragma once

#include "clipboard.h"

namespace tabulon {

class TsQtClipboard : public IClipboard {
 public:
  bool HasFormat(const std::string& AFormat) const override;
  std::string GetFormat(const std::string& AFormat) const override;
  void SetFormats(const TsClipboardFormats& AFormats) override;
};

}  // namespace tabulon
