// Forecasts by exponential smoothing with additive error, trend and season
// (Holt-Winters): FORECAST.ETS, its confidence interval
// (FORECAST.ETS.CONFINT), the season length it finds
// (FORECAST.ETS.SEASONALITY) and the statistics of the fitted model
// (FORECAST.ETS.STAT).
//
// The timeline is sorted and must have one step: points that share a time
// are aggregated, missing steps filled (interpolated, or zeros). Dates whole
// months apart step in months (monthly and yearly data). The season
// length is taken from the autocorrelation of the series less its linear
// trend. The smoothing constants are the ones that minimise the squared
// one-step errors over the history, found by a grid and then a pattern
// search.
#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <vector>

#include "formula/builtins_arrays.h"
#include "formula/builtins_callbacks.h"
#include "formula/builtins_daycount.h"
#include "formula/builtins_probability.h"
#include "formula/expression_values.h"

namespace tabulon {

namespace {

// The longest series (after filling missing steps) a formula may ask for.
constexpr size_t MAX_POINTS = 100000;
constexpr int64_t MAX_SEASON = 8760;

struct TsSeries {
  std::vector<double> Y;
  double Start = 0;
  double Step = 0;
  // A timeline of dates a whole number of months apart (the same day of
  // the month, or every one a month's last day) steps in months: Start and
  // Step count months, and MonthEnds tells which kind.
  bool Months = false;
  bool MonthEnds = false;
  int Day = 1;
};

// A date as a count of months (with the fraction of the month between the
// series' day and the date's own).
double MonthPosition(double ASerial, bool AMonthEnds, int ADay) {
  const TsYmd d = SerialToYmd(ASerial);
  const double days =
      YmdToSerial(d.Month == 12 ? d.Year + 1 : d.Year, d.Month == 12 ? 1 : d.Month + 1, 1) -
      YmdToSerial(d.Year, d.Month, 1);
  const double reference = AMonthEnds ? days : ADay;
  return static_cast<double>(d.Year) * 12 + (d.Month - 1) + (d.Day - reference) / days;
}

// Sorted distinct dates that lie whole months apart: their month counts.
bool MonthTimeline(std::vector<double>& ATimes, bool& AMonthEnds, int& ADay) {
  if (ATimes.size() < 2 || ATimes[1] - ATimes[0] < 28) return false;
  bool sameDay = true, ends = true;
  const TsYmd first = SerialToYmd(ATimes[0]);
  for (size_t i = 0; i < ATimes.size(); ++i) {
    if (ATimes[i] != std::floor(ATimes[i]) || ATimes[i] < 1) return false;
    if (i > 0 && ATimes[i] - ATimes[i - 1] < 28) return false;
    const TsYmd d = SerialToYmd(ATimes[i]);
    sameDay = sameDay && d.Day == first.Day;
    ends = ends && IsLastDayOfMonth(d);
  }
  if (!sameDay && !ends) return false;
  AMonthEnds = ends && !sameDay;
  ADay = first.Day;
  for (double& t : ATimes) t = std::round(MonthPosition(t, AMonthEnds, ADay));
  return true;
}

double Aggregate(std::vector<double>& AValues, int AHow) {
  const double n = static_cast<double>(AValues.size());
  switch (AHow) {
    case 2:
    case 3:
      return n;
    case 4:
      return *std::max_element(AValues.begin(), AValues.end());
    case 5: {
      std::sort(AValues.begin(), AValues.end());
      const size_t m = AValues.size() / 2;
      return AValues.size() % 2 ? AValues[m] : (AValues[m - 1] + AValues[m]) / 2;
    }
    case 6:
      return *std::min_element(AValues.begin(), AValues.end());
    case 7:
      return std::accumulate(AValues.begin(), AValues.end(), 0.0);
    default:
      return std::accumulate(AValues.begin(), AValues.end(), 0.0) / n;
  }
}

// Values and timeline into an evenly spaced series.
bool ReadSeries(const TsExpressionResult& AValues, const TsExpressionResult& ATimeline,
                int ACompletion, int AAggregation, TsSeries& S, TsErrorValue& AError) {
  uint32_t vr, vc, tr, tc;
  ArgExtent(AValues, vr, vc);
  ArgExtent(ATimeline, tr, tc);
  if (static_cast<uint64_t>(vr) * vc != static_cast<uint64_t>(tr) * tc) {
    AError = errArgError;
    return false;
  }
  std::vector<double> xs, ys;
  if (!NumberPairs(ATimeline, AValues, xs, ys, AError)) return false;
  if (xs.size() < 3) {
    AError = errOverflow;
    return false;
  }
  std::vector<size_t> order(xs.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return xs[a] < xs[b]; });
  std::vector<double> times, values, group;
  for (size_t i = 0; i < order.size();) {
    const double t = xs[order[i]];
    group.clear();
    for (; i < order.size() && xs[order[i]] == t; ++i) group.push_back(ys[order[i]]);
    times.push_back(t);
    values.push_back(Aggregate(group, AAggregation));
  }
  if (times.size() < 3) {
    AError = errOverflow;
    return false;
  }
  S.Months = MonthTimeline(times, S.MonthEnds, S.Day);
  double step = HUGE_VAL;
  for (size_t i = 1; i < times.size(); ++i) step = std::min(step, times[i] - times[i - 1]);
  S.Start = times[0];
  S.Step = step;
  S.Y.clear();
  S.Y.push_back(values[0]);
  for (size_t i = 1; i < times.size(); ++i) {
    const double gap = (times[i] - times[i - 1]) / step;
    const double whole = std::round(gap);
    // Every distance must be a whole number of steps.
    if (std::fabs(gap - whole) > 1e-6 * std::max(1.0, whole) || S.Y.size() + whole > MAX_POINTS) {
      AError = errOverflow;
      return false;
    }
    for (double k = 1; k < whole; ++k)
      S.Y.push_back(ACompletion == 0 ? 0.0
                                     : values[i - 1] + (values[i] - values[i - 1]) * k / whole);
    S.Y.push_back(values[i]);
  }
  return true;
}

// The season length with the strongest autocorrelation of the detrended
// series at a local peak; 0 when none stands out.
int DetectSeason(const std::vector<double>& Y) {
  const size_t n = Y.size();
  double sx = 0, sy = 0, sxx = 0, sxy = 0;
  for (size_t i = 0; i < n; ++i) {
    sx += i;
    sy += Y[i];
    sxx += static_cast<double>(i) * i;
    sxy += i * Y[i];
  }
  const double slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
  const double intercept = (sy - slope * sx) / n;
  std::vector<double> r(n);
  double var = 0;
  for (size_t i = 0; i < n; ++i) {
    r[i] = Y[i] - (intercept + slope * i);
    var += r[i] * r[i];
  }
  if (var <= 0) return 0;
  const size_t maxLag = std::min<size_t>(n / 2, MAX_SEASON);
  std::vector<double> acf(maxLag + 2, 0.0);
  for (size_t lag = 1; lag <= maxLag + 1 && lag < n; ++lag) {
    double s = 0;
    for (size_t i = 0; i + lag < n; ++i) s += r[i] * r[i + lag];
    acf[lag] = s / var;
  }
  int best = 0;
  double bestValue = std::max(0.3, 2 / std::sqrt(static_cast<double>(n)));
  for (size_t lag = 2; lag <= maxLag; ++lag)
    if (acf[lag] > bestValue && acf[lag] > acf[lag - 1] && acf[lag] >= acf[lag + 1]) {
      best = static_cast<int>(lag);
      bestValue = acf[lag];
    }
  return best;
}

// The model's state after a run over the history, with its one-step errors.
struct TsSmoothing {
  double Level = 0, Trend = 0;
  std::vector<double> Season;
  std::vector<double> Fitted;
  double SSE = 0;
};

// One run with constants a (level), b (trend) and g (season) over a season
// of length L (0: none).
void Smooth(const std::vector<double>& Y, int L, double a, double b, double g, TsSmoothing& S,
            bool AKeepFitted) {
  const size_t n = Y.size();
  if (L > 0) {
    double m1 = 0, m2 = 0;
    for (int i = 0; i < L; ++i) {
      m1 += Y[i];
      m2 += Y[i + L];
    }
    m1 /= L;
    m2 /= L;
    S.Trend = (m2 - m1) / L;
    S.Level = m1 - S.Trend * (L + 1) / 2.0;
    S.Season.assign(L, 0.0);
    for (int i = 0; i < L; ++i) S.Season[i] = Y[i] - (m1 + S.Trend * (i - (L - 1) / 2.0));
  } else {
    S.Trend = Y[1] - Y[0];
    S.Level = Y[0] - S.Trend;
    S.Season.clear();
  }
  S.SSE = 0;
  if (AKeepFitted) S.Fitted.assign(n, 0.0);
  for (size_t t = 0; t < n; ++t) {
    double* s = L > 0 ? &S.Season[t % L] : nullptr;
    const double season = s != nullptr ? *s : 0.0;
    const double forecast = S.Level + S.Trend + season;
    if (AKeepFitted) S.Fitted[t] = forecast;
    const double e = Y[t] - forecast;
    S.SSE += e * e;
    const double level = a * (Y[t] - season) + (1 - a) * (S.Level + S.Trend);
    S.Trend = b * (level - S.Level) + (1 - b) * S.Trend;
    S.Level = level;
    if (s != nullptr) *s = g * (Y[t] - level) + (1 - g) * season;
  }
}

struct TsModel {
  TsSeries Series;
  int Season = 0;
  std::array<double, 3> Constants{0.5, 0.1, 0.1};
  TsSmoothing State;
};

double RunSSE(const std::vector<double>& Y, int L, const std::array<double, 3>& c) {
  TsSmoothing s;
  Smooth(Y, L, c[0], c[1], c[2], s, false);
  return std::isfinite(s.SSE) ? s.SSE : HUGE_VAL;
}

// The constants in [0, 1] with the least squared one-step error.
void FitConstants(TsModel& M) {
  const std::vector<double>& Y = M.Series.Y;
  const int L = M.Season;
  std::array<double, 3> best{0.5, 0.1, L > 0 ? 0.1 : 0.0};
  double bestSSE = HUGE_VAL;
  const double grid[] = {0.05, 0.25, 0.5, 0.75, 0.95};
  for (double a : grid)
    for (double b : grid)
      for (double g : grid) {
        if (L == 0 && g != grid[0]) continue;
        const std::array<double, 3> c{a, b, L > 0 ? g : 0.0};
        const double sse = RunSSE(Y, L, c);
        if (sse < bestSSE) {
          bestSSE = sse;
          best = c;
        }
      }
  const int dims = L > 0 ? 3 : 2;
  for (double step = 0.1; step > 1e-4; step /= 2) {
    bool moved = true;
    while (moved) {
      moved = false;
      for (int d = 0; d < dims; ++d)
        for (double dir : {-1.0, 1.0}) {
          std::array<double, 3> c = best;
          c[d] = std::clamp(c[d] + dir * step, 0.0, 1.0);
          if (c[d] == best[d]) continue;
          const double sse = RunSSE(Y, L, c);
          if (sse < bestSSE - 1e-12 * std::fabs(bestSSE)) {
            bestSSE = sse;
            best = c;
            moved = true;
          }
        }
    }
  }
  M.Constants = best;
  Smooth(Y, L, best[0], best[1], best[2], M.State, true);
}

// The options every function of the family reads: seasonality (1 find,
// 0 none, n), data completion (1 interpolate, 0 zeros), aggregation 1..7.
bool ReadOptions(const TsExprParameterArray& Args, size_t ASeasonAt, size_t ACompletionAt,
                 int64_t& ASeason, int64_t& ACompletion, int64_t& AAggregation,
                 TsErrorValue& AError) {
  ASeason = 1;
  ACompletion = 1;
  AAggregation = 1;
  auto opt = [&](size_t i, int64_t& v, int64_t lo, int64_t hi) {
    if (i == SIZE_MAX || i >= Args.size() || IsMissing(Args, i)) return true;
    double d;
    if (!ArgNumber(Args[i], d, AError)) return false;
    d = std::trunc(d);
    if (d < lo || d > hi) {
      AError = errOverflow;
      return false;
    }
    v = static_cast<int64_t>(d);
    return true;
  };
  return opt(ASeasonAt, ASeason, 0, MAX_SEASON) && opt(ACompletionAt, ACompletion, 0, 1) &&
         opt(ACompletionAt == SIZE_MAX ? SIZE_MAX : ACompletionAt + 1, AAggregation, 1, 7);
}

bool BuildModel(const TsExprParameterArray& Args, size_t AValuesAt, size_t ASeasonAt,
                size_t ACompletionAt, TsModel& M, TsErrorValue& AError) {
  int64_t season, completion, aggregation;
  if (!ReadOptions(Args, ASeasonAt, ACompletionAt, season, completion, aggregation, AError))
    return false;
  if (!ReadSeries(Args[AValuesAt], Args[AValuesAt + 1], static_cast<int>(completion),
                  static_cast<int>(aggregation), M.Series, AError))
    return false;
  // A forecast filled down a column fits the same history for every target
  // date: the last fit is kept.
  thread_local TsModel last;
  thread_local int64_t lastSeason = -1;
  if (season == lastSeason && M.Series.Start == last.Series.Start &&
      M.Series.Step == last.Series.Step && M.Series.Months == last.Series.Months &&
      M.Series.MonthEnds == last.Series.MonthEnds && M.Series.Day == last.Series.Day &&
      M.Series.Y == last.Series.Y) {
    M = last;
    return true;
  }
  const size_t n = M.Series.Y.size();
  M.Season = season == 1 ? DetectSeason(M.Series.Y) : static_cast<int>(season);
  if (M.Season == 1) M.Season = 0;
  if (M.Season > 0 && n < 2 * static_cast<size_t>(M.Season)) {
    AError = errOverflow;
    return false;
  }
  FitConstants(M);
  last = M;
  lastSeason = season;
  return true;
}

// The forecast AH steps past the last point (fractional steps between two
// forecasts are interpolated).
double ForecastAt(const TsModel& M, double AH) {
  const size_t n = M.Series.Y.size();
  auto at = [&](double h) {
    double s = 0;
    if (M.Season > 0) s = M.State.Season[static_cast<size_t>(n - 1 + h) % M.Season];
    return M.State.Level + h * M.State.Trend + s;
  };
  const double lo = std::floor(AH), hi = std::ceil(AH);
  if (lo == hi) return at(lo);
  return at(lo) + (at(hi) - at(lo)) * (AH - lo);
}

// Steps from the last point to the target date; #NUM! before the end of
// the timeline.
bool StepsAhead(const TsExpressionResult& ATarget, const TsModel& M, double& AH,
                TsErrorValue& AError) {
  double target;
  if (!ArgNumber(ATarget, target, AError)) return false;
  if (M.Series.Months) {
    if (target < 1) {
      AError = errOverflow;
      return false;
    }
    target = MonthPosition(target, M.Series.MonthEnds, M.Series.Day);
  }
  const double end = M.Series.Start + M.Series.Step * static_cast<double>(M.Series.Y.size() - 1);
  AH = (target - end) / M.Series.Step;
  if (AH < -1e-9 || AH > 1e7) {
    AError = errOverflow;
    return false;
  }
  AH = std::max(AH, 0.0);
  return true;
}

double RootMeanSquare(const TsModel& M) {
  return std::sqrt(M.State.SSE / static_cast<double>(M.Series.Y.size()));
}

}  // namespace

