// The formula parser: turns formula text in one of four notations into a
// flat expression tree (expression_nodes.h), checks it, prints it back in
// any notation, converts it to and from the reverse-Polish form, and
// evaluates it. Every formula of a workbook is parsed by a
// TsSpreadsheetParser, which sees all built-in functions.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/cell_containers.h"
#include "formula/expression_identifiers.h"
#include "formula/expression_nodes.h"
#include "formula/expression_pool.h"
#include "formula/expression_tree.h"
#include "formula/rpn_formula.h"
#include "utils/line_moves.h"

namespace tabulon {

class TsWorksheet;
class TsFormulaGrammar;
class TsFormulaPrinter;

class TsExpressionParser : public TsFormulaParserBase {
 public:
  explicit TsExpressionParser(TsWorksheet* AWorksheet);
  // Parsers of stored formulas live in the formula pool, beside their trees.
  static void* operator new(size_t ASize) { return AllocateFormulaBlock(ASize); }
  static void operator delete(void* ABlock, size_t ASize) noexcept {
    FreeFormulaBlock(ABlock, ASize);
  }

  // Parses AText (one leading "=" removed) in the dialect and replaces the
  // tree; raises EExprScanner / EExprParser on a syntax error, leaving no
  // tree. The R1C1 dialect is refused here (use SetR1C1Expression). The same
  // text as last time changes nothing.
  void SetExpression(TsFormulaDialect ADialect, const std::string& AText);
  // R1C1 text whose relative parts count from (ARow, ACol).
  void SetR1C1Expression(uint32_t ARow, uint32_t ACol, const std::string& AText);
  // As SetExpression / SetR1C1Expression, but no copy of the text is kept:
  // for stored formulas, whose text is printed from the tree when needed.
  void CompileExpression(TsFormulaDialect ADialect, std::string_view AText);
  void CompileR1C1Expression(uint32_t ARow, uint32_t ACol, std::string_view AText);
  // The tree printed in the dialect (no blanks, no "="); empty without a
  // tree. The R1C1 dialect is refused here (use GetR1C1Expression).
  std::string GetExpression(TsFormulaDialect ADialect);
  // The tree printed in R1C1 form relative to (ARow, ACol).
  std::string GetR1C1Expression(uint32_t ARow, uint32_t ACol);
  // Computes the tree; EExprParser "Cannot evaluate: error in expression"
  // without one.
  // A formula's result is one value, or an array for an array formula: a
  // range is reduced to the cell beside the formula (implicit intersection),
  // an array to its first item; in an array formula a range becomes the
  // array of its values.
  void Evaluate(TsExpressionResult& AResult);
  // As Evaluate, but ranges and arrays come back as they are (the value of a
  // defined name, which its user reads as a reference).
  void EvaluateAsReference(TsExpressionResult& AResult);
  // The tree's value, a LAMBDA, called with AArgs (a defined name holding a
  // LAMBDA, called by a formula); #VALUE! when it is no LAMBDA.
  void EvaluateCall(std::span<const TsExpressionResult> AArgs, TsExpressionResult& AResult);
  // True when a reference names a sheet.
  bool Has3DLinks() const;

  // An array formula ({=...}, stored with the range it fills): its
  // operators work element by element on ranges, and its result is an array
  // spread over ARange, whose top-left cell holds the formula.
  void SetArrayFormula(const TsCellRange& ARange) {
    FArrayFormula = true;
    FArrayRange = ARange;
  }
  bool IsArrayFormula() const { return FArrayFormula; }
  const TsCellRange& ArrayRange() const { return FArrayRange; }

  // Copy mode: while set, relative references read as moved by the distance
  // from the source to the destination cell (printing, reverse-Polish form).
  void PrepareCopyMode(const TCell* ASource, const TCell* ADest);
  bool CopyMode() const { return FCopyMode; }

  // Makes this tree a copy of ASource's as it reads in copy mode from
  // (ASourceRow, ASourceCol) to (ADestRow, ADestCol): relative references
  // moved, references that leave the sheet turned into #REF!. Both parsers
  // must belong to sheets of the same workbook (sheet indexes are kept).
  void AssignMoved(const TsExpressionParser& ASource, uint32_t ASourceRow, uint32_t ASourceCol,
                   uint32_t ADestRow, uint32_t ADestCol);

  // Lines of ASheet (workbook index ASheetIndex) were inserted or deleted
  // (AMove): references into that sheet move with their cells, those into
  // deleted cells become #REF!. References without a sheet name count as
  // on ASheet when AOwnSheet is set. True when anything changed.
  bool MoveReferences(int32_t ASheetIndex, bool AOwnSheet, const TsLineMove& AMove);
  // Cells of ASheet were inserted or deleted with a shift: as
  // MoveReferences, for the references that ABand holds across the move
  // (expression_shift_band.cpp).
  bool MoveBandReferences(int32_t ASheetIndex, bool AOwnSheet, const TsLineMove& AMove,
                          const TsBand& ABand);
  // This formula moved by (ADRow, ADCol) together with the cells of ABlocks
  // on the sheet with index ASheetIndex (its own): references into a block
  // move along (a range only when one block holds it whole), the others
  // stay (expression_move_block.cpp). True when anything changed.
  bool MoveBlockReferences(int32_t ASheetIndex, const std::vector<TsCellRange>& ABlocks,
                           int64_t ADRow, int64_t ADCol);

