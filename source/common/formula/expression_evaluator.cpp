// Evaluation of a tree: one pass over the postfix node array with a value
// stack, so any depth evaluates without recursion and every operand is
// computed exactly once. References give rtCell / rtCellRange results that
// their consumers read; the calculation engine has calculated the formulas
// they point to beforehand.
#include <algorithm>
#include <cmath>
#include <span>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "formula/builtins_lambda.h"
#include "formula/builtins_support.h"
#include "formula/expression_errors.h"
#include "formula/expression_names.h"
#include "formula/expression_operators.h"
#include "formula/expression_parser.h"
#include "formula/expression_values.h"
#include "model/workbook.h"
#include "model/worksheet.h"
#include "utils/string_utils.h"

namespace tabulon {

namespace {

// Computes the value of a parsed formula by walking its postfix nodes once: operands are pushed on
// a value stack, and operators and functions replace their operands with one result. The stack and
// the parameter list live in scratch space that a thread reuses from one evaluation to the next.
// An evaluation started from within another one gets its own scratch, so the outer stack and
// parameters stay untouched. Cell and range nodes yield references only, checked for existing
// sheets and positions but not read.
struct TsEvalScratch {
  std::vector<TsExpressionResult> Stack;
  TsExprParameterArray Params;
  bool InUse = false;
};

// One per thread, so evaluations on different threads share no stack. The vectors keep their
// capacity between formulas, which saves allocations.
thread_local TsEvalScratch GEvalScratch;

// A numeric result that is not a number or infinite never leaves a callback.
void CheckNumber(TsExpressionResult& AResult) {
  // NaN becomes errWrongType and infinity errOverflow, so a product like 1e308 * 10 shows up as an
  // error value. Other result types pass unchanged.
  double v;
  if (AResult.ResultType == rtFloat)
    v = AResult.ResFloat;
  else if (AResult.ResultType == rtDateTime)
    v = AResult.ResDateTime;
  else
    return;
  if (std::isnan(v))
    AResult = ErrorResult(errWrongType);
  else if (std::isinf(v))
    AResult = ErrorResult(errOverflow);
}

// Functions whose arguments are arrays by nature: ranges and operators
// inside them work element by element even in a formula that is no array
// formula ("=SUMPRODUCT((A1:A9=\"x\")*B1:B9)"). The mask holds the argument
// positions (bit 0 the first), all bits for every argument.
struct TsArrayArgFunction {
  const char* Name;
  uint32_t Mask;
};
constexpr uint32_t kAllArgs = 0xFFFFFFFFu;
const TsArrayArgFunction kArrayArgFunctions[] = {{"SUMPRODUCT", kAllArgs},
                                                 {"MMULT", kAllArgs},
                                                 {"TRANSPOSE", kAllArgs},
                                                 {"FREQUENCY", kAllArgs},
                                                 {"MDETERM", kAllArgs},
                                                 {"MINVERSE", kAllArgs},
                                                 {"LOOKUP", 6},
                                                 {"MATCH", 2},
                                                 {"INDEX", 1},
                                                 {"XLOOKUP", 6},
                                                 {"XMATCH", 2},
                                                 {"FILTER", kAllArgs},
                                                 {"SORT", 1},
                                                 {"SORTBY", kAllArgs},
                                                 {"UNIQUE", 1},
                                                 {"TEXTJOIN", ~3u},
                                                 {"CONCAT", kAllArgs},
                                                 {"CORREL", kAllArgs},
                                                 {"PEARSON", kAllArgs},
                                                 {"RSQ", kAllArgs},
                                                 {"SLOPE", kAllArgs},
                                                 {"INTERCEPT", kAllArgs},
                                                 {"COVAR", kAllArgs},
                                                 {"FORECAST", 6},
                                                 {"FORECAST.ETS", 6},
                                                 {"FORECAST.ETS.CONFINT", 6},
                                                 {"FORECAST.ETS.SEASONALITY", 3},
                                                 {"FORECAST.ETS.STAT", 3},
                                                 {"PERCENTOF", kAllArgs},
                                                 {"TREND", kAllArgs},
                                                 {"LINEST", kAllArgs},
                                                 {"GROWTH", kAllArgs},
                                                 {"LOGEST", kAllArgs},
                                                 {"SUMX2MY2", kAllArgs},
                                                 {"SUMX2PY2", kAllArgs},
                                                 {"SUMXMY2", kAllArgs},
                                                 {"ROWS", kAllArgs},
                                                 {"COLUMNS", kAllArgs},
                                                 {"AGGREGATE", ~3u},
                                                 {"LET", kAllArgs},
                                                 {"LAMBDA", kAllArgs},
                                                 {"MAP", kAllArgs},
                                                 {"REDUCE", kAllArgs},
                                                 {"SCAN", kAllArgs},
                                                 {"BYROW", kAllArgs},
                                                 {"BYCOL", kAllArgs},
                                                 {"MAKEARRAY", kAllArgs}};

uint32_t ArrayArgMask(const TsExprIdentifierDef& ADef) {
  const std::string& name = ADef.GetName();
  for (const TsArrayArgFunction& f : kArrayArgFunctions)
    if (name == f.Name) return f.Mask;
  return 0;
}

// Functions of single values that an array argument makes work element by
// element: those whose parameters all take single values, and these.
const char* const kElementWiseFunctions[] = {
    "IF",   "IFERROR",   "IFNA",      "ISNUMBER", "ISTEXT", "ISBLANK", "ISERROR", "ISERR",
    "ISNA", "ISLOGICAL", "ISNONTEXT", "ISEVEN",   "ISODD",  "N",       "T",       "NOT",
    "DAY",  "MONTH",     "YEAR",      "HOUR",     "MINUTE", "SECOND",  "WEEKDAY", "VALUE"};

bool IsElementWise(const TsExprIdentifierDef& ADef) {
  for (const char* name : kElementWiseFunctions)
    if (ADef.GetName() == name) return true;
  // A function of any number of values (SUM, MEDIAN, GCD, ...) takes
  // arrays whole.
  if (ADef.VariableArgumentCount) return false;
  bool scalar = true;
  for (char c : ADef.GetParameterTypes())
    if (std::string_view("FISBDfisbd").find(c) == std::string_view::npos) scalar = false;
  return scalar;
}

TsWorksheet* SheetOfRef(const TsExpressionResult& A, TsWorkbook* ABook, int32_t& AIndex) {
  if (A.ResultType == rtCell) {
    AIndex = A.ResSheetIndex;
    auto* sheet = dynamic_cast<TsWorksheet*>(A.Worksheet);
    if (sheet != nullptr && ABook != nullptr) AIndex = ABook->GetWorksheetIndex(sheet);
    return sheet;
  }
  AIndex = A.ResCellRange.Sheet1;
  return ABook != nullptr ? ABook->GetWorksheetByIndex(AIndex) : nullptr;
}

bool RefRect(const TsExpressionResult& A, TsCellRange& ARect) {
  if (A.ResultType == rtCell) {
    ARect = {A.ResRow, A.ResCol, A.ResRow, A.ResCol};
    return true;
  }
  if (A.ResultType != rtCellRange || A.ResCellRange.Sheet1 != A.ResCellRange.Sheet2) return false;
  const TsCellRange3D& r = A.ResCellRange;
  ARect = {r.Row1, r.Col1, r.Row2, r.Col2};
  return true;
}

TsExpressionResult RefResult(TsWorksheet* ASheet, int32_t AIndex, const TsCellRange& ARect) {
  TsExpressionResult res;
  res.Worksheet = ASheet;
  if (ARect.Row1 == ARect.Row2 && ARect.Col1 == ARect.Col2) {
    res.ResultType = rtCell;
    res.ResRow = ARect.Row1;
    res.ResCol = ARect.Col1;
    res.ResSheetIndex = AIndex;
  } else {
    res.ResultType = rtCellRange;
    res.ResCellRange = {ARect.Row1, ARect.Col1, ARect.Row2, ARect.Col2, AIndex, AIndex};
  }
  return res;
}

class TsEvaluator {
 public:
  TsEvaluator(const TsExpressionParser& AParser, TsEvalScratch& AScratch)
      : P(AParser), S(AScratch) {
    FSheet = P.GetWorksheet();
    FBook = FSheet != nullptr ? FSheet->GetWorkbook() : nullptr;
    // -1 stands for "no workbook"; references without a sheet link carry this index.
    FOwnIndex = FBook != nullptr ? FBook->GetWorksheetIndex(FSheet) : -1;
  }