// FORECAST.ETS(target date, values, timeline, [seasonality], [data
// completion], [aggregation]).
void fpsFORECAST_ETS(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  TsModel m;
  double h;
  TsErrorValue err = errOK;
  if (!BuildModel(Args, 1, 3, 4, m, err) || !StepsAhead(Args[0], m, h, err)) {
    Result = ErrorResult(err);
    return;
  }
  Result = FloatResult(ForecastAt(m, h));
}

// FORECAST.ETS.CONFINT(target date, values, timeline, [confidence level],
// [seasonality], [data completion], [aggregation]): half the width of the
// interval around the forecast, from the one-step errors grown over the
// steps ahead as the smoothing passes them on.
void fpsFORECAST_ETS_CONFINT(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  double level = 0.95;
  TsErrorValue err = errOK;
  if (Args.size() > 3 && !IsMissing(Args, 3) && !ArgNumber(Args[3], level, err)) {
    Result = ErrorResult(err);
    return;
  }
  if (level <= 0 || level >= 1) {
    Result = ErrorResult(errOverflow);
    return;
  }
  TsModel m;
  double h;
  if (!BuildModel(Args, 1, 4, 5, m, err) || !StepsAhead(Args[0], m, h, err)) {
    Result = ErrorResult(err);
    return;
  }
  const double a = m.Constants[0], b = m.Constants[1], g = m.Constants[2];
  const auto steps = static_cast<int64_t>(std::ceil(std::max(h, 1.0)));
  double factor = 1;
  for (int64_t j = 1; j < steps; ++j) {
    const double d = m.Season > 0 && j % m.Season == 0 ? 1.0 : 0.0;
    const double c = a + a * b * static_cast<double>(j) + g * d;
    factor += c * c;
  }
  Result = FloatResult(NormalQuantile((1 + level) / 2) * RootMeanSquare(m) * std::sqrt(factor));
}

