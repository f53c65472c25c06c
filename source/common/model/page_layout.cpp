/*
 * Fills in a sheet's default print settings and guards access to its header and footer texts,
 * print ranges and repeated rows and columns. The setters put index pairs in ascending order and
 * keep the flags in Options in step with the numbers they store. Pictures are tracked twice, as
 * image records and as &G codes inside the texts; the scanner near the end derives the section
 * tags from the texts alone.
 */
#include "model/page_layout.h"

#include <algorithm>

#include "utils/units.h"

namespace tabulon {

// The margins are given in inches and converted once: 0.787401575 in is 20 mm, 0.7 in is 17.78 mm
// and 0.3 in is 7.62 mm.
TsPageLayout::TsPageLayout(TsBasicWorksheet* AWorksheet)
    : LeftMargin(InToMM(0.7)),
      RightMargin(InToMM(0.7)),
      TopMargin(InToMM(0.787401575)),
      BottomMargin(InToMM(0.787401575)),
      HeaderMargin(InToMM(0.3)),
      FooterMargin(InToMM(0.3)),
      FWorksheet(AWorksheet) {
  // HasHeaderFooterImages takes an Index of 0 or more as a picture, so the records are initialised
  // before anyone can query them.
  for (auto& img : FHeaderImages) InitHeaderFooterImageRecord(img);
  for (auto& img : FFooterImages) InitHeaderFooterImageRecord(img);
}

namespace {
bool ValidHFIndex(int AIndex) { return AIndex >= 0 && AIndex <= 2; }
}  // namespace

const std::string& TsPageLayout::GetHeaders(int AIndex) const {
  if (!ValidHFIndex(AIndex)) throw ETabulon("[TsPageLayout.GetHeaders] Illegal index.");
  return FHeaders[AIndex];
}

const std::string& TsPageLayout::GetFooters(int AIndex) const {
  if (!ValidHFIndex(AIndex)) throw ETabulon("[TsPageLayout.GetFooters] Illegal index.");
  return FFooters[AIndex];
}

void TsPageLayout::SetHeaders(int AIndex, const std::string& AValue) {
  if (!ValidHFIndex(AIndex)) throw ETabulon("[TsPageLayout.SetHeaders] Illegal index.");
  FHeaders[AIndex] = AValue;
}

void TsPageLayout::SetFooters(int AIndex, const std::string& AValue) {
  if (!ValidHFIndex(AIndex)) throw ETabulon("[TsPageLayout.SetFooters] Illegal index.");
  FFooters[AIndex] = AValue;
}

bool TsPageLayout::HasHeader() const {
  return std::any_of(FHeaders.begin(), FHeaders.end(), [](auto& s) { return !s.empty(); });
}

bool TsPageLayout::HasFooter() const {
  return std::any_of(FFooters.begin(), FFooters.end(), [](auto& s) { return !s.empty(); });
}

// Looks at the image records only; a &G code in a text does not count here.
bool TsPageLayout::HasHeaderFooterImages() const {
  for (int i = 0; i < 3; ++i)
    if (FHeaderImages[i].Index >= 0 || FFooterImages[i].Index >= 0) return true;
  return false;
}

int TsPageLayout::AddPrintRange(uint32_t ARow1, uint32_t ACol1, uint32_t ARow2, uint32_t ACol2) {
  // Each axis is sorted by itself, so corners (5,3) and (2,7) are stored as rows 2 to 5 and
  // columns 3 to 7.
  FPrintRanges.push_back(TsCellRange{std::min(ARow1, ARow2), std::min(ACol1, ACol2),
                                     std::max(ARow1, ARow2), std::max(ACol1, ACol2)});
  return static_cast<int>(FPrintRanges.size()) - 1;
}

TsCellRange TsPageLayout::GetPrintRange(int AIndex) const {
  if (AIndex < 0 || AIndex >= NumPrintRanges())
    throw ETabulon("[TsPageLayout.GetPrintRange] Illegal index.");
  return FPrintRanges[AIndex];
}

void TsPageLayout::RemovePrintRange(int AIndex) {
  if (AIndex < 0 || AIndex >= NumPrintRanges())
    throw ETabulon("[TsPageLayout.RemovePrintRange] Illegal index.");
  // Ranges behind the removed one move down by one, so indexes handed out earlier by AddPrintRange
  // may shift.
  FPrintRanges.erase(FPrintRanges.begin() + AIndex);
}

void TsPageLayout::SetRepeatedCols(uint32_t AFirstCol, uint32_t ALastCol) {
  FRepeatedCols = {std::min(AFirstCol, ALastCol), std::max(AFirstCol, ALastCol)};
}

void TsPageLayout::SetRepeatedRows(uint32_t AFirstRow, uint32_t ALastRow) {
  FRepeatedRows = {std::min(AFirstRow, ALastRow), std::max(AFirstRow, ALastRow)};
}

void TsPageLayout::SetScalingFactor(int32_t AValue) {
  ScalingFactor = AValue;
  Options -= poFitPages;
}

void TsPageLayout::SetFitWidthToPages(int32_t AValue) {
  // ScalingFactor keeps its value; only the flag decides between scaling and fitting.
  FitWidthToPages = AValue;
  Options += poFitPages;
}

void TsPageLayout::SetFitHeightToPages(int32_t AValue) {
  FitHeightToPages = AValue;
  Options += poFitPages;
}

void TsPageLayout::SetStartPageNumber(int32_t AValue) {
  StartPageNumber = AValue;
  Options += poUseStartPageNumber;
}

bool HeaderFooterSectionHasImage(const std::string& AText, TsHeaderFooterSectionIndex ASection) {
  // Text before any section code belongs to the centre section.
  TsHeaderFooterSectionIndex current = hfsCenter;
  // Comparing i + 1 keeps the look-ahead in range and also holds for an empty text, where size() -
  // 1 would wrap. A lone ampersand at the end is ignored.
  for (size_t i = 0; i + 1 < AText.size(); ++i) {
    if (AText[i] != '&') continue;
    char code = AText[i + 1];
    ++i;  // the code character is consumed ("&&" is a literal ampersand)
    switch (code) {
      case 'L':
        current = hfsLeft;
        break;
      case 'C':
        current = hfsCenter;
        break;
      case 'R':
        current = hfsRight;
        break;
      case 'G':
        if (current == ASection) return true;
        break;
      default:
        break;
    }
  }
  return false;
}

namespace {
// The texts "&L&G", "&L&G&R&G" and "" give "x R": the left section is hit twice, the right one
// once.
void TagSections(const std::array<std::string, 3>& ATexts, std::string& ATags) {
  static const char kLetters[3] = {'L', 'C', 'R'};
  ATags = "   ";
  for (const std::string& text : ATexts)
    for (int s = 0; s < 3; ++s)
      if (HeaderFooterSectionHasImage(text, static_cast<TsHeaderFooterSectionIndex>(s)))
        ATags[s] = (ATags[s] == ' ') ? kLetters[s] : 'x';
}
}  // namespace

void TsPageLayout::GetImageSections(std::string& AHeaderTags, std::string& AFooterTags) const {
  TagSections(FHeaders, AHeaderTags);
  TagSections(FFooters, AFooterTags);
}

}  // namespace tabulon
