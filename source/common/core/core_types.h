// The shared vocabulary of the library: cells, formats, fonts, colours,
// borders, fills, rows and columns, ranges, option sets, error values,
// exceptions and the abstract worksheet and workbook.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/cell_handles.h"
#include "core/enum_set.h"
#include "core/format_settings.h"
#include "core/text_format.h"

namespace tabulon {

// ---------------------------------------------------------------------------
// Constants

inline constexpr uint32_t UNASSIGNED_ROW_COL_INDEX = 0xFFFFFFFFu;
inline constexpr uint32_t MAX_COL_COUNT = 65535;
inline constexpr const char* SHEETSEPARATOR = "!";
// Passed as an end row or end column to an enumerator: up to the end.
inline constexpr uint32_t ENUM_TO_END = 0x7FFFFFFFu;

// ---------------------------------------------------------------------------
// Colours: 0x00BBGGRR for RGB, 0x80nnnnnn for palette index nnnnnn.

using TsColor = uint32_t;

// The top byte says what kind of colour a value is, and the lower three bytes carry the RGB
// components or the palette index. A top byte of zero means plain RGB, so code must look at that
// byte before it reads the rest as components.
inline constexpr TsColor scPaletteIndexMask = 0x80000000u;
// Strips the top byte. Applied to a palette colour it leaves the index: 0x80000005 & 0x00FFFFFF is
// 5.
inline constexpr TsColor scRGBMask = 0x00FFFFFFu;
// This marker and scNotDefined each use a top-byte bit of their own, so neither can equal an RGB
// value or a palette colour. Masked with scRGBMask both become 0, which is scBlack, so test for
// them before masking.
inline constexpr TsColor scTransparent = 0x20000000u;
inline constexpr TsColor scNotDefined = 0x40000000u;

inline constexpr TsColor scBlack = 0x000000;
inline constexpr TsColor scWhite = 0xFFFFFF;
// Red is the lowest byte, the reverse of the usual web notation. For example, scOrange is
// 0x0066FF, which means red 255, green 102 and blue 0; written for the web it would be FF6600.
inline constexpr TsColor scRed = 0x0000FF;
inline constexpr TsColor scGreen = 0x00FF00;
inline constexpr TsColor scBlue = 0xFF0000;
inline constexpr TsColor scYellow = 0x00FFFF;
inline constexpr TsColor scMagenta = 0xFF00FF;
inline constexpr TsColor scCyan = 0xFFFF00;
inline constexpr TsColor scDarkRed = 0x000080;
inline constexpr TsColor scDarkGreen = 0x008000;
inline constexpr TsColor scDarkBlue = 0x800000;
inline constexpr TsColor scOlive = 0x008080;
inline constexpr TsColor scPurple = 0x800080;
inline constexpr TsColor scTeal = 0x808000;
inline constexpr TsColor scSilver = 0xC0C0C0;
inline constexpr TsColor scGray = 0x808080;
// An alias has the same value as its original, so the two cannot be told apart once stored, and
// using both as case labels in one switch does not compile. The same holds for the other names
// below that are defined through an earlier colour.
inline constexpr TsColor scGrey = scGray;
inline constexpr TsColor scAqua = scCyan;
inline constexpr TsColor scTurquoise = scCyan;
inline constexpr TsColor scFuchsia = scMagenta;
inline constexpr TsColor scLime = scGreen;
inline constexpr TsColor scMaroon = scDarkRed;
inline constexpr TsColor scNavy = scDarkBlue;
inline constexpr TsColor scGray25pct = scSilver;
inline constexpr TsColor scGray50pct = scGray;
inline constexpr TsColor scGray10pct = 0xE6E6E6;
inline constexpr TsColor scGray20pct = 0xCCCCCC;
inline constexpr TsColor scGray40pct = 0x969696;
inline constexpr TsColor scGray80pct = 0x333333;
// One step below scMagenta (0xFF00FF) in both red and blue, which keeps the two constants distinct
// in comparisons.
inline constexpr TsColor scPink = 0xFE00FE;
inline constexpr TsColor scPeriwinkle = 0xFF9999;
inline constexpr TsColor scPlum = 0x663399;
inline constexpr TsColor scIvory = 0xCCFFFF;
inline constexpr TsColor scLightTurquoise = 0xFFFFCC;
inline constexpr TsColor scDarkPurple = 0x660066;
inline constexpr TsColor scCoral = 0x8080FF;
inline constexpr TsColor scOceanBlue = 0xCC6600;
inline constexpr TsColor scIceBlue = 0xFFCCCC;
inline constexpr TsColor scSkyBlue = 0xFFCC00;
inline constexpr TsColor scLightGreen = 0xCCFFCC;
inline constexpr TsColor scLightYellow = 0x99FFFF;
inline constexpr TsColor scPaleBlue = 0xFFCC99;
inline constexpr TsColor scRose = 0xCC99FF;
inline constexpr TsColor scLavander = 0xFF99CC;
inline constexpr TsColor scTan = 0x99CCFF;
inline constexpr TsColor scLightBlue = 0xFF6633;
inline constexpr TsColor scGold = 0x00CCFF;
inline constexpr TsColor scLightOrange = 0x0099FF;
inline constexpr TsColor scOrange = 0x0066FF;
inline constexpr TsColor scBlueGray = 0x996666;
inline constexpr TsColor scBlueGrey = scBlueGray;
inline constexpr TsColor scDarkTeal = 0x663300;
inline constexpr TsColor scSeaGreen = 0x669933;
inline constexpr TsColor scVeryDarkGreen = 0x003300;
inline constexpr TsColor scOliveGreen = 0x003333;
inline constexpr TsColor scBrown = 0x003399;
inline constexpr TsColor scIndigo = 0x993333;
inline constexpr TsColor scDarkBrown = 0x2D52A0;
inline constexpr TsColor scBeige = 0xDCF5F5;
inline constexpr TsColor scWheat = 0xB3DEF5;

// Compares the whole top byte, not just the highest bit. 0x80000005 is palette index 5 and passes;
// 0xC0000005 also has the highest bit set but fails, as do scTransparent, scNotDefined and plain
// RGB values.
inline constexpr bool IsPaletteColor(TsColor c) { return (c & 0xFF000000u) == scPaletteIndexMask; }

// ---------------------------------------------------------------------------
// Enumerations (ordinals as listed) and sets over them.

enum TCellContentType : uint8_t {
  cctEmpty,
  cctFormula,
  cctNumber,
  cctUTF8String,
  cctDateTime,
  cctBool,
  cctError
};

enum TsErrorValue : uint8_t {
  errOK,
  errEmptyIntersection,
  errDivideByZero,
  errWrongType,
  errIllegalRef,
  errWrongName,
  errOverflow,
  errArgError,
  errFormulaNotSupported,
  // Error values of newer spreadsheet applications, kept so that a file's
  // error text survives reading.
  errSpill,
  errCalc,
  errGettingData,
  errField,
  errBlocked,
  errConnect,
  errBusy,
  errUnknown
};

enum TsCellFlag : uint8_t { cfHasComment, cfHyperlink, cfMerged, cfHasFormula, cf3dFormula };
// A cell's flags take one byte of its record.
template <>
struct TSetStorage<TsCellFlag> {
  using Type = uint8_t;
};
using TsCellFlags = TSet<TsCellFlag>;

enum TsUsedFormattingField : uint8_t {
  uffTextRotation,
  uffFont,
  uffBorder,
  uffBackground,
  uffNumberFormat,
  uffWordWrap,
  uffHorAlign,
  uffVertAlign,
  uffBiDi,
  uffProtection
};
using TsUsedFormattingFields = TSet<TsUsedFormattingField>;

enum TsTextRotation : uint8_t {
  trHorizontal,
  rt90DegreeClockwiseRotation,
  rt90DegreeCounterClockwiseRotation,
  rtStacked
};

enum TsHorAlignment : uint8_t {
  haDefault,
  haLeft,
  haCenter,
  haRight,
  // Additions: repeat the text over the cell, justify its lines, centre it
  // over the empty cells to the right that are aligned the same way, and
  // spread its words over the lines.
  haFill,
  haJustify,
  haCenterContinuous,
  haDistributed
};
// Additions: lines spread over the height (justify: first at the top, last
// at the bottom; distributed: a single line centred).
enum TsVertAlignment : uint8_t { vaDefault, vaTop, vaCenter, vaBottom, vaJustify, vaDistributed };

enum TsFontStyle : uint8_t { fssBold, fssItalic, fssStrikeOut, fssUnderline };
using TsFontStyles = TSet<TsFontStyle>;

enum TsFontPosition : uint8_t { fpNormal, fpSuperscript, fpSubscript };

// How an underlined font (fssUnderline) is underlined: one or two lines
// under the text, or the accounting forms, lower and under the whole cell.
enum TsUnderlineStyle : uint8_t { usSingle, usDouble, usSingleAccounting, usDoubleAccounting };

// TsCellBorderStyles has six entries, as many as there are values here; adding a border means
// enlarging that array too.
enum TsCellBorder : uint8_t { cbNorth, cbWest, cbEast, cbSouth, cbDiagUp, cbDiagDown };
using TsCellBorders = TSet<TsCellBorder>;

enum TsLineStyle : uint8_t {
  lsThin,
  lsMedium,
  lsDashed,
  lsDotted,
  lsThick,
  lsDouble,
  lsHair,
  lsMediumDash,
  lsDashDot,
  lsMediumDashDot,
  lsDashDotDot,
  lsMediumDashDotDot,
  lsSlantDashDot
};

enum TsFillStyle : uint8_t {
  fsNoFill,
  fsSolidFill,
  fsGray75,
  fsGray50,
  fsGray25,
  fsGray12,
  fsGray6,
  fsStripeHor,
  fsStripeVert,
  fsStripeDiagUp,
  fsStripeDiagDown,
  fsThinStripeHor,
  fsThinStripeVert,
  fsThinStripeDiagUp,
  fsThinStripeDiagDown,
  fsHatchDiag,
  fsThinHatchDiag,
  fsThickHatchDiag,
  fsThinHatchHor
};

enum TsNumberFormat : uint8_t {
  nfGeneral,
  nfFixed,
  nfFixedTh,
  nfExp,
  nfPercentage,
  nfFraction,
  nfCurrency,
  nfCurrencyRed,
  nfShortDateTime,
  nfShortDate,
  nfLongDate,
  nfShortTime,
  nfLongTime,
  nfShortTimeAM,
  nfLongTimeAM,
  nfDayMonth,
  nfMonthYear,
  nfTimeInterval,
  nfText,
  nfCustom
};

enum TsBiDiMode : uint8_t { bdDefault, bdLTR, bdRTL };

enum TsCellProtection : uint8_t { cpLockCell, cpHideFormulas };
using TsCellProtections = TSet<TsCellProtection>;

enum TsSpreadsheetFormat : uint8_t {
  sfExcel2,
  sfExcel5,
  sfExcel8,
  sfExcelXML,
  sfOOXML,
  sfOpenDocument,
  sfCSV,
  sfHTML,
  sfWikiTable_Pipes,
  sfWikiTable_WikiMedia,
  sfUser
};

enum TsReadWriteFlag : uint8_t { rwfNormal, rwfRead, rwfWrite };

// SizeUnitNames lists its texts in this order, so a unit inserted here needs its text at the same
// position there.
enum TsSizeUnits : uint8_t { suChars, suLines, suMillimeters, suCentimeters, suPoints, suInches };

// The order is mirrored by RowHeightTypeNames, as that of TsColWidthType is by ColWidthTypeNames.
enum TsRowHeightType : uint8_t { rhtDefault, rhtCustom, rhtAuto };
enum TsColWidthType : uint8_t { cwtDefault, cwtCustom };
using TsColWidthtype = TsColWidthType;

enum TsColRowOption : uint8_t { croHidden, croPageBreak };
using TsColRowOptions = TSet<TsColRowOption>;

enum TsSheetOption : uint8_t {
  soShowGridLines,
  soShowHeaders,
  soHasFrozenPanes,
  soHidden,
  soProtected,
  soPanesProtection,
  soAutoDetectCellType
};
using TsSheetOptions = TSet<TsSheetOption>;

enum TsWorkbookOption : uint8_t {
  boVirtualMode,
  boBufStream,
  boFileStream,
  boAutoCalc,
  boCalcBeforeSaving,
  boReadFormulas,
  boWriteZoomFactor,
  boAbortReadOnFormulaError,
  boIgnoreFormulas
};
using TsWorkbookOptions = TSet<TsWorkbookOption>;

enum TsWorkbookProtection : uint8_t { bpLockRevision, bpLockStructure, bpLockWindows };
using TsWorkbookProtections = TSet<TsWorkbookProtection>;

enum TsWorksheetProtection : uint8_t {
  spFormatCells,
  spFormatColumns,
  spFormatRows,
  spDeleteColumns,
  spDeleteRows,
  spInsertColumns,
  spInsertRows,
  spInsertHyperlinks,
  spCells,
  spSort,
  spObjects,
  spSelectLockedCells,
  spSelectUnlockedCells
};
using TsWorksheetProtections = TSet<TsWorksheetProtection>;

enum TsCryptoAlgorithm : uint8_t {
  caUnknown,
  caExcel,
  caMD2,
  caMD4,
  caMD5,
  caRIPEMD128,
  caRIPEMD160,
  caSHA1,
  caSHA256,
  caSHA384,
  caSHA512,
  caWHIRLPOOL
};
// Selects the spelling that AlgorithmToStr returns: auOpenDocument gives a URI and covers just
// SHA-1 and SHA-256, while auExcel gives the short name from the table, such as "SHA-512".
enum TsAlgorithmUsage : uint8_t { auExcel, auOpenDocument };

enum TsCompareOperation : uint8_t {
  coNotUsed,
  coEqual,
  coNotEqual,
  coLess,
  coGreater,
  coLessEqual,
  coGreaterEqual
};

enum TsCopyOperation : uint8_t { coNone, coCopyFormat, coCopyValue, coCopyFormula, coCopyCell };

enum TsStreamParam : uint8_t { spClipboard, spWindowsClipboardHTML };
using TsStreamParams = TSet<TsStreamParam>;

enum TsSortOption : uint8_t { ssoDescending, ssoCaseInsensitive, ssoAlphaBeforeNum };
using TsSortOptions = TSet<TsSortOption>;
enum TsSortPriority : uint8_t { spNumAlpha, spAlphaNum };

enum TsPageOrientation : uint8_t { spoPortrait, spoLandscape };
enum TsPrintOption : uint8_t {
  poPrintGridLines,
  poPrintHeaders,
  poPrintPagesByRows,
  poMonochrome,
  poDraftQuality,
  poPrintCellComments,
  poDefaultOrientation,
  poUseStartPageNumber,
  poCommentsAtEnd,
  poHorCentered,
  poVertCentered,
  poDifferentOddEven,
  poDifferentFirst,
  poFitPages
};
using TsPrintOptions = TSet<TsPrintOption>;
enum TsHeaderFooterSectionIndex : uint8_t { hfsLeft, hfsCenter, hfsRight };

enum TsCalcState : uint8_t { csNotCalculated, csCalculating, csCalculated };

enum TsRelFlag : uint8_t { rfRelRow, rfRelCol, rfRelRow2, rfRelCol2 };
using TsRelFlags = TSet<TsRelFlag>;
// Spelled out flag by flag, so a value added to TsRelFlag has to be added here as well.
inline constexpr TsRelFlags rfAllRel{rfRelRow, rfRelCol, rfRelRow2, rfRelCol2};

enum TsFormulaDialect : uint8_t { fdExcelA1, fdExcelR1C1, fdOpenDocument, fdLocalized };

// ---------------------------------------------------------------------------
// Records

class TsBasicWorksheet;
class TsBasicWorkbook;

// One occupied cell: 32 bytes. The worksheet's cell store owns it. The text
// and its rich-text runs are one shared, reference-counted block (see
// cell_handles.h), seen through two names: UTF8StringValue as the string,
// RichTextParams as the runs. Both names are views of the same handle (the
// union below): writing through either keeps the other's part.
struct TCell {
  uint32_t Row = 0;
  uint32_t Col = 0;
  int32_t FormatIndex = 0;
  TsCellFlags Flags;
  TCellContentType ContentType = cctEmpty;
  TsCellSheetRef Worksheet;
  union {
    double NumberValue = 0.0;
    double DateTimeValue;
    bool BoolValue;
    TsErrorValue ErrorValue;
  };
  union {
    TsCellTextRef UTF8StringValue;
    TsCellRunsRef RichTextParams;
  };

