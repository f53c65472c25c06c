/*
 * Turns the error values and digest algorithms of a workbook into text and back, resets and copies
 * its plain records, and decides when two borders or fonts count as equal. The reverse lookups
 * rest on the forward tables: error text is found by trying the text of each value in turn,
 * algorithm names by their place in one array. The font comparisons build on one basic test, so
 * its tolerances reach the list search and the comparison of whole fonts too.
 */
#include "core/core_types.h"

#include <cmath>
#include <cstring>
#include <strings.h>

namespace tabulon {

std::string GetErrorValueStr(TsErrorValue AErrorValue) {
  switch (AErrorValue) {
    case errOK: return "";
    case errEmptyIntersection: return STR_ERR_EMPTY_INTERSECTION;
    case errDivideByZero: return STR_ERR_DIVIDE_BY_ZERO;
    case errWrongType: return STR_ERR_WRONG_TYPE;
    case errIllegalRef: return STR_ERR_ILLEGAL_REF;
    case errWrongName: return STR_ERR_WRONG_NAME;
    case errOverflow: return STR_ERR_OVERFLOW;
    case errArgError: return STR_ERR_ARG_ERROR;
    case errFormulaNotSupported: return STR_ERR_FORMULA_NOT_SUPPORTED;
    case errSpill: return STR_ERR_SPILL;
    case errCalc: return STR_ERR_CALC;
    case errGettingData: return STR_ERR_GETTING_DATA;
    case errField: return STR_ERR_FIELD;
    case errBlocked: return STR_ERR_BLOCKED;
    case errConnect: return STR_ERR_CONNECT;
    case errBusy: return STR_ERR_BUSY;
    case errUnknown: return STR_ERR_UNKNOWN;
  }
  // Reached by a value outside the cases above, such as an integer cast to the type; it reads like
  // errOK.
  return "";
}

// Matches exactly, case included. Unmatched text gives errOK, so a caller can't tell it from "no
// error". The text of errFormulaNotSupported is passed over and doesn't yield that value.
TsErrorValue ErrorValueFromStr(std::string_view AText) {
  for (int e = errEmptyIntersection; e <= errUnknown; ++e) {
    auto v = static_cast<TsErrorValue>(e);
    if (v != errFormulaNotSupported && AText == GetErrorValueStr(v)) return v;
  }
  return errOK;
}

TsBasicWorkbook::TsBasicWorkbook() { InitUTF8FormatSettings(FormatSettings); }

// Newlines go between entries only: "a" and "b" give "a\nb", an empty log gives an empty string.
std::string TsBasicWorkbook::ErrorMsg() const {
  std::string s;
  for (size_t i = 0; i < Log.size(); ++i) {
    if (i > 0) s += '\n';
    s += Log[i];
  }
  return s;
}

void InitCell(TCell& ACell) { ACell = TCell{}; }

TCell::TCell(const TCell& AOther)
    : Row(AOther.Row),
      Col(AOther.Col),
      FormatIndex(AOther.FormatIndex),
      Flags(AOther.Flags),
      ContentType(AOther.ContentType),
      Worksheet(AOther.Worksheet),
      UTF8StringValue(AOther.UTF8StringValue) {
  // Copies the bytes as they stand, so the bit pattern arrives unchanged whatever it encodes. A
  // field added to TCell needs a line here and in operator=.
  std::memcpy(&NumberValue, &AOther.NumberValue, sizeof(double));
}

TCell& TCell::operator=(const TCell& AOther) {
  Row = AOther.Row;
  Col = AOther.Col;
  FormatIndex = AOther.FormatIndex;
  Flags = AOther.Flags;
  ContentType = AOther.ContentType;
  Worksheet = AOther.Worksheet;
  std::memcpy(&NumberValue, &AOther.NumberValue, sizeof(double));
  UTF8StringValue = AOther.UTF8StringValue;
  return *this;
}

void InitCell(TsBasicWorksheet* AWorksheet, uint32_t ARow, uint32_t ACol, TCell& ACell) {
  // The reset must come first, as it overwrites the sheet and position too.
  ACell = TCell{};
  ACell.Worksheet = AWorksheet;
  ACell.Row = ARow;
  ACell.Col = ACol;
}

void InitFormatRecord(TsCellFormat& AValue) { AValue = TsCellFormat{}; }

void InitCryptoInfo(TsCryptoInfo& AValue) { AValue = TsCryptoInfo{}; }

void InitHeaderFooterImageRecord(TsHeaderFooterImage& AImage) { AImage.Index = -1; }

namespace {
// A null format, an unset uffBorder flag and an empty border set all count as no border.
bool HasBorder(const TsCellFormat* f) {
  return f != nullptr && f->UsedFormattingFields.Contains(uffBorder) && !f->Border.Empty();
}
}  // namespace

bool SameCellBorders(const TsCellFormat* AFormat1, const TsCellFormat* AFormat2) {
  bool b1 = HasBorder(AFormat1), b2 = HasBorder(AFormat2);
  if (!b1 && !b2) return true;
  if (b1 != b2) return false;
  // Both pointers are non-null here, since HasBorder held for both.
  return AFormat1->Border == AFormat2->Border && AFormat1->BorderStyles == AFormat2->BorderStyles;
}

bool SameFont(const TsFont* AFont, const std::string& AFontName, float AFontSize,
              TsFontStyles AStyle, TsColor AColor, TsFontPosition APos) {
  if (AFont == nullptr) return false;
  // The name ignores ASCII case and the size has a tolerance: 10 matches 10.0005 but not 10.01.
  return strcasecmp(AFont->FontName.c_str(), AFontName.c_str()) == 0 &&
         std::fabs(AFont->Size - AFontSize) <= 0.001f && AFont->Style == AStyle &&
         AFont->Color == AColor && AFont->Position == APos;
}

bool SameFont(const TsFont* AFont, const std::string& AFontName, float AFontSize,
              TsFontStyles AStyle, const TsColorValue& AColor, TsFontPosition APos) {
  return SameFont(AFont, AFontName, AFontSize, AStyle, AColor.Color, APos) &&
         AFont->Color == AColor;
}

// The size tolerance carries over, so equality doesn't chain: 10 equals 10.0008 and that equals
// 10.0016, yet 10 differs from 10.0016.
bool SameFont(const TsFont& A, const TsFont& B) {
  return SameFont(&A, B.FontName, B.Size, B.Style, B.Color, B.Position) && A.Family == B.Family &&
         A.Scheme == B.Scheme && A.Charset == B.Charset && A.Underline == B.Underline &&
         A.ColorGiven == B.ColorGiven;
}

// Gives the index of the first match, or -1. Null entries never match but still count in the
// index.
int FindFontInList(const TsFontList& AFontList, const std::string& AFontName, float AFontSize,
                   TsFontStyles AStyle, TsColor AColor, TsFontPosition APos) {
  for (size_t i = 0; i < AFontList.size(); ++i)
    if (SameFont(AFontList[i].get(), AFontName, AFontSize, AStyle, AColor, APos))
      return static_cast<int>(i);
  return -1;
}

namespace {
// Indexed by TsCryptoAlgorithm, so the order must follow the enumerators.
constexpr const char* kAlgorithmNames[] = {"",          "EXCEL",   "MD2",     "MD4",
                                           "MD5",       "RIPEMD-128", "RIPEMD-160", "SHA-1",
                                           "SHA-256",   "SHA-384", "SHA-512", "WHIRLPOOL"};
}

TsCryptoAlgorithm StrToAlgorithm(const std::string& AName) {
  for (int i = caMD2; i <= caWHIRLPOOL; ++i)
    if (AName == kAlgorithmNames[i]) return static_cast<TsCryptoAlgorithm>(i);
  // Catches the URI forms AlgorithmToStr writes, which end in "#sha1" or "#sha256"; "SHA-1" is
  // already found in the table.
  if (AName.find("sha1") != std::string::npos) return caSHA1;
  if (AName.find("sha256") != std::string::npos) return caSHA256;
  return caUnknown;
}

std::string AlgorithmToStr(TsCryptoAlgorithm AAlgorithm, TsAlgorithmUsage AUsage) {
  if (AUsage == auOpenDocument) {
    if (AAlgorithm == caSHA1) return "http://www.w3.org/2000/09/xmldsig#sha1";
    if (AAlgorithm == caSHA256) return "http://www.w3.org/2001/04/xmlenc#sha256";
    return "";
  }
  return kAlgorithmNames[AAlgorithm];
}

}  // namespace tabulon
