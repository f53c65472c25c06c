// The calculation engine: dependency-first calculation on a work stack.
#include "formula/calc_engine.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <map>
#include <memory>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "formula/calc_dependencies.h"
#include "formula/expression_errors.h"
#include "formula/expression_names.h"
#include "formula/expression_parser.h"
#include "formula/expression_values.h"
#include "model/workbook.h"
#include "model/workbook_lock.h"
#include "model/worksheet.h"
#include "utils/cell_references.h"

namespace tabulon {

namespace {

// The error value a formula of a cycle gets.
constexpr TsErrorValue kCycleError = errIllegalRef;

// The formulas of one sheet by column, each column's rows ascending, so the
// formulas inside a range are found without visiting every formula.
class TsFormulaColumns {
 public:
  explicit TsFormulaColumns(const TsWorksheet& ASheet) {
    for (TsFormula* f : ASheet.Formulas.GetEnumerator()) FColumns[f->Col].push_back(f);
  }
  // Only the given formulas (in row, then column order).
  explicit TsFormulaColumns(const std::vector<TsFormula*>& AFormulas) {
    for (TsFormula* f : AFormulas) FColumns[f->Col].push_back(f);
  }
  template <class Visit>
  void ForEachInRange(uint32_t ARow1, uint32_t ACol1, uint32_t ARow2, uint32_t ACol2,
                      Visit AVisit) const {
    for (auto it = FColumns.lower_bound(ACol1); it != FColumns.end() && it->first <= ACol2; ++it) {
      const std::vector<TsFormula*>& rows = it->second;
      auto first = std::lower_bound(rows.begin(), rows.end(), ARow1,
                                    [](const TsFormula* f, uint32_t r) { return f->Row < r; });
      for (auto r = first; r != rows.end() && (*r)->Row <= ARow2; ++r)
        if (!AVisit(*r)) return;
    }
  }

 private:
  std::map<uint32_t, std::vector<TsFormula*>> FColumns;
};

// One formula on the work stack. The same formula can wait there more than once, because its state
// changes only when its calculation starts; Step drops the entries that are left over.
struct TsWorkItem {
  TsWorksheet* Sheet;
  TsFormula* Formula;
  size_t Cursor;  // next node to look at for dependencies
  bool Active;    // being calculated (else waiting as a dependency)
};

// The formulas a calculation may have to calculate, by sheet, each list in
// row, then column order. A machine without one considers every formula.
using TsCandidates = std::unordered_map<const TsWorksheet*, std::vector<TsFormula*>>;

class TsCalcMachine {
 public:
  explicit TsCalcMachine(TsWorkbook* ABook, const TsCandidates* ACandidates = nullptr)
      : FBook(ABook), FCandidates(ACandidates) {}

  void Calculate(TsWorksheet& ASheet, TsFormula& AFormula) {
    FStack.push_back({&ASheet, &AFormula, 0, false});
    while (!FStack.empty()) Step();
  }
  // Formulas calculated so far.
  size_t Count() const { return FCount; }
  // A cycle was calculated with its current values (iterative calculation).
  bool CycleSeen() const { return FCycleSeen; }

 private:
  // Parses the text on first use and keeps the parser in the formula for later calculations. A
  // null result means no text, a text that doesn't parse or a parser without a tree; Step then
  // writes errWrongName. A failed parse is not stored, so it is tried again next time.
  TsExpressionParser* ParserOf(TsWorksheet& ASheet, TsFormula& AFormula) {
    if (AFormula.Parser == nullptr) {
      if (AFormula.Text.empty()) return nullptr;
      auto parser = std::make_unique<TsSpreadsheetParser>(&ASheet);
      try {
        parser->SetExpression(fdExcelA1, AFormula.Text);
      } catch (const std::exception&) {
        return nullptr;
      }
      AFormula.Parser = std::move(parser);
    }
    auto* parser = static_cast<TsExpressionParser*>(AFormula.Parser.get());
    return parser->HasTree() ? parser : nullptr;
  }

