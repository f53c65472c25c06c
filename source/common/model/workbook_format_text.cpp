// Descriptions of fonts and cell formats for inspection tools.
#include <iterator>

#include "model/workbook.h"
#include "numfmt/number_format_list.h"
#include "utils/colors.h"

namespace tabulon {

namespace {

constexpr const char* kFillStyleNames[] = {
    "fsNoFill",         "fsSolidFill",        "fsGray75",
    "fsGray50",         "fsGray25",           "fsGray12",
    "fsGray6",          "fsStripeHor",        "fsStripeVert",
    "fsStripeDiagUp",   "fsStripeDiagDown",   "fsThinStripeHor",
    "fsThinStripeVert", "fsThinStripeDiagUp", "fsThinStripeDiagDown",
    "fsHatchDiag",      "fsThinHatchDiag",    "fsThickHatchDiag",
    "fsThinHatchHor"};
constexpr const char* kHorAlignmentNames[] = {"haDefault", "haLeft", "haCenter", "haRight"};
constexpr const char* kVertAlignmentNames[] = {"vaDefault", "vaTop", "vaCenter", "vaBottom"};
constexpr const char* kNumberFormatNames[] = {
    "nfGeneral",  "nfFixed",     "nfFixedTh",      "nfExp",           "nfPercentage",
    "nfFraction", "nfCurrency",  "nfCurrencyRed",  "nfShortDateTime", "nfShortDate",
    "nfLongDate", "nfShortTime", "nfLongTime",     "nfShortTimeAM",   "nfLongTimeAM",
    "nfDayMonth", "nfMonthYear", "nfTimeInterval", "nfText",          "nfCustom"};
constexpr const char* kCellBorderNames[] = {"cbNorth", "cbWest",   "cbEast",
                                            "cbSouth", "cbDiagUp", "cbDiagDown"};
constexpr const char* kBiDiModeNames[] = {"bdDefault", "bdLTR", "bdRTL"};

template <size_t N>
const char* NameOf(const char* const (&ANames)[N], unsigned AOrdinal) {
  return AOrdinal < N ? ANames[AOrdinal] : "";
}

}  // namespace

std::string TsWorkbook::GetFontAsString(int AIndex) const {
  return tabulon::GetFontAsString(GetFont(AIndex));
}

std::string TsWorkbook::GetCellFormatAsString(int AIndex) const {
  const TsCellFormat* fmt = FCellFormatList.Items(AIndex);
  if (fmt == nullptr) return {};
  std::string result;
  auto add = [&result](const std::string& APart) { result += "; " + APart; };
  const auto& u = fmt->UsedFormattingFields;
  if (u.Contains(uffFont)) add(FormatMsg("Font%d", fmt->FontIndex));
  if (u.Contains(uffBackground)) {
    add("Bg " + GetColorName(fmt->Background.BgColor));
    add("Fg " + GetColorName(fmt->Background.FgColor));
    add(std::string("Pattern ") + NameOf(kFillStyleNames, fmt->Background.Style));
  }
  if (u.Contains(uffHorAlign)) add(NameOf(kHorAlignmentNames, fmt->HorAlignment));
  if (u.Contains(uffVertAlign)) add(NameOf(kVertAlignmentNames, fmt->VertAlignment));
  if (u.Contains(uffWordWrap)) add("Word-wrap");
  if (u.Contains(uffNumberFormat)) {
    const TsNumFormatParams* params = GetNumberFormat(fmt->NumberFormatIndex);
    if (params != nullptr)
      add(FormatMsg("%s (%s)", std::string(NameOf(kNumberFormatNames, params->NumFormat())),
                    params->NumFormatStr()));
    else
      add("nfGeneral");
  }
  if (u.Contains(uffBorder)) {
    std::string borders;
    for (unsigned b = cbNorth; b <= cbDiagDown; ++b) {
      if (!fmt->Border.Contains(static_cast<TsCellBorder>(b))) continue;
      if (!borders.empty()) borders += "+";
      borders += kCellBorderNames[b];
    }
    add(borders);
  }
  if (u.Contains(uffBiDi)) add(NameOf(kBiDiModeNames, fmt->BiDiMode));
  if (result.size() >= 2) result.erase(0, 2);
  return result;
}

}  // namespace tabulon
