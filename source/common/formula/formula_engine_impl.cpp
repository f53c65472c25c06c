// The engine the model calls to store, print, copy and calculate formulas.
#include "formula/formula_engine_impl.h"

#include <functional>
#include <memory>

#include "formula/builtins_support.h"
#include "formula/calc_dependencies.h"
#include "formula/calc_engine.h"
#include "formula/expression_errors.h"
#include "formula/expression_parser.h"
#include "formula/expression_scanner.h"
#include "model/formula_engine.h"
#include "model/workbook.h"
#include "model/worksheet.h"

namespace tabulon {

namespace {

// The cast is unchecked, so every parser stored in a formula has to derive from
// TsExpressionParser. Null means the formula has no parser; one kept unparsed has a parser without
// a tree, which is why callers test HasTree as well.
TsExpressionParser* ParserOf(const TsFormula& AFormula) {
  return static_cast<TsExpressionParser*>(AFormula.Parser.get());
}

// The graph of a sheet's workbook when it has one.
TsCalcDependencies* DependenciesOf(TsWorkbook* ABook) {
  // Null also stands for a workbook that has no graph yet. The change notices of the engine are
  // then dropped.
  return ABook == nullptr ? nullptr
                          : dynamic_cast<TsCalcDependencies*>(ABook->GetFormulaEngineState());
}

// Stores a compiled formula at (ARow, ACol) of ASheet in place of what was
// there, keeping the dependency graph current.
TsFormula* PutFormula(TsWorksheet& ASheet, uint32_t ARow, uint32_t ACol,
                      std::unique_ptr<TsSpreadsheetParser> AParser) {
  // A file being read is indexed once at the end, when every sheet that a
  // reference may name exists.
  TsCalcDependencies* deps = nullptr;
  if (TsWorkbook* book = ASheet.GetWorkbook(); book != nullptr && !book->IsReading())
    deps = &TsCalcDependencies::Of(*book);
  // The graph has to let go of the old formula while it can still be read, before AddFormula puts
  // the new one in its position.
  if (deps != nullptr)
    if (const TsFormula* old = ASheet.Formulas.FindFormula(ARow, ACol))
      deps->FormulaRemoved(ASheet, *old);
  // The text is left empty on purpose: empty means "print it from the tree". The methods that move
  // references therefore refresh Text only where it is already filled.
  TsFormula* f = ASheet.Formulas.AddFormula(ARow, ACol, std::string(), std::move(AParser));
  if (deps != nullptr) deps->FormulaAdded(ASheet, *f);
  return f;
}

// Lets AMove move the references of every formula of the workbook and of
// every defined name (AMove's second argument: whether references without a
// sheet name point into ASheet). Formula texts are printed again where
// something moved. Names keep their text: it is parsed, moved and printed
// again; names of the workbook name their sheets, a sheet's own names may
// leave it out.
void MoveEveryReference(TsWorkbook& AWorkbook, TsWorksheet& ASheet,
                        const std::function<bool(TsExpressionParser&, bool)>& AMove) {
  for (int i = 0; i < AWorkbook.GetWorksheetCount(); ++i) {
    TsWorksheet* sheet = AWorkbook.GetWorksheetByIndex(i);
    for (TsFormula* f : sheet->Formulas.GetEnumerator()) {
      TsExpressionParser* parser = ParserOf(*f);
      // Without a tree there are no references to move, so an unparsed formula keeps its text as
      // written.
      if (parser == nullptr || !parser->HasTree()) continue;
      // AMove stands first so that the tree is moved whether or not a text is stored; printing is
      // done only when both conditions hold.
      if (AMove(*parser, sheet == &ASheet) && !f->Text.empty())
        f->Text = parser->GetExpression(fdExcelA1);
    }
  }
  TsDefinedNames& names = AWorkbook.GetDefinedNames();
  for (int i = 0; i < names.Count(); ++i) {
    TsDefinedName& name = names.Item(i);
    // A name of the whole workbook still needs a sheet to be parsed against, and the first one
    // serves. The call to AMove below compares name.Scope instead, so references without a sheet
    // name in such a name are not taken for references into ASheet.
    TsWorksheet* scope = name.Scope != nullptr ? name.Scope : AWorkbook.GetWorksheetByIndex(0);
    TsSpreadsheetParser parser(scope);
    try {
      parser.CompileExpression(fdExcelA1, name.RefersTo);
    } catch (const std::exception&) {
      // A name whose text does not parse keeps it, and the remaining names are still moved.
      continue;
    }
    if (parser.HasTree() && AMove(parser, name.Scope == &ASheet))
      name.RefersTo = parser.GetExpression(fdExcelA1);
  }
}

// A formula of a file that does not parse: no tree, the text as written
// (TsFormula::Text) and the reason. It keeps its cached value when the
// workbook is calculated and is written back unchanged.
class TsUnparsedFormula : public TsSpreadsheetParser {
 public:
  TsUnparsedFormula(TsWorksheet* ASheet, std::string AReason)
      : TsSpreadsheetParser(ASheet), Reason(std::move(AReason)) {}
  std::string Reason;
};

// Copy mode of a parser, cleared on every exit.
class TsCopyModeScope {
 public:
  TsCopyModeScope(TsExpressionParser& AParser, const TCell* ASource, const TCell* ADest)
      : FParser(AParser) {
    FParser.PrepareCopyMode(ASource, ADest);
  }
  // The parser is usually the one stored in the source formula. Left in copy mode, also after an
  // exception, it would go on giving that formula's references as moved.
  ~TsCopyModeScope() { FParser.PrepareCopyMode(nullptr, nullptr); }
  TsCopyModeScope(const TsCopyModeScope&) = delete;
  TsCopyModeScope& operator=(const TsCopyModeScope&) = delete;

