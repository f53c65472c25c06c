// How a worksheet is to be printed: paper, margins, scaling or fitting,
// headers and footers, repeated rows and columns, print ranges.
// Every worksheet owns one TsPageLayout; lengths are in millimetres.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/core_types.h"

namespace tabulon {

class TsPageLayout {
 public:
  explicit TsPageLayout(TsBasicWorksheet* AWorksheet);

  TsBasicWorksheet* GetWorksheet() const { return FWorksheet; }

  // Header/footer texts: index 0 = first page, 1 = odd pages, 2 = even pages.
  // An index outside 0..2 raises ETabulon ("... Illegal index.").
  const std::string& GetHeaders(int AIndex) const;
  const std::string& GetFooters(int AIndex) const;
  void SetHeaders(int AIndex, const std::string& AValue);
  void SetFooters(int AIndex, const std::string& AValue);

  // Pictures of the three sections (hfsLeft, hfsCenter, hfsRight).
  TsHeaderFooterImage& GetHeaderImages(TsHeaderFooterSectionIndex ASection) {
    return FHeaderImages[ASection];
  }
  TsHeaderFooterImage& GetFooterImages(TsHeaderFooterSectionIndex ASection) {
    return FFooterImages[ASection];
  }
  const TsHeaderFooterImage& GetHeaderImages(TsHeaderFooterSectionIndex ASection) const {
    return FHeaderImages[ASection];
  }
  const TsHeaderFooterImage& GetFooterImages(TsHeaderFooterSectionIndex ASection) const {
    return FFooterImages[ASection];
  }

  bool HasHeader() const;
  bool HasFooter() const;
  bool HasHeaderFooterImages() const;

  // Appends a print range with its corners put in order; returns its index.
  int AddPrintRange(uint32_t ARow1, uint32_t ACol1, uint32_t ARow2, uint32_t ACol2);
  int AddPrintRange(const TsCellRange& ARange) {
    return AddPrintRange(ARange.Row1, ARange.Col1, ARange.Row2, ARange.Col2);
  }
  // Raises ETabulon "[TsPageLayout.GetPrintRange] Illegal index." when out of range.
  TsCellRange GetPrintRange(int AIndex) const;
  int NumPrintRanges() const { return static_cast<int>(FPrintRanges.size()); }
  void RemovePrintRange(int AIndex);
  void ClearPrintRanges() { FPrintRanges.clear(); }

  const TsRowColRange& GetRepeatedCols() const { return FRepeatedCols; }
  const TsRowColRange& GetRepeatedRows() const { return FRepeatedRows; }
  // Stores the pair in ascending order.
  void SetRepeatedCols(uint32_t AFirstCol, uint32_t ALastCol);
  void SetRepeatedRows(uint32_t AFirstRow, uint32_t ALastRow);
  bool HasRepeatedCols() const { return FRepeatedCols.FirstIndex != UNASSIGNED_ROW_COL_INDEX; }
  bool HasRepeatedRows() const { return FRepeatedRows.FirstIndex != UNASSIGNED_ROW_COL_INDEX; }

  // Scaling and fitting exclude each other through poFitPages.
  int32_t GetScalingFactor() const { return ScalingFactor; }
  void SetScalingFactor(int32_t AValue);
  int32_t GetFitWidthToPages() const { return FitWidthToPages; }
  int32_t GetFitHeightToPages() const { return FitHeightToPages; }
  void SetFitWidthToPages(int32_t AValue);
  void SetFitHeightToPages(int32_t AValue);
  int32_t GetStartPageNumber() const { return StartPageNumber; }
  void SetStartPageNumber(int32_t AValue);

  // Which header/footer sections carry a picture: three characters for the
  // left, centre and right sections, "L"/"C"/"R" when one of the three texts
  // (first, odd, even) has a picture code there, "x" when more than one has,
  // " " when none.
  void GetImageSections(std::string& AHeaderTags, std::string& AFooterTags) const;

  // Fields read and written directly.
  TsPageOrientation Orientation = spoPortrait;
  double PageWidth = 210.0;
  double PageHeight = 297.0;
  double LeftMargin;
  double RightMargin;
  double TopMargin;
  double BottomMargin;
  double HeaderMargin;
  double FooterMargin;
  int32_t StartPageNumber = 1;
  int32_t ScalingFactor = 100;
  int32_t FitWidthToPages = 0;
  int32_t FitHeightToPages = 0;
  int32_t Copies = 1;
  TsPrintOptions Options;

 private:
  TsBasicWorksheet* FWorksheet;
  std::array<std::string, 3> FHeaders;
  std::array<std::string, 3> FFooters;
  std::array<TsHeaderFooterImage, 3> FHeaderImages;
  std::array<TsHeaderFooterImage, 3> FFooterImages;
  TsRowColRange FRepeatedCols{UNASSIGNED_ROW_COL_INDEX, UNASSIGNED_ROW_COL_INDEX};
  TsRowColRange FRepeatedRows{UNASSIGNED_ROW_COL_INDEX, UNASSIGNED_ROW_COL_INDEX};
  TsCellRangeArray FPrintRanges;
};

// True when the header/footer text holds a picture code in the given section.
// Sections are introduced by &L, &C and &R (text before any of them belongs
// to the centre section); &G is the picture code, && a literal ampersand.
bool HeaderFooterSectionHasImage(const std::string& AText, TsHeaderFooterSectionIndex ASection);

}  // namespace tabulon