  void Run(TsExpressionResult& AResult) {
    std::vector<TsExpressionResult>& st = S.Stack;
    size_t base = st.size();
    Prepare();
    if (!P.Nodes().empty()) RunRange(0, P.Nodes().size() - 1);
    AResult = st.size() > base ? std::move(st.back()) : TsExpressionResult{};
    st.resize(base);
  }

 private:
  // Evaluates the nodes AFrom..ATo (a whole subtree, its root last), leaving
  // its value on the stack.
  void RunRange(size_t AFrom, size_t ATo) {
    std::vector<TsExpressionResult>& st = S.Stack;
    std::span<const TsExprNode> nodes = P.Nodes();
    for (size_t i = AFrom; i <= ATo; ++i) {
      // A LAMBDA is a value: its parameters and body run when it is called.
      if (!FLambdaAt.empty() && FLambdaAt[i] >= 0 && static_cast<size_t>(FLambdaAt[i]) <= ATo) {
        int32_t lambda = FLambdaAt[i];
        while (FOuterLambda[static_cast<size_t>(lambda)] >= 0 &&
               static_cast<size_t>(FOuterLambda[static_cast<size_t>(lambda)]) <= ATo)
          lambda = FOuterLambda[static_cast<size_t>(lambda)];
        i = static_cast<size_t>(lambda);
        st.push_back(LambdaValue(lambda));
        Bind(i);
        continue;
      }
      const TsExprNode& n = nodes[i];
      FArrays = P.IsArrayFormula() || (!FMarks.empty() && FMarks[i]);
      if (IsBinaryNode(n.Kind)) {
        if (n.Kind == enkUnion) KeepAreas(n, i, st[st.size() - 2], st.back());
        TsExpressionResult r = Binary(n.Kind, st[st.size() - 2], st.back());
        st.pop_back();
        st.back() = std::move(r);
        Bind(i);
        continue;
      }
      switch (n.Kind) {
        case enkParenthesis:
          break;  // the operand's value unchanged
        case enkUPlus:
        case enkUMinus:
        case enkPercent:
          st.back() = Unary(n.Kind, st.back());
          break;
        case enkSpill:
          st.back() = Spill(st.back());
          break;
        case enkName:
          st.push_back(EvaluateNameNode(P, n));
          break;
        case enkTableRef:
          st.push_back(EvaluateTableRefNode(P, n));
          break;
        case enkExternalRef:
        case enkExternalName:
          st.push_back(EvaluateExternalNode(P, n));
          break;
        case enkArray: {
          std::vector<TsExpressionResult> items;
          size_t first = st.size() - n.Count;
          items.reserve(n.Count);
          for (size_t k = first; k < st.size(); ++k) items.push_back(std::move(st[k]));
          st.resize(first);
          uint32_t cols = n.Sheet1 > 0 ? static_cast<uint32_t>(n.Sheet1) : 1;
          st.push_back(ArrayResult(n.Count / cols, cols, std::move(items)));
          break;
        }
        case enkConstant:
          st.push_back(Constant(n));
          break;
        case enkMissingArg: {
          TsExpressionResult r;
          r.ResultType = rtMissingArg;
          st.push_back(r);
          break;
        }
        case enkVariable:
          st.push_back(n.Identifier->Value);
          break;
        case enkCell:
          st.push_back(Cell(n));
          break;
        case enkRange:
          st.push_back(Range(n));
          break;
        case enkFunction:
          CallFunction(n);
          break;
        case enkLocalName:
          st.emplace_back();  // a place holder among LET's arguments
          break;
        case enkLocal:
          st.push_back(n.Count < FSlots.size() ? FSlots[n.Count] : ErrorResult(errWrongName));
          break;
        case enkCall: {
          const size_t first = st.size() - n.Count;
          TsExpressionResult callee = std::move(st[first]);
          std::vector<TsExpressionResult> args(std::make_move_iterator(st.begin() + first + 1),
                                               std::make_move_iterator(st.end()));
          st.resize(first);
          TsExpressionResult r = Invoke(callee, args);
          st.push_back(std::move(r));
          break;
        }
        default:
          break;
      }
      Bind(i);
    }
  }