  TCell() : UTF8StringValue() {}
  TCell(const TCell& AOther);
  TCell& operator=(const TCell& AOther);
  ~TCell() { UTF8StringValue.~TsCellTextRef(); }
  // Text and runs as one handle.
  TsCellTextHandle& Text() { return UTF8StringValue; }
  const TsCellTextHandle& Text() const { return UTF8StringValue; }
};
static_assert(sizeof(TCell) == 32, "a cell record stays at 32 bytes");

// A colour of a font, fill or border: the colour itself (what display uses)
// and, when the file named it by reference, that reference: a theme colour
// with its tint, or a palette index. A plain colour assigned to it drops the
// reference, so a colour changed through the model is written as it now is,
// and a plain colour that happens to equal a theme colour stays plain.
struct TsColorValue {
  TsColor Color = scBlack;
  int16_t Theme = -1;    // theme colour index as the file gave it; -1: none
  int16_t Indexed = -1;  // palette index as the file gave it; -1: none
  double Tint = 0;       // with Theme: -1 (darker) to 1 (lighter)

  constexpr TsColorValue() = default;
  constexpr TsColorValue(TsColor AColor) : Color(AColor) {}  // a plain colour
  constexpr operator TsColor() const { return Color; }
  bool HasReference() const { return Theme >= 0 || Indexed >= 0; }
  static TsColorValue OfTheme(TsColor AColor, int ATheme, double ATint) {
    TsColorValue v(AColor);
    v.Theme = static_cast<int16_t>(ATheme);
    v.Tint = ATint;
    return v;
  }
  static TsColorValue OfIndex(TsColor AColor, int AIndex) {
    TsColorValue v(AColor);
    v.Indexed = static_cast<int16_t>(AIndex);
    return v;
  }
  friend bool operator==(const TsColorValue&, const TsColorValue&) = default;
  friend constexpr bool operator==(const TsColorValue& A, TsColor B) { return A.Color == B; }
};

struct TsCellBorderStyle {
  TsLineStyle LineStyle = lsThin;
  TsColorValue Color = scBlack;
  bool operator==(const TsCellBorderStyle&) const = default;
};
using TsCellBorderStyles = std::array<TsCellBorderStyle, 6>;

struct TsFillPattern {
  TsFillStyle Style = fsNoFill;
  TsColorValue FgColor = scTransparent;
  TsColorValue BgColor = scTransparent;
  bool operator==(const TsFillPattern&) const = default;
};

// The empty braces still run the member initialisers of TsCellBorderStyle, so all six entries are
// thin and black rather than zeroed memory.
inline constexpr TsCellBorderStyles DEFAULT_BORDERSTYLES{};
// Equal to a default-constructed TsFillPattern, so comparing a background with this constant tells
// whether it was left untouched.
inline constexpr TsFillPattern EMPTY_FILL{fsNoFill, scTransparent, scTransparent};
inline constexpr TsCellProtections DEFAULT_CELL_PROTECTION{cpLockCell};

struct TsCellFormat {
  std::string Name;
  int32_t ID = 0;
  TsUsedFormattingFields UsedFormattingFields;
  int32_t FontIndex = 0;
  TsTextRotation TextRotation = trHorizontal;
  TsHorAlignment HorAlignment = haDefault;
  TsVertAlignment VertAlignment = vaDefault;
  TsCellBorders Border;
  TsCellBorderStyles BorderStyles = DEFAULT_BORDERSTYLES;
  TsFillPattern Background = EMPTY_FILL;
  int32_t NumberFormatIndex = -1;
  TsBiDiMode BiDiMode = bdDefault;
  TsCellProtections Protection = DEFAULT_CELL_PROTECTION;
  TsNumberFormat NumberFormat = nfGeneral;
  std::string NumberFormatStr;
  // Additions: the indent in steps of three digit widths (with uffHorAlign),
  // shrinking the text to fit the cell, and a rotation in degrees
  // counter-clockwise (-90..90, with uffTextRotation) for angles that
  // TextRotation has no member for.
  int32_t Indent = 0;
  bool ShrinkToFit = false;
  int32_t TextAngle = 0;
};

// Fonts of the workbook's font list; cells refer to them by index.
inline constexpr int32_t DEFAULT_FONTINDEX = 0;
// Positions 0 to 3 of the font list are reserved by these constants. Removing or reordering fonts
// there would make the constants point at the wrong font, and the same shift would affect the
// FontIndex values stored in formats and rich text.
inline constexpr int32_t HYPERLINK_FONTINDEX = 1;
inline constexpr int32_t BOLD_FONTINDEX = 2;
inline constexpr int32_t ITALIC_FONTINDEX = 3;
inline constexpr const char* DEFAULT_FONTNAME = "Arial";
inline constexpr float DEFAULT_FONTSIZE = 10.0f;

class TsFont {
 public:
  TsFont() = default;
  TsFont(std::string name, float size, TsFontStyles style = {}, TsColorValue color = scBlack,
         TsFontPosition position = fpNormal)
      : FontName(std::move(name)), Size(size), Style(style), Color(color), Position(position) {}
  void CopyOf(const TsFont& src) { *this = src; }