  const TsFormulaColumns& Columns(TsWorksheet* ASheet) {
    auto it = FColumns.find(ASheet);
    if (it == FColumns.end()) {
      std::unique_ptr<TsFormulaColumns> columns;
      if (FCandidates == nullptr) {
        columns = std::make_unique<TsFormulaColumns>(*ASheet);
      } else {
        auto c = FCandidates->find(ASheet);
        columns = std::make_unique<TsFormulaColumns>(
            c == FCandidates->end() ? std::vector<TsFormula*>{} : c->second);
      }
      it = FColumns.emplace(ASheet, std::move(columns)).first;
    }
    return *it->second;
  }

  void Step() {
    size_t top = FStack.size() - 1;
    TsWorkItem item = FStack[top];
    TsFormula& f = *item.Formula;
    if (!item.Active) {
      if (f.CalcState != csNotCalculated) {
        FStack.pop_back();
        return;
      }
      f.CalcState = csCalculating;
      FStack[top].Active = true;
    }
    TsExpressionParser* parser = ParserOf(*item.Sheet, f);
    if (parser == nullptr) {
      // A formula that does not parse keeps the value its file cached.
      FStack.resize(top);
      f.CalcState = csCalculated;
      return;
    }
    // Look for the next dependency that still needs calculating.
    std::span<const TsExprNode> nodes = parser->Nodes();
    size_t pending = FStack.size();
    while (FStack[top].Cursor < nodes.size() && FStack.size() == pending) {
      const TsExprNode& n = nodes[FStack[top].Cursor++];
      if (IsResolvedReferenceNode(n.Kind)) {
        if (!VisitNameDependencies(*parser, n, item.Sheet, f)) return;
        continue;
      }
      if ((n.Kind != enkCell && n.Kind != enkRange) || n.Error != errOK) continue;
      if (n.ConstType == rtCell) continue;                     // ROW(B2): the position only
      if (!VisitDependencies(*parser, n, item.Sheet)) return;  // a cycle was resolved
    }
    if (FStack.size() > pending) return;  // dependencies first
    TsExpressionResult result;
    try {
      TsEvalContextScope scope({item.Sheet, f.Row, f.Col});
      parser->Evaluate(result);
    } catch (const std::exception&) {
      result = ErrorResult(errWrongType);
    }
    Finish(top, result);
  }

  // Pushes the uncalculated formulas a reference node reaches. False when a
  // cycle was found (and resolved).
  bool VisitDependencies(const TsExpressionParser& AParser, const TsExprNode& ANode,
                         TsWorksheet* AOwnSheet) {
    bool cycle = false;
    size_t firstPushed = FStack.size();
    auto visit = [&](TsWorksheet* ASheet, TsFormula* D) {
      return Visit(ASheet, D, firstPushed, cycle);
    };
    if (ANode.Kind == enkCell) {
      TsWorksheet* sheet = ANode.Has3DLink ? SheetAt(ANode.Sheet1) : AOwnSheet;
      uint32_t r, c;
      if (sheet == nullptr || !AParser.CellPos(ANode, r, c)) return true;
      if (TsFormula* D = sheet->Formulas.FindFormula(r, c)) visit(sheet, D);
    } else {
      uint32_t r1, c1, r2, c2;
      if (!AParser.RangePos(ANode, r1, c1, r2, c2)) return true;
      if (r1 > r2) std::swap(r1, r2);
      if (c1 > c2) std::swap(c1, c2);
      int32_t s1 = ANode.Has3DLink ? ANode.Sheet1 : -1, s2 = ANode.Has3DLink ? ANode.Sheet2 : -1;
      for (int32_t s = s1; s <= s2 && !cycle; ++s) {
        TsWorksheet* sheet = s < 0 ? AOwnSheet : SheetAt(s);
        if (sheet == nullptr || sheet->Formulas.Empty()) continue;
        Columns(sheet).ForEachInRange(r1, c1, r2, c2,
                                      [&](TsFormula* D) { return visit(sheet, D); });
      }
    }
    if (cycle) return false;
    // The first dependency of the range is calculated first.
    std::reverse(FStack.begin() + static_cast<ptrdiff_t>(firstPushed), FStack.end());
    return true;
  }

