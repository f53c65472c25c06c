// The number-format parser: parses and classifies a code at construction.
#include "numfmt/number_format_parser.h"

#include "numfmt/number_format_scanner.h"

namespace tabulon {

TsNumFormatParser::TsNumFormatParser(const std::string& AFormatString,
                                     const TFormatSettings& AFormatSettings)
    : FFormatSettings(AFormatSettings) {
  Parse(AFormatString);
  CheckSections();
}

void TsNumFormatParser::Parse(const std::string& AFormatString) {
  FStart = AFormatString.data();
  FEnd = FStart + AFormatString.size();
  FCurrent = FStart;
  TsNumFormatScanner(*this).Run();
  // The text belongs to the caller: no pointer into it outlives the parse.
  FStart = FCurrent = FEnd = nullptr;
  FToken = 0;
}

TsNumFormatSection TsNumFormatParser::ParsedSections(int32_t AIndex) const {
  if (AIndex < 0 || AIndex >= ParsedSectionCount()) return {};
  return FSections[AIndex];
}

std::string TsNumFormatParser::BuildFormatString() const {
  return BuildFormatStringFromSections(FSections);
}

}  // namespace tabulon