  // The workbook's sheets changed places: AOldToNew[i] is the new index of
  // the sheet that was at i, -1 for a removed sheet. References and names
  // with a sheet name follow their sheet; those into a removed sheet become
  // #REF!. True when anything changed.
  bool RemapSheets(const std::vector<int32_t>& AOldToNew);

  TsRPNFormula GetRPNFormula() const;
  // Rebuilds the tree from a reverse-Polish list; a list with missing
  // operands, unknown kinds or left-over operands is refused (EExprParser).
  void SetRPNFormula(const TsRPNFormula& AFormula);

  // Case-insensitive lookup: the parser's own identifiers first, then the
  // visible built-in functions.
  const TsExprIdentifierDef* IdentifierByName(std::string_view AName) const;
  TsExprIdentifierDefs& Identifiers() {
    if (FIdentifiers == nullptr) FIdentifiers = std::make_unique<TsExprIdentifierDefs>();
    return *FIdentifiers;
  }
  TsBuiltInExprCategories GetBuiltins() const { return FBuiltins; }
  void SetBuiltins(TsBuiltInExprCategories AValue) { FBuiltins = AValue; }

  TsFormulaDialect GetDialect() const { return FDialect; }
  char GetListSeparator() const { return FListSeparator; }
  char GetDecimalSeparator() const { return FDecimalSeparator; }
  TsWorksheet* GetWorksheet() const { return FWorksheet; }
  const std::string& GetExpressionText() const { return FExpression; }
  bool Contains3DRef() const { return FContains3DRef; }

  // ---- The tree (postfix order, root last) ----
  bool HasTree() const { return !FTree.Empty(); }
  int32_t Root() const { return static_cast<int32_t>(FTree.Nodes().size()) - 1; }
  std::span<const TsExprNode> Nodes() const { return FTree.Nodes(); }
  const TsExprNode& Node(int32_t AIndex) const {
    return FTree.Nodes()[static_cast<size_t>(AIndex)];
  }
  int32_t Arg(const TsExprNode& AFunction, uint32_t AIndex) const {
    return FTree.Arg(AFunction.Index + AIndex);
  }
  std::string_view StringOf(const TsExprNode& AConstant) const {
    return FTree.String(AConstant.Index);
  }
  // The sheet name of an external reference (enkExternalRef).
  std::string_view ExternalSheetName(const TsExprNode& ARef) const {
    return FTree.String(static_cast<uint32_t>(ARef.Sheet2));
  }
  // The result type a node is expected to produce.
  TsResultType NodeType(int32_t AIndex) const;

  // A reference corner as seen now (moved in copy mode). False when the
  // move leaves the sheet.
  bool CellPos(const TsExprNode& ANode, uint32_t& ARow, uint32_t& ACol) const;
  bool RangePos(const TsExprNode& ANode, uint32_t& ARow1, uint32_t& ACol1, uint32_t& ARow2,
                uint32_t& ACol2) const;

 protected:
  TsBuiltInExprCategories FBuiltins;

 private:
  friend class TsFormulaGrammar;
  friend class TsFormulaPrinter;

  void SetDialect(TsFormulaDialect ADialect);
  void Parse(std::string_view AText, bool AR1C1, uint32_t ABaseRow, uint32_t ABaseCol);
  void ClearTree();
  void Check() const;
  bool Shift(uint32_t AValue, bool ARelative, int64_t ADelta, uint32_t ALimit,
             uint32_t& AResult) const;

  std::string FExpression;
  TsWorksheet* FWorksheet;
  // Created on first use: most parsers never have identifiers of their own.
  std::unique_ptr<TsExprIdentifierDefs> FIdentifiers;
  TsFormulaDialect FDialect = fdExcelA1;
  char FListSeparator = ',';
  char FDecimalSeparator = '.';
  bool FContains3DRef = false;
  bool FCopyMode = false;
  bool FArrayFormula = false;
  TsCellRange FArrayRange{};
  uint32_t FSourceRow = 0;
  uint32_t FSourceCol = 0;
  uint32_t FDestRow = 0;
  uint32_t FDestCol = 0;

  TsExprTree FTree;
};

class TsSpreadsheetParser : public TsExpressionParser {
 public:
  explicit TsSpreadsheetParser(TsWorksheet* AWorksheet) : TsExpressionParser(AWorksheet) {
    FBuiltins = AllBuiltins;
  }
};

// Nesting of parentheses and function calls deeper than this is refused
// when parsing ("too deeply nested"), so that parsing never exhausts the
// stack; real formulas stay far below it.
inline constexpr int MAX_FORMULA_NESTING = 1000;
// The reverse-Polish form counts a call's arguments in one byte.
inline constexpr uint32_t MAX_FUNCTION_ARGUMENTS = 255;

}  // namespace tabulon