  // The cells a defined name or a structured reference reads.
  bool VisitNameDependencies(const TsExpressionParser& AParser, const TsExprNode& ANode,
                             TsWorksheet* AOwnSheet, const TsFormula& AFormula) {
    FRefs.clear();
    ReferencesOfNode(AParser, ANode, AFormula.Row, AFormula.Col, FRefs);
    size_t firstPushed = FStack.size();
    bool cycle = false;
    for (const TsNodeReference& ref : FRefs) {
      TsWorksheet* sheet = ref.Sheet != nullptr ? ref.Sheet : AOwnSheet;
      if (sheet->Formulas.Empty()) continue;
      Columns(sheet).ForEachInRange(
          ref.Range.Row1, ref.Range.Col1, ref.Range.Row2, ref.Range.Col2,
          [&](TsFormula* D) { return Visit(sheet, D, firstPushed, cycle); });
      if (cycle) return false;
    }
    std::reverse(FStack.begin() + static_cast<ptrdiff_t>(firstPushed), FStack.end());
    return true;
  }

  // Pushes the dependency D when it still needs calculating; false (ACycle
  // set) when D is being calculated, which closes a cycle.
  bool Visit(TsWorksheet* ASheet, TsFormula* D, size_t AFirstPushed, bool& ACycle) {
    if (D->CalcState == csNotCalculated) {
      FStack.push_back({ASheet, D, 0, false});
    } else if (D->CalcState == csCalculating) {
      // A workbook that calculates iteratively reads the cycle's current
      // value and goes round again later (CalcWorkbookFormulas).
      if (FBook != nullptr && FBook->IterativeCalc.Enabled) {
        FCycleSeen = true;
        return true;
      }
      FStack.resize(AFirstPushed);
      ResolveCycle(ASheet, D);
      ACycle = true;
      return false;
    }
    return true;
  }

  TsWorksheet* SheetAt(int32_t AIndex) const {
    return FBook != nullptr ? FBook->GetWorksheetByIndex(AIndex) : nullptr;
  }

  // D is being calculated further down the stack: every formula being
  // calculated from D up to the top is part of the cycle.
  void ResolveCycle(TsWorksheet* ASheet, TsFormula* D) {
    // One message is reported per cycle, naming the cell at which it closed.
    if (FBook != nullptr)
      FBook->AddErrorMsg(RSCircularReference,
                         ASheet->Name + "!" + GetCellString(D->Row, D->Col, rfAllRel));
    // Unwinds from the top down to and including D. Active items get the error; waiting ones are
    // just dropped and stay csNotCalculated, so the loop in CalcWorkbookFormulas still reaches
    // them. Formulas below D are not part of the cycle and are evaluated normally afterwards.
    while (!FStack.empty()) {
      TsWorkItem item = FStack.back();
      if (item.Active)
        Finish(FStack.size() - 1, ErrorResult(kCycleError));
      else
        FStack.pop_back();
      if (item.Formula == D && item.Active) break;
    }
  }

  // Writes the result of the item at AIndex (the top) and removes it.
  void Finish(size_t AIndex, const TsExpressionResult& AResult) {
    TsWorkItem item = FStack[AIndex];
    FStack.resize(AIndex);
    WriteResult(*item.Sheet, *item.Formula, AResult);
    item.Formula->CalcState = csCalculated;
    ++FCount;
  }

  void WriteResult(TsWorksheet& ASheet, TsFormula& AFormula, const TsExpressionResult& AResult) {
    TCell* cell = ASheet.GetCell(AFormula.Row, AFormula.Col);
    TsWorkbookLock keep(FBook, {wcDeleteFormula});
    if (AResult.ResultType == rtArray && AResult.ResArray != nullptr)
      WriteArray(ASheet, AFormula, AResult);
    else
      WriteValue(ASheet, cell, AResult);
  }

