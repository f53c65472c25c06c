// The options a reader or writer is made with, as one value: the CSV
// parameters, the XLSX settings and the password of an encrypted workbook.
// The format registry hands them to every reader and writer it creates; the
// process-wide CSVParams and XLSXSettings are only what a TsFileOptions made
// without arguments starts from, and nothing in the library changes them.
#pragma once

#include <cstdint>
#include <string>

#include "core/format_settings.h"

namespace tabulon {

// ---- CSV ----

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

// The defaults of the CSV parameters.
extern TsCSVParams CSVParams;

// The characters of a line ending. leSystem is this platform's own ending
// (LF here, CR LF on Windows).
std::string LineEndingAsString(TsCSVLineEnding ALineEnding);

// ---- XLSX ----

// Date system of a file: serial 1 is 1 January 1900 (dm1900) or serial 0 is
// 1 January 1904 (dm1904).
enum TDateMode : uint8_t { dm1900, dm1904 };

struct TXLSXSettings {
  // The date mode readers start from.
  TDateMode DateMode = dm1900;
  // Reading one sheet only: every sheet of the file is still created (name,
  // order, visibility, print ranges), but only the chosen one's part is
  // inflated and parsed; the others stay empty. OnlySheetIndex counts from
  // 0 and wins; else OnlySheet names the sheet as TsWorkbook::FindWorksheetIndex
  // takes it (name, then number from 1). Neither set: every sheet is read.
  int32_t OnlySheetIndex = -1;
  std::string OnlySheet;
};

// The defaults of the XLSX settings.
extern TXLSXSettings XLSXSettings;

// ---- All formats ----

struct TsFileOptions {
  TsCSVParams CSV = CSVParams;
  TXLSXSettings XLSX = XLSXSettings;
  // The password of an encrypted workbook (empty: none given).
  std::string Password;
};

}  // namespace tabulon
