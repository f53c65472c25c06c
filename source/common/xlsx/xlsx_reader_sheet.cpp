// A worksheet part, walked once as a stream (the part can be tens of
// megabytes): the rows and cells of "sheetData" are read from the parser's
// events; every other element becomes a small tree built from the same
// events. The head (sheet properties, dimension, views, default sizes,
// columns) is read from it before the cells, everything after them through
// ReadSheetExtras, and what the model does not hold is kept from it.
#include "xlsx/xlsx_reader_sheet.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <pugixml.hpp>
#include <set>

#include "model/formula_engine.h"
#include "model/spread_reader_writer.h"
#include "model/workbook.h"
#include "model/workbook_lock.h"
#include "model/worksheet.h"
#include "numfmt/number_format_parser.h"
#include "utils/cell_references.h"
#include "utils/rounding.h"
#include "utils/string_utils.h"
#include "xlsx/xlsx_dates.h"
#include "xlsx/xlsx_kept.h"
#include "xlsx/xlsx_package.h"
#include "xlsx/xlsx_reader_shared_strings.h"
#include "xlsx/xlsx_reader_sheet_extras.h"
#include "xlsx/xlsx_reader_styles.h"
#include "xlsx/xlsx_tables.h"
#include "xlsx/xlsx_xml_markup.h"
#include "xlsx/xlsx_xml_pull_dom.h"
#include "xlsx/xlsx_xml_pull_parser.h"
#include "xlsx/xml_writer.h"

