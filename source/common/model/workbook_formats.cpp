// The workbook's shared tables: fonts, cell formats and number formats.
//
// All three find-or-add operations are hash-based, so formatting a million
// cells does not compare each against every format in the lists.
#include <cmath>
#include <functional>

#include "model/workbook.h"
#include "numfmt/number_format_list.h"
#include "utils/string_utils.h"

namespace tabulon {

// ---------------------------------------------------------------------------
// Fonts

size_t TsWorkbook::FontKeyHash(const std::string& AFontName, TsFontStyles AStyle, TsColor AColor,
                               TsFontPosition APosition) {
  // The size is not hashed: fonts match within a tolerance, so sizes are
  // compared on lookup among the fonts of equal key.
  size_t h = std::hash<std::string>{}(LowerCase(AFontName));
  auto mix = [&h](uint64_t v) {
    h ^= std::hash<uint64_t>{}(v) + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
  };
  mix(AStyle.Bits());
  mix(AColor);
  mix(APosition);
  return h;
}

void TsWorkbook::IndexFont(int AIndex) {
  const TsFont* f = FFontList[static_cast<size_t>(AIndex)].get();
  if (f == nullptr) return;
  FFontIndex.emplace(FontKeyHash(f->FontName, f->Style, f->Color, f->Position), AIndex);
}

void TsWorkbook::RebuildFontIndex() {
  FFontIndex.clear();
  for (int i = 0; i < GetFontCount(); ++i) IndexFont(i);
}

int TsWorkbook::AddFont(const std::string& AFontName, float ASize, TsFontStyles AStyle,
                        const TsColorValue& AColor, TsFontPosition APosition) {
  return AddFont(std::make_unique<TsFont>(AFontName, ASize, AStyle, AColor, APosition));
}

int TsWorkbook::AddFont(std::unique_ptr<TsFont> AFont) {
  FFontList.push_back(std::move(AFont));
  int idx = GetFontCount() - 1;
  IndexFont(idx);
  return idx;
}

int TsWorkbook::FindFont(const std::string& AFontName, float ASize, TsFontStyles AStyle,
                         const TsColorValue& AColor, TsFontPosition APosition) const {
  auto range = FFontIndex.equal_range(FontKeyHash(AFontName, AStyle, AColor, APosition));
  int result = -1;
  for (auto it = range.first; it != range.second; ++it) {
    int idx = it->second;
    if (result >= 0 && idx > result) continue;  // the first match in list order wins
    if (SameFont(GetFont(idx), AFontName, ASize, AStyle, AColor, APosition)) result = idx;
  }
  return result;
}

int TsWorkbook::FindOrAddFont(const std::string& AFontName, float ASize, TsFontStyles AStyle,
                              const TsColorValue& AColor, TsFontPosition APosition) {
  int idx = FindFont(AFontName, ASize, AStyle, AColor, APosition);
  return idx >= 0 ? idx : AddFont(AFontName, ASize, AStyle, AColor, APosition);
}

int TsWorkbook::FindOrAddFont(const TsFont& AFont) {
  auto range =
      FFontIndex.equal_range(FontKeyHash(AFont.FontName, AFont.Style, AFont.Color, AFont.Position));
  int result = -1;
  for (auto it = range.first; it != range.second; ++it) {
    const TsFont* f = GetFont(it->second);
    if (f != nullptr && SameFont(*f, AFont) && (result < 0 || it->second < result))
      result = it->second;
  }
  return result >= 0 ? result : AddFont(std::make_unique<TsFont>(AFont));
}

const TsFont* TsWorkbook::GetFont(int AIndex) const {
  if (AIndex < 0 || AIndex >= GetFontCount()) return nullptr;
  return FFontList[static_cast<size_t>(AIndex)].get();
}

void TsWorkbook::ReplaceFont(int AIndex, const TsFont& AFont) {
  if (AIndex < 0 || AIndex >= GetFontCount()) return;
  auto& slot = FFontList[static_cast<size_t>(AIndex)];
  if (slot == nullptr) slot = std::make_unique<TsFont>();
  slot->CopyOf(AFont);
  RebuildFontIndex();
}

void TsWorkbook::SetDefaultFont(const std::string& AFontName, float ASize) {
  if (FFontList.empty()) {
    AddFont(AFontName, ASize, {}, scBlack, fpNormal);
    return;
  }
  // Fonts 0 to 3 follow the default font's name and size, so that a file's
  // default font becomes the base of the hyperlink, bold and italic fonts.
  for (int i = 0; i < FBuiltinFontCount && i < GetFontCount(); ++i) {
    if (i == 4) continue;
    TsFont* f = FFontList[static_cast<size_t>(i)].get();
    if (f == nullptr) continue;
    f->FontName = AFontName;
    f->Size = ASize;
  }
  RebuildFontIndex();
}

void TsWorkbook::InitFonts() {
  std::string name = DEFAULT_FONTNAME;
  float size = DEFAULT_FONTSIZE;
  if (const TsFont* f0 = GetFont(0)) {
    name = f0->FontName;
    size = f0->Size;
  }
  RemoveAllFonts();
  SetDefaultFont(name, size);
  AddFont(name, size, {fssUnderline}, scBlue, fpNormal);  // HYPERLINK_FONTINDEX
  AddFont(name, size, {fssBold}, scBlack, fpNormal);      // BOLD_FONTINDEX
  AddFont(name, size, {fssItalic}, scBlack, fpNormal);    // ITALIC_FONTINDEX
  FBuiltinFontCount = 4;
}

void TsWorkbook::RemoveAllFonts() {
  while (!FFontList.empty()) FFontList.pop_back();
  FFontIndex.clear();
  FBuiltinFontCount = 0;
}

// ---------------------------------------------------------------------------
// Cell formats

int TsWorkbook::AddCellFormat(const TsCellFormat& AItem) { return FCellFormatList.Add(AItem); }

TsCellFormat TsWorkbook::GetCellFormat(int AIndex) const { return *GetPointerToCellFormat(AIndex); }

const TsCellFormat* TsWorkbook::GetPointerToCellFormat(int AIndex) const {
  if (FCellFormatList.Count() == 0)
    throw ETabulon("[TsWorkbook.GetPointerToCellFormat]: No format items.");
  const TsCellFormat* fmt = FCellFormatList.Items(AIndex);
  return fmt != nullptr ? fmt : FCellFormatList.Items(0);
}

void TsWorkbook::RemoveAllCellFormats(bool AKeepDefaultFormat) {
  // Clear and re-add rather than deleting one by one: every single delete
  // re-indexes the list.
  if (AKeepDefaultFormat && FCellFormatList.Count() > 0) {
    TsCellFormat fmt0 = *FCellFormatList.Items(0);
    FCellFormatList.Clear();
    FCellFormatList.Add(fmt0);
  } else {
    FCellFormatList.Clear();
  }
}

// ---------------------------------------------------------------------------
// Number formats

int TsWorkbook::AddNumberFormat(const std::string& AFormatStr) {
  if (AFormatStr.empty()) return -1;
  return FNumFormatList->AddFormat(AFormatStr);
}

TsNumFormatParams* TsWorkbook::GetNumberFormat(int AIndex) const {
  return FNumFormatList->Items(AIndex);
}

int TsWorkbook::GetNumberFormatCount() const { return FNumFormatList->Count(); }

void TsWorkbook::RemoveAllNumberFormats() {
  FNumFormatList->Clear();
  // An empty list is the moment to take over locale settings changed since
  // (every read starts here).
  FNumFormatList->SetFormatSettings(FormatSettings);
}

}  // namespace tabulon