 private:
  TsExpressionParser& FParser;
};

// The engine has no fields of its own. What it works on lives in the parsers of the formulas, in
// each sheet's Formulas and in the engine state of the workbook, so one instance serves all
// workbooks. New and copied formulas that have a tree enter through PutFormula, which keeps the
// dependency graph in step; the methods that move references change stored trees directly.
class TsSpreadsheetFormulaEngine : public TsFormulaEngine {
 public:
  // The text is compiled into a fresh parser before the sheet is touched, so a formula refused
  // with an exception leaves the one already in the cell as it was.
  void StoreFormula(TsWorksheet& ASheet, TCell& ACell, const std::string& AFormula, bool ALocalized,
                    bool R1C1Mode) override {
    // "=" alone is no formula.
    if (AFormula.empty()) throw EExprParser("Unexpected end of expression");
    auto parser = std::make_unique<TsSpreadsheetParser>(&ASheet);
    // The text is kept nowhere: it is printed from the tree when asked for
    // (ReadFormula), which keeps loading a file's formulas to one parse each.
    try {
      // R1C1 text is compiled relative to the cell's own position, and ALocalized has no effect in
      // this mode.
      if (R1C1Mode)
        parser->CompileR1C1Expression(ACell.Row, ACell.Col, AFormula);
      else
        parser->CompileExpression(ALocalized ? fdLocalized : fdExcelA1, AFormula);
    } catch (const std::exception& e) {
      // What a user types must parse; what a file holds is kept as it is.
      TsWorkbook* book = ASheet.GetWorkbook();
      if (book == nullptr || book->GetReadWriteFlag() != rwfRead) throw;
      book->AddErrorMsg("Formula kept unparsed in cell \"%s!%s\": %s", ASheet.Name,
                        TsWorksheet::CellPosToText(ACell.Row, ACell.Col), std::string(e.what()));
      // AddFormula is called directly because without a tree there is nothing for the dependency
      // graph. Here the text has to be stored, as it cannot be printed again from a tree.
      ASheet.Formulas.AddFormula(ACell.Row, ACell.Col, AFormula,
                                 std::make_unique<TsUnparsedFormula>(&ASheet, e.what()));
      ACell.Flags -= cf3dFormula;
      return;
    }
    // Asked before the parser is handed over, since the pointer is empty after std::move.
    bool links = parser->Has3DLinks();
    PutFormula(ASheet, ACell.Row, ACell.Col, std::move(parser));
    if (links)
      ACell.Flags += cf3dFormula;
    else
      ACell.Flags -= cf3dFormula;
  }