namespace tabulon {

namespace {

enum : uint8_t { vkUnknown, vkNumber, vkDateTime, vkTimeInterval, vkText };

// "B7" (also "$B$7", lower-case letters) within the format's limits.
bool ParseCellRef(std::string_view AText, uint32_t& ARow, uint32_t& ACol) {
  size_t i = 0, n = AText.size();
  if (i < n && AText[i] == '$') ++i;
  uint32_t col = 0;
  size_t letters = i;
  while (i < n) {
    char c = AText[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    if (c < 'A' || c > 'Z') break;
    col = col * 26 + static_cast<uint32_t>(c - 'A' + 1);
    if (col > OOXML_MAX_COL_COUNT) return false;
    ++i;
  }
  if (i == letters) return false;
  if (i < n && AText[i] == '$') ++i;
  uint32_t row = 0;
  size_t digits = i;
  while (i < n && AText[i] >= '0' && AText[i] <= '9') {
    row = row * 10 + static_cast<uint32_t>(AText[i] - '0');
    if (row > OOXML_MAX_ROW_COUNT) return false;
    ++i;
  }
  if (i == digits || i != n || row == 0) return false;
  ARow = row - 1;
  ACol = col - 1;
  return true;
}

bool ParseNumber(std::string_view AText, double& AValue) {
  while (!AText.empty() && (AText.front() == ' ' || AText.front() == '\t')) AText.remove_prefix(1);
  while (!AText.empty() && (AText.back() == ' ' || AText.back() == '\t')) AText.remove_suffix(1);
  if (!AText.empty() && AText.front() == '+') AText.remove_prefix(1);
  if (AText.empty()) return false;
  auto [ptr, ec] = std::from_chars(AText.data(), AText.data() + AText.size(), AValue);
  return ec == std::errc() && ptr == AText.data() + AText.size() && std::isfinite(AValue);
}

// The error value for a number text ParseNumber refused: #NUM! for one a
// double cannot hold ("1e400", "nan", "inf"), #VALUE! for one that is no
// number at all.
TsErrorValue NumberTextError(std::string_view AText) {
  std::string lower;
  for (char c : AText)
    if (c != ' ' && c != '\t' && c != '+' && c != '-')
      lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower == "nan" || lower == "inf" || lower == "infinity") return errOverflow;
  double value;
  auto [ptr, ec] = std::from_chars(lower.data(), lower.data() + lower.size(), value);
  return ec == std::errc::result_out_of_range && ptr == lower.data() + lower.size() ? errOverflow
                                                                                    : errWrongType;
}

bool ParseUInt(std::string_view AText, uint64_t& AValue) {
  while (!AText.empty() && AText.front() == ' ') AText.remove_prefix(1);
  while (!AText.empty() && AText.back() == ' ') AText.remove_suffix(1);
  if (AText.empty()) return false;
  auto [ptr, ec] = std::from_chars(AText.data(), AText.data() + AText.size(), AValue);
  return ec == std::errc() && ptr == AText.data() + AText.size();
}

bool NumberAttr(const pugi::xml_node& ANode, const char* AName, double& AValue) {
  pugi::xml_attribute a = ANode.attribute(AName);
  return a && ParseNumber(a.value(), AValue);
}

// A length from the file that may be stored: finite, not negative, sane.
bool PlausibleSize(double AValue) { return std::isfinite(AValue) && AValue >= 0 && AValue < 1e5; }

// ---------------------------------------------------------------------------
// The part's head: sheet properties, dimension, views, default sizes, columns.

void ReadSheetPr(TsOOXMLReadContext& AContext, TsWorksheet& ASheet, const pugi::xml_node& ANode) {
  if (!ANode) return;
  for (pugi::xml_node c = ANode.first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_element && std::strcmp(c.name(), "tabColor") == 0)
      ASheet.SetTabColor(ReadColor(AContext, c));
}

void ReadDimension(TsOOXMLReadContext& AContext, const pugi::xml_node& ANode) {
  AContext.LastRow = 0x7FFFFFFF;
  AContext.LastCol = 0x7FFFFFFF;
  if (!ANode) return;
  std::string ref = GetAttrValue(ANode, "ref");
  if (ref.empty()) return;
  size_t colon = ref.find(':');
  uint32_t row, col;
  if (ParseCellRef(colon == std::string::npos ? ref : ref.substr(colon + 1), row, col)) {
    AContext.LastRow = row;
    AContext.LastCol = col;
  }
}

void ReadSheetViews(TsOOXMLReadContext& AContext, TsWorksheet& ASheet,
                    const pugi::xml_node& ANode) {
  if (!ANode) return;
  for (pugi::xml_node view = ANode.first_child(); view; view = view.next_sibling()) {
    if (!IsElement(view, "sheetView")) continue;
    if (StrIsFalse(GetAttrValue(view, "showGridLines"))) ASheet.Options.Exclude(soShowGridLines);
    if (StrIsFalse(GetAttrValue(view, "showRowColHeaders"))) ASheet.Options.Exclude(soShowHeaders);
    if (StrIsTrue(GetAttrValue(view, "tabSelected"))) AContext.Workbook->SelectWorksheet(&ASheet);
    if (StrIsTrue(GetAttrValue(view, "windowProtection")))
      ASheet.Options.Include(soPanesProtection);
    double zoom;
    if (NumberAttr(view, "zoomScale", zoom) && zoom > 0 && zoom <= 10000)
      ASheet.SetZoomFactor(zoom / 100.0);
    ASheet.SetBiDiMode(StrIsTrue(GetAttrValue(view, "rightToLeft")) ? bdRTL : bdLTR);
    // The first visible cell: of the view, or with frozen panes of the
    // scrolling pane (the pane's topLeftCell, read below).
    uint32_t topRow, leftCol;
    const std::string topLeft = GetAttrValue(view, "topLeftCell");
    if (!topLeft.empty() && ParseCellRef(topLeft, topRow, leftCol)) {
      ASheet.TopRow = topRow;
      ASheet.LeftCol = leftCol;
    }
    for (pugi::xml_node c = view.first_child(); c; c = c.next_sibling()) {
      if (IsElement(c, "pane")) {
        const std::string paneTopLeft = GetAttrValue(c, "topLeftCell");
        if (!paneTopLeft.empty() && ParseCellRef(paneTopLeft, topRow, leftCol)) {
          ASheet.TopRow = topRow;
          ASheet.LeftCol = leftCol;
        }
        if (GetAttrValue(c, "state") == "frozen") ASheet.Options.Include(soHasFrozenPanes);
        double v;
        if (NumberAttr(c, "xSplit", v) && v >= 0)
          ASheet.LeftPaneWidth =
              static_cast<int32_t>(std::min<double>(Round(v), OOXML_MAX_COL_COUNT));
        if (NumberAttr(c, "ySplit", v) && v >= 0)
          ASheet.TopPaneHeight =
              static_cast<int32_t>(std::min<double>(Round(v), OOXML_MAX_ROW_COUNT));
      } else if (IsElement(c, "selection")) {
        std::string active = GetAttrValue(c, "activeCell");
        uint32_t row, col;
        if (!active.empty() && ParseCellRef(active, row, col)) ASheet.SelectCell(row, col);
      }
    }
  }
}

void ReadSheetFormatPr(TsWorksheet& ASheet, const pugi::xml_node& ANode) {
  double v;
  if (ANode && NumberAttr(ANode, "defaultColWidth", v) && PlausibleSize(v)) {
    ASheet.WriteDefaultColWidth(static_cast<float>(v), suChars);
  } else {
    // Without one, the width follows from the base width in characters
    // (8 unless the file says otherwise) and the cell padding: 8.43.
    double base = 8;
    if (!ANode || !NumberAttr(ANode, "baseColWidth", base) || !PlausibleSize(base)) base = 8;
    ASheet.WriteDefaultColWidth(static_cast<float>(base + OOXML_DEFAULT_COL_WIDTH - 8), suChars);
  }
  if (!ANode) return;
  if (NumberAttr(ANode, "defaultRowHeight", v) && PlausibleSize(v))
    ASheet.WriteDefaultRowHeight(static_cast<float>(v), suPoints);
}

// Columns beyond the sheet's used range are stored too (a width given to
// empty columns is real), but a range that runs on towards the last column
// of the format stops this many columns after its start, so that formatting
// "the rest of the sheet" does not become thousands of records.
constexpr uint64_t MAX_COLS_BEYOND_USED_RANGE = 256;

// The last column of a range starting at AFirst that is stored, given the
// last used column.
uint64_t ColRangeLimit(uint64_t AFirst, uint64_t ALastUsedCol) {
  return std::max<uint64_t>(ALastUsedCol, AFirst + MAX_COLS_BEYOND_USED_RANGE - 1);
}

// A column range whose records wait for the sheet's extent.
struct TPendingCols {
  uint32_t First, Last;
  TCol Rec;
};

void ReadCols(TsOOXMLReadContext& AContext, TsWorksheet& ASheet, const pugi::xml_node& ANode,
              std::vector<TPendingCols>& APending) {
  if (!ANode) return;
  TsWorkbook& wb = *AContext.Workbook;
  const float defWidthChars = ASheet.ReadDefaultColWidth(suChars);
  const float defWidth = ASheet.ReadDefaultColWidth(wb.Units);
  // Column ranges must not overlap; each column is stored at most once, so a
  // sheet gets at most one record per column of the format whatever the
  // file says.
  uint64_t nextFree = 0;
  for (pugi::xml_node n = ANode.first_child(); n; n = n.next_sibling()) {
    if (!IsElement(n, "col")) continue;
    uint64_t first = 0, last;
    pugi::xml_attribute amin = n.attribute("min"), amax = n.attribute("max");
    if (amin) {
      if (!ParseUInt(amin.value(), first))
        RaisePartError(AContext, FormatMsg("invalid column number \"%s\"", amin.value()));
      first = first > 0 ? first - 1 : 0;
    }
    last = first;
    if (amax) {
      if (!ParseUInt(amax.value(), last))
        RaisePartError(AContext, FormatMsg("invalid column number \"%s\"", amax.value()));
      last = last > 0 ? last - 1 : 0;
    }
    last = std::min<uint64_t>(last, OOXML_MAX_COL_COUNT - 1);
    first = std::max(first, nextFree);
    last = std::min<uint64_t>(last, ColRangeLimit(first, AContext.LastCol));
    TCol rec;
    double w;
    // Programs draw a column's width whether or not the file marks it as
    // set by hand (customWidth), so any width other than the default counts.
    if (NumberAttr(n, "width", w) && PlausibleSize(w)) {
      rec.ColWidthType = std::fabs(w - defWidthChars) < 0.001 ? cwtDefault : cwtCustom;
      rec.Width = static_cast<float>(wb.ConvertUnits(w, suChars, wb.Units));
    } else {
      rec.ColWidthType = cwtDefault;
      rec.Width = defWidth;
    }
    // Column settings the model does not hold (outline level, collapsed).
    std::string extra;
    for (const char* name : {"outlineLevel", "collapsed"})
      if (pugi::xml_attribute a = n.attribute(name))
        extra += std::string(" ") + name + "=\"" + XmlAttrEscape(a.value()) + '"';
    if (!extra.empty() && !AContext.VirtualMode && first <= last) {
      TsKeptSheet& ks = AContext.Workbook->GetKeptPackage().Sheet(&ASheet);
      for (uint64_t c = first; c <= last; ++c) ks.ColAttributes[static_cast<uint32_t>(c)] = extra;
    }
    if (rec.ColWidthType == cwtCustom && !AContext.VirtualMode && first <= last) {
      TsKeptSheet& ks = AContext.Workbook->GetKeptPackage().Sheet(&ASheet);
      for (uint64_t c = first; c <= last; ++c)
        ks.ColWidthTexts[static_cast<uint32_t>(c)] = n.attribute("width").value();
    }
    pugi::xml_attribute style = n.attribute("style");
    rec.FormatIndex = style ? GetWorkbookFormatIndex(AContext, style.value()) : 0;
    if (StrIsTrue(GetAttrValue(n, "hidden"))) rec.Options.Include(croHidden);
    if (first > last) continue;
    nextFree = last + 1;
    if (rec.ColWidthType == cwtCustom || rec.FormatIndex > 0 || !rec.Options.Empty()) {
      if (AContext.LastCol == 0x7FFFFFFF)  // no dimension: limited by the cells, read later
        APending.push_back({static_cast<uint32_t>(first), static_cast<uint32_t>(last), rec});
      else
        for (uint64_t c = first; c <= last; ++c) ASheet.WriteColInfo(static_cast<uint32_t>(c), rec);
    }
  }
}

// Stores the waiting column ranges up to the last column that holds a cell.
void FlushPendingCols(TsWorksheet& ASheet, std::vector<TPendingCols>& APending) {
  const uint32_t used = ASheet.GetLastOccupiedColIndex();
  for (const TPendingCols& p : APending) {
    const uint32_t last =
        static_cast<uint32_t>(std::min<uint64_t>(p.Last, ColRangeLimit(p.First, used)));
    for (uint32_t c = p.First; c <= last; ++c) ASheet.WriteColInfo(c, p.Rec);
  }
  APending.clear();
}

void ReadHead(TsOOXMLReadContext& AContext, TsWorksheet& ASheet, const pugi::xml_node& ARoot,
              std::vector<TPendingCols>& APendingCols) {
  ReadSheetPr(AContext, ASheet, FindChild(ARoot, "sheetPr"));
  ReadDimension(AContext, FindChild(ARoot, "dimension"));
  ReadSheetViews(AContext, ASheet, FindChild(ARoot, "sheetViews"));
  ReadSheetFormatPr(ASheet, FindChild(ARoot, "sheetFormatPr"));
  ReadCols(AContext, ASheet, FindChild(ARoot, "cols"), APendingCols);
}

// ---------------------------------------------------------------------------
// sheetData, walked as a stream.

TsErrorValue ErrorValueOf(std::string_view AText) {
  TsErrorValue v = ErrorValueFromStr(AText);
  // An error literal of a later application version still reads as an error.
  return v == errOK ? errWrongType : v;
}

class TSheetDataReader {
 public:
  TSheetDataReader(TsOOXMLReadContext& AContext, TsWorksheet& ASheet, TsXmlPullParser& AParser)
      : FCtx(AContext), FSheet(ASheet), FWb(*AContext.Workbook), FParser(AParser) {}

