// Temporary: the full parser follows shortly.
#include "numfmt/number_format_parser.h"

namespace tabulon {

TsNumFormatParser::TsNumFormatParser(const std::string& AFormatString,
                                     const TFormatSettings& AFormatSettings)
    : FFormatSettings(AFormatSettings) {
  Parse(AFormatString);
}
void TsNumFormatParser::Parse(const std::string&) {
  FSections.assign(1, TsNumFormatSection{});
  FSections[0].Elements.push_back(TsNumFormatElement{});
}
TsNumberFormat TsNumFormatParser::NumFormat() const { return nfGeneral; }
TsNumFormatSection TsNumFormatParser::ParsedSections(int32_t AIndex) const {
  if (AIndex < 0 || AIndex >= ParsedSectionCount()) return {};
  return FSections[AIndex];
}
bool TsNumFormatParser::IsDateTimeFormat() const { return false; }
bool TsNumFormatParser::IsTimeFormat() const { return false; }
std::string TsNumFormatParser::BuildFormatString() const {
  return BuildFormatStringFromSections(FSections);
}

}  // namespace tabulon
