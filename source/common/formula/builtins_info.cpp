// Information functions: what kind of value an argument is. A reference is
// looked at through its cell; a range through the cell beside the formula.
#include "formula/builtins_callbacks.h"
#include "formula/builtins_support.h"

namespace tabulon {

namespace {

template <class F>
void Is(TsExpressionResult& Result, const TsExprParameterArray& Args, F ATest) {
  const TsArgValue v = Args.empty() ? TsArgValue{} : ScalarValue(Args[0]);
  Result = BooleanResult(ATest(v));
}

}  // namespace

void fpsISBLANK(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  // Only a reference can be blank: ISBLANK("") is FALSE.
  const bool ref = !Args.empty() && IsReference(Args[0]);
  Is(Result, Args, [ref](const TsArgValue& v) { return ref && v.Kind == vkEmpty; });
}
void fpsISERR(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  Is(Result, Args, [](const TsArgValue& v) { return v.Kind == vkError && v.Error != errArgError; });
}
void fpsISERROR(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  Is(Result, Args, [](const TsArgValue& v) { return v.Kind == vkError; });
}
void fpsISLOGICAL(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  Is(Result, Args, [](const TsArgValue& v) { return v.Kind == vkBoolean; });
}
void fpsISNA(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  Is(Result, Args, [](const TsArgValue& v) { return v.Kind == vkError && v.Error == errArgError; });
}
void fpsISNONTEXT(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  Is(Result, Args, [](const TsArgValue& v) { return v.Kind != vkString; });
}
void fpsISNUMBER(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  Is(Result, Args, [](const TsArgValue& v) { return v.Kind == vkNumber; });
}
void fpsISTEXT(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  Is(Result, Args, [](const TsArgValue& v) { return v.Kind == vkString; });
}

void fpsISREF(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  Result = BooleanResult(!Args.empty() && IsReference(Args[0]));
}

// The number of an error (#NULL! 1, #DIV/0! 2, #VALUE! 3, #REF! 4, #NAME? 5,
// #NUM! 6, #N/A 7); anything else is #N/A.
void fpsERRORTYPE(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  const TsArgValue v = Args.empty() ? TsArgValue{} : ScalarValue(Args[0]);
  if (v.Kind == vkError && v.Error >= errEmptyIntersection && v.Error <= errArgError)
    Result = IntegerResult(static_cast<int64_t>(v.Error));
  else
    Result = ErrorResult(errArgError);
}

}  // namespace tabulon