  // The node an argument stands for, brackets around it left out.
  int32_t Unbracketed(int32_t ANode) const {
    while (ANode >= 0 && P.Node(ANode).Kind == enkParenthesis) ANode = P.Node(ANode).Left;
    return ANode;
  }

  // A union's references one by one, for INDEX and AREAS: those of a union
  // operand, or the operand itself.
  void KeepAreas(const TsExprNode& AUnion, size_t ANode, const TsExpressionResult& L,
                 const TsExpressionResult& R) {
    std::vector<TsExpressionResult> areas;
    for (auto [node, value] : {std::pair{AUnion.Left, &L}, std::pair{AUnion.Right, &R}}) {
      auto known = FAreas.find(Unbracketed(node));
      if (known != FAreas.end())
        areas.insert(areas.end(), known->second.begin(), known->second.end());
      else
        areas.push_back(*value);
    }
    FAreas[static_cast<int32_t>(ANode)] = std::move(areas);
  }

  // AREAS and INDEX over a union "(A1:B2,D1:E2)": the number of its areas,
  // INDEX's area argument choosing the one it reads. False for any other
  // call.
  bool CallOnAreas(const TsExprNode& N, TsExprParameterArray& AParams) {
    if (FAreas.empty() || N.Count == 0) return false;
    const std::string& name = N.Identifier->GetName();
    if (name != "AREAS" && name != "INDEX") return false;
    auto areas = FAreas.find(Unbracketed(P.Arg(N, 0)));
    if (areas == FAreas.end()) return false;
    for (const TsExpressionResult& a : areas->second)
      if (a.ResultType == rtError) {
        S.Stack.push_back(a);
        return true;
      }
    if (name == "AREAS") {
      S.Stack.push_back(IntegerResult(static_cast<int64_t>(areas->second.size())));
      return true;
    }
    int64_t area = 1;
    TsErrorValue error = errOK;
    if (!IsMissing(AParams, 3) && !ArgInteger(AParams[3], area, error)) {
      S.Stack.push_back(ErrorResult(error));
      return true;
    }
    if (area < 1 || static_cast<uint64_t>(area) > areas->second.size()) {
      S.Stack.push_back(ErrorResult(errIllegalRef));
      return true;
    }
    AParams[0] = areas->second[static_cast<size_t>(area - 1)];
    if (AParams.size() > 3) AParams.resize(3);
    return false;
  }