  void CopyFormula(TsWorksheet& ATarget, const TCell& AFromCell, TCell& AToCell) override {
    auto* srcSheet = dynamic_cast<TsWorksheet*>(AFromCell.Worksheet.Get());
    if (srcSheet == nullptr) return;
    TsFormula* source = srcSheet->Formulas.FindFormula(&AFromCell);
    if (source == nullptr) return;
    // Declared at this level because srcParser may point into it until the end of the copy.
    std::unique_ptr<TsSpreadsheetParser> temp;
    TsExpressionParser* srcParser = ParserOf(*source);
    if (srcParser == nullptr) {
      temp = std::make_unique<TsSpreadsheetParser>(srcSheet);
      temp->SetExpression(fdExcelA1, source->Text);
      srcParser = temp.get();
    }
    // A formula kept unparsed has no tree to move: its text is moved.
    if (!srcParser->HasTree()) {
      CopyUnparsed(ATarget, *source, *srcParser, AFromCell, AToCell);
      return;
    }
    auto parser = std::make_unique<TsSpreadsheetParser>(&ATarget);
    TsWorkbook* srcBook = srcSheet->GetWorkbook();
    TsWorkbook* dstBook = ATarget.GetWorkbook();
    // Within one workbook the sheet indexes in the tree stay valid. Between two workbooks they do
    // not, so the formula travels as RPN with its indexes translated, or else as text.
    if (srcBook == dstBook) {
      // Within a workbook the tree is copied as it is, references moved.
      parser->AssignMoved(*srcParser, AFromCell.Row, AFromCell.Col, AToCell.Row, AToCell.Col);
    } else {
      TsRPNFormula rpn;
      bool viaText = false;
      {
        // Copy mode covers both attempts, so the RPN and the text that replaces it each carry
        // references already moved to AToCell. It ends before the new formula is stored.
        TsCopyModeScope scope(*srcParser, &AFromCell, &AToCell);
        try {
          rpn = srcParser->GetRPNFormula();
        } catch (const EExprParser&) {
          viaText = true;  // names, tables, arrays: the moved text is parsed there
        }
        if (viaText) {
          std::string text = srcParser->GetExpression(fdExcelA1);
          parser->SetExpression(fdExcelA1, text);
        }
      }
      if (!viaText) {
        // The elements still hold sheet indexes of the source workbook and must be translated
        // before the target's parser builds its tree from them.
        if (srcBook != nullptr && dstBook != nullptr) RetargetSheets(rpn, *srcBook, *dstBook);
        parser->SetRPNFormula(rpn);
      }
    }
    // Only now is the formula stored in ATarget; an exception in the steps above leaves the target
    // without a half-made entry.
    TsFormula* entry = PutFormula(ATarget, AToCell.Row, AToCell.Col, std::move(parser));
    ATarget.UseFormulaInCell(&AToCell, entry);
  }

  // The cell references of an unparsed formula's text moved as a copy moves
  // them; the rest of the text stays as written. Nothing is stored when the
  // text cannot even be cut into tokens.
  static void CopyUnparsed(TsWorksheet& ATarget, const TsFormula& ASource,
                           const TsExpressionParser& AParser, const TCell& AFromCell,
                           TCell& AToCell) {
    // Only a formula kept unparsed is copied this way. A parser that lacks a tree for another
    // reason, or an empty text, stores nothing.
    const auto* unparsed = dynamic_cast<const TsUnparsedFormula*>(&AParser);
    if (unparsed == nullptr || ASource.Text.empty()) return;
    std::string moved;
    try {
      moved = MovedText(ASource.Text, AParser.GetWorksheet(), AFromCell, AToCell);
    } catch (const std::exception&) {
      return;
    }
    // The copy is marked unparsed again with the same reason, so ParseProblem answers alike for
    // both cells. It bypasses PutFormula, having no references to index.
    TsFormula* entry = ATarget.Formulas.AddFormula(
        AToCell.Row, AToCell.Col, moved,
        std::make_unique<TsUnparsedFormula>(&ATarget, unparsed->Reason));
    ATarget.UseFormulaInCell(&AToCell, entry);
  }

