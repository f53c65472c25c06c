// Descriptions of fonts and cell formats for inspection tools.
#include <iterator>

#include "model/format_enum_names.h"
#include "model/workbook.h"
#include "numfmt/number_format_list.h"
#include "utils/colors.h"

namespace tabulon {

namespace {

// Builds one-line texts that describe a font or a cell format looked up by index. For a cell
// format, the fields flagged in UsedFormattingFields each add one part, or three for the
// background, and the parts are joined by "; ". Fill style, alignment, number format and BiDi
// values pass through NameOf, which takes the table length from the array type and gives an empty
// text for an ordinal past its end.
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
    add(std::string("Pattern ") + NameOf(FILL_STYLE_NAMES, fmt->Background.Style));
  }
  if (u.Contains(uffHorAlign)) add(NameOf(HOR_ALIGNMENT_NAMES, fmt->HorAlignment));
  if (u.Contains(uffVertAlign)) add(NameOf(VERT_ALIGNMENT_NAMES, fmt->VertAlignment));
  if (u.Contains(uffWordWrap)) add("Word-wrap");
  if (u.Contains(uffNumberFormat)) {
    const TsNumFormatParams* params = GetNumberFormat(fmt->NumberFormatIndex);
    if (params != nullptr)
      add(FormatMsg("%s (%s)", std::string(NameOf(NUMBER_FORMAT_NAMES, params->NumFormat())),
                    params->NumFormatStr()));
    else
      add("nfGeneral");
  }
  if (u.Contains(uffBorder)) {
    std::string borders;
    // The loop relies on cbNorth to cbDiagDown being consecutive and in the order of
    // CELL_BORDER_NAMES, which b indexes directly.
    for (unsigned b = cbNorth; b <= cbDiagDown; ++b) {
      if (!fmt->Border.Contains(static_cast<TsCellBorder>(b))) continue;
      if (!borders.empty()) borders += "+";
      borders += CELL_BORDER_NAMES[b];
    }
    add(borders);
  }
  if (u.Contains(uffBiDi)) add(NameOf(BIDI_MODE_NAMES, fmt->BiDiMode));
  // Cuts the separator before the first part: "; Font2; Word-wrap" becomes "Font2; Word-wrap".
  // Without parts the text stays empty.
  if (result.size() >= 2) result.erase(0, 2);
  return result;
}

}  // namespace tabulon