  // A LET value just computed is bound to its name.
  void Bind(size_t ANode) {
    if (!FBindSlot.empty() && FBindSlot[ANode] >= 0)
      FSlots[static_cast<size_t>(FBindSlot[ANode])] = S.Stack.back();
  }

  TsExpressionResult LambdaValue(int32_t ANode) const {
    TsExpressionResult value;
    value.ResultType = rtLambda;
    value.ResRow = static_cast<uint32_t>(ANode);
    value.ResInteger = static_cast<int64_t>(reinterpret_cast<intptr_t>(&P));
    return value;
  }

 public:
  // Runs the tree and calls its value with AArgs.
  void RunCall(std::span<const TsExpressionResult> AArgs, TsExpressionResult& AResult) {
    TsExpressionResult value;
    Run(value);
    AResult = value.ResultType == rtError ? value : Invoke(value, AArgs);
  }

  // Calls a LAMBDA value: its parameters take the arguments, its body is
  // evaluated, and the names keep their former values afterwards (a LAMBDA
  // called while its own body runs, through MAP for instance). A LAMBDA of
  // another formula cannot run here (#VALUE!).
  TsExpressionResult Invoke(const TsExpressionResult& ALambda,
                            std::span<const TsExpressionResult> AArgs) {
    if (ALambda.ResultType == rtError) return ALambda;
    // A LAMBDA out of a defined name runs in the name's formula.
    if (ALambda.ResultType == rtLambda && ALambda.ResInteger == 0 && !ALambda.ResString.empty())
      return CallLambdaText(ALambda.ResString, dynamic_cast<TsWorksheet*>(ALambda.Worksheet),
                            AArgs);
    if (ALambda.ResultType != rtLambda ||
        ALambda.ResInteger != static_cast<int64_t>(reinterpret_cast<intptr_t>(&P)) ||
        ALambda.ResRow >= P.Nodes().size() || FLambdaAt.empty())
      return ErrorResult(errWrongType);
    const TsExprNode& lambda = P.Node(static_cast<int32_t>(ALambda.ResRow));
    if (lambda.Kind != enkFunction || lambda.Count == 0 || AArgs.size() != lambda.Count - 1)
      return ErrorResult(errWrongType);
    // Calls nest only as deep as LAMBDA values handed to themselves go, and
    // their number is bounded: neither can hang or exhaust the stack.
    if (FCallDepth >= MAX_LAMBDA_DEPTH || ++FCalls > MAX_LAMBDA_CALLS) return ErrorResult(errCalc);
    std::vector<TsExpressionResult> saved;
    saved.reserve(AArgs.size());
    for (size_t k = 0; k < AArgs.size(); ++k) {
      const uint32_t slot = P.Node(P.Arg(lambda, static_cast<uint32_t>(k))).Count;
      saved.push_back(std::move(FSlots[slot]));
      FSlots[slot] = AArgs[k].ResultType == rtMissingArg ? EmptyResult() : AArgs[k];
    }
    const int32_t body = P.Arg(lambda, lambda.Count - 1);
    ++FCallDepth;
    const bool arrays = FArrays;
    RunRange(static_cast<size_t>(FStart[static_cast<size_t>(body)]), static_cast<size_t>(body));
    FArrays = arrays;
    --FCallDepth;
    TsExpressionResult result = std::move(S.Stack.back());
    S.Stack.pop_back();
    for (size_t k = 0; k < AArgs.size(); ++k)
      FSlots[P.Node(P.Arg(lambda, static_cast<uint32_t>(k))).Count] = std::move(saved[k]);
    return result;
  }