// FORECAST.ETS.SEASONALITY(values, timeline, [data completion],
// [aggregation]): the season length found, 0 for none.
void fpsFORECAST_ETS_SEASONALITY(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  int64_t season, completion, aggregation;
  TsErrorValue err = errOK;
  TsSeries s;
  if (!ReadOptions(Args, SIZE_MAX, 2, season, completion, aggregation, err) ||
      !ReadSeries(Args[0], Args[1], static_cast<int>(completion), static_cast<int>(aggregation), s,
                  err)) {
    Result = ErrorResult(err);
    return;
  }
  Result = IntegerResult(DetectSeason(s.Y));
}

// FORECAST.ETS.STAT(values, timeline, statistic, [seasonality], [data
// completion], [aggregation]): 1 alpha, 2 beta, 3 gamma, 4 MASE, 5 SMAPE,
// 6 MAE, 7 RMSE, 8 the timeline's step.
void fpsFORECAST_ETS_STAT(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  int64_t statistic;
  TsErrorValue err = errOK;
  if (!ArgInteger(Args[2], statistic, err, 1, 8, errOverflow)) {
    Result = ErrorResult(err);
    return;
  }
  TsModel m;
  if (!BuildModel(Args, 0, 3, 4, m, err)) {
    Result = ErrorResult(err);
    return;
  }
  const std::vector<double>& y = m.Series.Y;
  const std::vector<double>& f = m.State.Fitted;
  const auto n = static_cast<double>(y.size());
  double mae = 0, smape = 0, naive = 0;
  for (size_t i = 0; i < y.size(); ++i) {
    const double e = std::fabs(y[i] - f[i]);
    mae += e;
    const double denominator = std::fabs(y[i]) + std::fabs(f[i]);
    if (denominator > 0) smape += 2 * e / denominator;
    if (i > 0) naive += std::fabs(y[i] - y[i - 1]);
  }
  mae /= n;
  naive /= n - 1;
  switch (statistic) {
    case 1:
    case 2:
    case 3:
      Result = FloatResult(m.Constants[static_cast<size_t>(statistic - 1)]);
      break;
    case 4:
      Result = naive > 0 ? FloatResult(mae / naive) : ErrorResult(errDivideByZero);
      break;
    case 5:
      Result = FloatResult(smape / n);
      break;
    case 6:
      Result = FloatResult(mae);
      break;
    case 7:
      Result = FloatResult(RootMeanSquare(m));
      break;
    default:
      Result = FloatResult(m.Series.Step);
      break;
  }
}

}  // namespace tabulon