  // Called after the start event of "sheetData"; returns after its end.
  void Run() {
    Children([this](std::string_view ALocal) {
      if (ALocal == "row")
        ReadRow();
      else
        FParser.SkipElement();
    });
  }

 private:
  // Hands each child element of the current one (after its start event) to
  // AOnElement, which reads or skips it, up to the end of the current
  // element. A markup-compatibility block among the children gives the
  // children of its chosen branch: the first mc:Choice whose required
  // namespaces are understood, else mc:Fallback.
  void Children(const std::function<void(std::string_view)>& AOnElement) {
    if (FParser.IsEmptyElement()) {
      FParser.Next();
      return;
    }
    const int depth = FParser.Depth();
    for (;;) {
      auto ev = FParser.Next();
      if (ev == TsXmlPullParser::xeEndElement && FParser.Depth() == depth - 1) return;
      if (ev != TsXmlPullParser::xeStartElement) continue;
      if (FParser.LocalName() != "AlternateContent" || FCompatDepth >= 8 ||
          !IsCompatibility("AlternateContent")) {
        AOnElement(FParser.LocalName());
        continue;
      }
      ++FCompatDepth;
      bool taken = false;
      Children([&](std::string_view ALocal) {
        if (!taken && ((ALocal == "Choice" && IsCompatibility("Choice") && ChoiceIsUnderstood()) ||
                       (ALocal == "Fallback" && IsCompatibility("Fallback")))) {
          taken = true;
          Children(AOnElement);
        } else {
          FParser.SkipElement();
        }
      });
      --FCompatDepth;
    }
  }

