// Functions whose value lives outside the workbook: OLAP cubes, real-time
// data servers, databases, web services, stock and translation services,
// code libraries, pictures and pivot tables. A library that reads and
// calculates files never connects anywhere, loads code or fetches a URL on
// behalf of a formula, so these give the error the applications show
// without their source: #N/A for a connection that is not there, #VALUE!
// for what is never done here, #REF! for a pivot table that is not found.
// An error among the arguments comes first, as for any function.
#include "formula/builtins_callbacks.h"
#include "formula/builtins_support.h"

namespace tabulon {

namespace {

void Unavailable(TsExpressionResult& Result, const TsExprParameterArray& Args,
                 TsErrorValue AError) {
  for (const TsExpressionResult& a : Args)
    if (a.ResultType == rtError) {
      Result = a;
      return;
    }
  Result = ErrorResult(AError);
}

}  // namespace

// CUBEVALUE, CUBEMEMBER, ..., RTD, SQL.REQUEST, STOCKHISTORY, TRANSLATE and
// DETECTLANGUAGE: no connection.
void fpsNO_CONNECTION(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  Unavailable(Result, Args, errArgError);
}

// WEBSERVICE, CALL, REGISTER.ID, IMAGE and FIELDVALUE: never fetched,
// loaded or shown by a calculation (a picture in a cell has no value
// either).
void fpsNOT_CALCULATED(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  Unavailable(Result, Args, errWrongType);
}

// GETPIVOTDATA: pivot tables are kept, not calculated, so none is found.
void fpsGETPIVOTDATA(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  Unavailable(Result, Args, errIllegalRef);
}

}  // namespace tabulon
