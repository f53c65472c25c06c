// An indexed colour palette (palette index -> TsColor).
#pragma once

#include <cstdint>
#include <vector>

#include "core/core_types.h"

namespace tabulon {

class TsPalette {
 public:
  TsPalette() = default;
  virtual ~TsPalette() = default;

  // Appends a colour and returns its index; with ABigEndian the colour is
  // given as 0x00RRGGBB and converted to the TsColor layout first.
  int32_t AddColor(TsColor AColor, bool ABigEndian = false);
  // Appends black, white, red, green, blue, yellow, magenta, cyan; with
  // AEditableSet the same eight once more (16 entries).
  virtual void AddBuiltinColors(bool AEditableSet);
  // Appends the 56 colours of the default spreadsheet palette. After
  // AddBuiltinColors(false) this gives the 64-entry default indexed-colour
  // table of Office Open XML files.
  void AddExcelColors();
  void Clear() { FColors.clear(); }
  // scNotDefined for an index outside the palette.
  TsColor GetColor(int32_t AIndex) const;
  // Ignored for an index outside the palette.
  void SetColor(int32_t AIndex, TsColor AColor);
  int32_t Count() const { return static_cast<int32_t>(FColors.size()); }

 private:
  std::vector<TsColor> FColors;
};

}  // namespace tabulon
