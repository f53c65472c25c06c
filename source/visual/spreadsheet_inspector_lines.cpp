// The inspector's lines for each mode: workbook, sheet, cell value, cell
// format, row and column.
#include <cmath>
#include <iterator>

#include "core/text_format.h"
#include "model/format_enum_names.h"
#include "model/format_registry.h"
#include "model/workbook.h"
#include "model/worksheet.h"
#include "spreadsheet_inspector.h"
#include "utils/cell_references.h"
#include "utils/colors.h"

namespace tabulon {

namespace {

// Member names of the enumerations the lines show, in ordinal order.
constexpr const char* kContentTypeNames[] = {
    "cctEmpty", "cctFormula", "cctNumber", "cctUTF8String", "cctDateTime", "cctBool", "cctError"};
// In this table and those below, position is the only link to the enumeration: entry n names the
// member with ordinal n, so ordinal 2 shows "errDivideByZero". A name put in the wrong place
// shifts the text of all members after it.
constexpr const char* kErrorValueNames[] = {"errOK",
                                            "errEmptyIntersection",
                                            "errDivideByZero",
                                            "errWrongType",
                                            "errIllegalRef",
                                            "errWrongName",
                                            "errOverflow",
                                            "errArgError",
                                            "errFormulaNotSupported",
                                            "errSpill",
                                            "errCalc",
                                            "errGettingData",
                                            "errField",
                                            "errBlocked",
                                            "errConnect",
                                            "errBusy",
                                            "errUnknown"};
constexpr const char* kCellFlagNames[] = {"cfHasComment", "cfHyperlink", "cfMerged", "cfHasFormula",
                                          "cf3dFormula"};
constexpr const char* kTextRotationNames[] = {"trHorizontal", "rt90DegreeClockwiseRotation",
                                              "rt90DegreeCounterClockwiseRotation", "rtStacked"};
constexpr const char* kLineStyleNames[] = {"lsThin",          "lsMedium",     "lsDashed",
                                           "lsDotted",        "lsThick",      "lsDouble",
                                           "lsHair",          "lsMediumDash", "lsDashDot",
                                           "lsMediumDashDot", "lsDashDotDot", "lsMediumDashDotDot",
                                           "lsSlantDashDot"};
constexpr const char* kCellProtectionNames[] = {"cpLockCell", "cpHideFormulas"};
constexpr const char* kSheetOptionNames[] = {
    "soShowGridLines", "soShowHeaders",     "soHasFrozenPanes",    "soHidden",
    "soProtected",     "soPanesProtection", "soAutoDetectCellType"};
constexpr const char* kWorkbookOptionNames[] = {
    "boVirtualMode",      "boBufStream",    "boFileStream",      "boAutoCalc",
    "boCalcBeforeSaving", "boReadFormulas", "boWriteZoomFactor", "boAbortReadOnFormulaError",
    "boIgnoreFormulas"};
constexpr const char* kWorkbookProtectionNames[] = {"bpLockRevision", "bpLockStructure",
                                                    "bpLockWindows"};
constexpr const char* kSheetProtectionNames[] = {"spFormatCells",
                                                 "spFormatColumns",
                                                 "spFormatRows",
                                                 "spDeleteColumns",
                                                 "spDeleteRows",
                                                 "spInsertColumns",
                                                 "spInsertRows",
                                                 "spInsertHyperlinks",
                                                 "spCells",
                                                 "spSort",
                                                 "spObjects",
                                                 "spSelectLockedCells",
                                                 "spSelectUnlockedCells"};
constexpr const char* kCryptoAlgorithmNames[] = {
    "caUnknown",   "caExcel", "caMD2",    "caMD4",    "caMD5",    "caRIPEMD128",
    "caRIPEMD160", "caSHA1",  "caSHA256", "caSHA384", "caSHA512", "caWHIRLPOOL"};
constexpr const char* kPageOrientationNames[] = {"spoPortrait", "spoLandscape"};
constexpr const char* kPrintOptionNames[] = {
    "poPrintGridLines", "poPrintHeaders",      "poPrintPagesByRows",   "poMonochrome",
    "poDraftQuality",   "poPrintCellComments", "poDefaultOrientation", "poUseStartPageNumber",
    "poCommentsAtEnd",  "poHorCentered",       "poVertCentered",       "poDifferentOddEven",
    "poDifferentFirst", "poFitPages"};

// Taking the array by reference lets the compiler supply its length N, so no table needs a
// separate count. An ordinal past the end is shown as a number instead of reading beyond the
// table: kTextRotationNames has four names, so ordinal 4 gives "4".
template <size_t N>
std::string EnumName(const char* const (&ANames)[N], size_t AOrdinal) {
  return AOrdinal < N ? ANames[AOrdinal] : FormatMsg("%d", static_cast<int>(AOrdinal));
}

// The members of the set joined by ", ".
template <typename E, size_t N>
std::string SetNames(TSet<E> ASet, const char* const (&ANames)[N]) {
  // Walks the table, not the set, so the names come in ordinal order and a member without a table
  // entry is left out. An empty set gives an empty string; callers that want a word such as
  // "(default)" there test for it themselves.
  std::string result;
  for (size_t i = 0; i < N; ++i) {
    if (!ASet.Contains(static_cast<E>(i))) continue;
    if (!result.empty()) result += ", ";
    result += ANames[i];
  }
  return result;
}

// Eight hexadecimal digits, padded with zeros, then the color's name in brackets: the value 255
// starts with "$000000FF".
std::string ColorText(TsColor AColor) {
  return FormatMsg("$%.8X (%s)", static_cast<unsigned>(AColor), GetColorName(AColor));
}

std::string BoolText(bool AValue) { return AValue ? "true" : "false"; }

// Indexes are shown as stored, counting from 0, so index 0 gives "0". The repeated rows of the
// page layout add 1 instead.
std::string IndexText(uint32_t AIndex) {
  return AIndex == UNASSIGNED_ROW_COL_INDEX ? "(none)" : FormatMsg("%u", AIndex);
}

// Collects the lines of one build and keeps the current indent. Each BeginNode that returns true
// needs one EndNode after its details; one that returns false has changed no indent and must not
// be closed.
class TLineWriter {
 public:
  explicit TLineWriter(TsInspectorExpandedNodes AExpanded) : FExpanded(AExpanded) {}