 private:
  // Where each subtree starts, which nodes work on arrays, where LET binds
  // and where LAMBDA values begin.
  void Prepare() {
    FLambdaAt.clear();
    FOuterLambda.clear();
    FBindSlot.clear();
    FSlots.clear();
    std::span<const TsExprNode> nodes = P.Nodes();
    bool binders = false;
    uint32_t slots = 0;
    for (const TsExprNode& n : nodes)
      if (n.Kind == enkLocalName || n.Kind == enkCall ||
          (n.Kind == enkFunction && n.Identifier->GetName() == "LAMBDA")) {
        binders = true;
        if (n.Kind == enkLocalName) slots = std::max(slots, n.Count + 1);
      }
    MarkArrayArguments(binders);
    if (!binders) return;
    FSlots.resize(slots);
    FBindSlot.assign(nodes.size(), -1);
    FLambdaAt.assign(nodes.size(), -1);
    FOuterLambda.assign(nodes.size(), -1);
    for (size_t i = 0; i < nodes.size(); ++i) {
      const TsExprNode& n = nodes[i];
      if (n.Kind != enkFunction) continue;
      const std::string& name = n.Identifier->GetName();
      if (name == "LET") {
        for (uint32_t a = 0; a + 1 < n.Count; a += 2)
          if (P.Node(P.Arg(n, a)).Kind == enkLocalName)
            FBindSlot[static_cast<size_t>(P.Arg(n, a + 1))] =
                static_cast<int32_t>(P.Node(P.Arg(n, a)).Count);
      } else if (name == "LAMBDA") {
        // Lambdas starting at the same node: the inner one is found first.
        const auto start = static_cast<size_t>(FStart[i]);
        if (FLambdaAt[start] < 0) {
          FLambdaAt[start] = static_cast<int32_t>(i);
        } else {
          int32_t inner = FLambdaAt[start];
          while (FOuterLambda[static_cast<size_t>(inner)] >= 0)
            inner = FOuterLambda[static_cast<size_t>(inner)];
          FOuterLambda[static_cast<size_t>(inner)] = static_cast<int32_t>(i);
        }
      }
    }
  }

  // The nodes inside arguments of functions that take arrays, when the tree
  // has such a call: a node's operands are the block of nodes just before
  // it, so one pass finds where each subtree starts.
  void MarkArrayArguments(bool ANeedStarts) {
    FMarks.clear();
    FStart.clear();
    std::span<const TsExprNode> nodes = P.Nodes();
    bool any = false;
    for (const TsExprNode& n : nodes)
      if ((n.Kind == enkFunction && ArrayArgMask(*n.Identifier) != 0) || n.Kind == enkCall)
        any = true;
    if (!ANeedStarts && (!any || P.IsArrayFormula())) return;
    std::vector<int32_t>& start = FStart;
    start.resize(nodes.size());
    for (size_t i = 0; i < nodes.size(); ++i) {
      const TsExprNode& n = nodes[i];
      int32_t s = static_cast<int32_t>(i);
      if (IsBinaryNode(n.Kind)) {
        s = std::min(start[static_cast<size_t>(n.Left)], start[static_cast<size_t>(n.Right)]);
      } else if (IsUnaryNode(n.Kind)) {
        s = start[static_cast<size_t>(n.Left)];
      } else if (HasArgumentList(n.Kind) && n.Count > 0) {
        s = start[static_cast<size_t>(P.Arg(n, 0))];
      }
      start[i] = s;
    }
    if (!any || P.IsArrayFormula()) return;
    FMarks.assign(nodes.size(), 0);
    for (size_t i = 0; i < nodes.size(); ++i) {
      const TsExprNode& n = nodes[i];
      if (n.Kind != enkFunction && n.Kind != enkCall) continue;
      uint32_t mask = n.Kind == enkCall ? kAllArgs : ArrayArgMask(*n.Identifier);
      for (uint32_t a = 0; a < n.Count && mask != 0; ++a) {
        if (a < 32 && (mask & (1u << a)) == 0) continue;
        int32_t arg = P.Arg(n, a);
        for (int32_t k = start[static_cast<size_t>(arg)]; k <= arg; ++k)
          FMarks[static_cast<size_t>(k)] = 1;
      }
    }
  }

  // An operand of an operator: in array mode a range is an array of its
  // values; otherwise it is the cell beside the formula.
  TsExpressionResult Operand(const TsExpressionResult& A) const {
    return A.ResultType == rtCellRange ? ImplicitIntersection(A) : A;
  }

  bool ElementWise(const TsExpressionResult& A) const {
    return A.ResultType == rtArray || (FArrays && A.ResultType == rtCellRange);
  }

