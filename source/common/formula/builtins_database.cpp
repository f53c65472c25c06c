// Database functions: DSUM, DCOUNT, DCOUNTA, DAVERAGE, DMAX, DMIN,
// DPRODUCT, DGET, DSTDEV, DSTDEVP, DVAR and DVARP over the records (rows
// below the header row) of a database range that meet a criteria range: a
// header row naming fields and rows of criteria, the cells of a row all
// met, any row enough.
#include <cmath>

#include "formula/builtins_callbacks.h"
#include "formula/builtins_criteria.h"
#include "formula/builtins_statistics_support.h"

namespace tabulon {

namespace {

// The column of a field: a header text (without regard to case) or a
// 1-based number; -1 when there is none.
int64_t FieldColumn(const TsValueMatrix& ADatabase, const TsArgValue& AField) {
  if (AField.Kind == vkNumber) {
    const double n = std::trunc(AField.Number);
    return n >= 1 && n <= ADatabase.Cols() ? static_cast<int64_t>(n) - 1 : -1;
  }
  if (AField.Kind != vkString) return -1;
  for (uint32_t c = 0; c < ADatabase.Cols(); ++c) {
    const TsArgValue h = ADatabase.At(0, c);
    std::string text;
    TsErrorValue err = errOK;
    if (h.Kind != vkEmpty && ValueToText(h, text, err) && CompareTextNoCase(text, AField.Text) == 0)
      return c;
  }
  return -1;
}

// The values of the field in the matching records; AField < 0 takes every
// matching record as a value of 1 (for DCOUNTA without a field).
bool MatchingValues(const TsExprParameterArray& Args, bool AFieldOptional,
                    std::vector<TsArgValue>& AValues, TsErrorValue& AError) {
  const TsValueMatrix db(Args[0]), crit(Args[2]);
  if (db.Error() != errOK || crit.Error() != errOK) {
    AError = db.Error() != errOK ? db.Error() : crit.Error();
    return false;
  }
  if (db.Rows() < 1 || crit.Rows() < 1 || db.Size() > 50000000 || crit.Size() > 100000) {
    AError = errWrongType;
    return false;
  }
  int64_t field = -1;
  if (!(AFieldOptional && IsMissing(Args, 1))) {
    const TsArgValue f = ScalarValue(Args[1]);
    if (f.Kind == vkError) {
      AError = f.Error;
      return false;
    }
    field = FieldColumn(db, f);
    if (field < 0) {
      AError = errWrongType;
      return false;
    }
  }
  // The criteria: per row, the database column and criterion of each filled
  // cell.
  struct TsCondition {
    uint32_t Column;
    TsCriterion Criterion;
  };
  std::vector<std::vector<TsCondition>> rows;
  for (uint32_t r = 1; r < crit.Rows(); ++r) {
    std::vector<TsCondition> row;
    for (uint32_t c = 0; c < crit.Cols(); ++c) {
      const TsArgValue v = crit.At(r, c);
      if (v.Kind == vkEmpty || (v.Kind == vkString && v.Text.empty())) continue;
      const int64_t col = FieldColumn(db, crit.At(0, c));
      if (col < 0) {
        AError = errWrongType;
        return false;
      }
      row.push_back({static_cast<uint32_t>(col), MakeCriterion(v)});
    }
    rows.push_back(std::move(row));
  }
  if (rows.empty()) rows.emplace_back();  // a header alone accepts everything
  for (uint32_t r = 1; r < db.Rows(); ++r) {
    bool any = false;
    for (const auto& row : rows) {
      bool all = true;
      for (const TsCondition& cond : row)
        if (!Meets(cond.Criterion, db.At(r, cond.Column))) {
          all = false;
          break;
        }
      if (all) {
        any = true;
        break;
      }
    }
    if (!any) continue;
    AValues.push_back(field < 0 ? NumberValue(1) : db.At(r, static_cast<uint32_t>(field)));
  }
  return true;
}

template <class F>
void OverRecords(TsExpressionResult& Result, const TsExprParameterArray& Args, bool AOptional,
                 F AFunc) {
  std::vector<TsArgValue> values;
  TsErrorValue err = errOK;
  if (!MatchingValues(Args, AOptional, values, err)) {
    Result = ErrorResult(err);
    return;
  }
  Result = AFunc(values);
}

std::vector<double> Numbers(const std::vector<TsArgValue>& AValues) {
  std::vector<double> out;
  for (const TsArgValue& v : AValues)
    if (v.Kind == vkNumber) out.push_back(v.Number);
  return out;
}

template <int Function>
void Statistic(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  OverRecords(Result, Args, false,
              [](const std::vector<TsArgValue>& v) { return ListStatistic(Function, Numbers(v)); });
}

}  // namespace

void fpsDAVERAGE(TsExpressionResult& R, const TsExprParameterArray& A) { Statistic<1>(R, A); }
void fpsDMAX(TsExpressionResult& R, const TsExprParameterArray& A) { Statistic<4>(R, A); }
void fpsDMIN(TsExpressionResult& R, const TsExprParameterArray& A) { Statistic<5>(R, A); }
void fpsDSTDEV(TsExpressionResult& R, const TsExprParameterArray& A) { Statistic<7>(R, A); }
void fpsDSTDEVP(TsExpressionResult& R, const TsExprParameterArray& A) { Statistic<8>(R, A); }
void fpsDSUM(TsExpressionResult& R, const TsExprParameterArray& A) { Statistic<9>(R, A); }
void fpsDVAR(TsExpressionResult& R, const TsExprParameterArray& A) { Statistic<10>(R, A); }
void fpsDVARP(TsExpressionResult& R, const TsExprParameterArray& A) { Statistic<11>(R, A); }

void fpsDPRODUCT(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  OverRecords(Result, Args, false, [](const std::vector<TsArgValue>& v) {
    double p = 1;
    for (double x : Numbers(v)) p *= x;
    return FloatResult(p);
  });
}

// DCOUNT: numbers of the field (every matching record without a field).
void fpsDCOUNT(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  OverRecords(Result, Args, true, [](const std::vector<TsArgValue>& v) {
    return IntegerResult(static_cast<int64_t>(Numbers(v).size()));
  });
}

// DCOUNTA: values of the field that are not blank.
void fpsDCOUNTA(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  OverRecords(Result, Args, true, [](const std::vector<TsArgValue>& v) {
    int64_t n = 0;
    for (const TsArgValue& x : v) n += x.Kind != vkEmpty ? 1 : 0;
    return IntegerResult(n);
  });
}

// DGET: the value of the one matching record; #VALUE! for none, #NUM! for
// several.
void fpsDGET(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  OverRecords(Result, Args, false, [](const std::vector<TsArgValue>& v) {
    if (v.empty()) return ErrorResult(errWrongType);
    if (v.size() > 1) return ErrorResult(errOverflow);
    return v[0].Kind == vkEmpty ? FloatResult(0) : ValueResult(v[0]);
  });
}

}  // namespace tabulon