  void Add(const std::string& AName, const std::string& AValue = "") {
    // The indent becomes part of the name. A detail therefore never starts with "(+) " or "(-) "
    // at position 0, which is what DblClick relies on to tell node lines from details.
    FLines.push_back({FIndent + AName, AValue});
  }
  // Starts a node: true when its details follow (then EndNode closes it).
  bool BeginNode(const std::string& AName, TsInspectorExpandedNode ANode) {
    // A collapsed node still gets its one line, so that there is something to double-click. The
    // caller skips the details, which also saves reading them.
    if (!FExpanded.Contains(ANode)) {
      Add("(+) " + AName, "(dblclick for more...)");
      return false;
    }
    // The heading is added before the indent grows, so it stays on the outer level and only its
    // details move in by two spaces.
    Add("(-) " + AName);
    FIndent += "  ";
    return true;
  }
  // Takes back the two spaces of the matching BeginNode. Without an open node the indent is empty,
  // the unsigned subtraction wraps around and resize throws.
  void EndNode() { FIndent.resize(FIndent.size() - 2); }
  // Moves the list out instead of copying it, so it is meant as the last call on a writer.
  TsInspectorLines Take() { return std::move(FLines); }

 private:
  TsInspectorExpandedNodes FExpanded;
  std::string FIndent;
  TsInspectorLines FLines;
};

// Serves both the workbook and the sheet lines. Both use the same expanded bit, so opening the
// node in one mode also opens it in the other. On a collapsed node the early return leaves out
// EndNode as well, as no indent was added.
void AddCryptoInfo(TLineWriter& W, const TsCryptoInfo& AInfo) {
  if (!W.BeginNode("CryptoInfo", ienCryptoInfo)) return;
  W.Add("PasswordHash", AInfo.PasswordHash);
  W.Add("Algorithm", EnumName(kCryptoAlgorithmNames, AInfo.Algorithm));
  W.Add("SaltValue", AInfo.SaltValue);
  W.Add("SpinCount", FormatMsg("%d", AInfo.SpinCount));
  W.EndNode();
}

void AddWorkbookLines(TLineWriter& W, TsWorkbook* ABook) {
  if (ABook == nullptr) {
    // Without a workbook the names stand alone with empty values. The node names carry no "(+) "
    // or "(-) " here, so a double-click on them toggles nothing.
    for (const char* name : {"FileName", "FileFormat", "Options", "ActiveWorksheet",
                             "FormatSettings", "Images", "Protection"})
      W.Add(name);
    return;
  }
  W.Add("FileName", ABook->FileName);
  // An unknown format is not looked up. It gives an empty name, just as a format without a
  // technical name would, and both end up as "(unknown)" below.
  const std::string technical = ABook->FileFormatID == sfidUnknown
                                    ? std::string()
                                    : GetSpreadTechnicalName(ABook->FileFormatID);
  W.Add("FileFormat",
        technical.empty() ? "(unknown)" : FormatMsg("%d [%s]", ABook->FileFormatID, technical));
  // There may be no active sheet, in which case the line stays with an empty value.
  TsWorksheet* active = ABook->GetActiveWorksheet();
  W.Add("ActiveWorksheet", active != nullptr ? active->GetName() : "");
  W.Add("Options", SetNames(ABook->Options, kWorkbookOptionNames));

  if (W.BeginNode("FormatSettings", ienFormatSettings)) {
    const TFormatSettings& fs = ABook->FormatSettings;
    // The separators are single characters, and std::string(1, c) makes a one-character text of
    // each.
    W.Add("ThousandSeparator", std::string(1, fs.ThousandSeparator));
    W.Add("DecimalSeparator", std::string(1, fs.DecimalSeparator));
    W.Add("ListSeparator", std::string(1, fs.ListSeparator));
    W.Add("DateSeparator", std::string(1, fs.DateSeparator));
    W.Add("TimeSeparator", std::string(1, fs.TimeSeparator));
    W.Add("ShortDateFormat", fs.ShortDateFormat);
    W.Add("LongDateFormat", fs.LongDateFormat);
    W.Add("ShortTimeFormat", fs.ShortTimeFormat);
    W.Add("LongTimeFormat", fs.LongTimeFormat);
    W.Add("TimeAMString", fs.TimeAMString);
    W.Add("TimePMString", fs.TimePMString);
    auto joined = [](const std::array<std::string, 12>& ANames) {
      std::string s;
      // The comma goes in front of a name once the text has content, so none is left at the end:
      // "Jan", "Feb" become "Jan, Feb".
      for (const std::string& n : ANames) s += (s.empty() ? "" : ", ") + n;
      return s;
    };
    W.Add("ShortMonthNames", joined(fs.ShortMonthNames));
    W.Add("LongMontNames", joined(fs.LongMonthNames));
    W.Add("CurrencyString", fs.CurrencyString);
    W.Add("PosCurrencyFormat", FormatMsg("%d", fs.CurrencyFormat));
    W.Add("NegCurrencyFormat", FormatMsg("%d", fs.NegCurrFormat));
    W.Add("TwoDigitYearCenturyWindow", FormatMsg("%d", fs.TwoDigitYearCenturyWindow));
    W.EndNode();
  }
  // This node lists the workbook's embedded objects under ienEmbeddedObj, while the sheet's node
  // of the same name uses ienImages. InspectorNodesOfLine returns both bits for "Images", so a
  // double-click on either flips the two together.
  if (W.BeginNode("Images", ienEmbeddedObj)) {
    // Every object adds the same three names without a number, so only the order of the lines
    // tells which object they belong to.
    for (int i = 0; i < ABook->GetEmbeddedObjCount(); ++i) {
      const TsEmbeddedObj* obj = ABook->GetEmbeddedObj(i);
      W.Add("Filename", obj->FileName);
      W.Add("ImageWidth", FormatMsg("%.2f mm", obj->ImageWidth));
      W.Add("ImageHeight", FormatMsg("%.2f mm", obj->ImageHeight));
    }
    W.EndNode();
  }
  if (W.BeginNode("Fonts", ienFonts)) {
    // The number in the name is the index passed to GetFontAsString, the same one that the
    // "FontIndex" line of the cell properties shows.
    for (int i = 0; i < ABook->GetFontCount(); ++i)
      W.Add(FormatMsg("Font%d", i), ABook->GetFontAsString(i));
    W.EndNode();
  }
  if (W.BeginNode("Cell formats", ienFormats)) {
    // The number matches the "FormatIndex" line of the cell properties: a cell with FormatIndex 3
    // uses the format listed as CellFormat3.
    for (int i = 0; i < ABook->GetNumCellFormats(); ++i)
      W.Add(FormatMsg("CellFormat%d", i), ABook->GetCellFormatAsString(i));
    W.EndNode();
  }
  // An empty set would leave a blank value, so it is spelled out as "(default)".
  W.Add("Protection", ABook->Protection.Empty()
                          ? "(default)"
                          : SetNames(ABook->Protection, kWorkbookProtectionNames));
  AddCryptoInfo(W, ABook->CryptoInfo);
}

// Only adds the unit name and rounds to one decimal. AValue must already be in the workbook's
// units, and ABook must not be null; the row and column lines check that before they call it.
std::string LengthText(TsWorkbook* ABook, double AValue) {
  return FormatMsg("%.1f %s", AValue, EnumName(SizeUnitNames, ABook->Units));
}

// Needs a sheet: AddWorksheetLines returns for a null one before it gets here. The page sizes and
// margins are labeled as millimeters whatever the workbook's units are.
void AddPageLayoutLines(TLineWriter& W, TsWorksheet* ASheet) {
  if (!W.BeginNode("Page layout", ienPageLayout)) return;
  const TsPageLayout& pl = ASheet->PageLayout;
  W.Add("Orientation", EnumName(kPageOrientationNames, pl.Orientation));
  W.Add("Page width", FormatMsg("%.1f mm", pl.PageWidth));
  W.Add("Page height", FormatMsg("%.1f mm", pl.PageHeight));
  W.Add("Left margin", FormatMsg("%.1f mm", pl.LeftMargin));
  W.Add("Right margin", FormatMsg("%.1f mm", pl.RightMargin));
  W.Add("Top margin", FormatMsg("%.1f mm", pl.TopMargin));
  W.Add("Bottom margin", FormatMsg("%.1f mm", pl.BottomMargin));
  W.Add("Header distance", FormatMsg("%.1f mm", pl.HeaderMargin));
  W.Add("Footer distance", FormatMsg("%.1f mm", pl.FooterMargin));
  // The stored start number is shown only when the option that puts it to use is set; otherwise
  // the line says "automatic".
  W.Add("Start page number", pl.Options.Contains(poUseStartPageNumber)
                                 ? FormatMsg("%d", pl.GetStartPageNumber())
                                 : "automatic");
  W.Add("Scaling factor (Zoom)", FormatMsg("%d%%", pl.GetScalingFactor()));
  W.Add("Copies", FormatMsg("%d", pl.Copies));
  // Index 0 is the first page, 1 the odd and 2 the even pages. Either option brings up all three
  // texts, even if only one kind of page differs. Without both options the text at index 1 is the
  // only one shown, under the plain names.
  if (pl.Options.Contains(poDifferentOddEven) || pl.Options.Contains(poDifferentFirst)) {
    W.Add("Header (first)", pl.GetHeaders(0));
    W.Add("Header (odd)", pl.GetHeaders(1));
    W.Add("Header (even)", pl.GetHeaders(2));
    W.Add("Footer (first)", pl.GetFooters(0));
    W.Add("Footer (odd)", pl.GetFooters(1));
    W.Add("Footer (even)", pl.GetFooters(2));
  } else {
    W.Add("Header", pl.GetHeaders(1));
    W.Add("Footer", pl.GetFooters(1));
  }
  const char* sections[] = {"left", "center", "right"};
  for (int s = 0; s < 3; ++s) {
    // A negative index means that the section has no image.
    const int index = pl.GetHeaderImages(static_cast<TsHeaderFooterSectionIndex>(s)).Index;
    W.Add(FormatMsg("Header image (%s)", sections[s]),
          index < 0 ? "(none)" : FormatMsg("%d", index));
  }
  for (int s = 0; s < 3; ++s) {
    const int index = pl.GetFooterImages(static_cast<TsHeaderFooterSectionIndex>(s)).Index;
    W.Add(FormatMsg("Footer image (%s)", sections[s]),
          index < 0 ? "(none)" : FormatMsg("%d", index));
  }
  // With no print range a single "(none)" line is added; otherwise one line per range, numbered
  // from 0.
  if (pl.NumPrintRanges() == 0) {
    W.Add("Print ranges", "(none)");
  } else {
    for (int i = 0; i < pl.NumPrintRanges(); ++i)
      W.Add(FormatMsg("Print range #%d", i), GetCellRangeString(pl.GetPrintRange(i), {}));
  }
  // Turns a stored range into text with "$" marks. Rows are stored from 0 and shown from 1, so 0
  // to 2 gives "$1:$3"; columns go through GetColString. An unassigned first index means there is
  // no range at all.
  auto rowColRange = [](const TsRowColRange& R, bool AIsRow) -> std::string {
    if (R.FirstIndex == UNASSIGNED_ROW_COL_INDEX) return "(none)";
    // A range with only its first index set covers that single row or column: a first row of 4
    // without a last one gives "$5:$5".
    const uint32_t last = R.LastIndex == UNASSIGNED_ROW_COL_INDEX ? R.FirstIndex : R.LastIndex;
    if (AIsRow) return FormatMsg("$%u:$%u", R.FirstIndex + 1, last + 1);
    return "$" + GetColString(R.FirstIndex) + ":$" + GetColString(last);
  };
  W.Add("Repeated rows", rowColRange(pl.GetRepeatedRows(), true));
  W.Add("Repeated columns", rowColRange(pl.GetRepeatedCols(), false));
  W.Add("Options", SetNames(pl.Options, kPrintOptionNames));
  W.EndNode();
}

void AddWorksheetLines(TLineWriter& W, TsWorksheet* ASheet) {
  // The same approach as for a missing workbook: bare names, then return, since everything below
  // reads from the sheet.
  if (ASheet == nullptr) {
    for (const char* name :
         {"Name", "Index", "First row", "Last row", "First column", "Last column", "Active cell",
          "Selection", "Default column width", "Default row height", "Zoom factor", "Page layout",
          "Options", "Protection", "TabColor"})
      W.Add(name);
    return;
  }
  TsWorkbook* book = ASheet->GetWorkbook();
  W.Add("Name", ASheet->GetName());
  W.Add("Index", FormatMsg("%d", ASheet->GetIndex()));
  W.Add("First row", IndexText(ASheet->GetFirstRowIndex(true)));
  // An unassigned first row is taken as an empty sheet. The last row and last column then read
  // "(none)", and neither GetLastRowIndex nor GetLastColIndex is called.
  const bool empty = ASheet->GetFirstRowIndex() == UNASSIGNED_ROW_COL_INDEX;
  W.Add("Last row", empty ? "(none)" : IndexText(ASheet->GetLastRowIndex(true)));
  W.Add("First column", IndexText(ASheet->GetFirstColIndex(true)));
  W.Add("Last column", empty ? "(none)" : IndexText(ASheet->GetLastColIndex(true)));
  // Both coordinates are needed for a cell name; if one is unassigned, the value stays empty.
  W.Add("Active cell", ASheet->ActiveCellRow == UNASSIGNED_ROW_COL_INDEX ||
                               ASheet->ActiveCellCol == UNASSIGNED_ROW_COL_INDEX
                           ? ""
                           : GetCellString(ASheet->ActiveCellRow, ASheet->ActiveCellCol));
  W.Add("Selection", ASheet->GetSelectionAsString());
  // A sheet without a workbook has no unit setting to follow, so millimeters are used for both
  // default sizes.
  const TsSizeUnits units = book != nullptr ? book->Units : suMillimeters;
  W.Add("Default column width",
        FormatMsg("%.1f %s", ASheet->ReadDefaultColWidth(units), EnumName(SizeUnitNames, units)));
  W.Add("Default row height",
        FormatMsg("%.1f %s", ASheet->ReadDefaultRowHeight(units), EnumName(SizeUnitNames, units)));
  // The factor is a fraction, so 1.25 shows "125%". Rounding matters because the product can fall
  // just short of the whole number: 0.29 * 100.0 is slightly below 29, and a plain cast would show
  // 28.
  W.Add("Zoom factor",
        FormatMsg("%d%%", static_cast<int>(std::lround(ASheet->GetZoomFactor() * 100.0))));
  W.Add("Comments", FormatMsg("%zu items", ASheet->Comments.Count()));
  W.Add("Hyperlinks", FormatMsg("%zu items", ASheet->Hyperlinks.Count()));
  W.Add("MergedCells", FormatMsg("%zu items", ASheet->MergedCells.Count()));
  W.Add("TabColor", ColorText(ASheet->GetTabColor()));
  AddPageLayoutLines(W, ASheet);
  if (W.BeginNode("Images", ienImages)) {
    for (int i = 0; i < ASheet->GetImageCount(); ++i) {
      const TsImage img = ASheet->GetImage(i);
      W.Add("Row", FormatMsg("%u", img.Row));
      W.Add("Col", FormatMsg("%u", img.Col));
      // The image holds only an index into the workbook's embedded objects. If the object can't be
      // found, the bare index is shown; otherwise its file name and size follow, as in "0
      // [photo.png; 20.00mm x 10.00mm]".
      const TsEmbeddedObj* obj = book != nullptr ? book->GetEmbeddedObj(img.Index) : nullptr;
      W.Add("Index", obj == nullptr ? FormatMsg("%d", img.Index)
                                    : FormatMsg("%d [%s; %.2fmm x %.2fmm]", img.Index,
                                                obj->FileName, obj->ImageWidth, obj->ImageHeight));
      W.Add("OffsetX", FormatMsg("%.2f mm", img.OffsetX));
      W.Add("OffsetY", FormatMsg("%.2f mm", img.OffsetY));
      W.Add("ScaleX", FormatMsg("%.2f", img.ScaleX));
      W.Add("ScaleY", FormatMsg("%.2f", img.ScaleY));
      W.Add("HyperlinkTarget", img.HyperlinkTarget);
      W.Add("HyperlinkTooltip", img.HyperlinkTooltip);
    }
    W.EndNode();
  }
  W.Add("Options", SetNames(ASheet->Options, kSheetOptionNames));
  // The single permissions are listed only while the sheet is protected. A protected sheet with an
  // empty set shows an empty value, which keeps it apart from "(not protected)".
  W.Add("Protection", ASheet->IsProtected() ? SetNames(ASheet->Protection, kSheetProtectionNames)
                                            : "(not protected)");
  AddCryptoInfo(W, ASheet->CryptoInfo);
}

void AddCellValueLines(TLineWriter& W, TsWorksheet* ASheet, const TCell* ACell, uint32_t ARow,
                       uint32_t ACol) {
  W.Add("Row", IndexText(ARow));
  W.Add("Col", IndexText(ACol));
  // A position without a cell record ends here with "(none)". An existing cell without content
  // goes on and shows "cctEmpty" instead.
  if (ACell == nullptr) {
    W.Add("ContentType", "(none)");
    return;
  }
  // The brackets keep a cell without flags visible as "[]".
  W.Add("Flags", "[" + SetNames(ACell->Flags, kCellFlagNames) + "]");
  W.Add("ContentType", EnumName(kContentTypeNames, ACell->ContentType));
  // Only the value field that belongs to the content type is shown, under a name that says which
  // one it is. Types without a case, such as cctEmpty, get no value line.
  switch (ACell->ContentType) {
    case cctNumber:
      W.Add("NumberValue", FormatMsg("%g", ACell->NumberValue));
      break;
    case cctDateTime:
      W.Add("DateTimeValue", FormatMsg("%g", ACell->DateTimeValue));
      break;
    case cctUTF8String:
      W.Add("UTF8StringValue", ACell->UTF8StringValue);
      break;
    case cctBool:
      W.Add("BoolValue", BoolText(ACell->BoolValue));
      break;
    case cctError:
      W.Add("ErrorValue", EnumName(kErrorValueNames, ACell->ErrorValue));
      break;
    default:
      break;
  }
  // The flag decides, not the content type, so a cell whose content is a number shows both its
  // value and its formula. The line stays, with an empty value, when there is no formula.
  W.Add("FormulaValue", ACell->Flags.Contains(cfHasFormula) && ASheet != nullptr
                            ? ASheet->ReadFormulaAsString(ACell)
                            : "");
  // Unlike the formula and comment lines, this one is left out when the cell has no link. A
  // tooltip is added after the target only if it has text.
  if (ASheet != nullptr && TsWorksheet::HasHyperlink(ACell)) {
    const TsHyperlink link = ASheet->ReadHyperlink(ACell);
    W.Add("Hyperlink",
          link.Tooltip.empty() ? link.Target : link.Target + " (tooltip: " + link.Tooltip + ")");
  }
  W.Add("Comment", ASheet != nullptr ? ASheet->ReadComment(ACell) : "");
}

void AddFormatLines(TLineWriter& W, TsWorksheet* ASheet, int32_t AFormatIndex) {
  TsWorkbook* book = ASheet != nullptr ? ASheet->GetWorkbook() : nullptr;
  TsCellFormat fmt;
  // Gives the record defined contents before it is read below, as no stored format replaces it
  // when the workbook is missing or the index is out of range.
  InitFormatRecord(fmt);
  // Valid indexes run from 0 to the count less one: with 5 formats, 4 is accepted and 5 is not. A
  // rejected index becomes -1, which the first line shows as "(default)".
  if (book != nullptr && AFormatIndex >= 0 && AFormatIndex < book->GetNumCellFormats())
    fmt = *book->GetPointerToCellFormat(AFormatIndex);
  else
    AFormatIndex = -1;
  // A field of the record counts only if its bit is in this set. The lines below test the bit
  // first and show "(default)" for unused fields, whatever value these hold.
  const TsUsedFormattingFields used = fmt.UsedFormattingFields;
  const std::string dflt = "(default)";
  W.Add("FormatIndex", AFormatIndex < 0 ? dflt : FormatMsg("%d", AFormatIndex));
  W.Add("FontIndex", used.Contains(uffFont) && book != nullptr
                         ? FormatMsg("%d (%s)", fmt.FontIndex, book->GetFontAsString(fmt.FontIndex))
                         : dflt);
  W.Add("TextRotation",
        used.Contains(uffTextRotation) ? EnumName(kTextRotationNames, fmt.TextRotation) : dflt);
  W.Add("HorAlignment",
        used.Contains(uffHorAlign) ? EnumName(HOR_ALIGNMENT_NAMES, fmt.HorAlignment) : dflt);
  W.Add("VertAlignment",
        used.Contains(uffVertAlign) ? EnumName(VERT_ALIGNMENT_NAMES, fmt.VertAlignment) : dflt);
  // The bit itself is the setting here, so there is no field to read.
  W.Add("Wordwrap", BoolText(used.Contains(uffWordWrap)));
  // Borders count only if the field is in use and at least one side is set; an empty set reads
  // "(none)".
  const bool borders = used.Contains(uffBorder) && !fmt.Border.Empty();
  W.Add("Borders", borders ? SetNames(fmt.Border, CELL_BORDER_NAMES) : "(none)");
  // The name table and BorderStyles share one order, so b picks the name, the set member and the
  // style of the same border. Each border gets its line even when it is off, so the number of
  // lines doesn't depend on the format.
  for (size_t b = 0; b < std::size(CELL_BORDER_NAMES); ++b) {
    const TsCellBorder border = static_cast<TsCellBorder>(b);
    const TsCellBorderStyle& style = fmt.BorderStyles[b];
    W.Add(FormatMsg("BorderStyles[%s]", CELL_BORDER_NAMES[b]),
          borders && fmt.Border.Contains(border)
              ? EnumName(kLineStyleNames, style.LineStyle) + ", " + GetColorName(style.Color)
              : dflt);
  }
  // One bit covers the fill style and both colors, so these three lines are either all real values
  // or all "(default)".
  const bool fill = used.Contains(uffBackground);
  W.Add("Style", fill ? EnumName(FILL_STYLE_NAMES, fmt.Background.Style) : dflt);
  W.Add("PatternColor", fill ? ColorText(fmt.Background.FgColor) : dflt);
  W.Add("BackgroundColor", fill ? ColorText(fmt.Background.BgColor) : dflt);
  const bool numFmt = used.Contains(uffNumberFormat);
  W.Add("NumberFormatIndex", numFmt ? FormatMsg("%d", fmt.NumberFormatIndex) : dflt);
  W.Add("NumberFormat", numFmt ? EnumName(NUMBER_FORMAT_NAMES, fmt.NumberFormat) : dflt);
  W.Add("NumberFormatStr", numFmt ? fmt.NumberFormatStr : dflt);
  if (used.Contains(uffBiDi))
    W.Add("BiDiMode", EnumName(BIDI_MODE_NAMES, fmt.BiDiMode));
  else
    W.Add("BiDi", "(bdDefault)");
  // A cell's lock flags take effect only on a protected sheet, and MoveSelectedCells likewise
  // tests them only there. On other sheets the flags are not listed.
  W.Add("Protection", ASheet != nullptr && ASheet->IsProtected()
                          ? SetNames(fmt.Protection, kCellProtectionNames)
                          : "(not protected)");
}

void AddCellPropertiesLines(TLineWriter& W, TsWorksheet* ASheet, const TCell* ACell) {
  // For a missing cell, -1 makes AddFormatLines fall back to the defaults, so this mode still
  // lists a full set of lines.
  AddFormatLines(W, ASheet, ACell != nullptr ? ACell->FormatIndex : -1);
  std::string runs;
  if (ACell != nullptr && ASheet != nullptr) {
    TsWorkbook* book = ASheet->GetWorkbook();
    // Puts all runs in one value, separated by " | ". Each part gives the font's description, its
    // index and the stored position, such as "Font #2 after pos 5". Without a workbook the
    // description is empty, but the index still shows.
    for (const TsRichTextParam& p : ACell->RichTextParams) {
      if (!runs.empty()) runs += " | ";
      runs += FormatMsg("%s; Font #%d after pos %d",
                        book != nullptr ? book->GetFontAsString(p.FontIndex) : std::string(),
                        p.FontIndex, p.FirstIndex);
    }
  }
  W.Add("Rich-text parameters", runs.empty() ? "(none)" : runs);
  TsCellRange range;
  // The null tests come first because the search needs both the sheet and the cell's position. The
  // range is read below only when the search succeeded, as it is not filled in before that.
  const bool merged = ACell != nullptr && ASheet != nullptr &&
                      ASheet->FindMergedRangeAt(ACell->Row, ACell->Col, range);
  W.Add("Merged range", merged ? GetCellRangeString(range, rfAllRel, true) : "(none)");
}

void AddRowLines(TLineWriter& W, TsWorksheet* ASheet, uint32_t ARow) {
  W.Add("Row", IndexText(ARow));
  // The lengths below need the workbook's units and its conversion, so without a workbook only the
  // index line remains.
  if (ASheet == nullptr || ASheet->GetWorkbook() == nullptr) return;
  TsWorkbook* book = ASheet->GetWorkbook();
  // An unassigned index is not looked up; it leads to the default height, as a row without a
  // record does.
  const TRow* row = ARow == UNASSIGNED_ROW_COL_INDEX ? nullptr : ASheet->FindRow(ARow);
  if (row != nullptr) {
    // The stored height is in the workbook's units, so LengthText can show it directly and only
    // the bracketed value is converted. With millimeters, a height of 12.7 gives 36.0 pt.
    W.Add("Height", FormatMsg("%s (%.1f pt)", LengthText(book, row->Height),
                              book->ConvertUnits(row->Height, book->Units, suPoints)));
    W.Add("RowHeightType", EnumName(RowHeightTypeNames, row->RowHeightType));
    W.Add("Hidden", BoolText(row->Options.Contains(croHidden)));
    W.Add("PageBreak", BoolText(row->Options.Contains(croPageBreak)));
  } else {
    // The default is requested in the workbook's units, because LengthText labels the number with
    // them and doesn't convert.
    const double h = ASheet->ReadDefaultRowHeight(book->Units);
    // A name without a value serves as a message. It tells the user that the height below is the
    // sheet's default and not the row's own.
    W.Add("No row record");
    W.Add("DefaultRowHeight", FormatMsg("%s (%.1f pt)", LengthText(book, h),
                                        book->ConvertUnits(h, book->Units, suPoints)));
  }
}

// Works like AddRowLines with the column's record and width, so a change to the one usually
// belongs in the other as well. The hidden and page break options use the same members as for
// rows.
void AddColLines(TLineWriter& W, TsWorksheet* ASheet, uint32_t ACol) {
  W.Add("Col", IndexText(ACol));
  if (ASheet == nullptr || ASheet->GetWorkbook() == nullptr) return;
  TsWorkbook* book = ASheet->GetWorkbook();
  // Null for an unassigned index as well as for a column without a record; both show the default
  // width.
  const TCol* col = ACol == UNASSIGNED_ROW_COL_INDEX ? nullptr : ASheet->FindCol(ACol);
  if (col != nullptr) {
    W.Add("Width", FormatMsg("%s (%.1f pt)", LengthText(book, col->Width),
                             book->ConvertUnits(col->Width, book->Units, suPoints)));
    W.Add("ColWidthType", EnumName(ColWidthTypeNames, col->ColWidthType));
    W.Add("Hidden", BoolText(col->Options.Contains(croHidden)));
    W.Add("PageBreak", BoolText(col->Options.Contains(croPageBreak)));
  } else {
    const double w = ASheet->ReadDefaultColWidth(book->Units);
    W.Add("No column record");
    W.Add("DefaultColWidth", FormatMsg("%s (%.1f pt)", LengthText(book, w),
                                       book->ConvertUnits(w, book->Units, suPoints)));
  }
}

}  // namespace

// Finds the cell once, then lets the function for the mode fill one writer. It keeps nothing
// between calls, so the result depends only on the arguments and the current state of the workbook
// and sheet.
TsInspectorLines BuildInspectorLines(TsInspectorMode AMode, TsWorkbook* AWorkbook,
                                     TsWorksheet* ASheet, uint32_t ARow, uint32_t ACol,
                                     TsInspectorExpandedNodes AExpanded) {
  TLineWriter w(AExpanded);
  // A cell needs the sheet and both coordinates. The row and column modes don't use it: they take
  // their own index, so the row lines work even when ACol is unassigned.
  const bool hasCell =
      ASheet != nullptr && ARow != UNASSIGNED_ROW_COL_INDEX && ACol != UNASSIGNED_ROW_COL_INDEX;
  const TCell* cell = hasCell ? ASheet->FindCell(ARow, ACol) : nullptr;
  switch (AMode) {
    case imWorkbook:
      AddWorkbookLines(w, AWorkbook);
      break;
    case imWorksheet:
      AddWorksheetLines(w, ASheet);
      break;
    case imCellValue:
      AddCellValueLines(w, ASheet, cell, ARow, ACol);
      break;
    case imCellProperties:
      AddCellPropertiesLines(w, ASheet, cell);
      break;
    case imRow:
      AddRowLines(w, ASheet, ARow);
      break;
    case imCol:
      AddColLines(w, ASheet, ACol);
      break;
  }
  return w.Take();
}

// Compares the whole name, with case, so "Sheet" is not accepted for "sheet". AMode is written
// only on a match and keeps its value when the result is false.
bool InspectorModeFromName(const std::string& AName, TsInspectorMode& AMode) {
  static constexpr std::pair<const char*, TsInspectorMode> kModes[] = {
      {"workbook", imWorkbook},         {"sheet", imWorksheet}, {"value", imCellValue},
      {"properties", imCellProperties}, {"row", imRow},         {"column", imCol}};
  for (const auto& [name, mode] : kModes) {
    if (AName == name) {
      AMode = mode;
      return true;
    }
  }
  return false;
}

// Looks for the node's name anywhere in the line, so "(+) Fonts" and "(-) Fonts" both give
// ienFonts. The prefix is not tested here, so a caller that wants only node lines must check it
// first, as DblClick does.
TsInspectorExpandedNodes InspectorNodesOfLine(const std::string& AName) {
  auto has = [&](const char* AWord) { return AName.find(AWord) != std::string::npos; };
  if (has("FormatSettings") || has("Format settings")) return {ienFormatSettings};
  if (has("Page layout") || has("PageLayout")) return {ienPageLayout};
  // The workbook and the sheet each have a node called "Images", and the name alone can't tell
  // them apart, so both bits are returned.
  if (has("Images")) return {ienEmbeddedObj, ienImages};
  if (has("Fonts")) return {ienFonts};
  if (has("Cell formats")) return {ienFormats};
  if (has("CryptoInfo")) return {ienCryptoInfo};
  return {};
}

}  // namespace tabulon