  TsExpressionResult Binary(TsExprNodeKind AKind, const TsExpressionResult& L,
                            const TsExpressionResult& R) {
    if (AKind == enkIntersect || AKind == enkRangeOp)
      return CombineReferences(L, R, AKind == enkIntersect);
    if (AKind == enkUnion) return Union(L, R);
    if (!ElementWise(L) && !ElementWise(R))
      return ApplyBinaryOperator(AKind, Operand(L), Operand(R));
    TsExpressionResult a = ToArray(L), b = ToArray(R);
    if (a.ResultType == rtError) return a;
    if (b.ResultType == rtError) return b;
    const TsResultArray& x = *a.ResArray;
    const TsResultArray& y = *b.ResArray;
    uint32_t rows = std::max(x.Rows, y.Rows), cols = std::max(x.Cols, y.Cols);
    std::vector<TsExpressionResult> items;
    items.reserve(static_cast<size_t>(rows) * cols);
    for (uint32_t r = 0; r < rows; ++r)
      for (uint32_t c = 0; c < cols; ++c)
        items.push_back(ApplyBinaryOperator(AKind, ArrayItemAt(x, r, c), ArrayItemAt(y, r, c)));
    return ArrayResult(rows, cols, std::move(items));
  }

  TsExpressionResult Unary(TsExprNodeKind AKind, const TsExpressionResult& A) {
    if (!ElementWise(A)) return ApplyUnaryOperator(AKind, Operand(A));
    TsExpressionResult a = ToArray(A);
    if (a.ResultType == rtError) return a;
    std::vector<TsExpressionResult> items;
    items.reserve(a.ResArray->Items.size());
    for (const TsExpressionResult& v : a.ResArray->Items)
      items.push_back(ApplyUnaryOperator(AKind, v));
    return ArrayResult(a.ResArray->Rows, a.ResArray->Cols, std::move(items));
  }

  // The intersection of two references (a space), or the smallest range
  // holding both ("B1:INDEX(A:A,5)"), on their common sheet.
  TsExpressionResult CombineReferences(const TsExpressionResult& L, const TsExpressionResult& R,
                                       bool AIntersect) const {
    if (L.ResultType == rtError) return L;
    if (R.ResultType == rtError) return R;
    TsCellRange a, b;
    int32_t ia, ib;
    if (!RefRect(L, a) || !RefRect(R, b)) return ErrorResult(errWrongType);
    TsWorksheet* sa = SheetOfRef(L, FBook, ia);
    TsWorksheet* sb = SheetOfRef(R, FBook, ib);
    if (sa == nullptr || sa != sb)
      return ErrorResult(AIntersect ? errEmptyIntersection : errWrongType);
    TsCellRange r{std::min(a.Row1, b.Row1), std::min(a.Col1, b.Col1), std::max(a.Row2, b.Row2),
                  std::max(a.Col2, b.Col2)};
    if (AIntersect) {
      r = {std::max(a.Row1, b.Row1), std::max(a.Col1, b.Col1), std::min(a.Row2, b.Row2),
           std::min(a.Col2, b.Col2)};
      if (r.Row1 > r.Row2 || r.Col1 > r.Col2) return ErrorResult(errEmptyIntersection);
    }
    return RefResult(sa, ia, r);
  }

  // The values of both operands in one row: what functions over a union of
  // references (SUM, COUNT, MAX...) see.
  TsExpressionResult Union(const TsExpressionResult& L, const TsExpressionResult& R) const {
    std::vector<TsExpressionResult> items;
    for (const TsExpressionResult* side : {&L, &R}) {
      if (side->ResultType == rtError) return *side;
      TsExpressionResult a = ToArray(*side);
      if (a.ResultType == rtError) return a;
      items.insert(items.end(), a.ResArray->Items.begin(), a.ResArray->Items.end());
    }
    const auto count = static_cast<uint32_t>(items.size());
    return ArrayResult(1, count, std::move(items));
  }

  // "A1#": the range the array formula anchored in A1 fills.
  TsExpressionResult Spill(const TsExpressionResult& A) const {
    if (A.ResultType == rtError) return A;
    if (A.ResultType != rtCell) return ErrorResult(errIllegalRef);
    auto* sheet = dynamic_cast<TsWorksheet*>(A.Worksheet);
    const TsFormula* f =
        sheet != nullptr ? sheet->Formulas.FindFormula(A.ResRow, A.ResCol) : nullptr;
    if (f == nullptr) return ErrorResult(errIllegalRef);
    const auto* parser = static_cast<const TsExpressionParser*>(f->Parser.get());
    if (parser == nullptr || !parser->IsArrayFormula()) return A;
    int32_t index;
    SheetOfRef(A, FBook, index);
    return RefResult(sheet, index, parser->ArrayRange());
  }