  // The current element is the markup-compatibility element ALocal.
  bool IsCompatibility(std::string_view ALocal) const {
    return IsCompatibilityElement(FParser.Name(), ALocal, [this](std::string_view APrefix) {
      return FParser.NamespaceOf(APrefix);
    });
  }

  bool ChoiceIsUnderstood() const {
    std::string_view req;
    return FParser.FindAttr("Requires", req) &&
           RequiresAreUnderstood(
               req, [this](std::string_view APrefix) { return FParser.NamespaceOf(APrefix); });
  }

  void ReadRow() {
    std::string_view v;
    uint32_t row;
    if (FParser.FindAttr("r", v)) {
      uint64_t r;
      if (!ParseUInt(v, r) || r < 1 || r > OOXML_MAX_ROW_COUNT)
        RaisePartError(FCtx, FormatMsg("invalid row number \"%s\"", std::string(v)));
      row = static_cast<uint32_t>(r - 1);
    } else {
      // A row without number follows the previous one.
      if (FNextRow >= OOXML_MAX_ROW_COUNT) RaisePartError(FCtx, "too many rows");
      row = FNextRow;
    }
    FNextRow = row + 1;
    ReadRowRecord(row);
    // Two captures: small enough for the function object to hold in place.
    struct {
      uint32_t Row, NextCol;
    } at{row, 0};
    Children([this, &at](std::string_view ALocal) {
      if (ALocal == "c")
        ReadCell(at.Row, at.NextCol);
      else
        FParser.SkipElement();
    });
  }

  // Row settings the model does not hold (outline level, collapsed, thick
  // borders, phonetics, font descent) are kept with the row.
  void KeepRowAttributes(uint32_t ARow) {
    if (FCtx.VirtualMode) return;
    std::string extra;
    for (size_t i = 0; i < FParser.AttrCount(); ++i) {
      const std::string_view name = FParser.AttrName(i);
      // The descent of the row's font (a 2009 extension) helps other
      // programs lay out rows as the file's producer did.
      const bool descent = name.size() > 10 && name.substr(name.size() - 10) == ":dyDescent";
      if (name != "outlineLevel" && name != "collapsed" && name != "thickBot" &&
          name != "thickTop" && name != "ph" && !descent)
        continue;
      extra += ' ';
      extra.append(name);
      extra += "=\"";
      extra += XmlAttrEscape(FParser.AttrValue(i));
      extra += '"';
    }
    if (extra.empty()) return;
    if (!FKeptSheet) FKeptSheet = &FWb.GetKeptPackage().Sheet(&FSheet);
    FKeptSheet->RowAttributes[ARow] = std::move(extra);
  }

