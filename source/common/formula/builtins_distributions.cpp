// Probability distributions with their inverses, under their current and
// their legacy names (NORM.DIST and NORMDIST, ...), the test statistics
// (Z.TEST, T.TEST, F.TEST, CHISQ.TEST), CONFIDENCE, GAMMA, GAMMALN, GAUSS,
// PHI and PROB. Parameters outside their domain give #NUM!.
#include <algorithm>
#include <cmath>

#include "formula/builtins_callbacks.h"
#include "formula/builtins_math_support.h"
#include "formula/builtins_probability.h"
#include "formula/builtins_statistics_support.h"

namespace tabulon {

namespace {

// Evaluates probability distributions, their inverses and the tests built on them. Most functions
// hand WithNumbers an array of defaults for omitted arguments and a lambda that truncates
// whole-number parameters, checks the domain and computes the value. The helpers above them hold
// the formulas, often shared: chi-square is treated as a gamma distribution, and the F and large
// binomial cumulatives as incomplete beta integrals. Inverses without a direct quantile function
// search the matching cumulative through InvertCdf. The test functions read arrays themselves,
// reduce them to a statistic with degrees of freedom, and turn that into a tail probability.
constexpr double PI_VALUE = 3.141592653589793;

// Natural logarithm of the number of combinations, since the factorials themselves overflow a
// double from 171 on. For 5 over 2 it is ln(120 / (2 * 6)), the logarithm of 10.
double LogCombin(double n, double k) {
  return std::lgamma(n + 1) - std::lgamma(k + 1) - std::lgamma(n - k + 1);
}

// Distributions by their parameters.
TsExpressionResult Normal(double x, double mu, double sd, bool cum) {
  // A spread of zero is refused too, as it would divide by zero. The density is divided by sd
  // because z is measured in units of sd.
  if (sd <= 0) return NumError();
  const double z = (x - mu) / sd;
  return Num(cum ? NormalCdf(z) : NormalDensity(z) / sd);
}

TsExpressionResult NormalInv(double p, double mu, double sd) {
  // Probabilities of exactly 0 and 1 are refused: their quantiles are infinite.
  if (p <= 0 || p >= 1 || sd <= 0) return NumError();
  return Num(mu + sd * NormalQuantile(p));
}

TsExpressionResult LogNormal(double x, double mu, double sd, bool cum) {
  // The logarithm needs a positive x, so zero is an error here rather than probability 0.
  if (x <= 0 || sd <= 0) return NumError();
  const double z = (std::log(x) - mu) / sd;
  // The extra x in the divisor comes from differentiating ln x.
  return Num(cum ? NormalCdf(z) : NormalDensity(z) / (x * sd));
}

TsExpressionResult LogNormalInv(double p, double mu, double sd) {
  if (p <= 0 || p >= 1 || sd <= 0) return NumError();
  return Num(std::exp(mu + sd * NormalQuantile(p)));
}

// Subtracting the log-gammas before taking the exponential keeps large degrees of freedom from
// overflowing.
double StudentDensity(double x, double v) {
  return std::exp(std::lgamma((v + 1) / 2) - std::lgamma(v / 2)) / std::sqrt(v * PI_VALUE) *
         std::pow(1 + x * x / v, -(v + 1) / 2);
}

double StudentInv(double p, double v) {
  // Quantiles are negative for p below one half, so unlike the other inversions here this one
  // gives a lower bound below zero and passes the extra true.
  return InvertCdf([v](double t) { return StudentCdf(t, v); }, p, -1, 1, true);
}

// Chi-square with k degrees of freedom is the gamma distribution with shape k / 2 and scale 2; for
// k = 2 and x = 2 this is 1 - 1/e, about 0.632.
double ChiCdf(double x, double k) { return GammaP(k / 2, x / 2); }

double FCdf(double x, double d1, double d2) {
  // Maps x from 0..infinity to 0..1. With equal degrees of freedom, x = 1 maps to 0.5 and the
  // probability is one half.
  return BetaI(d1 * x / (d1 * x + d2), d1 / 2, d2 / 2);
}

double BinomPmf(double k, double n, double p) {
  // Certain outcomes are settled before the logarithms, where 0 times log(0) would give NaN.
  if (p == 0) return k == 0 ? 1 : 0;
  if (p == 1) return k == n ? 1 : 0;
  return std::exp(LogCombin(n, k) + k * std::log(p) + (n - k) * std::log1p(-p));
}

double BinomCdf(double k, double n, double p) {
  // Also guarantees that n - k is positive for the beta integral below.
  if (k >= n) return 1;
  double s = 0;
  // Small n sums the terms, capped at 1 against rounding. From 1000 trials the identity with the
  // incomplete beta integral replaces the loop, so the cost no longer grows with k.
  if (n < 1000) {
    for (double i = 0; i <= k; ++i) s += BinomPmf(i, n, p);
    return std::min(1.0, s);
  }
  return BetaI(1 - p, n - k, k + 1);
}

// Probability of s marked items in a sample of n from N items of which M are marked. With s 1, n
// 3, M 4 and N 10 it is 4 * 15 / 120 = 0.5. Callers must keep the arguments within the possible
// range.
double HypgeomPmf(double s, double n, double M, double N) {
  return std::exp(LogCombin(M, s) + LogCombin(N - M, n - s) - LogCombin(N, n));
}

TsExpressionResult GammaDist(double x, double a, double b, bool cum) {
  if (x < 0 || a <= 0 || b <= 0) return NumError();
  if (cum) return Num(GammaP(a, x / b));
  // The density at zero depends on the shape: finite only from shape 1 up, and 1 / b at exactly 1.
  // The general formula would take log(0) here.
  if (x == 0) return Num(a == 1 ? 1 / b : (a < 1 ? HUGE_VAL : 0));
  return Num(std::exp((a - 1) * std::log(x) - x / b - a * std::log(b) - std::lgamma(a)));
}

TsExpressionResult GammaInv(double p, double a, double b) {
  if (p < 0 || p >= 1 || a <= 0 || b <= 0) return NumError();
  if (p == 0) return Num(0);
  // The upper bound is the mean a * b plus one, so the starting interval has width even for tiny
  // parameters.
  return Num(InvertCdf([a, b](double x) { return GammaP(a, x / b); }, p, 0, a * b + 1));
}

TsExpressionResult BetaDist(double x, double a, double b, bool cum, double lo, double hi) {
  // Equal bounds would divide by zero when x is scaled to 0..1.
  if (a <= 0 || b <= 0 || x < lo || x > hi || lo == hi) return NumError();
  const double z = (x - lo) / (hi - lo);
  if (cum) return Num(BetaI(z, a, b));
  // Dividing by the width turns the density on 0..1 into one on lo..hi.
  return Num(std::exp((a - 1) * std::log(z) + (b - 1) * std::log1p(-z) - LogBeta(a, b)) /
             (hi - lo));
}

TsExpressionResult BetaInv(double p, double a, double b, double lo, double hi) {
  if (p <= 0 || p > 1 || a <= 0 || b <= 0 || lo == hi) return NumError();
  if (p == 1) return Num(hi);
  // The quantile is searched on 0..1 and then stretched to lo..hi; p = 1 has already returned the
  // upper bound.
  return Num(lo + (hi - lo) * InvertCdf([a, b](double z) { return BetaI(z, a, b); }, p, 0, 1));
}

bool Cum(double AFlag) { return AFlag != 0; }

}  // namespace

void fpsNORM_DIST(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  WithNumbers<4>(Result, Args, A4{},
                 [](const A4& x) { return Normal(x[0], x[1], x[2], Cum(x[3])); });
}

void fpsNORM_INV(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  WithNumbers<3>(Result, Args, A3{}, [](const A3& x) { return NormalInv(x[0], x[1], x[2]); });
}

void fpsNORM_S_DIST(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  // With the second argument omitted the default 1 selects the cumulative form.
  WithNumbers<2>(Result, Args, A2{0, 1}, [](const A2& x) { return Normal(x[0], 0, 1, Cum(x[1])); });
}

void fpsNORM_S_INV(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  WithNumbers<1>(Result, Args, A1{}, [](const A1& x) { return NormalInv(x[0], 0, 1); });
}

void fpsLOGNORM_DIST(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  // Omitted parameters mean 0, sd 1 and the cumulative form.
  WithNumbers<4>(Result, Args, A4{0, 0, 1, 1},
                 [](const A4& x) { return LogNormal(x[0], x[1], x[2], Cum(x[3])); });
}

void fpsLOGNORM_INV(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  WithNumbers<3>(Result, Args, A3{0, 0, 1},
                 [](const A3& x) { return LogNormalInv(x[0], x[1], x[2]); });
}

void fpsT_DIST(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  WithNumbers<3>(Result, Args, A3{}, [](const A3& x) {
    // Degrees of freedom are truncated before the test, so 1.9 counts as 1 and 0.9 is refused.
    const double v = std::trunc(x[1]);
    if (v < 1) return NumError();
    return Num(Cum(x[2]) ? StudentCdf(x[0], v) : StudentDensity(x[0], v));
  });
}

void fpsT_DIST_2T(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  WithNumbers<2>(Result, Args, A2{}, [](const A2& x) {
    const double v = std::trunc(x[1]);
    // Doubling the right tail is a two-tailed probability only for x of zero or more; at 0 it
    // gives 1.
    if (v < 1 || x[0] < 0) return NumError();
    return Num(2 * (1 - StudentCdf(x[0], v)));
  });
}

// Negative x is allowed here, giving a probability above one half.
void fpsT_DIST_RT(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  WithNumbers<2>(Result, Args, A2{}, [](const A2& x) {
    const double v = std::trunc(x[1]);
    if (v < 1) return NumError();
    return Num(1 - StudentCdf(x[0], v));
  });
}

void fpsTDIST(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  WithNumbers<3>(Result, Args, A3{}, [](const A3& x) {
    const double v = std::trunc(x[1]), tails = std::trunc(x[2]);
    if (v < 1 || x[0] < 0 || (tails != 1 && tails != 2)) return NumError();
    // The tail count doubles as the factor, which is why only 1 and 2 pass the check.
    return Num(tails * (1 - StudentCdf(x[0], v)));
  });
}

void fpsT_INV(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  WithNumbers<2>(Result, Args, A2{}, [](const A2& x) {
    const double v = std::trunc(x[1]);
    if (x[0] <= 0 || x[0] >= 1 || v < 1) return NumError();
    return Num(StudentInv(x[0], v));
  });
}

void fpsT_INV_2T(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  WithNumbers<2>(Result, Args, A2{}, [](const A2& x) {
    const double v = std::trunc(x[1]);
    if (x[0] <= 0 || x[0] > 1 || v < 1) return NumError();
    // A two-tailed 0.05 leaves 0.025 on each side, so the quantile of 0.975 is sought. For p = 1
    // that is the quantile of 0.5, and the absolute value keeps a small negative search result
    // from showing.
    return Num(std::fabs(StudentInv(1 - x[0] / 2, v)));
  });
}

void fpsCHISQ_DIST(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  WithNumbers<3>(Result, Args, A3{}, [](const A3& x) {
    const double k = std::trunc(x[1]);
    if (x[0] < 0 || k < 1) return NumError();
    if (Cum(x[2])) return Num(ChiCdf(x[0], k));
    // The density goes through GammaDist with the same shape and scale as ChiCdf, which also
    // covers x = 0.
    return GammaDist(x[0], k / 2, 2, false);
  });
}

void fpsCHISQ_DIST_RT(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  WithNumbers<2>(Result, Args, A2{}, [](const A2& x) {
    const double k = std::trunc(x[1]);
    if (x[0] < 0 || k < 1) return NumError();
    return Num(1 - ChiCdf(x[0], k));
  });
}

void fpsCHISQ_INV(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  WithNumbers<2>(Result, Args, A2{}, [](const A2& x) {
    const double k = std::trunc(x[1]);
    if (x[0] < 0 || x[0] >= 1 || k < 1) return NumError();
    // A probability of 0 needs no case here, as GammaInv answers it with 0.
    return GammaInv(x[0], k / 2, 2);
  });
}

void fpsCHISQ_INV_RT(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  WithNumbers<2>(Result, Args, A2{}, [](const A2& x) {
    const double k = std::trunc(x[1]);
    if (x[0] <= 0 || x[0] > 1 || k < 1) return NumError();
    // The whole distribution lies to the right of zero, so no search is needed.
    if (x[0] == 1) return Num(0);
    return GammaInv(1 - x[0], k / 2, 2);
  });
}

void fpsF_DIST(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  WithNumbers<4>(Result, Args, A4{}, [](const A4& x) {
    const double d1 = std::trunc(x[1]), d2 = std::trunc(x[2]);
    if (x[0] < 0 || d1 < 1 || d2 < 1) return NumError();
    if (Cum(x[3])) return Num(FCdf(x[0], d1, d2));
    // Density at zero: 1 for two numerator degrees of freedom, infinite for one, 0 for more. It
    // must come before the logarithm of x.
    if (x[0] == 0) return Num(d1 == 2 ? 1 : (d1 < 2 ? HUGE_VAL : 0));
    const double lx = std::log(x[0]);
    // The powers are combined as logarithms so that large degrees of freedom do not overflow
    // midway. With both at 2 and x = 1 the exponent is -2 ln 2, giving 0.25.
    return Num(std::exp(0.5 * (d1 * (std::log(d1) + lx) + d2 * std::log(d2) -
                               (d1 + d2) * std::log(d1 * x[0] + d2)) -
                        lx - LogBeta(d1 / 2, d2 / 2)));
  });
}

void fpsF_DIST_RT(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  WithNumbers<3>(Result, Args, A3{}, [](const A3& x) {
    const double d1 = std::trunc(x[1]), d2 = std::trunc(x[2]);
    if (x[0] < 0 || d1 < 1 || d2 < 1) return NumError();
    return Num(1 - FCdf(x[0], d1, d2));
  });
}

void fpsF_INV(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  WithNumbers<3>(Result, Args, A3{}, [](const A3& x) {
    const double d1 = std::trunc(x[1]), d2 = std::trunc(x[2]);
    if (x[0] < 0 || x[0] >= 1 || d1 < 1 || d2 < 1) return NumError();
    if (x[0] == 0) return Num(0);
    return Num(InvertCdf([d1, d2](double f) { return FCdf(f, d1, d2); }, x[0], 0, 2));
  });
}

void fpsF_INV_RT(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  WithNumbers<3>(Result, Args, A3{}, [](const A3& x) {
    const double d1 = std::trunc(x[1]), d2 = std::trunc(x[2]);
    if (x[0] <= 0 || x[0] > 1 || d1 < 1 || d2 < 1) return NumError();
    if (x[0] == 1) return Num(0);
    // The right tail is turned into the left probability that FCdf computes, then inverted as in
    // F.INV.
    return Num(InvertCdf([d1, d2](double f) { return FCdf(f, d1, d2); }, 1 - x[0], 0, 2));
  });
}

void fpsBINOM_DIST(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  WithNumbers<4>(Result, Args, A4{}, [](const A4& x) {
    const double k = std::trunc(x[0]), n = std::trunc(x[1]), p = x[2];
    if (k < 0 || n < 0 || k > n || p < 0 || p > 1) return NumError();
    return Num(Cum(x[3]) ? BinomCdf(k, n, p) : BinomPmf(k, n, p));
  });
}

// Finds the smallest k whose cumulative probability reaches alpha: two trials at 0.5 with alpha
// 0.5 sum to 0.25, then 0.75, giving 1.
void fpsBINOM_INV(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  WithNumbers<3>(Result, Args, A3{}, [](const A3& x) {
    const double n = std::trunc(x[0]), p = x[1], alpha = x[2];
    if (n < 0 || p < 0 || p > 1 || alpha < 0 || alpha > 1) return NumError();
    double cdf = 0;
    for (double k = 0; k <= n; ++k) {
      cdf += BinomPmf(k, n, p);
      // The tiny allowance keeps a sum that falls short of alpha by rounding alone from skipping
      // to the next k.
      if (cdf >= alpha * (1 - 1e-15)) return Num(k);
    }
    // Reached when rounding leaves the full sum just under alpha; n is then the largest possible
    // answer.
    return Num(n);
  });
}

// Reads its arguments without WithNumbers because an omitted upper limit takes the value of the
// lower one, which a fixed default cannot express.
void fpsBINOM_DIST_RANGE(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  A4 x{0, 0, 0, 0};
  TsErrorValue err = errOK;
  for (size_t i = 0; i < 4; ++i)
    if (!IsMissing(Args, i) && !ArgNumber(Args[i], x[i], err)) {
      Result = ErrorResult(err);
      return;
    }
  const double n = std::trunc(x[0]), p = x[1], s = std::trunc(x[2]);
  const double s2 = IsMissing(Args, 3) ? s : std::trunc(x[3]);
  if (n < 0 || p < 0 || p > 1 || s < 0 || s > n || s2 < s || s2 > n) {
    Result = NumError();
    return;
  }
  double sum = 0;
  // Both limits are included: two trials at 0.5 from 1 to 2 successes give 0.5 + 0.25 = 0.75.
  for (double k = s; k <= s2; ++k) sum += BinomPmf(k, n, p);
  Result = Num(sum);
}

void fpsPOISSON_DIST(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  WithNumbers<3>(Result, Args, A3{}, [](const A3& x) {
    const double k = std::trunc(x[0]), m = x[1];
    if (k < 0 || m < 0) return NumError();
    // A mean of zero puts all probability on k = 0 and would otherwise need log(0).
    if (m == 0) return Num(Cum(x[2]) || k == 0 ? 1 : 0);
    // The sum of the first k + 1 terms equals the upper incomplete gamma integral; for k = 0 this
    // gives exp(-m).
    if (Cum(x[2])) return Num(1 - GammaP(k + 1, m));
    return Num(std::exp(k * std::log(m) - m - std::lgamma(k + 1)));
  });
}

void fpsEXPON_DIST(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  WithNumbers<3>(Result, Args, A3{}, [](const A3& x) {
    if (x[0] < 0 || x[1] <= 0) return NumError();
    // expm1 keeps the digits of a very small probability that 1 - exp would round away to 0.
    return Num(Cum(x[2]) ? -std::expm1(-x[1] * x[0]) : x[1] * std::exp(-x[1] * x[0]));
  });
}

void fpsGAMMA_DIST(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  WithNumbers<4>(Result, Args, A4{},
                 [](const A4& x) { return GammaDist(x[0], x[1], x[2], Cum(x[3])); });
}

void fpsGAMMA_INV(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  WithNumbers<3>(Result, Args, A3{}, [](const A3& x) { return GammaInv(x[0], x[1], x[2]); });
}

void fpsGAMMA(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  WithNumbers<1>(Result, Args, A1{}, [](const A1& x) {
    // Zero and the negative whole numbers are poles of the gamma function; other negative values
    // such as -1.5 are computed.
    if (x[0] <= 0 && x[0] == std::trunc(x[0])) return NumError();
    return Num(std::tgamma(x[0]));
  });
}

void fpsGAMMALN(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  WithNumbers<1>(Result, Args, A1{},
                 [](const A1& x) { return x[0] <= 0 ? NumError() : Num(std::lgamma(x[0])); });
}

void fpsBETA_DIST(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  // The last two defaults place the distribution on 0..1.
  WithNumbers<6>(Result, Args, A6{0, 0, 0, 0, 0, 1},
                 [](const A6& x) { return BetaDist(x[0], x[1], x[2], Cum(x[3]), x[4], x[5]); });
}

void fpsBETADIST(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  // There is no cumulative flag in this form, so the bounds sit one place earlier and the result
  // is always cumulative.
  WithNumbers<5>(Result, Args, A5{0, 0, 0, 0, 1},
                 [](const A5& x) { return BetaDist(x[0], x[1], x[2], true, x[3], x[4]); });
}

void fpsBETA_INV(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  WithNumbers<5>(Result, Args, A5{0, 0, 0, 0, 1},
                 [](const A5& x) { return BetaInv(x[0], x[1], x[2], x[3], x[4]); });
}

void fpsWEIBULL_DIST(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  WithNumbers<4>(Result, Args, A4{}, [](const A4& x) {
    const double v = x[0], a = x[1], b = x[2];
    if (v < 0 || a <= 0 || b <= 0) return NumError();
    const double t = std::pow(v / b, a);
    // The cumulative form uses expm1 to stay exact for small t. At v = 0 and shape 1, pow(0, 0) is
    // 1, so the density comes out as 1 / b without a case of its own.
    return Num(Cum(x[3]) ? -std::expm1(-t) : a / b * std::pow(v / b, a - 1) * std::exp(-t));
  });
}

void fpsHYPGEOM_DIST(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  WithNumbers<5>(Result, Args, A5{}, [](const A5& x) {
    const double s = std::trunc(x[0]), n = std::trunc(x[1]), M = std::trunc(x[2]);
    const double N = std::trunc(x[3]);
    // The last test sets the least possible s: with 10 items of which 8 are marked, a sample of 5
    // can hold only 2 unmarked ones, so s is at least 3.
    if (s < 0 || s > n || s > M || n > N || M > N || n <= 0 || M <= 0 || N <= 0 ||
        s < std::max(0.0, n - N + M))
      return NumError();
    if (!Cum(x[4])) return Num(HypgeomPmf(s, n, M, N));
    double sum = 0;
    // Starts at the same least value, since smaller counts are impossible.
    for (double k = std::max(0.0, n - N + M); k <= s; ++k) sum += HypgeomPmf(k, n, M, N);
    return Num(std::min(1.0, sum));
  });
}

void fpsHYPGEOMDIST(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  // The density of HYPGEOM.DIST: its fifth argument, missing, is FALSE.
  fpsHYPGEOM_DIST(Result, Args);
}

void fpsNEGBINOM_DIST(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  WithNumbers<4>(Result, Args, A4{0, 0, 0, 0}, [](const A4& x) {
    const double f = std::trunc(x[0]), s = std::trunc(x[1]), p = x[2];
    if (f < 0 || s < 1 || p < 0 || p > 1) return NumError();
    // At most f failures before success number s, as an incomplete beta integral instead of a sum.
    if (Cum(x[3])) return Num(BetaI(p, s, f + 1));
    // The last trial is always a success, so only the s - 1 earlier ones are arranged: one failure
    // before the first success at 0.5 gives 0.25.
    return Num(std::exp(LogCombin(f + s - 1, s - 1) + s * std::log(p) + f * std::log1p(-p)));
  });
}

void fpsCONFIDENCE_NORM(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  WithNumbers<3>(Result, Args, A3{}, [](const A3& x) {
    const double n = std::trunc(x[2]);
    if (x[0] <= 0 || x[0] >= 1 || x[1] <= 0 || n < 1) return NumError();
    // Half the width of the interval. Alpha 0.05 uses the quantile of 0.975, about 1.96, so a
    // deviation of 10 with 100 values gives about 1.96.
    return Num(NormalQuantile(1 - x[0] / 2) * x[1] / std::sqrt(n));
  });
}

void fpsCONFIDENCE_T(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  WithNumbers<3>(Result, Args, A3{}, [](const A3& x) {
    const double n = std::trunc(x[2]);
    if (x[0] <= 0 || x[0] >= 1 || x[1] <= 0 || n < 1) return NumError();
    // One value leaves no degrees of freedom, reported as a division by zero rather than as a
    // domain error.
    if (n == 1) return ErrorResult(errDivideByZero);
    return Num(std::fabs(StudentInv(1 - x[0] / 2, n - 1)) * x[1] / std::sqrt(n));
  });
}

void fpsGAUSS(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  // The probability between 0 and x, hence negative for negative x.
  WithNumbers<1>(Result, Args, A1{}, [](const A1& x) { return Num(NormalCdf(x[0]) - 0.5); });
}

void fpsPHI(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  WithNumbers<1>(Result, Args, A1{}, [](const A1& x) { return Num(NormalDensity(x[0])); });
}

// Z.TEST(array, x, [sigma]): the one-tailed probability of a mean above x.
void fpsZ_TEST(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  std::vector<double> v;
  double x, sigma = 0;
  TsErrorValue err = errOK;
  if (!CollectNumbers(Args, 0, 0, cmNumbers, v, err) || !ArgNumber(Args[1], x, err) ||
      (!IsMissing(Args, 2) && !ArgNumber(Args[2], sigma, err))) {
    Result = ErrorResult(err);
    return;
  }
  // Estimating sigma divides by n - 1 and so needs two values; with sigma given, one is enough.
  if (v.size() < (IsMissing(Args, 2) ? 2u : 1u)) {
    Result = ErrorResult(v.empty() ? errArgError : errDivideByZero);
    return;
  }
  const double n = static_cast<double>(v.size());
  if (IsMissing(Args, 2)) sigma = std::sqrt(SquaredDeviationsOf(v) / (n - 1));
  if (sigma <= 0) {
    // A zero spread found in the data is a division by zero, while a sigma supplied as zero or
    // less is a domain error.
    Result = ErrorResult(IsMissing(Args, 2) ? errDivideByZero : errOverflow);
    return;
  }
  // The sample mean's deviation is measured in standard errors, sigma / sqrt(n); a mean equal to x
  // gives 0.5.
  Result = Num(1 - NormalCdf((MeanOf(v) - x) / (sigma / std::sqrt(n))));
}

// T.TEST(array 1, array 2, tails, type): type 1 paired, 2 equal variances,
// 3 unequal variances.
void fpsT_TEST(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  double tails, type;
  TsErrorValue err = errOK;
  // Tails and type are read before the arrays, so their errors win over errors in the data.
  if (!ArgNumber(Args[2], tails, err) || !ArgNumber(Args[3], type, err)) {
    Result = ErrorResult(err);
    return;
  }
  tails = std::trunc(tails);
  type = std::trunc(type);
  if ((tails != 1 && tails != 2) || type < 1 || type > 3) {
    Result = NumError();
    return;
  }
  double t, df;
  if (type == 1) {
    std::vector<double> a, b;
    if (!NumberPairs(Args[0], Args[1], a, b, err)) {
      Result = ErrorResult(err);
      return;
    }
    if (a.size() < 2) {
      Result = ErrorResult(errDivideByZero);
      return;
    }
    std::vector<double> d(a.size());
    // The paired test is a one-sample test on the differences, so only pairs enter and n counts
    // pairs.
    for (size_t i = 0; i < a.size(); ++i) d[i] = a[i] - b[i];
    const double n = static_cast<double>(d.size());
    const double sd = std::sqrt(SquaredDeviationsOf(d) / (n - 1));
    // Identical differences leave no spread to divide by, even when their mean is not zero.
    if (sd == 0) {
      Result = ErrorResult(errDivideByZero);
      return;
    }
    t = MeanOf(d) / (sd / std::sqrt(n));
    df = n - 1;
  } else {
    std::vector<double> a, b;
    if (!CollectNumbers(Args, 0, 0, cmNumbers, a, err) ||
        !CollectNumbers(Args, 1, 1, cmNumbers, b, err)) {
      Result = ErrorResult(err);
      return;
    }
    if (a.size() < 2 || b.size() < 2) {
      Result = ErrorResult(errDivideByZero);
      return;
    }
    const double n1 = static_cast<double>(a.size()), n2 = static_cast<double>(b.size());
    const double v1 = SquaredDeviationsOf(a) / (n1 - 1), v2 = SquaredDeviationsOf(b) / (n2 - 1);
    if (type == 2) {
      // The variances are weighted by their degrees of freedom, so the larger sample counts for
      // more.
      const double pooled = ((n1 - 1) * v1 + (n2 - 1) * v2) / (n1 + n2 - 2);
      t = (MeanOf(a) - MeanOf(b)) / std::sqrt(pooled * (1 / n1 + 1 / n2));
      df = n1 + n2 - 2;
    } else {
      const double s = v1 / n1 + v2 / n2;
      t = (MeanOf(a) - MeanOf(b)) / std::sqrt(s);
      // Welch's approximation, usually not a whole number and passed on untruncated. With equal
      // variances and 10 values on each side it gives 18, the same as the pooled test.
      df = s * s / ((v1 / n1) * (v1 / n1) / (n1 - 1) + (v2 / n2) * (v2 / n2) / (n2 - 1));
    }
    // Two samples without spread make the divisor zero, giving infinity or, for equal means, NaN;
    // both are caught here.
    if (!std::isfinite(t)) {
      Result = ErrorResult(errDivideByZero);
      return;
    }
  }
  // The sign of t is dropped, so exchanging the samples does not change the result.
  Result = Num(tails * (1 - StudentCdf(std::fabs(t), df)));
}

// F.TEST(array 1, array 2): the two-tailed probability that the variances
// differ.
void fpsF_TEST(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  std::vector<double> a, b;
  TsErrorValue err = errOK;
  if (!CollectNumbers(Args, 0, 0, cmNumbers, a, err) ||
      !CollectNumbers(Args, 1, 1, cmNumbers, b, err)) {
    Result = ErrorResult(err);
    return;
  }
  if (a.size() < 2 || b.size() < 2) {
    Result = ErrorResult(errDivideByZero);
    return;
  }
  const double d1 = static_cast<double>(a.size()) - 1, d2 = static_cast<double>(b.size()) - 1;
  const double v1 = SquaredDeviationsOf(a) / d1, v2 = SquaredDeviationsOf(b) / d2;
  // Both variances must be positive, although only the second is a divisor.
  if (v1 == 0 || v2 == 0) {
    Result = ErrorResult(errDivideByZero);
    return;
  }
  const double c = FCdf(v1 / v2, d1, d2);
  // Doubles the smaller tail, so it does not matter which array has the larger variance; equal
  // variances in samples of the same size give 1.
  Result = Num(2 * std::min(c, 1 - c));
}

// CHISQ.TEST(actual, expected).
void fpsCHISQ_TEST(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  const TsValueMatrix actual(Args[0]), expected(Args[1]);
  std::vector<double> a, e;
  TsErrorValue err = errOK;
  if (!NumberPairs(Args[0], Args[1], a, e, err)) {
    Result = ErrorResult(err);
    return;
  }
  if (a.empty()) {
    Result = ErrorResult(errDivideByZero);
    return;
  }
  double chi = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    // An expected value of zero would divide by zero in the next term.
    if (e[i] == 0) {
      Result = ErrorResult(errDivideByZero);
      return;
    }
    chi += (a[i] - e[i]) * (a[i] - e[i]) / e[i];
  }
  const double r = actual.Rows(), c = actual.Cols();
  // Degrees of freedom come from the shape of the first range, not from the number of pairs: a 2
  // by 3 table has 2, a single row of 5 has 4, and one cell has 0, which is refused below.
  const double df = r > 1 && c > 1 ? (r - 1) * (c - 1) : r * c - 1;
  if (df < 1) {
    Result = ErrorResult(errArgError);
    return;
  }
  Result = Num(1 - ChiCdf(chi, df));
}

// PROB(values, probabilities, lower, [upper]).
void fpsPROB(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  std::vector<double> x, p;
  double lo, hi;
  TsErrorValue err = errOK;
  if (!NumberPairs(Args[0], Args[1], x, p, err) || !ArgNumber(Args[2], lo, err) ||
      (!IsMissing(Args, 3) && !ArgNumber(Args[3], hi, err))) {
    Result = ErrorResult(err);
    return;
  }
  // Without an upper limit only values equal to lo count; hi has no value before this line.
  if (IsMissing(Args, 3)) hi = lo;
  double total = 0, sum = 0;
  for (size_t i = 0; i < x.size(); ++i) {
    if (p[i] < 0 || p[i] > 1) {
      Result = NumError();
      return;
    }
    total += p[i];
    // Both limits are inclusive: values 1, 2, 3 with probabilities 0.2, 0.3, 0.5 and limits 2 and
    // 3 give 0.8.
    if (x[i] >= lo && x[i] <= hi) sum += p[i];
  }
  // The probabilities must add up to 1 over the whole list, not just inside the limits, with a
  // small allowance for rounding. Empty input totals 0 and so fails here.
  Result = std::fabs(total - 1) > 1e-7 ? NumError() : Num(sum);
}

}  // namespace tabulon