  // Each address token is parsed alone, moved and printed, and the text between tokens is copied
  // unchanged. "SUM(A1,,B2" copied one row down becomes "SUM(A2,,B3": done goes from 0 to 6 after
  // A1 and to 10 after B2. An exception from the scanner or the parser is left to CopyUnparsed.
  static std::string MovedText(const std::string& AText, TsWorksheet* ASheet, const TCell& AFrom,
                               const TCell& ATo) {
    TsExpressionScanner scanner;
    scanner.SetSource(AText);
    std::string out;
    size_t done = 0;
    while (scanner.GetToken() != ttEOF) {
      if (scanner.TokenType != ttSpreadsheetAddress) continue;
      std::string token(AText.substr(scanner.TokenStart, scanner.TokenEnd - scanner.TokenStart));
      TsSpreadsheetParser ref(ASheet), moved(ASheet);
      ref.SetExpression(fdExcelA1, token);
      moved.AssignMoved(ref, AFrom.Row, AFrom.Col, ATo.Row, ATo.Col);
      out.append(AText, done, scanner.TokenStart - done);
      out += moved.GetExpression(fdExcelA1);
      done = scanner.TokenEnd;
    }
    // Adds what follows the last address, or the whole text when it contains none.
    out.append(AText, done, std::string::npos);
    return out;
  }

  // Sheet indexes of another workbook become those of the sheets of the
  // same names in ATarget, which gets the sheets it lacks.
  static void RetargetSheets(TsRPNFormula& ARPN, const TsWorkbook& ASource, TsWorkbook& ATarget) {
    // If sheet 2 of the source is "Costs" and the target has "Costs" at 0, the index 2 becomes 0.
    // An index that yields no sheet in the source is left as it is.
    auto retarget = [&](int32_t& AIndex) {
      const TsWorksheet* s = ASource.GetWorksheetByIndex(AIndex);
      if (s == nullptr) return;
      int idx = ATarget.GetWorksheetIndex(s->Name);
      if (idx < 0) {
        ATarget.AddWorksheet(s->Name);
        idx = ATarget.GetWorksheetIndex(s->Name);
      }
      AIndex = idx;
    };
    // Only the three 3D kinds are translated; references without a sheet of their own go with the
    // formula to its new sheet.
    for (TsFormulaElement& e : ARPN) {
      if (e.ElementKind == fekCell3d || e.ElementKind == fekCellRef3d ||
          e.ElementKind == fekCellRange3d)
        retarget(e.Sheet);
      // A negative Sheet2 marks a range without a second sheet and must stay negative.
      if (e.ElementKind == fekCellRange3d && e.Sheet2 >= 0) retarget(e.Sheet2);
    }
  }

  std::string PrintFormula(const TsFormula& AFormula, bool ALocalized) override {
    TsExpressionParser* parser = ParserOf(AFormula);
    if (parser == nullptr) return {};
    return parser->GetExpression(ALocalized ? fdLocalized : fdExcelA1);
  }

  bool Has3DLinks(const TsFormula& AFormula) override {
    TsExpressionParser* parser = ParserOf(AFormula);
    return parser != nullptr && parser->Has3DLinks();
  }

  void CalcFormula(TsWorksheet& ASheet, TsFormula& AFormula) override {
    CalcSheetFormula(ASheet, AFormula);
  }

  void CalcFormulas(TsWorkbook& AWorkbook) override { CalcWorkbookFormulas(AWorkbook); }