  void ReadRowRecord(uint32_t ARow) {
    KeepRowAttributes(ARow);
    std::string_view v;
    bool customHeight = FParser.FindAttr("customHeight", v) && IsTrue(v);
    bool hidden = FParser.FindAttr("hidden", v) && IsTrue(v);
    bool customFormat = FParser.FindAttr("customFormat", v) && IsTrue(v);
    std::string_view ht, s;
    bool hasHt = FParser.FindAttr("ht", ht);
    bool hasS = FParser.FindAttr("s", s);
    if (!customHeight && !hidden && !customFormat && !hasHt) return;  // nothing to store
    TRow rec;
    rec.RowHeightType = customHeight ? rhtCustom : rhtAuto;
    double h;
    if (hasHt && ParseNumber(ht, h) && PlausibleSize(h)) {
      rec.Height = static_cast<float>(FWb.ConvertUnits(h, suPoints, FWb.Units));
      if (!FCtx.VirtualMode) {
        if (!FKeptSheet) FKeptSheet = &FWb.GetKeptPackage().Sheet(&FSheet);
        FKeptSheet->RowHeightTexts[ARow] = std::string(ht);
      }
    } else {
      rec.Height = FSheet.ReadDefaultRowHeight(FWb.Units);
      rec.RowHeightType = rhtDefault;
    }
    rec.FormatIndex = 0;
    if (customFormat && hasS)
      rec.FormatIndex = GetWorkbookFormatIndex(FCtx, std::string(s).c_str());
    if (hidden) rec.Options.Include(croHidden);
    if (rec.RowHeightType != rhtDefault || rec.FormatIndex != 0 || !rec.Options.Empty())
      FSheet.WriteRowInfo(ARow, rec);
  }

  static bool IsTrue(std::string_view AValue) { return AValue == "1" || SameText(AValue, "true"); }

  uint8_t ValueKind(size_t AXf, int32_t AFormatIndex) {
    if (AXf >= FCtx.XfValueKind.size()) FCtx.XfValueKind.resize(AXf + 1, vkUnknown);
    uint8_t& kind = FCtx.XfValueKind[AXf];
    if (kind == vkUnknown) {
      kind = vkNumber;
      const TsCellFormat* f = FWb.GetPointerToCellFormat(AFormatIndex);
      if (f && f->UsedFormattingFields.Contains(uffNumberFormat)) {
        const TsNumFormatParams* nf = FWb.GetNumberFormat(f->NumberFormatIndex);
        if (IsTimeIntervalFormat(nf))
          kind = vkTimeInterval;
        else if (IsDateTimeFormat(nf))
          kind = vkDateTime;
        else if (IsTextFormat(nf))
          kind = vkText;
      }
    }
    return kind;
  }

  void LogCell(const char* AFmt, uint32_t ARow, uint32_t ACol, const std::string& AText) {
    // A value of megabytes is quoted in part (one log line per such cell).
    FWb.AddErrorMsg(AFmt, GetCellString(ARow, ACol), ClippedForMessage(AText));
  }

  void ReadCell(uint32_t ARow, uint32_t& ANextCol) {
    std::string_view v;
    uint32_t row = ARow, col;
    if (FParser.FindAttr("r", v)) {
      if (!ParseCellRef(v, row, col))
        RaisePartError(FCtx, FormatMsg("invalid cell reference \"%s\"", std::string(v)));
    } else {
      // A cell without reference follows the previous cell of its row.
      if (ANextCol >= OOXML_MAX_COL_COUNT) RaisePartError(FCtx, "too many cells in a row");
      col = ANextCol;
    }
    ANextCol = col + 1;

    // Style and type (copied: the parser's views end at the next event).
    // s="" is style 0, as if it were not there.
    bool hasStyle = FParser.FindAttr("s", v) && !v.empty();
    int64_t xf = 0;
    if (hasStyle) {
      auto [ptr, ec] = std::from_chars(v.data(), v.data() + v.size(), xf);
      if (ec != std::errc() || ptr != v.data() + v.size())
        RaisePartError(FCtx, FormatMsg("invalid cell style index \"%s\"", std::string(v)));
    }
    char type[16] = {0};
    bool hasType = FParser.FindAttr("t", v);
    if (hasType) {
      if (v.size() >= sizeof(type)) throw ETabulonReader("Unknown data type.");
      std::memcpy(type, v.data(), v.size());
    }

    // Children: value, inline string; formulas are not read here.
    FValue.clear();
    bool hasValue = false, hasInline = false, hasFormula = false;
    if (!FParser.IsEmptyElement()) {
      const int depth = FParser.Depth();
      for (;;) {
        auto ev = FParser.Next();
        if (ev == TsXmlPullParser::xeEndElement && FParser.Depth() == depth - 1) break;
        if (ev != TsXmlPullParser::xeStartElement) continue;
        std::string_view ln = FParser.LocalName();
        if (ln == "v") {
          FParser.ReadElementText(FValue);
          hasValue = true;
        } else if (ln == "is") {
          ReadInlineString();
          hasInline = true;
        } else if (ln == "f" && FReadFormulas) {
          ReadFormulaElement();
          hasFormula = true;
        } else {
          FParser.SkipElement();
        }
      }
    } else {
      FParser.Next();  // the end event of <c/>
    }

    // The cell.
    TCell* cell;
    if (FCtx.VirtualMode) {
      cell = FCtx.VirtualCell;
      InitCell(&FSheet, row, col, *cell);
    } else {
      // Cells mostly arrive in row-major order: a position after the last one
      // added cannot hold a cell yet.
      bool after = FHaveLast && (row > FLastRow || (row == FLastRow && col > FLastCol));
      cell = after ? nullptr : FSheet.FindCell(row, col);
      if (!cell) cell = FSheet.AddCell(row, col);
      if (!FHaveLast || row > FLastRow || (row == FLastRow && col > FLastCol)) {
        FHaveLast = true;
        FLastRow = row;
        FLastCol = col;
      }
    }
    int32_t fmt = 0;
    if (hasStyle) fmt = GetWorkbookFormatIndex(FCtx, xf);
    if (cell->FormatIndex != fmt) FSheet.WriteCellFormatIndex(cell, fmt);

    if (hasFormula) StoreFormula(cell, row, col);
    // The cached value must not remove the formula just stored.
    {
      TsWorkbookLock keep(&FWb, {wcDeleteFormula});
      WriteValue(cell, row, col, hasType, type, hasStyle, xf, fmt, hasInline);
    }
    (void)hasValue;
    if (hasFormula && FKeepFormula && !FCtx.VirtualMode) KeepFormula(cell, row, col);

    if (FCtx.VirtualMode && FWb.OnReadCellData) FWb.OnReadCellData(&FWb, row, col, cell);
  }