  TsExpressionResult Constant(const TsExprNode& N) const {
    switch (N.ConstType) {
      case rtBoolean:
        return BooleanResult(N.Boolean);
      case rtInteger:
        return IntegerResult(N.Integer);
      case rtString:
        return StringResult(std::string(P.StringOf(N)));
      case rtError:
        return ErrorResult(N.Error);
      case rtDateTime:
        return DateTimeResult(N.Float);
      default:
        return FloatResult(N.Float);
    }
  }

  TsExpressionResult Cell(const TsExprNode& N) const {
    if (N.Error != errOK) return ErrorResult(N.Error);
    TsWorksheet* sheet = FSheet;
    int32_t index = FOwnIndex;
    // The linked sheet is looked up by index at each evaluation; no such sheet, or no workbook,
    // ends in errIllegalRef below.
    if (N.Has3DLink) {
      sheet = FBook != nullptr ? FBook->GetWorksheetByIndex(N.Sheet1) : nullptr;
      index = N.Sheet1;
    }
    uint32_t r, c;
    if (sheet == nullptr || !P.CellPos(N, r, c)) return ErrorResult(errIllegalRef);
    TsExpressionResult res;
    res.ResultType = rtCell;
    res.Worksheet = sheet;
    res.ResRow = r;
    res.ResCol = c;
    res.ResSheetIndex = index;
    return res;
  }

  TsExpressionResult Range(const TsExprNode& N) const {
    if (N.Error != errOK) return ErrorResult(N.Error);
    int32_t s1 = N.Has3DLink ? N.Sheet1 : FOwnIndex;
    int32_t s2 = N.Has3DLink ? N.Sheet2 : FOwnIndex;
    if (FSheet == nullptr) return ErrorResult(errIllegalRef);
    // Every sheet of the span must exist: a link over sheets 1 to 3 fails if any of the three is
    // missing.
    if (N.Has3DLink)
      for (int32_t s = s1; s <= s2; ++s)
        if (FBook == nullptr || FBook->GetWorksheetByIndex(s) == nullptr)
          return ErrorResult(errIllegalRef);
    TsExpressionResult res;
    res.ResultType = rtCellRange;
    res.Worksheet = FSheet;
    TsCellRange3D& r = res.ResCellRange;
    if (!P.RangePos(N, r.Row1, r.Col1, r.Row2, r.Col2)) return ErrorResult(errIllegalRef);
    // Rows and columns are ordered separately, so corners given as C2:B5 become B2:C5 and
    // consumers can loop upward from Row1 and Col1.
    if (r.Row1 > r.Row2) std::swap(r.Row1, r.Row2);
    if (r.Col1 > r.Col2) std::swap(r.Col1, r.Col2);
    r.Sheet1 = s1;
    r.Sheet2 = s2;
    return res;
  }

  void CallFunction(const TsExprNode& N) {
    std::vector<TsExpressionResult>& st = S.Stack;
    TsExprParameterArray& params = S.Params;
    params.clear();
    size_t first = st.size() - N.Count;
    for (size_t i = first; i < st.size(); ++i) params.push_back(std::move(st[i]));
    st.resize(first);
    const TsExprIdentifierDef& def = *N.Identifier;
    if (CallOnAreas(N, params)) return;
    if (def.GetName() == "LET") {
      // The calculation's value; the names were bound on the way.
      st.push_back(params.empty() ? ErrorResult(errWrongType) : std::move(params.back()));
      return;
    }
    if (IsLambdaHelper(def)) {
      // The helper calls back into this evaluator, whose scratch it must
      // not share.
      struct TsRunner : TsLambdaInvoker {
        explicit TsRunner(TsEvaluator& AEvaluator) : E(AEvaluator) {}
        TsExpressionResult Call(const TsExpressionResult& ALambda,
                                std::span<const TsExpressionResult> AArgs) override {
          return E.Invoke(ALambda, AArgs);
        }
        bool Exhausted() const override { return E.FCalls >= MAX_LAMBDA_CALLS; }
        TsEvaluator& E;
      } runner(*this);
      TsExprParameterArray args = std::move(params);
      st.push_back(CallLambdaHelper(def, args, runner));
      return;
    }
    bool lift = false;
    for (const TsExpressionResult& a : params)
      if (ElementWise(a)) lift = true;
    if (lift && IsElementWise(*N.Identifier)) {
      st.push_back(CallElementWise(N, params));
      return;
    }
    st.push_back(Call(N, params));
  }

  static TsExpressionResult Call(const TsExprNode& N, const TsExprParameterArray& AParams) {
    TsExpressionResult result;
    result.ResultType = N.Identifier->GetResultType();
    if (N.Identifier->IdentifierType == itFunctionCallBack) {
      if (N.Identifier->OnGetFunctionValueCallBack != nullptr)
        N.Identifier->OnGetFunctionValueCallBack(result, AParams);
    } else if (N.Identifier->OnGetFunctionValue) {
      N.Identifier->OnGetFunctionValue(result, AParams);
    }
    CheckNumber(result);
    return result;
  }