  std::string FontName;
  float Size = 0.0f;
  TsFontStyles Style;
  TsColorValue Color = scBlack;
  TsFontPosition Position = fpNormal;
  // As a file gave them, written back with the font; a font made here has
  // none. Family: the font's family class (1 roman, 2 swiss ...; 0 none).
  // Scheme: the theme font it stands for ("minor", "major"; "" none), which
  // applications show instead of the name. Charset: the character set (-1
  // none).
  uint8_t Family = 0;
  std::string Scheme;
  int16_t Charset = -1;
  TsUnderlineStyle Underline = usSingle;  // with fssUnderline
  // The file gave the colour even where it is the automatic black (as some
  // producers do in every font); written back so.
  bool ColorGiven = false;
};
using TsFontList = std::vector<std::unique_ptr<TsFont>>;

struct TsComment {
  uint32_t Row = 0;
  uint32_t Col = 0;
  std::string Text;
  // Who wrote it, as the file names the author (empty: nobody named).
  std::string Author;
  // The runs of the text as the file wrote them (fonts, colours and sizes
  // of parts of the text, which the model does not hold) and the text they
  // spell: written back as they were while Text is unchanged.
  std::string FileRuns;
  std::string FileText;
};

struct TsHyperlink {
  uint32_t Row = 0;
  uint32_t Col = 0;
  std::string Target;
  std::string Tooltip;
};

struct TsCellCoord {
  uint32_t Row = 0;
  uint32_t Col = 0;
  bool operator==(const TsCellCoord&) const = default;
};

// Equality compares the corners as they are stored and does not normalise them: rows 1 to 3 and
// rows 3 to 1 cover the same cells but compare unequal. A default range has all corners at 0,
// which is a real position and not a marker for "no range".
struct TsCellRange {
  uint32_t Row1 = 0;
  uint32_t Col1 = 0;
  uint32_t Row2 = 0;
  uint32_t Col2 = 0;
  bool operator==(const TsCellRange&) const = default;
};

// The cell lies in the range (corners in order).
inline bool RangeHasCell(const TsCellRange& R, uint32_t ARow, uint32_t ACol) {
  return R.Row1 <= ARow && ARow <= R.Row2 && R.Col1 <= ACol && ACol <= R.Col2;
}
// The ranges share at least one cell.
inline bool RangesIntersect(const TsCellRange& A, const TsCellRange& B) {
  return A.Row1 <= B.Row2 && B.Row1 <= A.Row2 && A.Col1 <= B.Col2 && B.Col1 <= A.Col2;
}

// The sheet indexes take part in equality, so the same rectangle on two different sheets gives two
// different ranges.
struct TsCellRange3D {
  uint32_t Row1 = 0;
  uint32_t Col1 = 0;
  uint32_t Row2 = 0;
  uint32_t Col2 = 0;
  int32_t Sheet1 = 0;
  int32_t Sheet2 = 0;
  bool operator==(const TsCellRange3D&) const = default;
};

struct TsRowColRange {
  uint32_t FirstIndex = 0;
  uint32_t LastIndex = 0;
};

using TsCellRangeArray = std::vector<TsCellRange>;
using TsCellRange3DArray = std::vector<TsCellRange3D>;

struct TRow {
  uint32_t Row = 0;
  float Height = 0.0f;
  TsRowHeightType RowHeightType = rhtDefault;
  int32_t FormatIndex = 0;
  TsColRowOptions Options;
};

struct TCol {
  uint32_t Col = 0;
  float Width = 0.0f;
  TsColWidthType ColWidthType = cwtDefault;
  int32_t FormatIndex = 0;
  TsColRowOptions Options;
};

// Indexed by the ordinal of TsRowHeightType: rhtAuto is 2 and gives "Auto". The two arrays below
// follow TsColWidthType and TsSizeUnits in the same way, and none of the three checks its index.
inline constexpr const char* RowHeightTypeNames[] = {"Default", "Custom", "Auto"};
inline constexpr const char* ColWidthTypeNames[] = {"Default", "Custom"};
inline constexpr const char* SizeUnitNames[] = {"chars", "lines", "mm", "cm", "pt", "in"};

struct TsImage {
  uint32_t Row = 0;
  uint32_t Col = 0;
  int32_t Index = -1;
  double OffsetX = 0, OffsetY = 0, ScaleX = 1, ScaleY = 1;
  // The shared_ptr remembers how to destroy the object it was created with, so the void type still
  // ends in the right destructor. Copies of the TsImage share one picture, which lives until the
  // last copy lets go of it.
  std::shared_ptr<void> Picture;  // a display object a viewer may cache here
  std::string HyperlinkTarget;
  std::string HyperlinkTooltip;
};

struct TsHeaderFooterImage {
  int32_t Index = -1;
};

struct TsSortKey {
  int32_t ColRowIndex = 0;
  TsSortOptions Options;
};
struct TsSortParams {
  bool SortByCols = true;
  TsSortPriority Priority = spNumAlpha;
  std::vector<TsSortKey> Keys;
};

struct TsCryptoInfo {
  std::string PasswordHash;
  TsCryptoAlgorithm Algorithm = caUnknown;
  std::string SaltValue;
  int32_t SpinCount = 0;
};

struct TsSpreadsheetFormatLimitations {
  // These defaults describe a sheet of 65536 rows by 256 columns; a format with other limits has
  // to overwrite them.
  uint32_t MaxRowCount = 65536;
  uint32_t MaxColCount = 256;
  int32_t MaxPaletteSize = 0;
  int32_t MaxSheetNameLength = 31;
  int32_t MaxCharsInTextCell = 32767;
};

// ---------------------------------------------------------------------------
// Error values and boolean texts

inline constexpr const char* STR_ERR_EMPTY_INTERSECTION = "#NULL!";
// The error texts must stay distinct, because ErrorValueFromStr returns the first value whose text
// matches. Their spelling, including the closing "!" or "?" and its absence in "#N/A", is part of
// the match.
inline constexpr const char* STR_ERR_DIVIDE_BY_ZERO = "#DIV/0!";
inline constexpr const char* STR_ERR_WRONG_TYPE = "#VALUE!";
inline constexpr const char* STR_ERR_ILLEGAL_REF = "#REF!";
inline constexpr const char* STR_ERR_WRONG_NAME = "#NAME?";
inline constexpr const char* STR_ERR_OVERFLOW = "#NUM!";
inline constexpr const char* STR_ERR_ARG_ERROR = "#N/A";
inline constexpr const char* STR_ERR_FORMULA_NOT_SUPPORTED = "<FMLA?>";
inline constexpr const char* STR_ERR_SPILL = "#SPILL!";
inline constexpr const char* STR_ERR_CALC = "#CALC!";
inline constexpr const char* STR_ERR_GETTING_DATA = "#GETTING_DATA";
inline constexpr const char* STR_ERR_FIELD = "#FIELD!";
inline constexpr const char* STR_ERR_BLOCKED = "#BLOCKED!";
inline constexpr const char* STR_ERR_CONNECT = "#CONNECT!";
inline constexpr const char* STR_ERR_BUSY = "#BUSY!";
inline constexpr const char* STR_ERR_UNKNOWN = "#UNKNOWN!";
inline constexpr const char* STR_TRUE = "TRUE";
inline constexpr const char* STR_FALSE = "FALSE";

std::string GetErrorValueStr(TsErrorValue AErrorValue);
// The error value whose text this is; errOK when the text names none.
TsErrorValue ErrorValueFromStr(std::string_view AText);

// ---------------------------------------------------------------------------
// Exceptions

class ETabulon : public std::runtime_error {
 public:
  explicit ETabulon(const std::string& msg) : std::runtime_error(msg) {}
  // Builds the exception and returns it without throwing, so the caller writes the throw. The
  // result is a plain ETabulon even when the call is made through ETabulonReader or
  // ETabulonWriter; a handler for one of those needs an object constructed as that type.
  template <typename... Args>
  static ETabulon CreateFmt(const char* fmt, const Args&... args) {
    return ETabulon(FormatMsg(fmt, args...));
  }
};
// Adds no data and exists as a separate type so that a handler can tell reading errors from
// others. A handler for ETabulon catches this one too, so it has to come after the more specific
// handlers.
class ETabulonReader : public ETabulon {
 public:
  using ETabulon::ETabulon;
};
class ETabulonWriter : public ETabulon {
 public:
  using ETabulon::ETabulon;
};

// ---------------------------------------------------------------------------
// Abstract worksheet and workbook

inline constexpr TsWorksheetProtections DEFAULT_SHEET_PROTECTION =
    TsWorksheetProtections::FromBits(0x7FF);
// With bit n standing for ordinal n, 0x1FFF sets bits 0 to 12 and so covers all 13 values of
// TsWorksheetProtection. The default above, 0x7FF, sets bits 0 to 10 and leaves out
// spSelectLockedCells and spSelectUnlockedCells. Reordering or inserting enumerators changes what
// both masks mean.
inline constexpr TsWorksheetProtections ALL_SHEET_PROTECTIONS =
    TsWorksheetProtections::FromBits(0x1FFF);

class TsBasicWorksheet {
 public:
  TsBasicWorksheet() : FCellSheetId(RegisterCellSheet(this)) {}
  virtual ~TsBasicWorksheet() { UnregisterCellSheet(FCellSheetId); }
  TsBasicWorksheet(const TsBasicWorksheet&) = delete;
  TsBasicWorksheet& operator=(const TsBasicWorksheet&) = delete;

