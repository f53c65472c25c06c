// Statistics of paired values and least squares: CORREL, PEARSON, RSQ,
// COVAR, COVARIANCE.P/.S, SLOPE, INTERCEPT, STEYX, FORECAST, TREND, GROWTH,
// LINEST, LOGEST and FREQUENCY. Pairs count where both blocks hold numbers.
#include <algorithm>
#include <cmath>

#include "formula/builtins_callbacks.h"
#include "formula/builtins_statistics_support.h"

namespace tabulon {

namespace {

// Reduces two argument blocks to numbers and fits lines or planes through them in two separate
// ways. The two-list functions go through OverPairs or Pairs, which fill a TsPairStats with means
// and sums of squared deviations, and the closed formulas then need nothing else. The matrix
// functions go through Fit, which arranges x row by row, solves with LeastSquares and leaves a
// TsRegression for Projection or Estimate to read. A helper that returns false has already put the
// error into Result, so its caller must return without touching it.
struct TsPairStats {
  double N = 0, MeanX = 0, MeanY = 0, Sxx = 0, Syy = 0, Sxy = 0;
};

// Pairs of the arguments AY (first) and AX; false with Result set on error.
bool Pairs(const TsExpressionResult& AY, const TsExpressionResult& AX, TsPairStats& S,
           TsExpressionResult& Result) {
  std::vector<double> xs, ys;
  TsErrorValue err = errOK;
  // The y block goes first here, and ys and xs must follow that same order, or slope and intercept
  // would describe x as a function of y.
  if (!NumberPairs(AY, AX, ys, xs, err)) {
    Result = ErrorResult(err);
    return false;
  }
  S.N = static_cast<double>(xs.size());
  // No pairs is a success with N at 0, which leaves the choice of error to the formula. It also
  // keeps MeanOf away from an empty list.
  if (xs.empty()) return true;
  S.MeanX = MeanOf(xs);
  S.MeanY = MeanOf(ys);
  for (size_t i = 0; i < xs.size(); ++i) {
    // Deviations are taken from the finished means, so this needs a second pass. For x 1, 2, 3 and
    // y 2, 4, 6 the means are 2 and 4, giving Sxx 2, Syy 8 and Sxy 4.
    const double dx = xs[i] - S.MeanX, dy = ys[i] - S.MeanY;
    S.Sxx += dx * dx;
    S.Syy += dy * dy;
    S.Sxy += dx * dy;
  }
  return true;
}

// AFunc runs only after the pairs were read, and its return value replaces Result whole, whether
// it is a number or an error.
template <class F>
void OverPairs(TsExpressionResult& Result, const TsExprParameterArray& Args, F AFunc) {
  TsPairStats s;
  if (Pairs(Args[0], Args[1], s, Result)) Result = AFunc(s);
}

TsExpressionResult Correlation(const TsPairStats& S) {
  // A constant list has no spread, and the root below would be zero. With Sxx 2, Syy 8 and Sxy 4
  // the quotient is 4 / sqrt(16) = 1.
  if (S.N < 1 || S.Sxx == 0 || S.Syy == 0) return ErrorResult(errDivideByZero);
  return FloatResult(S.Sxy / std::sqrt(S.Sxx * S.Syy));
}

// Solves the least-squares problem Y = X b (X with ACols columns, row by row)
// through the normal equations with partial pivoting. False when singular.
bool LeastSquares(const std::vector<double>& X, const std::vector<double>& Y, size_t ACols,
                  std::vector<double>& AB, std::vector<double>& AInverse) {
  const size_t n = Y.size(), k = ACols;
  // Each of the k rows holds 2k numbers: X'X on the left, and on the right the identity, which the
  // elimination turns into the inverse.
  std::vector<double> a(k * 2 * k, 0.0), rhs(k, 0.0);
  for (size_t i = 0; i < n; ++i)
    for (size_t p = 0; p < k; ++p) {
      rhs[p] += X[i * k + p] * Y[i];
      for (size_t q = 0; q < k; ++q) a[p * 2 * k + q] += X[i * k + p] * X[i * k + q];
    }
  for (size_t p = 0; p < k; ++p) a[p * 2 * k + k + p] = 1;
  // Gauss-Jordan on [A | I].
  for (size_t c = 0; c < k; ++c) {
    // The largest remaining entry of the column becomes the pivot, which limits rounding error and
    // avoids dividing by a zero that a row swap can cure.
    size_t piv = c;
    for (size_t r = c + 1; r < k; ++r)
      if (std::fabs(a[r * 2 * k + c]) > std::fabs(a[piv * 2 * k + c])) piv = r;
    // Even the best pivot is practically zero, so the columns depend on each other, as two equal x
    // columns do.
    if (std::fabs(a[piv * 2 * k + c]) < 1e-300) return false;
    if (piv != c)
      for (size_t j = 0; j < 2 * k; ++j) std::swap(a[c * 2 * k + j], a[piv * 2 * k + j]);
    // The pivot is copied first because the loop overwrites it at j == c, and later columns would
    // then be divided by 1. The factor f below is copied for the same reason.
    const double d = a[c * 2 * k + c];
    for (size_t j = 0; j < 2 * k; ++j) a[c * 2 * k + j] /= d;
    // Rows above the pivot are cleared as well as those below, so no back substitution is needed.
    for (size_t r = 0; r < k; ++r) {
      if (r == c) continue;
      const double f = a[r * 2 * k + c];
      if (f == 0) continue;
      for (size_t j = 0; j < 2 * k; ++j) a[r * 2 * k + j] -= f * a[c * 2 * k + j];
    }
  }
  // The right half now holds the inverse of X'X, and multiplying it by X'Y gives the coefficients.
  // The inverse is handed out too because Estimate takes standard errors from its diagonal.
  AInverse.assign(k * k, 0.0);
  AB.assign(k, 0.0);
  for (size_t p = 0; p < k; ++p)
    for (size_t q = 0; q < k; ++q) {
      AInverse[p * k + q] = a[p * 2 * k + k + q];
      AB[p] += AInverse[p * k + q] * rhs[q];
    }
  return true;
}

// The known values of a regression: y (n values) and the x columns (one per
// variable), laid out by the shape of the known y.
struct TsRegression {
  // Y holds logarithms after a fit with ALog, so whatever is computed from it is on that scale.
  std::vector<double> Y, X;  // X row by row, Vars columns
  size_t Vars = 0;
  bool Const = true;
  // Holds Vars + 1 entries after a successful Fit even without a constant, which is then stored as
  // 0.
  std::vector<double> Coef;  // per variable, then the constant
  // Inverse of X'X, Columns by Columns, row by row.
  std::vector<double> Inverse;
  size_t Columns = 0;  // of the design matrix
};

bool ReadBlock(const TsExpressionResult& AArg, uint32_t& ARows, uint32_t& ACols,
               std::vector<double>& AValues, TsExpressionResult& Result) {
  TsErrorValue err = errOK;
  if (NumberMatrix(AArg, ARows, ACols, AValues, err)) return true;
  Result = ErrorResult(err);
  return false;
}

// Reads known y, known x and the constant flag, and fits. ALog fits ln y.
bool Fit(const TsExprParameterArray& Args, size_t AConstArg, bool ALog, TsRegression& R,
         uint32_t& AYRows, uint32_t& AYCols, TsExpressionResult& Result) {
  uint32_t xr = 0, xc = 0;
  if (!ReadBlock(Args[0], AYRows, AYCols, R.Y, Result)) return false;
  const size_t n = R.Y.size();
  if (ALog)
    for (double& y : R.Y) {
      // The logarithm needs a positive y, so a single zero or negative value fails the whole fit.
      if (y <= 0) {
        Result = ErrorResult(errOverflow);
        return false;
      }
      y = std::log(y);
    }
  std::vector<double> x;
  // Without known x the observations are numbered 1, 2, 3 and so on, in the order of the y values.
  if (IsMissing(Args, 1)) {
    x.resize(n);
    for (size_t i = 0; i < n; ++i) x[i] = static_cast<double>(i + 1);
    R.Vars = 1;
  } else {
    if (!ReadBlock(Args[1], xr, xc, x, Result)) return false;
    // Equal counts are tested first and mean a single variable. A y in one row or column may then
    // pair with x of another shape, while a y block with several rows and columns needs x of
    // exactly its own shape.
    if (x.size() == n) {
      R.Vars = 1;
      if (!(AYRows == 1 || AYCols == 1) && (xr != AYRows || xc != AYCols)) {
        Result = ErrorResult(errIllegalRef);
        return false;
      }
    } else if (AYCols == 1 && xr == AYRows) {
      R.Vars = xc;  // one variable per column
    } else if (AYRows == 1 && xc == AYCols) {
      R.Vars = xr;  // one variable per row: transpose
      // Turns variables by observations into observations by variables. A 2 by 3 block 1 2 3 / 4 5
      // 6 becomes 1 4 / 2 5 / 3 6, so each observation's values lie side by side as Predict reads
      // them.
      std::vector<double> t(x.size());
      for (size_t v = 0; v < xr; ++v)
        for (size_t i = 0; i < xc; ++i) t[i * xr + v] = x[v * xc + i];
      x.swap(t);
    } else {
      Result = ErrorResult(errIllegalRef);
      return false;
    }
  }
  R.Const = true;
  if (!IsMissing(Args, AConstArg)) {
    TsErrorValue err = errOK;
    if (!ValueToBoolean(ScalarValue(Args[AConstArg]), R.Const, err)) {
      Result = ErrorResult(err);
      return false;
    }
  }
  R.X = x;
  R.Columns = R.Vars + (R.Const ? 1 : 0);
  std::vector<double> design(n * R.Columns);
  for (size_t i = 0; i < n; ++i) {
    for (size_t v = 0; v < R.Vars; ++v) design[i * R.Columns + v] = x[i * R.Vars + v];
    // The column of ones comes last, which puts the constant at index Vars of the solution.
    if (R.Const) design[i * R.Columns + R.Vars] = 1;
  }
  std::vector<double> b;
  // The empty case is tested before solving and has its own error. A singular system reports
  // errOverflow.
  if (n == 0 || !LeastSquares(design, R.Y, R.Columns, b, R.Inverse)) {
    Result = ErrorResult(n == 0 ? errWrongType : errOverflow);
    return false;
  }
  R.Coef = b;
  // The zero lets Predict and Estimate read Coef[Vars] without asking whether a constant was
  // fitted.
  if (!R.Const) R.Coef.push_back(0);
  return true;
}

// AX must point at Vars consecutive values of one observation. After a logarithmic fit the result
// is ln y, and the caller applies the exponential.
double Predict(const TsRegression& R, const double* AX) {
  double y = R.Coef[R.Vars];
  for (size_t v = 0; v < R.Vars; ++v) y += R.Coef[v] * AX[v];
  return y;
}

// TREND and GROWTH: the fitted values at new x (by default the known x).
void Projection(TsExpressionResult& Result, const TsExprParameterArray& Args, bool ALog) {
  TsRegression r;
  uint32_t yr, yc;
  if (!Fit(Args, 3, ALog, r, yr, yc, Result)) return;
  // These are the x values as Fit arranged them, including a generated 1, 2, 3 series, so they
  // need no second transposition.
  std::vector<double> nx = r.X;
  uint32_t rows = yr, cols = yc;
  if (!IsMissing(Args, 2)) {
    if (!ReadBlock(Args[2], rows, cols, nx, Result)) return;
    // With one variable each new x gives one result and the block keeps its shape. With several,
    // the orientation must match the known y, and the side that lists the variables shrinks to 1.
    if (r.Vars > 1) {
      // Rows of new x, one variable per column (or row).
      if (yc == 1 && cols == r.Vars) {
        cols = 1;
      } else if (yr == 1 && rows == r.Vars) {
        std::vector<double> t(nx.size());
        for (size_t v = 0; v < rows; ++v)
          for (size_t i = 0; i < cols; ++i) t[i * rows + v] = nx[v * cols + i];
        nx.swap(t);
        rows = 1;
      } else {
        Result = ErrorResult(errIllegalRef);
        return;
      }
    }
  } else if (r.Vars > 1) {
    rows = yr;
    cols = yc;
  }
  // Vars values make one prediction, so a 4 by 2 block for two variables gives 8 / 2 = 4 results
  // in a 4 by 1 column.
  const size_t count = nx.size() / r.Vars;
  std::vector<double> out(count);
  for (size_t i = 0; i < count; ++i) {
    const double y = Predict(r, &nx[i * r.Vars]);
    out[i] = ALog ? std::exp(y) : y;
  }
  Result = NumbersResult(rows, cols, out);
}

// LINEST and LOGEST: coefficients (last variable first, then the constant)
// and, when asked, their standard errors, r2 and the standard error of y,
// F and the degrees of freedom, and the sums of squares.
void Estimate(TsExpressionResult& Result, const TsExprParameterArray& Args, bool ALog) {
  TsRegression r;
  uint32_t yr, yc;
  if (!Fit(Args, 2, ALog, r, yr, yc, Result)) return;
  bool stats = false;
  TsErrorValue err = errOK;
  if (!IsMissing(Args, 3) && !ValueToBoolean(ScalarValue(Args[3]), stats, err)) {
    Result = ErrorResult(err);
    return;
  }
  const size_t cols = r.Vars + 1, n = r.Y.size();
  std::vector<TsArgValue> out;
  auto num = [](double v) { return NumberValue(v); };
  // The index is unsigned, so it is tested before the decrement and the loop ends after variable
  // 0. The exponential turns ln y = b + m x into y = exp(b) * exp(m)^x.
  for (size_t v = r.Vars; v-- > 0;) out.push_back(num(ALog ? std::exp(r.Coef[v]) : r.Coef[v]));
  out.push_back(num(ALog ? std::exp(r.Coef[r.Vars]) : r.Coef[r.Vars]));
  if (!stats) {
    Result = ArrayOrValue(1, static_cast<uint32_t>(cols), out);
    return;
  }
  double ssres = 0, sstot = 0;
  // Without a constant the total is measured around zero instead of the mean, since the fit is
  // tied to the origin.
  const double my = r.Const ? MeanOf(r.Y) : 0;
  for (size_t i = 0; i < n; ++i) {
    const double e = r.Y[i] - Predict(r, &r.X[i * r.Vars]);
    ssres += e * e;
    sstot += (r.Y[i] - my) * (r.Y[i] - my);
  }
  // Each fitted coefficient costs one degree: 5 points with one variable and a constant leave 3.
  const double df = static_cast<double>(n) - static_cast<double>(r.Columns);
  const double ssreg = sstot - ssres;
  const double sey = df > 0 ? std::sqrt(ssres / df) : 0;
  const double r2 = sstot == 0 ? 1 : ssreg / sstot;
  // Standard errors follow the coefficient order above. The clamp keeps a diagonal entry pushed
  // slightly below zero by rounding from giving NaN.
  for (size_t v = r.Vars; v-- > 0;)
    out.push_back(num(std::sqrt(std::max(0.0, r.Inverse[v * r.Columns + v])) * sey));
  // The inverse has a row for the constant only when one was fitted. Otherwise the position is
  // filled with an error value to keep the row complete.
  if (r.Const)
    out.push_back(num(std::sqrt(std::max(0.0, r.Inverse[r.Vars * r.Columns + r.Vars])) * sey));
  else
    out.push_back(ErrorValue(errArgError));
  const TsArgValue na = ErrorValue(errArgError);
  // The statistics come in twos, so wider rows are padded to cols entries, as ValuesResult is
  // given a full 5 by cols block.
  auto row = [&](double a, double b) {
    out.push_back(num(a));
    out.push_back(num(b));
    for (size_t i = 2; i < cols; ++i) out.push_back(na);
  };
  row(r2, sey);
  const double dfreg = static_cast<double>(r.Vars);
  // F compares explained variance per variable with residual variance per degree of freedom, and a
  // perfect fit or no spare degrees would divide by zero.
  const TsArgValue f =
      ssres == 0 || df <= 0 ? ErrorValue(errDivideByZero) : num((ssreg / dfreg) / (ssres / df));
  out.push_back(f);
  out.push_back(num(df));
  for (size_t i = 2; i < cols; ++i) out.push_back(na);
  row(ssreg, ssres);
  Result = ValuesResult(5, static_cast<uint32_t>(cols), out);
}

}  // namespace

void fpsCORREL(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  OverPairs(Result, Args, Correlation);
}

void fpsRSQ(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  OverPairs(Result, Args, [](const TsPairStats& s) {
    TsExpressionResult r = Correlation(s);
    // Only a float can be squared. An error from Correlation passes through unchanged.
    return r.ResultType == rtFloat ? FloatResult(r.ResFloat * r.ResFloat) : r;
  });
}

void fpsCOVAR(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  OverPairs(Result, Args, [](const TsPairStats& s) {
    return s.N < 1 ? ErrorResult(errDivideByZero) : FloatResult(s.Sxy / s.N);
  });
}

void fpsCOVARIANCE_S(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  OverPairs(Result, Args, [](const TsPairStats& s) {
    // Dividing by N - 1 needs two pairs. With Sxy 4 over 3 pairs this gives 2, where COVAR gives 4
    // / 3.
    return s.N < 2 ? ErrorResult(errDivideByZero) : FloatResult(s.Sxy / (s.N - 1));
  });
}

void fpsSLOPE(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  OverPairs(Result, Args, [](const TsPairStats& s) {
    return s.N < 1 || s.Sxx == 0 ? ErrorResult(errDivideByZero) : FloatResult(s.Sxy / s.Sxx);
  });
}

void fpsINTERCEPT(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  OverPairs(Result, Args, [](const TsPairStats& s) {
    return s.N < 1 || s.Sxx == 0 ? ErrorResult(errDivideByZero)
                                 : FloatResult(s.MeanY - s.Sxy / s.Sxx * s.MeanX);
  });
}

void fpsSTEYX(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  OverPairs(Result, Args, [](const TsPairStats& s) {
    // Two coefficients are already spent on the line, so the divisor is N - 2 and a third pair is
    // needed.
    if (s.N < 3 || s.Sxx == 0) return ErrorResult(errDivideByZero);
    return FloatResult(std::sqrt(std::max(0.0, (s.Syy - s.Sxy * s.Sxy / s.Sxx) / (s.N - 2))));
  });
}

// FORECAST(x, known y, known x).
void fpsFORECAST(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  TsErrorValue err = errOK;
  double x;
  if (!ArgNumber(Args[0], x, err)) {
    Result = ErrorResult(err);
    return;
  }
  TsPairStats s;
  if (!Pairs(Args[1], Args[2], s, Result)) return;
  if (s.N < 1 || s.Sxx == 0) {
    Result = ErrorResult(errDivideByZero);
    return;
  }
  const double b = s.Sxy / s.Sxx;
  // The line passes through the point of means. With means 2 and 4 and slope 2, x = 5 gives 4 + 2
  // * 3 = 10.
  Result = FloatResult(s.MeanY + b * (x - s.MeanX));
}

void fpsTREND(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  Projection(Result, Args, false);
}

void fpsGROWTH(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  Projection(Result, Args, true);
}

void fpsLINEST(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  Estimate(Result, Args, false);
}

void fpsLOGEST(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  Estimate(Result, Args, true);
}

// FREQUENCY(data, bins): how many values fall at or below each bin and
// above the bin below it, in the bins' own order, and one more count of
// the values above the highest bin.
void fpsFREQUENCY(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  std::vector<double> data, bins;
  if (!CollectOrFail(Args, 0, 0, cmNumbers, data, Result) ||
      !CollectOrFail(Args, 1, 1, cmNumbers, bins, Result))
    return;
  // Sorting positions instead of bins remembers where each sorted bin came from. The stable sort
  // keeps equal bins in their given order.
  std::vector<size_t> order(bins.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return bins[a] < bins[b]; });
  std::vector<double> sorted;
  for (size_t i : order) sorted.push_back(bins[i]);
  std::vector<double> counts(bins.size() + 1, 0);
  for (double x : data) {
    // Finds the first bin not below x, so a value equal to a bin counts there. For bins 10, 5 the
    // value 7 lands on sorted position 1, which is bin 10, and raises counts[0]; 12 raises
    // counts[2]. Of two equal bins the first takes the values and the second stays 0.
    const size_t k =
        static_cast<size_t>(std::lower_bound(sorted.begin(), sorted.end(), x) - sorted.begin());
    counts[k < sorted.size() ? order[k] : bins.size()] += 1;
  }
  Result = NumbersResult(static_cast<uint32_t>(counts.size()), 1, counts);
}

}  // namespace tabulon