  // An array result fills the range of its array formula (the anchor alone
  // for other formulas): a single row or column repeats, cells beyond the
  // array get #N/A, empty items show as 0.
  static void WriteArray(TsWorksheet& ASheet, TsFormula& AFormula, const TsExpressionResult& R) {
    const auto* parser = static_cast<const TsExpressionParser*>(AFormula.Parser.get());
    TsCellRange range{AFormula.Row, AFormula.Col, AFormula.Row, AFormula.Col};
    if (parser != nullptr && parser->IsArrayFormula()) range = parser->ArrayRange();
    for (uint32_t r = range.Row1; r <= range.Row2; ++r)
      for (uint32_t c = range.Col1; c <= range.Col2; ++c) {
        bool anchor = r == AFormula.Row && c == AFormula.Col;
        if (!anchor && ASheet.Formulas.FindFormula(r, c) != nullptr) continue;
        TsExpressionResult v = ArrayItemAt(*R.ResArray, r - range.Row1, c - range.Col1);
        if (v.ResultType == rtEmpty) v = FloatResult(0.0);
        WriteValue(ASheet, ASheet.GetCell(r, c), v);
      }
  }

  static void WriteValue(TsWorksheet& ASheet, TCell* ACell, const TsExpressionResult& R) {
    switch (R.ResultType) {
      case rtEmpty:
        ASheet.WriteBlank(ACell, true);
        break;
      case rtBoolean:
        ASheet.WriteBoolValue(ACell, R.ResBoolean);
        break;
      case rtInteger:
        ASheet.WriteNumber(ACell, static_cast<double>(R.ResInteger));
        break;
      case rtFloat:
        ASheet.WriteNumber(ACell, R.ResFloat);
        break;
      case rtDateTime:
        ASheet.WriteDateTime(ACell, R.ResDateTime);
        break;
      case rtString:
        if (R.ResString.empty()) {
          // "" is a text, not a blank: ISBLANK is FALSE, ABS gives #VALUE!.
          ACell->UTF8StringValue.clear();
          ACell->RichTextParams.clear();
          ACell->ContentType = cctUTF8String;
        } else {
          ASheet.WriteText(ACell, R.ResString);
        }
        break;
      case rtError:
        ASheet.WriteErrorValue(ACell, R.ResError);
        break;
      case rtHyperlink: {
        size_t p = R.ResString.find(HYPERLINK_SEPARATOR);
        std::string target = R.ResString.substr(0, p);
        std::string text = p == std::string::npos
                               ? R.ResString
                               : R.ResString.substr(p + std::strlen(HYPERLINK_SEPARATOR));
        ASheet.WriteHyperlink(ACell, target, "");
        ASheet.WriteText(ACell, text);
        break;
      }
      case rtCell: {
        // The value of the referenced cell; a blank one shows as 0.
        const auto* sheet = dynamic_cast<const TsWorksheet*>(R.Worksheet);
        const TCell* src = sheet != nullptr ? sheet->FindCell(R.ResRow, R.ResCol) : nullptr;
        if (src == ACell) {
          ASheet.WriteErrorValue(ACell, kCycleError);
          break;
        }
        if (src == nullptr) {
          ASheet.WriteNumber(ACell, 0.0);
          break;
        }
        switch (src->ContentType) {
          case cctNumber:
            ASheet.WriteNumber(ACell, src->NumberValue);
            break;
          case cctDateTime:
            ASheet.WriteDateTime(ACell, src->DateTimeValue);
            break;
          case cctUTF8String:
            WriteValue(ASheet, ACell, StringResult(src->UTF8StringValue));
            break;
          case cctBool:
            ASheet.WriteBoolValue(ACell, src->BoolValue);
            break;
          case cctError:
            ASheet.WriteErrorValue(ACell, src->ErrorValue);
            break;
          case cctEmpty:
            ASheet.WriteNumber(ACell, 0.0);
            break;
          default:
            break;  // a formula never calculated
        }
        break;
      }
      default:  // a range, a missing argument: no single value
        ASheet.WriteErrorValue(ACell, errWrongType);
        break;
    }
  }