  void WriteValue(TCell* cell, uint32_t row, uint32_t col, bool hasType, const char* type,
                  bool hasStyle, int64_t xf, int32_t fmt, bool hasInline) {
    std::string_view t(type);
    if (!hasType || t == "n") {
      // No value, with or without t="n": a blank of the cell's style.
      if (FValue.empty()) {
        FSheet.WriteBlank(cell, true);
      } else {
        double num;
        if (!ParseNumber(FValue, num)) {
          // Kept as an error value, so the cell is not lost as a blank (an
          // empty value stays a blank).
          if (FValue.find_first_not_of(" \t") != std::string::npos)
            FSheet.WriteErrorValue(cell, NumberTextError(FValue));
          LogCell("Error reading cell %s: Failure to convert \"%s\" to number.", row, col, FValue);
        } else {
          const uint8_t kind =
              hasStyle ? ValueKind(static_cast<size_t>(xf), fmt) : static_cast<uint8_t>(vkNumber);
          switch (kind) {
            case vkDateTime:
              FSheet.WriteDateTime(cell, ConvertExcelDateTimeToDateTime(num, FCtx.DateMode));
              break;
            case vkTimeInterval:
              FSheet.WriteDateTime(cell, num);
              break;
            default:
              FSheet.WriteNumber(cell, num);
          }
        }
      }
    } else if (t == "s") {
      uint64_t idx;
      if (FValue.empty()) {
        FSheet.WriteBlank(cell, true);  // a string cell without value holds nothing
      } else if (!ParseUInt(FValue, idx)) {
        LogCell("Error reading cell %s: Failure to extract SST index from value \"%s\"", row, col,
                FValue);
      } else {
        if (idx >= FCtx.SharedStrings.size())
          RaisePartError(FCtx, FormatMsg("shared string index %s out of range in cell %s",
                                         std::to_string(idx), GetCellString(row, col)));
        if (FCtx.SharedTexts.size() != FCtx.SharedStrings.size())
          FCtx.SharedTexts.resize(FCtx.SharedStrings.size());
        TsCellTextHandle& text = FCtx.SharedTexts[idx];
        if (text.Text().empty()) {
          const TsSharedString& ss = FCtx.SharedStrings[idx];
          text.Assign(ss.Text, ss.RichTextParams);
        }
        FSheet.WriteSharedText(cell, text);
      }
    } else if (t == "inlineStr") {
      if (hasInline) {
        FSheet.WriteText(cell, FInline.Text, FInline.RichTextParams);
      } else {
        DecodeOOXMLEscapes(FValue);
        FSheet.WriteText(cell, FValue);
      }
    } else if (t == "str") {
      DecodeOOXMLEscapes(FValue);
      FSheet.WriteText(cell, FValue);
    } else if (t == "b") {
      FSheet.WriteBoolValue(cell, IsTrue(FValue));
    } else if (t == "e") {
      if (FValue.empty())
        FSheet.WriteBlank(cell, false);
      else
        FSheet.WriteErrorValue(cell, ErrorValueOf(FValue));
    } else if (t == "d") {
      double dt;
      if (FValue.empty())
        FSheet.WriteBlank(cell, true);
      else if (TryISODateTimeToDateTime(FValue, dt))
        FSheet.WriteDateTime(cell, dt);
      else {
        FSheet.WriteErrorValue(cell, errWrongType);
        LogCell("Error reading cell %s: Failure to convert \"%s\" to a date.", row, col, FValue);
      }
    } else {
      RaisePartError(FCtx, FormatMsg("unknown cell type \"%s\" in cell %s", std::string(t),
                                     GetCellString(row, col)));
    }
  }