  // A function of single values over arrays: called once per item, its
  // results forming an array of the largest argument's extent.
  TsExpressionResult CallElementWise(const TsExprNode& N, const TsExprParameterArray& AParams) {
    std::vector<TsExpressionResult> arrays(AParams.size());
    uint32_t rows = 1, cols = 1;
    for (size_t i = 0; i < AParams.size(); ++i) {
      if (!ElementWise(AParams[i])) continue;
      arrays[i] = ToArray(AParams[i]);
      if (arrays[i].ResultType == rtError) return arrays[i];
      rows = std::max(rows, arrays[i].ResArray->Rows);
      cols = std::max(cols, arrays[i].ResArray->Cols);
    }
    if (static_cast<uint64_t>(rows) * cols > (1u << 24)) return ErrorResult(errWrongType);
    std::vector<TsExpressionResult> items;
    items.reserve(static_cast<size_t>(rows) * cols);
    TsExprParameterArray args = AParams;
    for (uint32_t r = 0; r < rows; ++r)
      for (uint32_t c = 0; c < cols; ++c) {
        for (size_t i = 0; i < AParams.size(); ++i)
          if (arrays[i].ResultType == rtArray) args[i] = ArrayItemAt(*arrays[i].ResArray, r, c);
        TsExpressionResult v = Call(N, args);
        items.push_back(IsMultiValue(v) ? ImplicitIntersection(v) : std::move(v));
      }
    return ArrayResult(rows, cols, std::move(items));
  }

  const TsExpressionParser& P;
  TsEvalScratch& S;
  TsWorksheet* FSheet;
  TsWorkbook* FBook;
  int32_t FOwnIndex;
  bool FArrays = false;         // the current node works on arrays
  std::vector<uint8_t> FMarks;  // nodes inside array arguments
  std::vector<int32_t> FStart;  // the first node of each node's subtree
  // LET and LAMBDA: the slot bound after a node (-1 none), the LAMBDA whose
  // subtree starts at a node and the next LAMBDA starting at the same node,
  // and the values of the names.
  std::vector<int32_t> FBindSlot;
  std::vector<int32_t> FLambdaAt;
  std::vector<int32_t> FOuterLambda;
  std::vector<TsExpressionResult> FSlots;
  // The references of each union node evaluated, by node.
  std::unordered_map<int32_t, std::vector<TsExpressionResult>> FAreas;
  int FCallDepth = 0;
  uint64_t FCalls = 0;
  static constexpr int MAX_LAMBDA_DEPTH = 200;
  static constexpr uint64_t MAX_LAMBDA_CALLS = 1u << 20;
};

}  // namespace

void TsExpressionParser::Evaluate(TsExpressionResult& AResult) {
  EvaluateAsReference(AResult);
  // A LAMBDA that is not called has no value a cell could show.
  if (AResult.ResultType == rtLambda) AResult = ErrorResult(errCalc);
  if (IsArrayFormula()) {
    if (AResult.ResultType == rtCellRange || AResult.ResultType == rtCell) {
      TsExpressionResult a = ToArray(AResult);
      AResult = std::move(a);
    }
  } else if (IsMultiValue(AResult)) {
    TsExpressionResult v = ImplicitIntersection(AResult);
    AResult = std::move(v);
  }
}

void TsExpressionParser::EvaluateCall(std::span<const TsExpressionResult> AArgs,
                                      TsExpressionResult& AResult) {
  if (!HasTree()) throw EExprParser("Cannot evaluate: error in expression");
  // Called from inside another formula's evaluation: scratch of its own.
  TsEvalScratch local;
  TsEvaluator(*this, local).RunCall(AArgs, AResult);
  if (AResult.ResultType == rtLambda) AResult = ErrorResult(errCalc);
  CheckNumber(AResult);
}

void TsExpressionParser::EvaluateAsReference(TsExpressionResult& AResult) {
  if (!HasTree()) throw EExprParser("Cannot evaluate: error in expression");
  // A callback that evaluates another formula gets scratch space of its own.
  TsEvalScratch local;
  TsEvalScratch& scratch = GEvalScratch.InUse ? local : GEvalScratch;
  bool outer = !GEvalScratch.InUse;
  scratch.InUse = true;
  try {
    TsEvaluator(*this, scratch).Run(AResult);
  } catch (...) {
    scratch.InUse = false;
    if (outer) scratch.Stack.clear();
    throw;
  }
  scratch.InUse = false;
  CheckNumber(AResult);
}

}  // namespace tabulon