  TsWorkbook* FBook;
  const TsCandidates* FCandidates;
  size_t FCount = 0;
  std::vector<TsWorkItem> FStack;
  std::vector<TsNodeReference> FRefs;
  bool FCycleSeen = false;
  std::unordered_map<TsWorksheet*, std::unique_ptr<TsFormulaColumns>> FColumns;
};

// Marks the graph as calculating for its lifetime: the results a
// calculation writes are no changes to propagate. A calculation that fails
// half-way leaves states nobody can trust: everything is calculated next time.
class TsCalculatingScope {
 public:
  explicit TsCalculatingScope(TsCalcDependencies& ADeps)
      : FDeps(ADeps), FExceptions(std::uncaught_exceptions()) {
    FDeps.SetCalculating(true);
  }
  ~TsCalculatingScope() {
    FDeps.SetCalculating(false);
    if (std::uncaught_exceptions() > FExceptions) FDeps.SetAllDirty();
  }
  TsCalculatingScope(const TsCalculatingScope&) = delete;
  TsCalculatingScope& operator=(const TsCalculatingScope&) = delete;

 private:
  TsCalcDependencies& FDeps;
  int FExceptions;
};

}  // namespace

void CalcSheetFormula(TsWorksheet& ASheet, TsFormula& AFormula) {
  TsWorkbook* book = ASheet.GetWorkbook();
  if (book != nullptr && book->Options.Contains(boIgnoreFormulas)) return;
  TsWorkbookLock lock(book, {wcCalc});
  AFormula.CalcState = csNotCalculated;
  if (book == nullptr) {
    TsCalcMachine(book).Calculate(ASheet, AFormula);
    return;
  }
  TsCalcDependencies& deps = TsCalcDependencies::Of(*book);
  {
    TsCalculatingScope calculating(deps);
    TsCalcMachine(book).Calculate(ASheet, AFormula);
  }
  // What reads this formula has not seen its new value yet.
  deps.CellChanged(ASheet, AFormula.Row, AFormula.Col);
}

namespace {

// The numbers of the formula cells, to tell how far an iteration moved them.
std::vector<double> FormulaNumbers(TsWorkbook& AWorkbook) {
  std::vector<double> out;
  for (int i = 0; i < AWorkbook.GetWorksheetCount(); ++i) {
    TsWorksheet* sheet = AWorkbook.GetWorksheetByIndex(i);
    for (TsFormula* f : sheet->Formulas.GetEnumerator()) {
      const TCell* c = sheet->FindCell(f->Row, f->Col);
      out.push_back(c == nullptr                    ? 0.0
                    : c->ContentType == cctNumber   ? c->NumberValue
                    : c->ContentType == cctDateTime ? c->DateTimeValue
                                                    : 0.0);
    }
  }
  return out;
}

// Iterative calculation: the whole workbook again, each formula of a cycle
// reading the values of the round before, until no number moves by more
// than the workbook's change or its count of rounds is spent (the first
// calculation was the first round).
void IterateCycles(TsWorkbook& AWorkbook, TsCalcMachine& AMachine) {
  const auto& it = AWorkbook.IterativeCalc;
  std::vector<double> before = FormulaNumbers(AWorkbook);
  for (int32_t round = 1; round < it.MaxCount; ++round) {
    for (int i = 0; i < AWorkbook.GetWorksheetCount(); ++i)
      for (TsFormula* f : AWorkbook.GetWorksheetByIndex(i)->Formulas.GetEnumerator())
        f->CalcState = csNotCalculated;
    for (int i = 0; i < AWorkbook.GetWorksheetCount(); ++i) {
      TsWorksheet* sheet = AWorkbook.GetWorksheetByIndex(i);
      for (TsFormula* f : sheet->Formulas.GetEnumerator())
        if (f->CalcState == csNotCalculated) AMachine.Calculate(*sheet, *f);
    }
    std::vector<double> after = FormulaNumbers(AWorkbook);
    double moved = 0;
    for (size_t k = 0; k < after.size() && k < before.size(); ++k)
      moved = std::max(moved, std::fabs(after[k] - before[k]));
    before = std::move(after);
    if (moved <= it.MaxChange) break;
  }
}

}  // namespace

void CalcWorkbookFormulas(TsWorkbook& AWorkbook) {
  if (AWorkbook.Options.Contains(boIgnoreFormulas)) return;
  TsWorkbookLock lock(&AWorkbook, {wcCalc});
  TsCalcDependencies& deps = TsCalcDependencies::Of(AWorkbook);
  if (!deps.CheckDefinitions() || !deps.Valid()) deps.Rebuild();
  int count = AWorkbook.GetWorksheetCount();
  for (int i = 0; i < count; ++i)
    for (TsFormula* f : AWorkbook.GetWorksheetByIndex(i)->Formulas.GetEnumerator())
      f->CalcState = csNotCalculated;
  const std::unordered_set<const TsFormula*> late = deps.LateFormulas();
  TsCalculatingScope calculating(deps);
  TsCalcMachine machine(&AWorkbook);
  for (bool lastPass : {false, true}) {
    if (lastPass && late.empty()) break;
    for (int i = 0; i < count; ++i) {
      TsWorksheet* sheet = AWorkbook.GetWorksheetByIndex(i);
      for (TsFormula* f : sheet->Formulas.GetEnumerator())
        if (f->CalcState == csNotCalculated && late.contains(f) == lastPass)
          machine.Calculate(*sheet, *f);
    }
  }
  if (machine.CycleSeen()) IterateCycles(AWorkbook, machine);
  deps.ClearDirty();
  deps.SetLastCalculated(machine.Count());
}

void RecalcWorkbookFormulas(TsWorkbook& AWorkbook) {
  if (AWorkbook.Options.Contains(boIgnoreFormulas)) return;
  TsCalcDependencies& deps = TsCalcDependencies::Of(AWorkbook);
  if (!deps.CheckDefinitions() || deps.AllDirty()) {
    CalcWorkbookFormulas(AWorkbook);
    return;
  }
  deps.MarkVolatileDirty();
  std::vector<TsDepFormula> dirty = deps.TakeDirty();
  deps.SetLastCalculated(0);
  if (dirty.empty()) return;
  TsWorkbookLock lock(&AWorkbook, {wcCalc});
  // In the order of a full calculation: sheet, row, column, the volatile
  // formulas and their readers last.
  const std::unordered_set<const TsFormula*> late = deps.LateFormulas();
  struct TsItem {
    bool Late;
    int SheetIndex;
    TsWorksheet* Sheet;
    TsFormula* Formula;
  };
  std::vector<TsItem> items;
  items.reserve(dirty.size());
  std::unordered_map<uint32_t, int> sheetIndexes;
  for (const TsDepFormula& d : dirty) {
    TsFormula* f = deps.Resolve(d);
    if (f == nullptr || f->CalcState != csNotCalculated) continue;
    auto s = sheetIndexes.find(d.Sheet);
    if (s == sheetIndexes.end())
      s = sheetIndexes.emplace(d.Sheet, AWorkbook.GetWorksheetIndex(deps.SheetOfSlot(d.Sheet)))
              .first;
    if (s->second < 0) continue;
    items.push_back({late.contains(f), s->second, deps.SheetOfSlot(d.Sheet), f});
  }
  auto key = [](const TsItem& A) {
    return std::make_tuple(A.Late, A.SheetIndex, A.Formula->Row, A.Formula->Col);
  };
  std::sort(items.begin(), items.end(),
            [&](const TsItem& A, const TsItem& B) { return key(A) < key(B); });
  items.erase(std::unique(items.begin(), items.end(),
                          [](const TsItem& A, const TsItem& B) { return A.Formula == B.Formula; }),
              items.end());
  TsCandidates candidates;
  for (const TsItem& item : items) candidates[item.Sheet].push_back(item.Formula);
  for (auto& entry : candidates)
    std::sort(entry.second.begin(), entry.second.end(), [](const TsFormula* A, const TsFormula* B) {
      return CompareRowCol(A->Row, A->Col, B->Row, B->Col) < 0;
    });
  TsCalculatingScope calculating(deps);
  TsCalcMachine machine(&AWorkbook, &candidates);
  for (const TsItem& item : items)
    if (item.Formula->CalcState == csNotCalculated) machine.Calculate(*item.Sheet, *item.Formula);
  deps.SetLastCalculated(machine.Count());
}

}  // namespace tabulon
