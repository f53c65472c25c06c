// Defined names, structured references and external references while a
// formula is calculated.
#include "formula/expression_names.h"

#include <algorithm>
#include <exception>
#include <string>

#include "formula/expression_parser.h"
#include "formula/expression_values.h"
#include "model/workbook.h"
#include "model/worksheet.h"
#include "utils/cell_references.h"
#include "utils/number_text.h"
#include "utils/string_utils.h"

namespace tabulon {

namespace {

// Names being evaluated on this thread, innermost last: a name met again is
// a cycle, and the depth is bounded either way.
thread_local std::vector<const std::string*> GNamesBeingEvaluated;
// Name evaluations since the outermost one began: names that use other names
// several times each could otherwise multiply into billions.
thread_local size_t GNameEvaluations = 0;
// The count covers names and LAMBDA calls alike. Once it is used up, each further name under the
// same outermost one gives errIllegalRef instead of being evaluated.
constexpr size_t kMaxNameEvaluations = 10000;

// Pushes a text for the lifetime of one evaluation, so that early returns and exceptions also take
// it off again. Create it only after NameOutOfBounds has been asked, or the text would find itself
// on the stack and count as a cycle. Only the pointer is kept, so the text must outlive the guard.
class TsNameDepth {
 public:
  explicit TsNameDepth(const std::string* AText) {
    ++GNameEvaluations;
    GNamesBeingEvaluated.push_back(AText);
  }
  ~TsNameDepth() { GNamesBeingEvaluated.pop_back(); }
  TsNameDepth(const TsNameDepth&) = delete;
  TsNameDepth& operator=(const TsNameDepth&) = delete;
};

// True when evaluating the text would close a cycle of names or go beyond
// the bounds.
bool NameOutOfBounds(const std::string* AText) {
  // The depth limit alone does not bound the work: ten names that each use the next one four times
  // need 4^9 = 262144 evaluations of the last. The count is therefore not lowered when a name
  // ends, and restarts only here, with nothing left on the stack.
  if (GNamesBeingEvaluated.empty()) GNameEvaluations = 0;  // an outermost name
  if (static_cast<int>(GNamesBeingEvaluated.size()) >= MAX_NAME_NESTING) return true;
  if (GNameEvaluations >= kMaxNameEvaluations) return true;
  // Addresses are compared, not characters, so two different names with equal text do not count as
  // a cycle.
  return std::find(GNamesBeingEvaluated.begin(), GNamesBeingEvaluated.end(), AText) !=
         GNamesBeingEvaluated.end();
}

// Gives nullptr for a parser without a worksheet; the callers test for that before using the
// workbook.
TsWorkbook* BookOf(const TsExpressionParser& AParser) {
  TsWorksheet* sheet = AParser.GetWorksheet();
  return sheet != nullptr ? sheet->GetWorkbook() : nullptr;
}

// The definition a name node stands for; nullptr when there is none.
const TsDefinedName* DefinitionOf(const TsExpressionParser& AParser, const TsExprNode& ANode,
                                  TsWorksheet*& ASheet) {
  // ASheet receives the sheet the definition's text must be parsed for. That is the parser's own
  // sheet, unless the definition found is local to a sheet, which then takes its place. A sheet
  // prefix on the node only steers the lookup: a workbook-wide name found through it is still
  // evaluated for the parser's sheet.
  TsWorkbook* book = BookOf(AParser);
  ASheet = AParser.GetWorksheet();
  if (book == nullptr || ANode.Error != errOK) return nullptr;
  const TsWorksheet* scope = ASheet;
  if (ANode.Has3DLink) {
    scope = book->GetWorksheetByIndex(ANode.Sheet1);
    if (scope == nullptr) return nullptr;
  }
  const TsDefinedName* def =
      book->GetDefinedNames().Resolve(std::string(AParser.StringOf(ANode)), scope);
  if (def != nullptr && def->Scope != nullptr) ASheet = def->Scope;
  return def;
}

// A name's text parsed for ASheet; false when it does not parse.
bool ParseNameText(const std::string& AText, TsExpressionParser& AParser) {
  // A definition that cannot be parsed must end as an error value in the cell, so the exception
  // stops here. A compilation that leaves no tree counts as a failure too.
  try {
    AParser.CompileExpression(fdExcelA1, AText);
  } catch (const std::exception&) {
    return false;
  }
  return AParser.HasTree();
}

// AText is the definition's own text (its address tells the names apart).
TsExpressionResult EvaluateNameText(const std::string& AText, TsWorksheet* ASheet) {
  // A cycle or an exceeded bound gives errIllegalRef, while text that does not parse gives
  // errWrongName.
  if (NameOutOfBounds(&AText)) return ErrorResult(errIllegalRef);
  TsNameDepth depth(&AText);
  TsSpreadsheetParser parser(ASheet);
  if (!ParseNameText(AText, parser)) return ErrorResult(errWrongName);
  TsExpressionResult result;
  parser.EvaluateAsReference(result);
  // A LAMBDA leaves the name's formula as the text that makes it, so that
  // the formula using the name can call it (CallLambdaText).
  if (result.ResultType == rtLambda) {
    // The local parser is gone after the return, so the result carries what is needed to build it
    // again: the text and the sheet to parse it for.
    result.ResInteger = 0;
    result.ResString = AText;
    result.Worksheet = ASheet;
  }
  return result;
}

TsExpressionResult ExternalValue(const TsExternalValue* AValue) {
  // A cell that is not in the cache counts as empty, not as an error.
  if (AValue == nullptr) return EmptyResult();
  switch (AValue->Kind) {
    case evkNumber:
      return FloatResult(AValue->Number);
    case evkText:
      return StringResult(AValue->Text);
    case evkBoolean:
      return BooleanResult(AValue->Boolean);
    default:
      return ErrorResult(AValue->Error);
  }
}

// The cached values of a block of an external sheet: one value or an array
// (whole columns end with the last cached row).
TsExpressionResult ExternalBlock(const TsExternalSheet& ASheet, uint32_t ARow1, uint32_t ACol1,
                                 uint32_t ARow2, uint32_t ACol2) {
  // Expects sorted corners, because the unsigned subtractions below would wrap otherwise; both
  // callers sort them first. A single cell is looked up directly, without the scan over all cached
  // cells.
  if (ARow1 == ARow2 && ACol1 == ACol2) return ExternalValue(ASheet.Find(ARow1, ACol1));
  // Starting at the first row and column keeps the block at least one cell large when nothing in
  // it is cached.
  uint32_t lastRow = ARow1, lastCol = ACol1;
  for (const auto& [key, value] : ASheet.Cells) {
    // The key holds the row in its upper 32 bits and the column in its lower 32:
    // 0x0000000200000003 is row 2, column 3.
    uint32_t r = static_cast<uint32_t>(key >> 32), c = static_cast<uint32_t>(key);
    if (r >= ARow1 && r <= ARow2 && c >= ACol1 && c <= ACol2) {
      lastRow = std::max(lastRow, r);
      lastCol = std::max(lastCol, c);
    }
  }
  // Only blocks of more than 65536 rows or 256 columns are cut. A whole column whose last cached
  // row is 9 becomes 10 rows, whereas a smaller block keeps its full shape, with empty results for
  // the cells not cached.
  if (ARow2 - ARow1 > 65535) ARow2 = lastRow;
  if (ACol2 - ACol1 > 255) ACol2 = lastCol;
  const uint64_t rows = ARow2 - ARow1 + 1, cols = ACol2 - ACol1 + 1;
  // Limits the array to 4194304 items before memory is reserved. A block of 60000 rows by 70
  // columns has 4200000 and gives errWrongType. The 64-bit factors keep the product from
  // overflowing.
  if (rows * cols > (1u << 22)) return ErrorResult(errWrongType);
  std::vector<TsExpressionResult> items;
  items.reserve(rows * cols);
  // The items are laid out row by row, with the columns of a row next to each other.
  for (uint32_t r = ARow1; r <= ARow2; ++r)
    for (uint32_t c = ACol1; c <= ACol2; ++c) items.push_back(ExternalValue(ASheet.Find(r, c)));
  return ArrayResult(static_cast<uint32_t>(rows), static_cast<uint32_t>(cols), std::move(items));
}

// A name of another workbook: its text is a reference into that workbook
// ("Sheet1!$A$1", "[0]Sheet1!$A$1:$B$2") or a number.
TsExpressionResult ExternalNameValue(const TsExternalBook& ABook, const std::string& AText) {
  std::string_view text = AText;
  if (!text.empty() && text[0] == '=') text.remove_prefix(1);
  std::string s1, s2;
  uint32_t r1, c1, r2, c2;
  TsRelFlags flags;
  if (ParseCellRangeString(text, s1, s2, r1, c1, r2, c2, flags)) {
    // The book number in front of the sheet is dropped, since the sheet is looked up in ABook
    // anyway: "[0]Sheet1" becomes "Sheet1".
    if (!s1.empty() && s1[0] == '[') {
      size_t close = s1.find(']');
      if (close != std::string::npos) s1.erase(0, close + 1);
    }
    int sheet = ABook.FindSheet(s1);
    if (sheet < 0) return ErrorResult(errIllegalRef);
    // A reference to a single cell leaves the second corner unassigned; copying the first makes it
    // a block of one cell.
    if (r2 == UNASSIGNED_ROW_COL_INDEX) {
      r2 = r1;
      c2 = c1;
    }
    return ExternalBlock(ABook.Sheets[static_cast<size_t>(sheet)], std::min(r1, r2),
                         std::min(c1, c2), std::max(r1, r2), std::max(c1, c2));
  }
  double v;
  // Text that is no reference is tried as a number, then as an error value. Whatever is left, such
  // as a longer formula, is not calculated and gives errIllegalRef.
  if (TryStrToFloat(std::string(text), v)) return FloatResult(v);
  TsErrorValue e = ErrorValueFromStr(text);
  return ErrorResult(e != errOK ? e : errIllegalRef);
}

// The unescaped text of one bracket item ("'[" stands for "[").
std::string Unescape(std::string_view AText) {
  std::string out;
  for (size_t i = 0; i < AText.size(); ++i) {
    // The quote is dropped and the next character taken as it is, so "a'[b" becomes "a[b" and "''"
    // becomes "'". A quote at the very end has nothing to escape and stays.
    if (AText[i] == '\'' && i + 1 < AText.size()) ++i;
    out += AText[i];
  }
  return out;
}

std::string_view TrimBlanks(std::string_view A) {
  while (!A.empty() && A.front() == ' ') A.remove_prefix(1);
  while (!A.empty() && A.back() == ' ') A.remove_suffix(1);
  return A;
}

// The bracket items of "[a],[b]:[c]" with the separator before each.
bool SplitItems(std::string_view AText, std::vector<std::string>& AItems,
                std::vector<char>& ASeparators) {
  // Both lists grow together: "[#Data],[a]:[c]" gives the items "#Data", "a", "c" with the
  // separators ',', ',' and ':'. The first item gets ',' although nothing stands before it.
  size_t i = 0;
  char sep = ',';
  while (i < AText.size()) {
    while (i < AText.size() && AText[i] == ' ') ++i;
    if (i >= AText.size()) break;
    if (AText[i] == ',' || AText[i] == ':') {
      sep = AText[i++];
      continue;
    }
    if (AText[i] != '[') return false;
    size_t start = ++i;
    while (i < AText.size() && AText[i] != ']') {
      // An escaped character is skipped with its quote, so "']" does not close the item. The index
      // can pass the end when the text stops after a quote, which the >= test below covers.
      if (AText[i] == '\'') ++i;
      ++i;
    }
    if (i >= AText.size()) return false;
    AItems.push_back(Unescape(AText.substr(start, i - start)));
    ASeparators.push_back(sep);
    // A colon applies only to the item right after it.
    sep = ',';
    ++i;
  }
  return true;
}

}  // namespace

// Turns a structured reference into one rectangle on the table's sheet. ARow and ACol are the cell
// of the formula; they matter for a reference without a table name and for the "this row" forms.
// On failure AError holds the reason, and ATarget and ARange stay as they were.
bool ResolveTableRef(std::string_view AText, const TsWorksheet* ASheet, uint32_t ARow,
                     uint32_t ACol, TsWorksheet*& ATarget, TsCellRange& ARange,
                     TsErrorValue& AError) {
  // Preset for the failing returns below; only the "this row" check replaces it.
  AError = errIllegalRef;
  const TsWorkbook* book = ASheet != nullptr ? ASheet->GetWorkbook() : nullptr;
  size_t open = AText.find('[');
  // The bracket test comes before back(), which must not be called on an empty text.
  if (book == nullptr || open == std::string_view::npos || AText.back() != ']') return false;
  std::string_view tableName = AText.substr(0, open);
  std::string_view sheetPart, namePart;
  if (SplitSheetPart(tableName, sheetPart, namePart)) tableName = namePart;
  // Removes the outer brackets: in "Sales[Qty]" the bracket is at 5 and the size is 10, so 3
  // characters from 6 on remain, "Qty".
  std::string_view inner = AText.substr(open + 1, AText.size() - open - 2);
  // Without a table name the reference means the table around the formula's own cell.
  const TsTableDef* table = tableName.empty()
                                ? book->GetTables().FindAt(ASheet, ARow, ACol)
                                : book->GetTables().FindByName(std::string(tableName));
  if (table == nullptr || table->Sheet == nullptr) return false;

  bool all = false, data = false, headers = false, totals = false, thisRow = false;
  std::vector<std::string> columns;
  bool columnRange = false;
  // "#All", "#Data", "#Headers", "#Totals", "#This Row" (any case).
  auto takeSpecial = [&](std::string_view AItem) {
    struct {
      const char* Text;
      bool* Flag;
    } const specials[] = {{"#All", &all},
                          {"#Data", &data},
                          {"#Headers", &headers},
                          {"#Totals", &totals},
                          {"#This Row", &thisRow}};
    // The assignment inside the return sets the flag and yields true at once.
    for (const auto& sp : specials)
      if (SameText(AItem, sp.Text)) return *sp.Flag = true;
    return false;
  };
  inner = TrimBlanks(inner);
  // "[@Qty]" is short for this row of column Qty. What follows the sign goes through the same
  // branches as any other reference, so "[@[Unit Price]]" works as well.
  if (!inner.empty() && inner[0] == '@') {
    thisRow = true;
    inner = TrimBlanks(inner.substr(1));
  }
  if (!inner.empty() && inner[0] == '[') {
    std::vector<std::string> items;
    std::vector<char> seps;
    if (!SplitItems(inner, items, seps)) return false;
    for (size_t i = 0; i < items.size(); ++i) {
      std::string_view it = items[i];
      if (!it.empty() && it[0] == '#') {
        if (!takeSpecial(it)) return false;
      } else {
        // A colon makes a column range only when a column precedes it, not a special item.
        if (seps[i] == ':' && !columns.empty()) columnRange = true;
        columns.push_back(items[i]);
      }
    }
  } else if (!inner.empty() && inner[0] == '#') {
    if (!takeSpecial(inner)) return false;
  } else if (!inner.empty()) {
    columns.push_back(Unescape(inner));
  }
  // The result is a single rectangle, so "[a]:[c]" is accepted but the separate columns "[a],[c]"
  // are refused.
  if (columns.size() > 2 || (columns.size() == 2 && !columnRange)) return false;

  const TsCellRange& whole = table->Range;
  TsCellRange r = whole;
  if (!columns.empty()) {
    int c1 = table->FindColumn(columns.front());
    int c2 = table->FindColumn(columns.back());
    if (c1 < 0 || c2 < 0) return false;
    // FindColumn counts from the table's first column. In a table starting at sheet column 2, the
    // offsets 3 and 1 give columns 3 to 5, whichever was written first. A lone column is both
    // front and back.
    r.Col1 = whole.Col1 + static_cast<uint32_t>(std::min(c1, c2));
    r.Col2 = whole.Col1 + static_cast<uint32_t>(std::max(c1, c2));
  }
  const TsCellRange dataRows = table->DataRange();
  if (thisRow) {
    // "This row" has a meaning only for a formula on the table's sheet, beside or inside its data
    // rows.
    if (ARow < dataRows.Row1 || ARow > dataRows.Row2 || ASheet != table->Sheet) {
      AError = errWrongType;
      return false;
    }
    r.Row1 = r.Row2 = ARow;
  } else if (!all) {
    // Without any row item the data rows are meant, as in "Sales[Qty]". With "#All" this branch is
    // skipped and the rows of the whole table stay.
    if (!headers && !totals) data = true;
    // Asking for a header or totals row the table lacks is an error. The check also keeps the row
    // arithmetic below from wrapping at a count of 0.
    if (headers && table->HeaderRowCount == 0) return false;
    if (totals && table->TotalsRowCount == 0) return false;
    // Start values that mark "no rows yet": first stays above last until take adds something. The
    // parts merge into one run, so header row 4 and data rows 5 to 9 give 4 to 9.
    uint32_t first = UINT32_MAX, last = 0;
    auto take = [&](uint32_t A1, uint32_t A2) {
      if (A1 > A2) return;
      first = std::min(first, A1);
      last = std::max(last, A2);
    };
    if (headers) take(whole.Row1, whole.Row1 + table->HeaderRowCount - 1);
    if (data) take(dataRows.Row1, dataRows.Row2);
    if (totals) take(whole.Row2 - table->TotalsRowCount + 1, whole.Row2);
    if (first > last) return false;
    r.Row1 = first;
    r.Row2 = last;
  }
  ATarget = table->Sheet;
  ARange = r;
  AError = errOK;
  return true;
}

TsExpressionResult EvaluateNameNode(const TsExpressionParser& AParser, const TsExprNode& ANode) {
  if (ANode.Error != errOK) return ErrorResult(ANode.Error);
  TsWorksheet* sheet = nullptr;
  const TsDefinedName* def = DefinitionOf(AParser, ANode, sheet);
  if (def == nullptr) return ErrorResult(errWrongName);
  // RefersTo must be passed on as the definition's own string. Its address identifies the name in
  // the cycle check, which a copy would escape.
  return EvaluateNameText(def->RefersTo, sheet);
}

TsExpressionResult CallLambdaText(const std::string& AText, TsWorksheet* ASheet,
                                  std::span<const TsExpressionResult> AArgs) {
  // A LAMBDA that calls itself through its name ends at the nesting bound.
  if (NameOutOfBounds(&AText)) return ErrorResult(errIllegalRef);
  TsNameDepth depth(&AText);
  TsSpreadsheetParser parser(ASheet);
  // The text is parsed anew for each call, so every level of a recursive LAMBDA works with its own
  // parser and tree.
  if (!ParseNameText(AText, parser)) return ErrorResult(errWrongName);
  TsExpressionResult result;
  parser.EvaluateCall(AArgs, result);
  return result;
}

TsExpressionResult EvaluateTableRefNode(const TsExpressionParser& AParser,
                                        const TsExprNode& ANode) {
  const TsEvalContext* ctx = CurrentEvalContext();
  // Outside a cell's calculation there is no context, and the reference is resolved as if from row
  // 0, column 0.
  uint32_t row = ctx != nullptr ? ctx->Row : 0, col = ctx != nullptr ? ctx->Col : 0;
  TsWorksheet* target = nullptr;
  TsCellRange range{};
  TsErrorValue error;
  if (!ResolveTableRef(AParser.StringOf(ANode), AParser.GetWorksheet(), row, col, target, range,
                       error))
    return ErrorResult(error);
  TsWorkbook* book = target->GetWorkbook();
  int32_t index = book != nullptr ? book->GetWorksheetIndex(target) : -1;
  TsExpressionResult res;
  // A block of one cell is returned as a cell rather than a range. In both cases the result is a
  // reference to the cells, not their values.
  if (range.Row1 == range.Row2 && range.Col1 == range.Col2) {
    res.ResultType = rtCell;
    res.Worksheet = target;
    res.ResRow = range.Row1;
    res.ResCol = range.Col1;
    res.ResSheetIndex = index;
    return res;
  }
  res.ResultType = rtCellRange;
  res.Worksheet = target;
  // Both sheet indexes are the same, because a table lies on one sheet.
  res.ResCellRange = {range.Row1, range.Col1, range.Row2, range.Col2, index, index};
  return res;
}

TsExpressionResult EvaluateExternalNode(const TsExpressionParser& AParser,
                                        const TsExprNode& ANode) {
  TsWorkbook* book = BookOf(AParser);
  if (book == nullptr) return ErrorResult(errIllegalRef);
  // In external nodes Sheet1 holds the number of the linked workbook, not a sheet index.
  const uint32_t number = static_cast<uint32_t>(ANode.Sheet1);
  if (ANode.Kind == enkExternalName) {
    std::string text(AParser.StringOf(ANode));
    std::string sheetName, name = text;
    if (ANode.Has3DLink) {
      // The last '!' separates sheet and name, so "Data!Rate" splits into "Data" and "Rate".
      size_t bang = text.rfind('!');
      sheetName = text.substr(0, bang);
      name = text.substr(bang + 1);
    }
    if (number == 0) {
      // "[0]!Name": a name of this very workbook.
      TsWorksheet* scope =
          sheetName.empty() ? AParser.GetWorksheet() : book->GetWorksheetByName(sheetName);
      const TsDefinedName* def = book->GetDefinedNames().Resolve(name, scope);
      if (def == nullptr) return ErrorResult(errWrongName);
      return EvaluateNameText(def->RefersTo,
                              def->Scope != nullptr ? def->Scope : AParser.GetWorksheet());
    }
    const TsExternalBook* ext = book->GetExternalLinks().Book(number);
    if (ext == nullptr) return ErrorResult(errIllegalRef);
    // -1 stands for a name written without a sheet.
    const TsExternalName* def =
        ext->FindName(name, sheetName.empty() ? -1 : ext->FindSheet(sheetName));
    if (def == nullptr) return ErrorResult(errWrongName);
    return ExternalNameValue(*ext, def->RefersTo);
  }
  uint32_t r1, c1, r2, c2;
  if (!AParser.RangePos(ANode, r1, c1, r2, c2)) return ErrorResult(errIllegalRef);
  // ExternalBlock needs its corners in ascending order.
  if (r1 > r2) std::swap(r1, r2);
  if (c1 > c2) std::swap(c1, c2);
  std::string sheetName(AParser.ExternalSheetName(ANode));
  const TsExternalBook* ext = book->GetExternalLinks().Book(number);
  if (ext == nullptr) return ErrorResult(errIllegalRef);
  int sheet = ext->FindSheet(sheetName);
  if (sheet < 0) return ErrorResult(errIllegalRef);
  return ExternalBlock(ext->Sheets[static_cast<size_t>(sheet)], r1, c1, r2, c2);
}

namespace {

// Finds the cells behind a table reference or a name by reading parsed trees, without calculating
// anything. What cannot be resolved adds nothing to AOut. ARow and ACol are handed down unchanged,
// as table references inside names also depend on the formula's cell.
void CollectReferences(const TsExpressionParser& AParser, const TsExprNode& ANode, uint32_t ARow,
                       uint32_t ACol, int ADepth, std::vector<TsNodeReference>& AOut,
                       std::vector<const TsDefinedName*>& AVisited) {
  if (ANode.Kind == enkTableRef) {
    TsNodeReference ref;
    TsErrorValue error;
    if (ResolveTableRef(AParser.StringOf(ANode), AParser.GetWorksheet(), ARow, ACol, ref.Sheet,
                        ref.Range, error))
      AOut.push_back(ref);
    return;
  }
  if (ANode.Kind != enkName || ADepth >= MAX_NAME_NESTING) return;
  TsWorksheet* sheet = nullptr;
  const TsDefinedName* def = DefinitionOf(AParser, ANode, sheet);
  // Each name once: its cells are the same wherever it is used.
  if (def == nullptr || std::find(AVisited.begin(), AVisited.end(), def) != AVisited.end()) return;
  // Marked before its text is followed, so that a name leading back to itself ends the recursion.
  AVisited.push_back(def);
  TsSpreadsheetParser parser(sheet);
  if (!ParseNameText(def->RefersTo, parser)) return;
  TsWorkbook* book = BookOf(parser);
  for (const TsExprNode& n : parser.Nodes()) {
    if (n.Error != errOK) continue;
    if (n.Kind == enkCell || n.Kind == enkRange) {
      TsNodeReference ref;
      // A reference without a sheet prefix belongs to the sheet the name is evaluated for, not
      // necessarily the formula's.
      ref.Sheet = n.Has3DLink && book != nullptr ? book->GetWorksheetByIndex(n.Sheet1) : sheet;
      if (ref.Sheet == nullptr) continue;
      if (n.Kind == enkCell) {
        ref.Range = {n.Row1, n.Col1, n.Row1, n.Col1};
      } else {
        ref.Range = {n.Row1, n.Col1, n.Row2, n.Col2};
        // Ranges over several sheets: one block per sheet.
        for (int32_t s = n.Sheet1 + 1; n.Has3DLink && book != nullptr && s <= n.Sheet2; ++s)
          if (TsWorksheet* other = book->GetWorksheetByIndex(s)) AOut.push_back({other, ref.Range});
      }
      // Adds the block on the first sheet; the loop above starts one sheet later.
      AOut.push_back(ref);
    } else if (IsResolvedReferenceNode(n.Kind)) {
      // The node's text belongs to the name's own parser, so that one is passed on, not AParser.
      CollectReferences(parser, n, ARow, ACol, ADepth + 1, AOut, AVisited);
    }
  }
}

}  // namespace

void ReferencesOfNode(const TsExpressionParser& AParser, const TsExprNode& ANode, uint32_t ARow,
                      uint32_t ACol, std::vector<TsNodeReference>& AOut) {
  // The list lasts for one node: two nodes using the same name each report its cells. Results are
  // appended to whatever AOut already holds.
  std::vector<const TsDefinedName*> visited;
  CollectReferences(AParser, ANode, ARow, ACol, 0, AOut, visited);
}

}  // namespace tabulon
