// A worksheet part: sheet properties, dimension, views, default sizes,
// columns, and the rows and cells of "sheetData", written by walking the
// cell container and the row records in order. What follows the cells is in
// xlsx_writer_sheet_extras.cpp.
#include <algorithm>
#include <cmath>
#include <map>
#include <variant>

#include "model/formula_engine.h"
#include "model/workbook.h"
#include "model/worksheet.h"
#include "numfmt/number_format_parser.h"
#include "utils/cell_references.h"
#include "utils/number_text.h"
#include "utils/string_utils.h"
#include "xlsx/xlsx_dates.h"
#include "xlsx/xlsx_writer.h"
#include "xlsx/xlsx_writer_styles.h"
#include "xlsx/xml_writer.h"

namespace tabulon {

namespace {

// WriteLabel cuts to this many code points, not bytes.
constexpr int32_t MAX_CHARS_IN_TEXT_CELL = 32767;
constexpr const char* rsTextTooLong =
    "Text value exceeds the %d character limit in cell %s and has been truncated.";

// A column width or row height: as the file wrote it while the model still
// holds that size (its units keep some seven digits), else the model's.
void WriteSizeAttr(TsXmlWriter& AXml, const char* AName, double AValue, const TsKeptSheet* AKept,
                   std::map<uint32_t, std::string> TsKeptSheet::*ATexts, uint32_t AIndex) {
  // A file text of "8.7109375" is repeated while the model's value is within 0.0001 of it, so an
  // untouched size does not drift from save to save. A text that is no number, or a size that has
  // changed, falls through to the model's value.
  if (AKept != nullptr) {
    const auto& texts = AKept->*ATexts;
    auto it = texts.find(AIndex);
    double was = 0;
    if (it != texts.end() && TryStrToFloat(it->second, was) && std::fabs(was - AValue) < 1e-4) {
      AXml.Attr(AName, it->second);
      return;
    }
  }
  // Six decimals drop the noise of unit conversion: 12.7500000004 is written as 12.75.
  AXml.NumberAttr(AName, std::round(AValue * 1e6) / 1e6);
}

// Byte length of the first AChars code points of AText.
size_t PrefixBytes(std::string_view AText, int32_t AChars) {
  int32_t n = 0;
  for (size_t i = 0; i < AText.size(); ++i) {
    // Continuation bytes are not counted, so the cut falls in front of a lead byte and does not
    // split a character.
    if ((static_cast<unsigned char>(AText[i]) & 0xC0) != 0x80) {
      if (n == AChars) return i;
      ++n;
    }
  }
  return AText.size();
}

// The text a file can hold for an error value; empty when it has none.
const char* ErrorText(TsErrorValue AValue) {
  switch (AValue) {
    case errOK:
      return "";
    case errFormulaNotSupported:
      return STR_ERR_WRONG_NAME;  // "<FMLA?>" is no error text of the format
    default:
      break;
  }
  // The returned pointer goes into this buffer and holds until the next call on the same thread
  // that gets here, so callers use it up at once.
  static thread_local std::string text;
  text = GetErrorValueStr(AValue);
  return text.c_str();
}

// The reference of a cell of the row whose text is ARowText ("B12"), with
// the column letters made once per column.
const std::string& CellRef(uint32_t ACol, const std::string& ARowText,
                           std::vector<std::string>& AColCache, std::string& ABuf) {
  // The cache grows to the highest column met and fills a slot at its first use. The result is
  // ABuf itself, so the next call overwrites it.
  if (ACol >= AColCache.size()) AColCache.resize(ACol + 1);
  std::string& letters = AColCache[ACol];
  if (letters.empty()) letters = GetColString(ACol);
  ABuf.assign(letters).append(ARowText);
  return ABuf;
}

// Column letters do not depend on the sheet, so the cache can outlive a part. Being per thread, it
// needs no lock.
thread_local std::vector<std::string> tColLetters;
thread_local std::string tCellRef;

}  // namespace

// ---------------------------------------------------------------------------
// Cells

void TsSpreadOOXMLWriter::WriteCellStart(TSheetContext& AContext, const TCell* ACell,
                                         const char* AType, bool AEmpty) {
  // Leaves the "c" element open for its content unless AEmpty is set; the caller then ends it. The
  // reference uses AContext.RowText, so WriteRowStart must have run for the cell's row.
  TsXmlWriter& xml = AContext.Xml;
  if (AEmpty)
    xml.EmptyElement("c");
  else
    xml.StartElement("c");
  xml.Attr("r", CellRef(ACell->Col, AContext.RowText, tColLetters, tCellRef));
  // Format 0 is the default of "s" and is left out.
  if (ACell->FormatIndex > 0) xml.Attr("s", ACell->FormatIndex);
  // Without "t" the format takes the value as a number.
  if (AType != nullptr) xml.Attr("t", AType);
}

// Finds the formula element read from the file, provided that the cell still has the same content
// type, formula text and result. A nullptr makes WriteCell write the cell from the model.
const TsKeptFormula* TsSpreadOOXMLWriter::KeptFormulaOf(const TSheetContext& AContext,
                                                        const TCell* ACell,
                                                        const std::string& AModelFormula) {
  if (AContext.Kept == nullptr || AContext.Kept->Formulas.empty()) return nullptr;
  const auto& formulas = AContext.Kept->Formulas;
  auto it = formulas.find(TsKeptSheet::CellKey(ACell->Row, ACell->Col));
  if (it == formulas.end()) return nullptr;
  const TsKeptFormula& k = it->second;
  // Written again only while the cell holds what it held after reading.
  if (k.ContentType != ACell->ContentType || k.ModelFormula != AModelFormula) return nullptr;
  // The result is compared exactly: one that went from 5 to 6 rejects the element though the
  // formula text is the same. Bools and error values are compared through the number held in the
  // record.
  switch (ACell->ContentType) {
    case cctNumber:
      return k.Number == ACell->NumberValue ? &k : nullptr;
    case cctDateTime:
      return k.Number == ACell->DateTimeValue ? &k : nullptr;
    case cctBool:
      return k.Number == (ACell->BoolValue ? 1 : 0) ? &k : nullptr;
    case cctError:
      return k.Number == static_cast<double>(ACell->ErrorValue) ? &k : nullptr;
    case cctUTF8String:
      return k.Text == ACell->UTF8StringValue ? &k : nullptr;
    default:
      // Empty cells and formulas without a result have no value to compare.
      return &k;
  }
}

void TsSpreadOOXMLWriter::WriteCell(TSheetContext& AContext, TCell* ACell) {
  // The formula text is read here for the comparison alone, so sheets without kept formulas skip
  // that work.
  if (AContext.Kept != nullptr && !AContext.Kept->Formulas.empty()) {
    const std::string model = HasFormula(ACell) ? AContext.Sheet.ReadFormula(ACell) : std::string();
    // The kept XML takes the place of the "f" element; the result after it still comes from the
    // cell.
    if (const TsKeptFormula* k = KeptFormulaOf(AContext, ACell, model)) {
      WriteFormulaCell(AContext, ACell, k->Xml);
      return;
    }
  }
  if (HasFormula(ACell))
    WriteFormula(AContext, ACell);
  else
    WriteCellValue(AContext, ACell);
}

// The value (or the stored result of a formula); an empty cell or a formula
// without result is a blank.
void TsSpreadOOXMLWriter::WriteCellValue(TSheetContext& AContext, TCell* ACell) {
  switch (ACell->ContentType) {
    case cctNumber:
      return WriteNumber(AContext, ACell, ACell->NumberValue);
    case cctUTF8String:
      return WriteLabel(AContext, ACell, ACell->UTF8StringValue);
    case cctDateTime:
      // A date is stored as a plain serial number and shows as a date through the cell's format
      // alone.
      return WriteNumber(AContext, ACell, SerialOf(ACell, ACell->DateTimeValue));
    case cctBool:
      return WriteBool(AContext, ACell, ACell->BoolValue);
    case cctError:
      return WriteError(AContext, ACell, ACell->ErrorValue);
    case cctEmpty:
    case cctFormula:
      return WriteBlank(AContext, ACell);
  }
}

void TsSpreadOOXMLWriter::WriteBlank(TSheetContext& AContext, const TCell* ACell) {
  // A blank is written for the sake of its format and has neither a type nor a value.
  WriteCellStart(AContext, ACell, nullptr, true);
}

void TsSpreadOOXMLWriter::WriteBool(TSheetContext& AContext, const TCell* ACell, bool AValue) {
  WriteCellStart(AContext, ACell, "b");
  AContext.Xml.StartElement("v").Int(AValue ? 1 : 0).EndElement("v").EndElement("c");
}

void TsSpreadOOXMLWriter::WriteError(TSheetContext& AContext, const TCell* ACell,
                                     TsErrorValue AValue) {
  const char* text = ErrorText(AValue);
  // An error value without a text keeps the cell and its format but gives no value.
  if (*text == 0) {
    WriteBlank(AContext, ACell);
    return;
  }
  WriteCellStart(AContext, ACell, "e");
  AContext.Xml.StartElement("v").Text(text).EndElement("v").EndElement("c");
}

void TsSpreadOOXMLWriter::WriteNumber(TSheetContext& AContext, const TCell* ACell, double AValue) {
  // Infinity and NaN have no number text in the format, so a value such as 1e308 * 10 is written
  // as the overflow error.
  if (!std::isfinite(AValue)) {
    WriteError(AContext, ACell, errOverflow);
    return;
  }
  WriteCellStart(AContext, ACell, nullptr);
  AContext.Xml.StartElement("v").Number(AValue).EndElement("v").EndElement("c");
}

// The serial of a date-time value. A duration ("[h]:mm") is held as the
// number it is, as the reader takes it: the calendar's phantom day does not
// apply to it.
double TsSpreadOOXMLWriter::SerialOf(const TCell* ACell, double AValue) const {
  // The number format decides: 1.5 under a duration format stays 1.5, which is 36 hours, while
  // under a date format it goes through the date conversion. Without a cell, or with a cell format
  // that sets no number format, the value is taken as a date.
  if (ACell != nullptr) {
    const TsCellFormat* f = FWorkbook->GetPointerToCellFormat(ACell->FormatIndex);
    if (f != nullptr && f->UsedFormattingFields.Contains(uffNumberFormat) &&
        IsTimeIntervalFormat(FWorkbook->GetNumberFormat(f->NumberFormatIndex)))
      return AValue;
  }
  return ConvertDateTimeToExcelDateTime(AValue, FDateMode);
}

void TsSpreadOOXMLWriter::WriteLabel(TSheetContext& AContext, const TCell* ACell,
                                     std::string_view AValue) {
  std::string_view text = AValue;
  // Code points cannot outnumber bytes, so the cheap byte test comes first and spares short texts
  // the count. A text of 20000 two-byte characters has 40000 bytes, gets counted and stays whole.
  if (text.size() > static_cast<size_t>(MAX_CHARS_IN_TEXT_CELL) &&
      UTF8Length(text) > MAX_CHARS_IN_TEXT_CELL) {
    // The shortened view still points into the caller's text, so the table can refer to it without
    // a copy.
    text = text.substr(0, PrefixBytes(text, MAX_CHARS_IN_TEXT_CELL));
    FWorkbook->AddErrorMsg(rsTextTooLong, MAX_CHARS_IN_TEXT_CELL,
                           GetCellString(ACell->Row, ACell->Col));
  }
  const TsRichTextParams* runs =
      !ACell->RichTextParams.empty() ? &ACell->RichTextParams.Get() : nullptr;
  // The table keeps both the view and the pointer to the runs, so neither may go away before the
  // shared-strings part is written.
  const int32_t index = FSharedStrings.Add(text, runs);
  // With type "s" the value is the index in the shared-string table, not the text.
  WriteCellStart(AContext, ACell, "s");
  AContext.Xml.StartElement("v").Int(index).EndElement("v").EndElement("c");
}

void TsSpreadOOXMLWriter::WriteFormula(TSheetContext& AContext, TCell* ACell) {
  // The stored text (or the engine's print of the compiled formula).
  std::string text = AContext.Sheet.ReadFormula(ACell);
  // The "f" element holds the formula without its equals sign: "=A1+B1" becomes "A1+B1".
  if (!text.empty() && text[0] == '=') text.erase(0, 1);
  if (text.empty()) {
    // Nothing to write as a formula: the cell keeps its value.
    WriteCellValue(AContext, ACell);
    return;
  }
  // Built in a writer of its own so that it reaches WriteFormulaCell as a finished text, just as a
  // kept element does.
  TsXmlWriter element;
  // An array formula is written with the range it fills.
  const TsFormula* formula = AContext.Sheet.Formulas.FindFormula(ACell);
  // Filled by GetArrayFormula when the formula is an array formula. Without a formula record or an
  // engine the plain form is written.
  TsCellRange arrayRange{};
  if (TsFormulaEngine* engine = GetFormulaEngine();
      formula != nullptr && engine != nullptr && engine->GetArrayFormula(*formula, arrayRange))
    element.StartElement("f")
        .Attr("t", "array")
        .Attr("ref", GetCellRangeString(arrayRange, rfAllRel, true));
  else
    element.StartElement("f");
  element.Text(text).EndElement("f");
  WriteFormulaCell(AContext, ACell, element.Data());
}

// A formula cell: the formula element AElement and the cached result.
void TsSpreadOOXMLWriter::WriteFormulaCell(TSheetContext& AContext, const TCell* ACell,
                                           const std::string& AElement) {
  // The type is an attribute of "c" and has to be written before its children, so each case
  // settles the result type first, then adds the formula and then the value.
  TsXmlWriter& xml = AContext.Xml;
  switch (ACell->ContentType) {
    case cctNumber:
    case cctDateTime: {
      double v = ACell->ContentType == cctNumber ? ACell->NumberValue
                                                 : SerialOf(ACell, ACell->DateTimeValue);
      // The formula stays in the cell; its result alone turns into the overflow error.
      if (!std::isfinite(v)) {
        WriteCellStart(AContext, ACell, "e");
        xml.Raw(AElement).StartElement("v").Text(STR_ERR_OVERFLOW).EndElement("v");
      } else {
        WriteCellStart(AContext, ACell, nullptr);
        xml.Raw(AElement).StartElement("v").Number(v).EndElement("v");
      }
      break;
    }
    case cctUTF8String:
      // A formula's text result stands in the cell itself under type "str", so it adds no entry to
      // the shared-string table.
      WriteCellStart(AContext, ACell, "str");
      xml.Raw(AElement).StartElement("v").StringItem(ACell->UTF8StringValue).EndElement("v");
      break;
    case cctBool:
      WriteCellStart(AContext, ACell, "b");
      xml.Raw(AElement).StartElement("v").Int(ACell->BoolValue ? 1 : 0).EndElement("v");
      break;
    case cctError: {
      const char* err = ErrorText(ACell->ErrorValue);
      // An error without a text leaves the formula with no cached result, hence without a type
      // too.
      WriteCellStart(AContext, ACell, *err != 0 ? "e" : nullptr);
      xml.Raw(AElement);
      if (*err != 0) xml.StartElement("v").Text(err).EndElement("v");
      break;
    }
    case cctEmpty:
    case cctFormula:
      WriteCellStart(AContext, ACell, nullptr);
      xml.Raw(AElement);
      break;
  }
  xml.EndElement("c");
}

// ---------------------------------------------------------------------------
// The part's head

void TsSpreadOOXMLWriter::WriteSheetViews(TSheetContext& AContext) {
  TsWorksheet& ASheet = AContext.Sheet;
  TsXmlWriter& AXml = AContext.Xml;
  // The view is composed in a writer of its own because it is merged with the file's element at
  // the end. Attributes have to come before the first child, so the pane and the selections are
  // written last.
  TsXmlWriter V;
  V.StartElement("sheetView");
  if (ASheet.Options.Contains(soPanesProtection) && FWorkbook->IsProtected())
    V.Attr("windowProtection", "1");
  // Grid lines and headers are shown by default in the format, so they are mentioned when switched
  // off.
  if (!ASheet.Options.Contains(soShowGridLines)) V.Attr("showGridLines", "0");
  if (!ASheet.Options.Contains(soShowHeaders)) V.Attr("showRowColHeaders", "0");
  if (ASheet.GetBiDiMode() == bdRTL) V.Attr("rightToLeft", "1");
  if (ActiveSheetIndex() == AContext.Index) V.Attr("tabSelected", "1");
  const double zoom = ASheet.GetZoomFactor();
  // A zoom of 1 is the default and goes unsaid. 0.75 gives 75, 0.05 gives 5 and is raised to 10,
  // and 5 gives 500 and is lowered to 400, the ends of the range the format allows.
  if (FWorkbook->Options.Contains(boWriteZoomFactor) && std::isfinite(zoom) &&
      std::fabs(zoom - 1.0) > 0.001) {
    double scale = std::round(zoom * 100.0);
    if (scale < 10) scale = 10;
    if (scale > 400) scale = 400;
    V.Attr("zoomScale", static_cast<int64_t>(scale));
  }
  V.Attr("workbookViewId", "0");
  std::string active;
  // An unset active cell, or one beyond the limits of the format, leaves the text empty, and the
  // first scrolling cell or A1 is taken below.
  if (ASheet.ActiveCellRow != UNASSIGNED_ROW_COL_INDEX &&
      ASheet.ActiveCellCol != UNASSIGNED_ROW_COL_INDEX &&
      ASheet.ActiveCellRow < OOXML_MAX_ROW_COUNT && ASheet.ActiveCellCol < OOXML_MAX_COL_COUNT)
    active = GetCellString(ASheet.ActiveCellRow, ASheet.ActiveCellCol);

  // The active cell is also the whole selection. A null pane stands for an undivided view.
  auto selection = [&](const char* APane, const std::string& ACell) {
    V.EmptyElement("selection");
    if (APane != nullptr) V.Attr("pane", APane);
    V.Attr("activeCell", ACell).Attr("sqref", ACell);
  };

  // The sizes count frozen columns and rows; stopping one short of the limit leaves at least one
  // that can scroll.
  const int32_t L = std::clamp<int32_t>(ASheet.LeftPaneWidth, 0, OOXML_MAX_COL_COUNT - 1);
  const int32_t T = std::clamp<int32_t>(ASheet.TopPaneHeight, 0, OOXML_MAX_ROW_COUNT - 1);
  // The option with both sizes at zero gives an undivided view, since a pane needs a split.
  const bool frozen = ASheet.Options.Contains(soHasFrozenPanes) && (L > 0 || T > 0);
  if (frozen) {
    // With L = 2 and T = 1 the first scrolling cell is C2: xSplit is 2, ySplit is 1, the top right
    // pane starts at C1 and the bottom left one at A2.
    const std::string topLeft = GetCellString(static_cast<uint32_t>(T), static_cast<uint32_t>(L));
    const std::string a = active.empty() ? topLeft : active;
    V.EmptyElement("pane");
    if (L > 0) V.Attr("xSplit", L);
    if (T > 0) V.Attr("ySplit", T);
    V.Attr("topLeftCell", topLeft);
    // The active cell goes to the pane marked as active; the other two panes select their own
    // first cell.
    if (L > 0 && T > 0) {
      V.Attr("activePane", "bottomRight").Attr("state", "frozen");
      selection("topRight", GetCellString(0, static_cast<uint32_t>(L)));
      selection("bottomLeft", GetCellString(static_cast<uint32_t>(T), 0));
      selection("bottomRight", a);
    } else if (L > 0) {
      V.Attr("activePane", "topRight").Attr("state", "frozen");
      selection("topRight", a);
    } else {
      V.Attr("activePane", "bottomLeft").Attr("state", "frozen");
      selection("bottomLeft", a);
    }
  } else {
    selection(nullptr, active.empty() ? std::string("A1") : active);
  }
  V.EndElement("sheetView");
  // What else the file's view held (page layout view, zero values hidden,
  // the top left cell ...) stays.
  const std::string view =
      AContext.Kept ? FirstChildXml(AContext.Kept->Elements.FindOriginal("sheetViews"), "sheetView")
                    : "";
  AXml.StartElement("sheetViews");
  AXml.Raw(MergeWithOriginal(view.empty() ? nullptr : &view, V.Data(),
                             {"windowProtection", "showGridLines", "showRowColHeaders",
                              "rightToLeft", "tabSelected", "workbookViewId", "pane", "selection"},
                             {"pane", "selection", "pivotSelection", "extLst"}));
  AXml.EndElement("sheetViews");
}

void TsSpreadOOXMLWriter::WriteCols(TSheetContext& AContext) {
  TsWorksheet& ASheet = AContext.Sheet;
  TsXmlWriter& AXml = AContext.Xml;
  // Kept column settings are reason enough to write the element, even when the model has no column
  // records.
  if (ASheet.Cols.Empty() && (AContext.Kept == nullptr || AContext.Kept->ColAttributes.empty()))
    return;
  const TsWorkbook& wb = *FWorkbook;
  const double defWidth = ASheet.ReadDefaultColWidth(suChars);
  struct TColOut {
    uint32_t Min, Max;
    double Width;
    bool Custom;
    int32_t Style;
    bool Hidden;
    const std::string* Extra;
  };
  std::vector<TColOut> out;
  static const std::map<uint32_t, std::string> kNone;
  const auto& keptCols = AContext.Kept != nullptr ? AContext.Kept->ColAttributes : kNone;
  auto keptIt = keptCols.begin();
  // The iterator moves forward and does not go back, so columns must be asked for in ascending
  // order. The sort below provides that.
  auto extraOf = [&](uint32_t ACol) -> const std::string* {
    while (keptIt != keptCols.end() && keptIt->first < ACol) ++keptIt;
    return keptIt != keptCols.end() && keptIt->first == ACol ? &keptIt->second : nullptr;
  };
  // Columns the file gave only settings the model does not hold.
  std::vector<TCol> bare;
  // These columns get a temporary record with default values, so that their kept settings pass
  // through the same loop as the rest.
  for (const auto& [index, attrs] : keptCols)
    if (ASheet.FindCol(index) == nullptr && index < OOXML_MAX_COL_COUNT) {
      TCol c{};
      c.Col = index;
      bare.push_back(c);
    }
  std::vector<const TCol*> all;
  for (const TCol* col : ASheet.Cols) all.push_back(col);
  // Pointers into bare are taken once it is complete; adding to it afterwards could move its
  // elements.
  for (const TCol& c : bare) all.push_back(&c);
  // Both extraOf and the joining of neighbours rely on this order.
  std::sort(all.begin(), all.end(), [](const TCol* A, const TCol* B) { return A->Col < B->Col; });
  for (const TCol* col : all) {
    if (col->Col >= OOXML_MAX_COL_COUNT) continue;
    TColOut c{col->Col,         col->Col,
              defWidth,         false,
              col->FormatIndex, col->Options.Contains(croHidden),
              extraOf(col->Col)};
    if (col->ColWidthType == cwtCustom) {
      // A width that does not convert, or lies outside 0 to 255 characters, is dropped and the
      // column counts as one of default width.
      double w = wb.ConvertUnits(col->Width, wb.Units, suChars);
      if (std::isfinite(w) && w >= 0 && w <= 255) {
        c.Width = w;
        c.Custom = true;
      }
    }
    // An index outside the workbook's formats would point at nothing in the styles part, so the
    // default format is taken.
    if (c.Style < 0 || c.Style >= wb.GetNumCellFormats()) c.Style = 0;
    // Neighbours with equal settings share one element.
    if (!out.empty()) {
      TColOut& p = out.back();
      // Columns 1, 2 and 3 with equal settings end as one entry with Min 1 and Max 3, written as
      // min 2 and max 4. A gap fails the first test and starts a new entry. Comparing the Extra
      // pointers first also covers two columns that have none.
      if (p.Max + 1 == c.Min && p.Width == c.Width && p.Custom == c.Custom && p.Style == c.Style &&
          p.Hidden == c.Hidden &&
          (p.Extra == c.Extra || (p.Extra && c.Extra && *p.Extra == *c.Extra))) {
        p.Max = c.Min;
        continue;
      }
    }
    out.push_back(c);
  }
  // The format wants at least one "col" inside "cols", so an empty list writes no element.
  if (out.empty()) return;
  AXml.StartElement("cols");
  for (const TColOut& c : out) {
    // The model counts columns from 0, the file from 1.
    AXml.EmptyElement("col").Attr("min", c.Min + 1).Attr("max", c.Max + 1);
    // A column of the default width is said so by giving none.
    if (c.Custom)
      WriteSizeAttr(AXml, "width", c.Width, AContext.Kept, &TsKeptSheet::ColWidthTexts, c.Min);
    if (c.Style > 0) AXml.Attr("style", c.Style);
    if (c.Hidden) AXml.Attr("hidden", "1");
    if (c.Custom) AXml.Attr("customWidth", "1");
    if (c.Extra != nullptr) AXml.RawAttrs(*c.Extra);
  }
  AXml.EndElement("cols");
}

// Opens the "row" element and leaves it open; the caller adds the cells and ends it. The RowText
// set here goes into the references of those cells, so this call comes before the first of them.
void TsSpreadOOXMLWriter::WriteRowStart(TSheetContext& AContext, uint32_t ARow, const TRow* ARecord,
                                        const std::string* AExtra) {
  TsXmlWriter& AXml = AContext.Xml;
  AContext.RowText = GetRowString(ARow);
  AXml.StartElement("row").Attr("r", AContext.RowText);
  if (AExtra != nullptr) AXml.RawAttrs(*AExtra);
  // A row that exists for its cells or its kept settings alone has no record, and nothing more to
  // say.
  if (ARecord == nullptr) return;
  const TsWorkbook& wb = *FWorkbook;
  // The format applies a row's "s" when customFormat is set, so the two are written together.
  // Index 0 and indexes outside the workbook's list are left out.
  if (ARecord->FormatIndex > 0 && ARecord->FormatIndex < wb.GetNumCellFormats())
    AXml.Attr("s", ARecord->FormatIndex).Attr("customFormat", "1");
  if (ARecord->RowHeightType != rhtDefault) {
    double h = wb.ConvertUnits(ARecord->Height, wb.Units, suPoints);
    // A height outside 0 to 409.5 points is left out and the row takes the default one.
    if (std::isfinite(h) && h >= 0 && h <= 409.5) {
      WriteSizeAttr(AXml, "ht", h, AContext.Kept, &TsKeptSheet::RowHeightTexts, ARow);
      // Another kind of height is written without the flag, which leaves applications free to fit
      // the row anew.
      if (ARecord->RowHeightType == rhtCustom) AXml.Attr("customHeight", "1");
    }
  }
  if (ARecord->Options.Contains(croHidden)) AXml.Attr("hidden", "1");
}

void TsSpreadOOXMLWriter::WriteSheetData(TSheetContext& AContext) {
  TsWorksheet& ASheet = AContext.Sheet;
  TsXmlWriter& AXml = AContext.Xml;
  AXml.StartElement("sheetData");
  // In virtual mode the cells come from the sheet's handler and the cell container is not read.
  if (FWorkbook->Options.Contains(boVirtualMode)) {
    WriteVirtualSheetData(AContext);
    AXml.EndElement("sheetData");
    return;
  }
  // Cells, row records and the row settings kept from the file, all in
  // ascending order, merged row by row.
  auto rowIt = ASheet.Rows.begin();
  const auto rowEnd = ASheet.Rows.end();
  auto cells = ASheet.Cells.GetEnumerator();
  TCell* cell = cells.MoveNext() ? cells.Current() : nullptr;
  static const std::map<uint32_t, std::string> kNone;
  const auto& keptRows = AContext.Kept != nullptr ? AContext.Kept->RowAttributes : kNone;
  auto keptIt = keptRows.begin();
  // A source that has run out reports this value, so the minimum comes from the others. With a
  // record for row 2, cells in rows 2 and 4 and kept settings for row 5, the loop writes rows 2, 4
  // and 5.
  constexpr uint32_t kEnd = UINT32_MAX;
  while (cell != nullptr || rowIt != rowEnd || keptIt != keptRows.end()) {
    const uint32_t recRow = rowIt != rowEnd ? (*rowIt)->Row : kEnd;
    const uint32_t cellRow = cell != nullptr ? cell->Row : kEnd;
    const uint32_t keptRow = keptIt != keptRows.end() ? keptIt->first : kEnd;
    const uint32_t row = std::min({recRow, cellRow, keptRow});
    const TRow* rec = nullptr;
    // A source standing at this row is used and moved on, so the row is written once however many
    // sources name it.
    if (recRow == row) {
      rec = *rowIt;
      ++rowIt;
    }
    const std::string* extra = nullptr;
    if (keptRow == row) {
      extra = &keptIt->second;
      ++keptIt;
    }
    // The sources are in ascending order, so whatever follows is beyond the limit too.
    if (row >= OOXML_MAX_ROW_COUNT) break;
    WriteRowStart(AContext, row, rec, extra);
    while (cell != nullptr && cell->Row == row) {
      // A cell beyond the last column is passed over, but the enumerator still has to move on or
      // the loop would not end.
      if (cell->Col < OOXML_MAX_COL_COUNT) WriteCell(AContext, cell);
      cell = cells.MoveNext() ? cells.Current() : nullptr;
    }
    AXml.EndElement("row");
  }
  AXml.EndElement("sheetData");
}

void TsSpreadOOXMLWriter::WriteVirtualSheetData(TSheetContext& AContext) {
  TsWorksheet& ASheet = AContext.Sheet;
  TsXmlWriter& AXml = AContext.Xml;
  // Without a handler or a size the "sheetData" element stays empty; the caller has opened it and
  // ends it.
  if (!ASheet.OnWriteCellData || ASheet.VirtualRowCount == 0 || ASheet.VirtualColCount == 0) return;
  const uint32_t rows = std::min(ASheet.VirtualRowCount, OOXML_MAX_ROW_COUNT);
  const uint32_t cols = std::min(ASheet.VirtualColCount, OOXML_MAX_COL_COUNT);
  TCell tmp;
  for (uint32_t r = 0; r < rows; ++r) {
    // The element is written even when the handler leaves the whole row empty, so the row's height
    // and format are kept.
    WriteRowStart(AContext, r, ASheet.FindRow(r));
    for (uint32_t c = 0; c < cols; ++c) {
      TsCellDataValue value;
      TCell* styleCell = nullptr;
      ASheet.OnWriteCellData(&ASheet, r, c, value, styleCell);
      // A cell with neither value nor style is left out. One with a style cell alone goes on and
      // ends as a blank that carries the format.
      if (std::holds_alternative<std::monostate>(value) && styleCell == nullptr) continue;
      // The same record serves for the whole sheet, so it is set up afresh here; a value or format
      // of the cell before could show up otherwise.
      InitCell(&ASheet, r, c, tmp);
      if (styleCell != nullptr) tmp.FormatIndex = styleCell->FormatIndex;
      if (const double* d = std::get_if<double>(&value)) {
        tmp.ContentType = cctNumber;
        tmp.NumberValue = *d;
      } else if (const int64_t* i = std::get_if<int64_t>(&value)) {
        tmp.ContentType = cctNumber;
        // A double holds integers exactly up to 2^53; larger ones are rounded.
        tmp.NumberValue = static_cast<double>(*i);
      } else if (const bool* b = std::get_if<bool>(&value)) {
        tmp.ContentType = cctBool;
        tmp.BoolValue = *b;
      } else if (const std::string* s = std::get_if<std::string>(&value)) {
        tmp.ContentType = cctUTF8String;
        tmp.UTF8StringValue = *s;
      } else if (const TsDateTimeValue* dt = std::get_if<TsDateTimeValue>(&value)) {
        tmp.ContentType = cctDateTime;
        tmp.DateTimeValue = dt->Value;
      }
      if (tmp.ContentType == cctUTF8String) {
        // The text must outlive the part: the table keeps a view of it.
        FVirtualTexts.push_back(std::move(tmp.UTF8StringValue));
        // The view is taken from the stored text, not from tmp, which the next cell reuses.
        // FVirtualTexts therefore has to leave its elements in place as it grows.
        WriteLabel(AContext, &tmp, FVirtualTexts.back());
      } else {
        // These values are written out at once, so nothing refers to tmp afterwards.
        WriteCellValue(AContext, &tmp);
      }
    }
    AXml.EndElement("row");
  }
}

// Writes the part from top to bottom in the order the format prescribes for the children of
// "worksheet". Ahead of an element of the model keptOut.Before is called with its name, and Finish
// ends the series; an element added here has to fit into both orders.
void TsSpreadOOXMLWriter::WriteWorksheet(TsWorksheet& ASheet, int32_t AIndex, TsXmlWriter& AXml,
                                         TSheetRels& ARels) {
  TSheetContext context{ASheet, AXml, AIndex, ARels, ARels.Kept, std::string()};
  const TsKeptElements* kept = ARels.Kept ? &ARels.Kept->Elements : nullptr;
  auto original = [&](const char* AName) { return kept ? kept->FindOriginal(AName) : nullptr; };
  TsKeptElementWriter keptOut(kpkWorksheet, kept, AXml, &ARels.KeptIds);
  // WriteSheetExtras gets ARels and continues the same part with this writer. The pointer leads to
  // a local object, so it is cleared again once Finish is done.
  ARels.KeptWriter = &keptOut;
  AXml.Declaration().StartElement("worksheet");
  WriteRootNamespaces(AXml, kept, {kRootNsMain, kRootNsR});

  // sheetPr: what the model holds, with what else the file had there (code
  // name, outline settings, filter mode ...).
  {
    TsXmlWriter pr;
    const TsColor tab = ASheet.GetTabColor();
    const bool fit = ASheet.PageLayout.Options.Contains(poFitPages);
    pr.StartElement("sheetPr");
    // A sheet without a tab colour writes no element for it, and the colour comes before the page
    // setup because the format orders the children so.
    if (tab != scNotDefined)
      WriteColorElement(pr, "tabColor", tab, &FWorkbook->GetKeptPackage().ColorSources());
    if (fit) pr.EmptyElement("pageSetUpPr").Attr("fitToPage", "1");
    pr.EndElement("sheetPr");
    keptOut.Before("sheetPr");
    AXml.Raw(MergeWithOriginal(original("sheetPr"), pr.Data(), {"tabColor"},
                               {"tabColor", "outlinePr", "pageSetUpPr"}, &ARels.KeptIds));
  }

  // dimension
  keptOut.Before("dimension");
  uint32_t r1, r2, c1, c2;
  GetSheetDimensions(&ASheet, r1, r2, c1, c2);
  // A used area of one cell is written as "A1", a larger one as a range such as "A1:C5".
  AXml.EmptyElement("dimension")
      .Attr("ref",
            r1 == r2 && c1 == c2 ? GetCellString(r1, c1) : GetCellRangeString(r1, c1, r2, c2));

  keptOut.Before("sheetViews");
  WriteSheetViews(context);

  keptOut.Before("sheetFormatPr");
  {
    const double defColWidth = ASheet.ReadDefaultColWidth(suChars);
    const double defRowHeight = ASheet.ReadDefaultRowHeight(suPoints);
    const std::string* orig = original("sheetFormatPr");
    TsXmlWriter fp;
    fp.EmptyElement("sheetFormatPr");
    // The format's default width is left unsaid, as files without one say it.
    const bool saidWidth = orig && orig->find("defaultColWidth=") != std::string::npos;
    // A width within 0.005 characters of the format's default counts as the default. A file that
    // stated its width gets it stated again even then.
    if (std::isfinite(defColWidth) && defColWidth > 0 && defColWidth <= 255 &&
        (saidWidth || std::fabs(defColWidth - OOXML_DEFAULT_COL_WIDTH) > 0.005))
      fp.NumberAttr("defaultColWidth", std::round(defColWidth * 1e6) / 1e6);
    // The format requires this attribute, so an unusable height is replaced by 15 points rather
    // than left out.
    fp.NumberAttr("defaultRowHeight",
                  std::isfinite(defRowHeight) && defRowHeight > 0 && defRowHeight <= 409.5
                      ? std::round(defRowHeight * 1e6) / 1e6
                      : 15.0);
    // Set for a sheet without an element from the file; otherwise the model's text says nothing
    // about the flag.
    if (!orig) fp.Attr("customHeight", "1");
    AXml.Raw(MergeWithOriginal(orig, fp.Data(), {"defaultColWidth"}, {}));
  }

  keptOut.Before("cols");
  // Columns have to stand before "sheetData" in the part, so their widths and formats are settled
  // before the first row.
  WriteCols(context);
  keptOut.Before("sheetData");
  WriteSheetData(context);
  WriteSheetExtras(ASheet, AXml, ARels);
  keptOut.Finish();
  ARels.KeptWriter = nullptr;
  AXml.EndElement("worksheet");
  // Passes on what the writer still buffers, so that the part is complete when the method returns.
  AXml.Flush();
}

}  // namespace tabulon
