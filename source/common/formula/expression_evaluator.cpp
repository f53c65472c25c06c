// Evaluation of a tree: one pass over the postfix node array with a value
// stack, so any depth evaluates without recursion and every operand is
// computed exactly once. References give rtCell / rtCellRange results that
// their consumers read; the calculation engine has calculated the formulas
// they point to beforehand.
#include <cmath>
#include <vector>

#include "formula/expression_errors.h"
#include "formula/expression_operators.h"
#include "formula/expression_parser.h"
#include "model/workbook.h"
#include "model/worksheet.h"

namespace tabulon {

namespace {

struct TsEvalScratch {
  std::vector<TsExpressionResult> Stack;
  TsExprParameterArray Params;
  bool InUse = false;
};

thread_local TsEvalScratch GEvalScratch;

// A numeric result that is not a number or infinite never leaves a callback.
void CheckNumber(TsExpressionResult& AResult) {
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

class TsEvaluator {
 public:
  TsEvaluator(const TsExpressionParser& AParser, TsEvalScratch& AScratch)
      : P(AParser), S(AScratch) {
    FSheet = P.GetWorksheet();
    FBook = FSheet != nullptr ? FSheet->GetWorkbook() : nullptr;
    FOwnIndex = FBook != nullptr ? FBook->GetWorksheetIndex(FSheet) : -1;
  }

  void Run(TsExpressionResult& AResult) {
    std::vector<TsExpressionResult>& st = S.Stack;
    size_t base = st.size();
    for (const TsExprNode& n : P.Nodes()) {
      if (IsBinaryNode(n.Kind)) {
        TsExpressionResult r = ApplyBinaryOperator(n.Kind, st[st.size() - 2], st.back());
        st.pop_back();
        st.back() = std::move(r);
        continue;
      }
      switch (n.Kind) {
        case enkParenthesis:
          break;  // the operand's value unchanged
        case enkUPlus:
        case enkUMinus:
        case enkPercent:
          st.back() = ApplyUnaryOperator(n.Kind, st.back());
          break;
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
        default:
          break;
      }
    }
    AResult = st.size() > base ? std::move(st.back()) : TsExpressionResult{};
    st.resize(base);
  }

 private:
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
    if (N.Has3DLink)
      for (int32_t s = s1; s <= s2; ++s)
        if (FBook == nullptr || FBook->GetWorksheetByIndex(s) == nullptr)
          return ErrorResult(errIllegalRef);
    TsExpressionResult res;
    res.ResultType = rtCellRange;
    res.Worksheet = FSheet;
    TsCellRange3D& r = res.ResCellRange;
    if (!P.RangePos(N, r.Row1, r.Col1, r.Row2, r.Col2)) return ErrorResult(errIllegalRef);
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
    TsExpressionResult result;
    result.ResultType = N.Identifier->GetResultType();
    if (N.Identifier->IdentifierType == itFunctionCallBack) {
      if (N.Identifier->OnGetFunctionValueCallBack != nullptr)
        N.Identifier->OnGetFunctionValueCallBack(result, params);
    } else if (N.Identifier->OnGetFunctionValue) {
      N.Identifier->OnGetFunctionValue(result, params);
    }
    CheckNumber(result);
    st.push_back(std::move(result));
  }

  const TsExpressionParser& P;
  TsEvalScratch& S;
  TsWorksheet* FSheet;
  TsWorkbook* FBook;
  int32_t FOwnIndex;
};

}  // namespace

void TsExpressionParser::Evaluate(TsExpressionResult& AResult) {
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
