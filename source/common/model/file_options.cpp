/*
 * Defines the process-wide default options and maps a line-ending choice to its characters.
 */
#include "model/file_options.h"

#include "numfmt/number_format_builders.h"

namespace tabulon {

TsCSVParams CSVParams;
TXLSXSettings XLSXSettings;

TsCSVParams::TsCSVParams() { InitFormatSettings(FormatSettings); }

std::string LineEndingAsString(TsCSVLineEnding ALineEnding) {
  switch (ALineEnding) {
    case leCRLF:
      return "\r\n";
    case leCR:
      return "\r";
    case leLF:
      return "\n";
    // Shares the default branch, so a value outside the enumeration also gets the platform's
    // ending.
    case leSystem:
    default:
#ifdef _WIN32
      return "\r\n";
#else
      return "\n";
#endif
  }
}

}  // namespace tabulon
