// The parameters of CSV reading and writing. A reader or writer takes them as
// a value when it is made; the process-wide CSVParams are the defaults that
// readers and writers made without parameters start from.
#pragma once

#include <cstdint>
#include <string>

#include "core/format_settings.h"

namespace tabulon {

enum TsCSVLineEnding : uint8_t { leSystem, leCRLF, leCR, leLF };

// Encoding written when none is chosen.
inline constexpr const char* DEFAULT_ENCODING = "utf8";

struct TsCSVParams {
  TsCSVParams();

  int32_t SheetIndex = 0;  // sheet that the writer writes
  TsCSVLineEnding LineEnding = leSystem;
  // '\0': reading guesses the delimiter from the first line
  // (GuessCSVDelimiter), writing uses ','.
  char Delimiter = ';';
  char QuoteChar = '"';
  std::string Encoding;                // empty: guess when reading, UTF-8 when writing
  bool DetectContentType = true;       // reading: booleans, numbers, dates
  std::string NumberFormat;            // writing: printf-like format for numbers
  bool AutoDetectNumberFormat = true;  // kept in the record; nothing consults it
  std::string TrueText = "TRUE";
  std::string FalseText = "FALSE";
  // Writing: the values instead of the display text: numbers in the shortest
  // form that reads back to the same double, date-times in ISO 8601,
  // booleans as TRUE/FALSE.
  bool WriteValues = false;
  // Locale of numbers and dates in the text. Every field starts unset; unset
  // fields are taken from the workbook's settings.
  TFormatSettings FormatSettings;
};

extern TsCSVParams CSVParams;

// The characters of a line ending. leSystem is this platform's own ending
// (LF here, CR LF on Windows).
std::string LineEndingAsString(TsCSVLineEnding ALineEnding);

}  // namespace tabulon