  // True when the cell exists and carries cfHyperlink.
  static bool HasHyperlink(const TCell* ACell) {
    return ACell != nullptr && ACell->Flags.Contains(cfHyperlink);
  }
  bool IsProtected() const { return Options.Contains(soProtected); }
  // The number the sheet's cells know it by (see TsCellSheetRef).
  uint16_t CellSheetId() const { return FCellSheetId; }

  // Changed through TsWorksheet::SetName, which keeps the workbook's index of
  // the names current.
  std::string Name;
  TsSheetOptions Options;
  TsWorksheetProtections Protection = DEFAULT_SHEET_PROTECTION;

 private:
  uint16_t FCellSheetId;
};

class TsBasicWorkbook {
 public:
  TsBasicWorkbook();
  virtual ~TsBasicWorkbook() = default;
  TsBasicWorkbook(const TsBasicWorkbook&) = delete;
  TsBasicWorkbook& operator=(const TsBasicWorkbook&) = delete;

  // Appends one line to the message log. With arguments the text is a
  // printf-style format; without, it is taken literally.
  template <typename... Args>
  void AddErrorMsg(const char* fmt, const Args&... args) {
    Log.push_back(FormatMsg(fmt, args...));
  }
  // A std::string argument picks this overload and is stored unchanged, percent signs included. A
  // string literal picks the template above, since turning it into a const char* ranks better than
  // converting it to std::string.
  void AddErrorMsg(const std::string& msg) { Log.push_back(msg); }
  // All lines of the log joined with line breaks.
  std::string ErrorMsg() const;
  // Here, unlike on a worksheet, the set itself is the switch: one lock flag is enough to make the
  // workbook count as protected.
  bool IsProtected() const { return !Protection.Empty(); }