  // An "f" child (only with boReadFormulas): its kind, range, shared index
  // and text.
  void ReadFormulaElement() {
    std::string_view v;
    FFormulaType = FParser.FindAttr("t", v) ? std::string(v) : std::string();
    FFormulaHasRef = FParser.FindAttr("ref", v);
    FFormulaRef = FFormulaHasRef ? std::string(v) : std::string();
    FFormulaSi = -1;
    // The element as the file has it, in case the model cannot hold it.
    FFormulaAttrs.clear();
    for (size_t i = 0; i < FParser.AttrCount(); ++i) {
      FFormulaAttrs += ' ';
      FFormulaAttrs.append(FParser.AttrName(i));
      FFormulaAttrs += "=\"";
      FFormulaAttrs += XmlAttrEscape(FParser.AttrValue(i));
      FFormulaAttrs += '"';
    }
    if (FParser.FindAttr("si", v)) {
      uint64_t si;
      if (ParseUInt(v, si) && si < (1u << 31)) FFormulaSi = static_cast<int64_t>(si);
    }
    if (FParser.IsEmptyElement()) {
      FParser.Next();
      FFormulaText.clear();
    } else {
      FParser.ReadElementText(FFormulaText);
    }
  }

  // Stores the formula of the cell; a shared formula's base is remembered by
  // its shared index, the other cells of the group copy it from there.
  // Problems of the formula text go to the log (or abort the read when the
  // workbook asks for it); the cell keeps its cached value.
  void StoreFormula(TCell* ACell, uint32_t ARow, uint32_t ACol) {
    if (FCtx.VirtualMode) return;
    // What the model cannot hold is kept as the file has it: array formulas
    // and data tables always (the model holds the formula, not its range),
    // formulas the parser refused, and the cells sharing a refused one.
    FKeepFormula = FFormulaType == "array" || FFormulaType == "dataTable";
    try {
      if (FFormulaType == "dataTable") {
        // A what-if table: no formula of its own.
      } else if (FFormulaType != "shared") {
        if (!FFormulaText.empty()) FSheet.WriteFormula(ACell, FFormulaText);
        if (FFormulaType == "array" && !FFormulaText.empty()) MarkArrayFormula(ARow, ACol);
      } else if (FFormulaHasRef && !FFormulaText.empty()) {
        if (FFormulaSi >= 0) FSharedBases[FFormulaSi] = {ARow, ACol};
        FSheet.WriteFormula(ACell, FFormulaText);
      } else if (FFormulaSi >= 0) {
        auto it = FSharedBases.find(FFormulaSi);
        if (FKeptShared.count(FFormulaSi)) {
          FKeepFormula = true;
        } else if (it != FSharedBases.end()) {
          TCell* base = FSheet.FindCell(it->second.Row, it->second.Col);
          if (base && HasFormula(base)) FSheet.CopyFormula(base, ACell);
        }
      }
    } catch (const std::exception& e) {
      FWb.AddErrorMsg(std::string(e.what()));
      if (FWb.Options.Contains(boAbortReadOnFormulaError)) throw;
    }
    // The model logs a formula it cannot parse and stores none.
    if (!FFormulaText.empty() && FFormulaType != "dataTable" && !HasFormula(ACell) &&
        !FWb.Options.Contains(boIgnoreFormulas)) {
      FKeepFormula = true;
      if (FFormulaType == "shared" && FFormulaSi >= 0) FKeptShared.insert(FFormulaSi);
    }
  }

  // Keeps the formula element of a cell whose formula the model does not
  // hold as the file does, with the cell's content to tell an edit later.
  void KeepFormula(TCell* ACell, uint32_t ARow, uint32_t ACol) {
    FKeepFormula = false;
    TsKeptFormula k;
    k.Xml = "<f" + FFormulaAttrs;
    if (FFormulaText.empty()) {
      k.Xml += "/>";
    } else {
      TsXmlWriter text;
      text.Text(FFormulaText);
      k.Xml += '>' + text.Data() + "</f>";
    }
    if (HasFormula(ACell)) k.ModelFormula = FSheet.ReadFormula(ACell);
    k.ContentType = ACell->ContentType;
    switch (ACell->ContentType) {
      case cctNumber:
        k.Number = ACell->NumberValue;
        break;
      case cctDateTime:
        k.Number = ACell->DateTimeValue;
        break;
      case cctBool:
        k.Number = ACell->BoolValue ? 1 : 0;
        break;
      case cctError:
        k.Number = static_cast<double>(ACell->ErrorValue);
        break;
      case cctUTF8String:
        k.Text = ACell->UTF8StringValue;
        break;
      default:
        break;
    }
    if (!FKeptSheet) FKeptSheet = &FWb.GetKeptPackage().Sheet(&FSheet);
    FKeptSheet->Formulas[TsKeptSheet::CellKey(ARow, ACol)] = std::move(k);
  }