  // Trees refer to sheets by index, so they need this whenever the order of the sheets changes.
  // Defined names are stored as text that names its sheets, which is why the loop visits only
  // formulas.
  void RemapSheets(TsWorkbook& AWorkbook, const std::vector<int32_t>& AOldToNew) override {
    for (int i = 0; i < AWorkbook.GetWorksheetCount(); ++i)
      for (TsFormula* f : AWorkbook.GetWorksheetByIndex(i)->Formulas.GetEnumerator()) {
        TsExpressionParser* parser = ParserOf(*f);
        if (parser == nullptr || !parser->HasTree()) continue;
        if (parser->RemapSheets(AOldToNew) && !f->Text.empty())
          f->Text = parser->GetExpression(fdExcelA1);
      }
  }

  void ShiftReferences(TsWorkbook& AWorkbook, TsWorksheet& ASheet, bool AColumns, uint32_t AIndex,
                       int64_t ACount) override {
    // The last field is the size of the sheet in the direction of the move: the number of columns
    // when columns move, otherwise the number of rows.
    const TsLineMove move{AColumns, AIndex, ACount,
                          AColumns ? MAX_SHEET_COL_COUNT : MAX_SHEET_ROW_COUNT};
    const int32_t index = AWorkbook.GetWorksheetIndex(&ASheet);
    // The index identifies ASheet in references that name their sheet; AOwnSheet covers those that
    // do not and so point to the sheet of their formula.
    MoveEveryReference(AWorkbook, ASheet, [&](TsExpressionParser& AParser, bool AOwnSheet) {
      return AParser.MoveReferences(index, AOwnSheet, move);
    });
  }

  void ShiftBandReferences(TsWorkbook& AWorkbook, TsWorksheet& ASheet, const TsLineMove& AMove,
                           const TsBand& ABand) override {
    const int32_t index = AWorkbook.GetWorksheetIndex(&ASheet);
    MoveEveryReference(AWorkbook, ASheet, [&](TsExpressionParser& AParser, bool AOwnSheet) {
      return AParser.MoveBandReferences(index, AOwnSheet, AMove, ABand);
    });
  }

  // The text goes through two moves: first as if copied from (ARow, ACol) to (AToRow, AToCol),
  // then through the line move of AMovedSheet. AFormula is replaced only at the very end, so
  // whenever the result is false it still holds the old text.
  bool MoveFormulaText(TsWorksheet& ASheet, std::string& AFormula, uint32_t ARow, uint32_t ACol,
                       uint32_t AToRow, uint32_t AToCol, int32_t AMovedSheet, bool AOwnSheet,
                       const TsLineMove& AMove, const TsBand& ABand) override {
    try {
      TsSpreadsheetParser source(&ASheet);
      source.CompileExpression(fdExcelA1, AFormula);
      if (!source.HasTree()) return false;
      // Lives outside the branch below because parser may point to it until the text is printed.
      TsSpreadsheetParser moved(&ASheet);
      TsExpressionParser* parser = &source;
      bool changed = false;
      if (ARow != AToRow || ACol != AToCol) {
        moved.AssignMoved(source, ARow, ACol, AToRow, AToCol);
        parser = &moved;
        changed = true;
      }
      // The band lies across the direction of the move: when columns move it is measured in rows,
      // so it is whole when it spans all rows of the sheet.
      const bool whole = ABand.Whole(AMove.Columns ? MAX_SHEET_ROW_COUNT : MAX_SHEET_COL_COUNT);
      changed |= whole ? parser->MoveReferences(AMovedSheet, AOwnSheet, AMove)
                       : parser->MoveBandReferences(AMovedSheet, AOwnSheet, AMove, ABand);
      if (!changed) return false;
      std::string text = parser->GetExpression(fdExcelA1);
      // A change of position alone sets changed, yet a formula such as $A$1 reads the same
      // afterwards; that counts as unchanged.
      if (text == AFormula) return false;
      AFormula = std::move(text);
      return true;
    } catch (const std::exception&) {
      return false;
    }
  }

