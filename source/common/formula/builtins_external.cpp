// Functions whose value lives outside the workbook: OLAP cubes, real-time
// data servers, databases, web services, stock and translation services,
// code libraries, pictures and pivot tables. A library that reads and
// calculates files never connects anywhere, loads code or fetches a URL on
// behalf of a formula, so these give the error the applications show
// without their source: #N/A for a connection that is not there, #VALUE!
// for what is never done here, #REF! for a pivot table that is not found.
// An error among the arguments comes first, as for any function.
//
// A file keeps the last result its application got from the source. Where
// the function is the whole formula, that stored result stays the cell's
// value (a viewer shows what the author saw); a formula typed anew, or one
// that computes further with the result, gets the error.
#include "formula/builtins_arrays.h"
#include "formula/builtins_callbacks.h"
#include "formula/expression_parser.h"
#include "model/worksheet.h"

namespace tabulon {

namespace {

// The value the calling cell holds when its formula is a call of
// ACallback alone; false otherwise or when it holds none.
bool StoredResult(TsExprFunctionCallBack ACallback, TsArgValue& AValue) {
  const TsEvalContext* ctx = CurrentEvalContext();
  if (ctx == nullptr || ctx->Worksheet == nullptr) return false;
  const TsFormula* f = ctx->Worksheet->Formulas.FindFormula(ctx->Row, ctx->Col);
  const auto* parser =
      f != nullptr ? static_cast<const TsExpressionParser*>(f->Parser.get()) : nullptr;
  if (parser == nullptr || !parser->HasTree()) return false;
  const TsExprNode& root = parser->Node(parser->Root());
  if (root.Kind != enkFunction || root.Identifier == nullptr ||
      root.Identifier->OnGetFunctionValueCallBack != ACallback)
    return false;
  AValue = CellValue(ctx->Worksheet->FindCell(ctx->Row, ctx->Col));
  return AValue.Kind != vkEmpty;
}

void Unavailable(TsExpressionResult& Result, const TsExprParameterArray& Args, TsErrorValue AError,
                 TsExprFunctionCallBack ACallback) {
  for (const TsExpressionResult& a : Args)
    if (a.ResultType == rtError) {
      Result = a;
      return;
    }
  TsArgValue stored;
  Result = StoredResult(ACallback, stored) ? ValueResult(stored) : ErrorResult(AError);
}

}  // namespace

// CUBEVALUE, CUBEMEMBER, ..., RTD, SQL.REQUEST, STOCKHISTORY, TRANSLATE and
// DETECTLANGUAGE: no connection.
void fpsNO_CONNECTION(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  Unavailable(Result, Args, errArgError, fpsNO_CONNECTION);
}

// WEBSERVICE, CALL, REGISTER.ID, IMAGE and FIELDVALUE: never fetched,
// loaded or shown by a calculation (a picture in a cell has no value
// either).
void fpsNOT_CALCULATED(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  Unavailable(Result, Args, errWrongType, fpsNOT_CALCULATED);
}

// GETPIVOTDATA: pivot tables are kept, not calculated, so none is found.
void fpsGETPIVOTDATA(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  Unavailable(Result, Args, errIllegalRef, fpsGETPIVOTDATA);
}

}  // namespace tabulon