  std::vector<std::string> Log;
  std::string FileName;
  int32_t FileFormatID = -1;
  TsWorkbookOptions Options;
  TsWorkbookProtections Protection;
  TsSizeUnits Units = suMillimeters;
  TFormatSettings FormatSettings;
};

// ---------------------------------------------------------------------------
// Operations on the records

void InitCell(TCell& ACell);
// Resets the whole cell first and then sets its position and sheet, so earlier content, flags and
// formatting are lost. The one-argument version also clears the position and the sheet pointer.
void InitCell(TsBasicWorksheet* AWorksheet, uint32_t ARow, uint32_t ACol, TCell& ACell);
void InitFormatRecord(TsCellFormat& AValue);
void InitCryptoInfo(TsCryptoInfo& AValue);
void InitHeaderFooterImageRecord(TsHeaderFooterImage& AImage);

// Tests the flag and not ContentType, so code that attaches or removes a formula has to keep
// cfHasFormula up to date. A null cell counts as having no formula.
inline bool HasFormula(const TCell* ACell) {
  return ACell != nullptr && ACell->Flags.Contains(cfHasFormula);
}

// True when both formats draw the same border lines (absent = no border).
bool SameCellBorders(const TsCellFormat* AFormat1, const TsCellFormat* AFormat2);
bool SameFont(const TsFont* AFont, const std::string& AFontName, float AFontSize,
              TsFontStyles AStyle, TsColor AColor, TsFontPosition APos);
// The same, with the colour's reference compared too (a theme colour is not
// the same as that colour given plainly).
bool SameFont(const TsFont* AFont, const std::string& AFontName, float AFontSize,
              TsFontStyles AStyle, const TsColorValue& AColor, TsFontPosition APos);
// Equal in every field, the name ignoring ASCII case.
bool SameFont(const TsFont& A, const TsFont& B);
int FindFontInList(const TsFontList& AFontList, const std::string& AFontName, float AFontSize,
                   TsFontStyles AStyle, TsColor AColor, TsFontPosition APos);
// GetFontAsString (it needs the colour names) lives with the colours in utils/colors.h.

TsCryptoAlgorithm StrToAlgorithm(const std::string& AName);
std::string AlgorithmToStr(TsCryptoAlgorithm AAlgorithm, TsAlgorithmUsage AUsage);

}  // namespace tabulon