  bool RemapFormulaText(TsWorksheet& ASheet, std::string& AFormula,
                        const std::vector<int32_t>& AOldToNew) override {
    try {
      TsSpreadsheetParser parser(&ASheet);
      parser.CompileExpression(fdExcelA1, AFormula);
      // False stands both for a text without sheet indexes to change and for one that does not
      // parse, and AFormula is untouched in either case.
      if (!parser.HasTree() || !parser.RemapSheets(AOldToNew)) return false;
      AFormula = parser.GetExpression(fdExcelA1);
      return true;
    } catch (const std::exception&) {
      return false;
    }
  }

  // AFormula.Row and AFormula.Col must already hold the new position, as the references are moved
  // from the old one given here to that. Array formulas are left alone.
  void MoveFormulaFrom(TsWorksheet& ASheet, TsFormula& AFormula, uint32_t AFromRow,
                       uint32_t AFromCol) override {
    TsExpressionParser* parser = ParserOf(AFormula);
    if (parser == nullptr || !parser->HasTree() || parser->IsArrayFormula()) return;
    if (AFromRow == AFormula.Row && AFromCol == AFormula.Col) return;
    auto moved = std::make_unique<TsSpreadsheetParser>(&ASheet);
    moved->AssignMoved(*parser, AFromRow, AFromCol, AFormula.Row, AFormula.Col);
    // The old parser is the source of the move, so it may be replaced only after AssignMoved. From
    // here on the local pointer parser is dangling, hence the new call of ParserOf in the next
    // line.
    AFormula.Parser = std::move(moved);
    if (!AFormula.Text.empty()) AFormula.Text = ParserOf(AFormula)->GetExpression(fdExcelA1);
  }

  void MoveFormulaWithCells(TsWorksheet& ASheet, TsFormula& AFormula,
                            const std::vector<TsCellRange>& ABlocks, int64_t ADRow,
                            int64_t ADCol) override {
    TsExpressionParser* parser = ParserOf(AFormula);
    if (parser == nullptr || !parser->HasTree()) return;
    TsWorkbook* book = ASheet.GetWorkbook();
    // A sheet without a workbook has no index, and -1 is passed in its place.
    const int32_t index = book != nullptr ? book->GetWorksheetIndex(&ASheet) : -1;
    // The references are changed in the stored tree itself; the formula keeps its parser, unlike
    // in MoveFormulaFrom.
    if (parser->MoveBlockReferences(index, ABlocks, ADRow, ADCol) && !AFormula.Text.empty())
      AFormula.Text = parser->GetExpression(fdExcelA1);
  }

  void Recalculate(TsWorkbook& AWorkbook) override { RecalcWorkbookFormulas(AWorkbook); }

  // Does nothing while the workbook has no graph, so a sheet may report every change without
  // checking first.
  void CellChanged(TsWorksheet& ASheet, uint32_t ARow, uint32_t ACol) override {
    if (TsCalcDependencies* deps = DependenciesOf(ASheet.GetWorkbook()))
      deps->CellChanged(ASheet, ARow, ACol);
  }

  void RangeChanged(TsWorksheet& ASheet, uint32_t ARow1, uint32_t ACol1, uint32_t ARow2,
                    uint32_t ACol2) override {
    if (TsCalcDependencies* deps = DependenciesOf(ASheet.GetWorkbook()))
      deps->RangeChanged(ASheet, ARow1, ACol1, ARow2, ACol2);
  }

  void FormulaRemoved(TsWorksheet& ASheet, const TsFormula& AFormula) override {
    if (TsCalcDependencies* deps = DependenciesOf(ASheet.GetWorkbook()))
      deps->FormulaRemoved(ASheet, AFormula);
  }

  void InvalidateDependencies(TsWorkbook& AWorkbook) override {
    if (TsCalcDependencies* deps = DependenciesOf(&AWorkbook)) deps->Invalidate();
  }

  void BuildDependencies(TsWorkbook& AWorkbook) override {
    // PutFormula leaves formulas out of the graph while a workbook is being read, and this is
    // where they are taken in. It uses Of because DependenciesOf may give null, with nothing to
    // rebuild.
    TsCalcDependencies::Of(AWorkbook).Rebuild();
  }

