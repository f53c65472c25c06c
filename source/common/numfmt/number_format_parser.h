// The number-format parser: turns a code such as "#,##0.00;[Red]-#,##0.00"
// into sections of typed elements, classifies each section and rebuilds the
// canonical code. It never raises; problems are reported in Status().
#pragma once

#include <cstdint>
#include <string>

#include "core/format_settings.h"
#include "numfmt/number_format_types.h"

namespace tabulon {

class TsNumFormatParser {
 public:
  // Parses and checks the text at once.
  TsNumFormatParser(const std::string& AFormatString, const TFormatSettings& AFormatSettings);
  virtual ~TsNumFormatParser() = default;
  TsNumFormatParser(const TsNumFormatParser&) = delete;
  TsNumFormatParser& operator=(const TsNumFormatParser&) = delete;

  int32_t Status() const { return FStatus; }
  // The text rebuilt from the sections (BuildFormatString).
  std::string FormatString() const { return BuildFormatString(); }
  // Category of the whole format.
  TsNumberFormat NumFormat() const;
  int32_t ParsedSectionCount() const { return static_cast<int32_t>(FSections.size()); }
  TsNumFormatSection ParsedSections(int32_t AIndex) const;  // empty section when out of range
  const TsNumFormatSections& Sections() const { return FSections; }
  bool IsDateTimeFormat() const;
  bool IsTimeFormat() const;

 protected:
  virtual std::string BuildFormatString() const;

  // Scanning state.
  char FToken = 0;
  const char* FCurrent = nullptr;
  const char* FStart = nullptr;
  const char* FEnd = nullptr;
  int32_t FCurrSection = 0;
  int32_t FStatus = psOK;
  TFormatSettings FFormatSettings;
  TsNumFormatSections FSections;

 private:
  friend class TsNumFormatScanner;
  void Parse(const std::string& AFormatString);
  void CheckSections();
  void CheckSection(int32_t AIndex);
  void FixMonthMinuteToken(TsNumFormatSection& ASection);
  void ClassifySection(TsNumFormatSection& ASection, bool ADateTime);
};

// Predicates on categories, texts and parsed formats (an absent format gives false).
bool IsCurrencyFormat(TsNumberFormat AFormat);
bool IsDateTimeFormat(TsNumberFormat AFormat);
bool IsDateTimeFormat(const std::string& AFormatStr);  // parsed with the default settings
bool IsDateTimeFormat(const TsNumFormatParams* AParams);
bool IsTimeFormat(const TsNumFormatParams* AParams);
bool IsTimeIntervalFormat(const TsNumFormatParams* AParams);
bool IsTextFormat(const TsNumFormatParams* AParams);
// True when the separator occurs exactly twice in the text.
bool IsLongTimeFormat(const std::string& AFormatStr, char ATimeSeparator);

}  // namespace tabulon