  // An array formula fills its range (a single cell without one).
  void MarkArrayFormula(uint32_t ARow, uint32_t ACol) {
    TsCellRange range{ARow, ACol, ARow, ACol};
    if (FFormulaHasRef && !ParseCellRangeString(FFormulaRef, range)) return;
    if (range.Row2 == UNASSIGNED_ROW_COL_INDEX) {
      range.Row2 = range.Row1;
      range.Col2 = range.Col1;
    }
    if (range.Row1 != ARow || range.Col1 != ACol || range.Row2 < ARow || range.Col2 < ACol) return;
    TsFormula* f = FSheet.Formulas.FindFormula(ARow, ACol);
    if (TsFormulaEngine* engine = GetFormulaEngine(); f != nullptr && engine != nullptr)
      engine->SetArrayFormula(*f, range);
  }

  // The "is" element of an inline string: built into a small tree from the
  // parser's events, so that runs and their fonts are read like shared
  // strings.
  void ReadInlineString() {
    FInlineDoc.reset();
    FInline = ReadStringItem(FCtx, AppendPulledElement(FParser, FInlineDoc));
  }

  TsOOXMLReadContext& FCtx;
  TsWorksheet& FSheet;
  TsWorkbook& FWb;
  TsXmlPullParser& FParser;
  const bool FReadFormulas = FWb.Options.Contains(boReadFormulas);
  std::string FFormulaType;
  bool FFormulaHasRef = false;
  std::string FFormulaRef;
  int64_t FFormulaSi = -1;
  std::string FFormulaText;
  std::string FFormulaAttrs;
  bool FKeepFormula = false;
  std::map<int64_t, TsCellCoord> FSharedBases;
  std::set<int64_t> FKeptShared;  // shared indexes whose base the parser refused
  TsKeptSheet* FKeptSheet = nullptr;
  uint32_t FNextRow = 0;
  bool FHaveLast = false;
  uint32_t FLastRow = 0, FLastCol = 0;
  std::string FValue;
  TsSharedString FInline;
  pugi::xml_document FInlineDoc;
  int FCompatDepth = 0;  // nested compatibility blocks being walked
};

}  // namespace

// Below this compressed size a second thread would cost more than it saves.
constexpr uint64_t kReadAheadMinCompressedSize = 256 * 1024;

bool ReadWorksheetPart(TsOOXMLReadContext& AContext, TsWorksheet& AWorksheet,
                       const std::string& ASheetPartName) {
  auto stream = AContext.Package->OpenPartStream(ASheetPartName);
  if (!stream) return false;
  // A large part inflates on a second thread while its cells are parsed.
  stream->StartReadAhead(kReadAheadMinCompressedSize);
  AContext.PartName = ASheetPartName;
  AContext.XfValueKind.clear();  // formats are per workbook; kinds too (cheap to rebuild)

  TsXmlPullParser parser(
      [&stream](char* ABuffer, size_t ACount) { return stream->Read(ABuffer, ACount); },
      ASheetPartName);
  parser.SetWarningSink(AContext.Package->OnWarning);

  // The part without its cells, as a tree: the root with its attributes and
  // every child but "sheetData".
  pugi::xml_document rest;
  pugi::xml_node root;
  bool sheetDataDone = false;
  std::vector<TPendingCols> pendingCols;
  for (;;) {
    auto ev = parser.Next();
    if (ev == TsXmlPullParser::xeEndOfDocument) break;
    if (ev != TsXmlPullParser::xeStartElement) continue;
    if (parser.Depth() == 1) {
      root = AppendPulledStartTag(parser, rest);
      continue;
    }
    if (parser.Depth() == 2 && !sheetDataDone && parser.LocalName() == "sheetData") {
      // Everything before: the head, read now, before the cells.
      ResolveAlternateContent(root);
      ReadHead(AContext, AWorksheet, root, pendingCols);
      TSheetDataReader(AContext, AWorksheet, parser).Run();
      FlushPendingCols(AWorksheet, pendingCols);
      sheetDataDone = true;
      if (AContext.Reader) {
        AContext.Reader->FixCols(&AWorksheet);
        AContext.Reader->FixRows(&AWorksheet);
      }
      continue;
    }
    AppendPulledElement(parser, root);
  }

  stream->FinishReadAhead();  // the package is used again below

  CheckRootNamespace(root, ASheetPartName, kNsSheetRoot, AContext.Package->OnWarning);
  ResolveAlternateContent(root);
  if (!sheetDataDone) {
    ReadHead(AContext, AWorksheet, root, pendingCols);
    FlushPendingCols(AWorksheet, pendingCols);
  }
  ReadSheetExtras(AContext, AWorksheet, root, ASheetPartName);
  KeepSheetElements(AContext, AWorksheet, root, ASheetPartName);
  return true;
}

}  // namespace tabulon