  void SetArrayFormula(TsFormula& AFormula, const TsCellRange& ARange) override {
    // A formula without a tree cannot become an array formula; the call is then ignored without an
    // error.
    if (TsExpressionParser* parser = ParserOf(AFormula))
      if (parser->HasTree()) parser->SetArrayFormula(ARange);
  }

  bool GetArrayFormula(const TsFormula& AFormula, TsCellRange& ARange) override {
    TsExpressionParser* parser = ParserOf(AFormula);
    // ARange is written only when the result is true.
    if (parser == nullptr || !parser->IsArrayFormula()) return false;
    ARange = parser->ArrayRange();
    return true;
  }

  // The reason is found by the type of the parser, so a formula that parsed, or one without a
  // parser, gives an empty string.
  std::string ParseProblem(const TsFormula& AFormula) override {
    const auto* unparsed = dynamic_cast<const TsUnparsedFormula*>(AFormula.Parser.get());
    return unparsed != nullptr ? unparsed->Reason : std::string();
  }

  // Fills Text for every formula that has a tree, even where it was empty. From then on the
  // methods that move references keep these texts current. Unparsed formulas keep the text they
  // came with.
  void RebuildFormulas(TsWorkbook& AWorkbook) override {
    if (AWorkbook.IsRebuildFormulaLocked()) return;
    for (int i = 0; i < AWorkbook.GetWorksheetCount(); ++i)
      for (TsFormula* f : AWorkbook.GetWorksheetByIndex(i)->Formulas.GetEnumerator())
        if (TsExpressionParser* parser = ParserOf(*f))
          if (parser->HasTree()) f->Text = parser->GetExpression(fdExcelA1);
  }

  // AFormula is written as seen from the anchor cell: "A1>5" anchored at A1 and evaluated for A3
  // tests A3. An error value such as #DIV/0! is a result and returns true; false means that
  // parsing or evaluation threw, and AValue is then unchanged.
  bool EvaluateFormulaAt(TsWorksheet& ASheet, const std::string& AFormula, uint32_t AAnchorRow,
                         uint32_t AAnchorCol, uint32_t ARow, uint32_t ACol,
                         TsFormulaValue& AValue) override {
    try {
      TsSpreadsheetParser source(&ASheet);
      source.SetExpression(fdExcelA1, AFormula);
      TsSpreadsheetParser moved(&ASheet);
      TsExpressionParser* parser = &source;
      if (ARow != AAnchorRow || ACol != AAnchorCol) {
        moved.AssignMoved(source, AAnchorRow, AAnchorCol, ARow, ACol);
        parser = &moved;
      }
      TsExpressionResult result;
      {
        // The context supplies the position that ImplicitIntersection uses and the workbook whose
        // date system applies. It is set to the evaluated cell, not to the anchor.
        TsEvalContextScope scope(TsEvalContext{&ASheet, ARow, ACol});
        parser->Evaluate(result);
      }
      const TsArgValue v = ScalarValue(result);
      // Clears what an earlier call left behind. A result of none of the four kinds below returns
      // true with this default value.
      AValue = TsFormulaValue{};
      switch (v.Kind) {
        case vkNumber:
          AValue.Kind = fvkNumber;
          AValue.Number = v.Number;
          break;
        case vkString:
          AValue.Kind = fvkText;
          AValue.Text = v.Text;
          break;
        case vkBoolean:
          AValue.Kind = fvkBoolean;
          AValue.Boolean = v.Boolean;
          break;
        case vkError:
          AValue.Kind = fvkError;
          AValue.Error = v.Error;
          break;
        default:
          break;
      }
      return true;
    } catch (const std::exception&) {
      return false;
    }
  }
};

}  // namespace

void InstallFormulaEngine() {
  // The model receives a plain pointer, so the engine needs static storage to outlive its users.
  // Further calls register the same object again.
  static TsSpreadsheetFormulaEngine engine;
  // Runs before the registration, so that what it sets up exists before the model can pass in a
  // formula.
  BuiltinIdentifiers();
  RegisterFormulaEngine(&engine);
}

}  // namespace tabulon
