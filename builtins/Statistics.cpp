// Statistics over the argument list: sums and means, extremes and the median,
// variances and standard deviations, deviation scores, and least-squares
// regression in four models whose coefficients stay in the statistics table
// for later estimates.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <span>

#include "builtins/Arithmetic.h"
#include "builtins/Families.h"

namespace orvel {

namespace {

using Context = BuiltinContext;
using Kind = BuiltinErrorKind;

// Every step of a running sum or product is checked, so a run that leaves the
// double range fails as an overflow where it leaves it, never as a NaN after
// an infinity has met its opposite.
double Add(double p, double q) { return Finite(p + q); }
double Subtract(double p, double q) { return Finite(p - q); }
double Multiply(double p, double q) { return Finite(p * q); }
double Square(double v) { return Power(v, 2); }

double& Item(StatisticsTable& table, int set, int item) {
  if (set < 0 || set > 10 || item < 0 || item > 32) Fail(Kind::IndexOutOfRange);
  return table.item[static_cast<size_t>(set)][static_cast<size_t>(item)];
}

constexpr int kUnivariateSet = 1;

// Paired data come as all x values, then all y values: x_i is a_i and y_i is
// a_(m+i), m being half the count (ties to even).
int PairCount(const Context& c) { return ToInt16(c.n() / 2.0); }

// ---------------------------------------------------------------------------
// Sums, products and means.

double Sum(Context& c) {
  double s = 0;
  for (int i = 1; i <= c.n(); ++i) s = Add(s, c.a(i));
  return s;
}

double Product(Context& c) {
  double p = 1;
  for (int i = 1; i <= c.n(); ++i) p = Multiply(p, c.a(i));
  return p;
}

double SumSq(Context& c) {
  double s = 0;
  for (int i = 1; i <= c.n(); ++i) s = Add(s, Square(c.a(i)));
  return s;
}

double SumLn(Context& c) {
  double s = 0;
  for (int i = 1; i <= c.n(); ++i) s = Add(s, Logarithm(c.a(i)));
  return s;
}

double SumLnSq(Context& c) {
  double s = 0;
  for (int i = 1; i <= c.n(); ++i) s = Add(s, Square(Logarithm(c.a(i))));
  return s;
}

double SumXY(Context& c) {
  const int m = PairCount(c);
  double s = 0;
  for (int i = 1; i <= m; ++i) s = Add(s, Multiply(c.a(i), c.a(m + i)));
  return s;
}

// Only x is taken as a logarithm.
double SumLnXY(Context& c) {
  const int m = PairCount(c);
  double s = 0;
  for (int i = 1; i <= m; ++i) s = Add(s, Multiply(Logarithm(c.a(i)), c.a(m + i)));
  return s;
}

double Average(Context& c) { return Divide(Sum(c), c.n()); }
double AveLn(Context& c) { return Divide(SumLn(c), c.n()); }

// The product is carried as a mantissa and a binary exponent, so a long run
// of small or large values neither underflows to 0 (which would make the mean
// of 1E-200 and 1E-200 come out 0) nor overflows on the way. Where the whole
// product fits a double, it is exactly the plain running product and the
// mean is its n-th root by the power operation.
double GeoMean(Context& c) {
  const int n = c.n();
  double mantissa = 1;
  int64_t exponent = 0;
  for (int i = 1; i <= n; ++i) {
    int valueExponent = 0, productExponent = 0;
    const double valueMantissa = std::frexp(c.a(i), &valueExponent);
    mantissa = std::frexp(mantissa * valueMantissa, &productExponent);
    exponent += valueExponent + productExponent;
  }
  const double root = Divide(1, n);
  const double product = std::ldexp(mantissa, static_cast<int>(std::clamp<int64_t>(exponent, -2000, 2000)));
  if (mantissa == 0 || std::isnormal(product) || n == 1) return Power(product, root);
  // Beyond the double range: a negative product has no real root (n is above
  // 1 here). Of a positive one, 2^exponent is split into 2^(q*n) * 2^r with
  // 0 <= r < n, so that only mantissa * 2^r is rooted through its logarithm.
  if (mantissa < 0) Fail(Kind::InvalidArgument);
  const int64_t q = exponent >= 0 ? exponent / n : -((-exponent + n - 1) / n);
  const int64_t r = exponent - q * n;
  const double rooted = Exponential((std::log(mantissa) + static_cast<double>(r) * std::log(2.0)) / n);
  return Finite(std::ldexp(rooted, static_cast<int>(q)));
}

double HarMean(Context& c) {
  double s = 0;
  for (int i = 1; i <= c.n(); ++i) s = Add(s, Divide(1, c.a(i)));
  return Divide(c.n(), s);
}

// The mean deviation sums in the value handed in, which starts at 0; after a
// failure the value is what the sum had reached. The deviations are taken
// about the first value, (a_i - a1) - mean(a - a1), which is mu - a_i but for
// the sign, so that data such as 1E15+0.125, 1E15+0.25 ... do not lose them
// to the rounding of a mean far from 0.
double AveDev(Context& c) {
  c.value = 0;
  const int n = c.n();
  const double first = c.a(1);
  double shifted = 0;
  for (int i = 1; i <= n; ++i) shifted = Add(shifted, Subtract(c.a(i), first));
  const double shiftedMean = Divide(shifted, n);
  for (int i = 1; i <= n; ++i)
    c.value = Add(c.value, std::fabs(Subtract(Subtract(c.a(i), first), shiftedMean)));
  return Divide(c.value, n);
}

double Count(Context& c) { return c.n(); }

double CountA(Context& c) {
  int k = 0;
  for (int i = 1; i <= c.n(); ++i)
    if (c.a(i) != 0) ++k;
  return k;
}

double Max(Context& c) {
  if (c.n() < 1) return 0;
  double r = c.a(1);
  for (int i = 1; i <= c.n(); ++i) r = std::max(r, c.a(i));
  return r;
}

double Min(Context& c) {
  if (c.n() < 1) return 0;
  double r = c.a(1);
  for (int i = 1; i <= c.n(); ++i) r = std::min(r, c.a(i));
  return r;
}

// Insertion sort into a work table of its own; position 0 stays 0, so an
// empty list has the median 0 like MAX and MIN.
double Median(Context& c) {
  std::array<double, kArgumentSlots + 1> work{};
  auto at = [&work](int position) -> double& {
    if (position < 0 || position > kArgumentSlots) Fail(Kind::IndexOutOfRange);
    return work[static_cast<size_t>(position)];
  };
  const int n = c.n();
  for (int i = 1; i <= n; ++i) {
    at(i) = c.a(i);
    for (int j = i; j > 1 && at(j) < at(j - 1); --j) std::swap(at(j), at(j - 1));
  }
  const double half = n / 2.0;
  const int h = static_cast<int>(Fix(half));
  if (half != Fix(half)) return at(h + 1);
  return Finite(at(h) + at(h + 1)) / 2;
}

// ---------------------------------------------------------------------------
// Variances and standard deviations. The routine fills items 1 to 7 of set 1
// and the function returns one of them.
//
// Item 5, the sum of squared deviations, is S2 - S1^2/n taken over the values
// less the first value. Shifting changes nothing in exact arithmetic, but it
// keeps the two terms from cancelling when the data sit far from 0 (1E9+1,
// 1E9+2, 1E9+3 would otherwise give 0 or fail), and it is still one pass.
// Items 1 to 4 are the plain sums and means.

enum class Values { Plain, Logarithms };

struct Moments {
  double s1 = 0;  // sum of values
  double s2 = 0;  // sum of squares
  double shift = 0;        // the first value
  double shiftedMean = 0;  // mean of the values less the first one
  double squaredDeviations = 0;
  int count = 0;
};

// Values a_first .. a_last, as they are or as their logarithms.
Moments MomentsOf(const Context& c, int first, int last, Values values) {
  Moments m;
  double d1 = 0, d2 = 0;
  for (int i = first; i <= last; ++i) {
    const double v = values == Values::Logarithms ? Logarithm(c.a(i)) : c.a(i);
    if (i == first) m.shift = v;
    m.s1 = Add(m.s1, v);
    m.s2 = Add(m.s2, Square(v));
    const double d = Subtract(v, m.shift);
    d1 = Add(d1, d);
    d2 = Add(d2, Multiply(d, d));
    ++m.count;
  }
  if (m.count > 0) {
    m.shiftedMean = d1 / m.count;
    // Rounding may leave a hair below 0 where the values are all equal.
    m.squaredDeviations = std::max(0.0, Subtract(d2, Multiply(d1, d1) / m.count));
  }
  return m;
}

// Writes items 1 to 7 of set 1 in order; a failing step leaves the items
// before it written.
void StoreMoments(StatisticsTable& table, const Moments& m, int divisor) {
  Item(table, kUnivariateSet, 1) = m.s1;
  Item(table, kUnivariateSet, 2) = m.s2;
  Item(table, kUnivariateSet, 3) = Divide(m.s1, m.count);
  Item(table, kUnivariateSet, 4) = Divide(m.s2, m.count);
  Item(table, kUnivariateSet, 5) = m.squaredDeviations;
  Item(table, kUnivariateSet, 6) = Divide(m.squaredDeviations, divisor);
  Item(table, kUnivariateSet, 7) = SquareRoot(Item(table, kUnivariateSet, 6));
}

// Sample forms divide by n - 1, population forms by n.
enum class Divisor { Sample, Population };

template <Values V, Divisor D, int ReturnedItem>
double Univariate(Context& c) {
  const Moments m = MomentsOf(c, 1, c.n(), V);
  StoreMoments(c.statistics, m, D == Divisor::Sample ? c.n() - 1 : c.n());
  return Item(c.statistics, kUnivariateSet, ReturnedItem);
}

// ---------------------------------------------------------------------------
// Deviation scores: a1 selects or supplies the value to score, the data are
// a2 .. an. Items 0 .. n-1 of set 1 receive the scores of a1 .. an.

enum class Scored { SelectedDataValue, FirstArgument };

template <Divisor D, Scored S>
double DeviationScore(Context& c) {
  const int n = c.n();
  const Moments m = MomentsOf(c, 2, n, Values::Plain);
  StoreMoments(c.statistics, m, D == Divisor::Sample ? n - 2 : n - 1);
  // D is kept apart: the scores overwrite items 3 and 7 as they are written.
  // a_j - M is taken about the first data value, (a_j - a2) - mean(a - a2),
  // so that it does not carry the rounding of a mean far from 0.
  const double deviation = Item(c.statistics, kUnivariateSet, 7);
  for (int j = 1; j <= n; ++j) {
    const double fromMean = Subtract(Subtract(c.a(j), m.shift), m.shiftedMean);
    Item(c.statistics, kUnivariateSet, j - 1) = Add(50, Divide(Multiply(10, fromMean), deviation));
  }
  if (S == Scored::FirstArgument) return Item(c.statistics, kUnivariateSet, 0);
  // Only the data values have scores: a position beyond them would answer
  // with an item left over from the moments or from an earlier call.
  const int32_t k = ToInt32(c.a(1));
  if (k < 1 || k > n - 1) Fail(Kind::IndexOutOfRange);
  return Item(c.statistics, kUnivariateSet, k);
}

// ---------------------------------------------------------------------------
// Regression over the m pairs of the call. Each model transforms the pairs,
// fits Y = A + B*X by least squares and keeps its sums, means, coefficients
// and correlation in its own set.

struct Model {
  int set;
  bool logX;        // X = ln x
  bool logY;        // Y = ln y
  bool exponentA;   // a = EN^A
  bool exponentB;   // b = EN^B
};

constexpr Model kLinear{2, false, false, false, false};        // y = a + b*x
constexpr Model kExponential{3, false, true, true, true};      // y = a * b^x
constexpr Model kLogarithmic{4, true, false, false, false};     // y = a + b*ln x
constexpr Model kPowerModel{5, true, true, true, false};       // y = a * x^b

enum class Answer { A, B, Correlation };

// The centred sums are taken about the first pair, for the same reason as
// item 5 above: m*Sxx - Sx^2 of x values like 1E8+1, 1E8+2 ... would cancel
// to nothing. The stored items 1 to 8 are the plain sums and means.
template <const Model& M, Answer W>
double Regress(Context& c) {
  const int m = PairCount(c);
  double sx = 0, sy = 0, sxx = 0, syy = 0;
  double x0 = 0, y0 = 0, dx = 0, dy = 0, dxx = 0, dyy = 0, dxy = 0;
  for (int i = 1; i <= m; ++i) {
    const double x = M.logX ? Logarithm(c.a(i)) : c.a(i);
    const double y = M.logY ? Logarithm(c.a(m + i)) : c.a(m + i);
    if (i == 1) x0 = x, y0 = y;
    sx = Add(sx, x);
    sy = Add(sy, y);
    sxx = Add(sxx, Square(x));
    syy = Add(syy, Square(y));
    const double u = Subtract(x, x0), v = Subtract(y, y0);
    dx = Add(dx, u);
    dy = Add(dy, v);
    dxx = Add(dxx, Multiply(u, u));
    dyy = Add(dyy, Multiply(v, v));
    dxy = Add(dxy, Multiply(u, v));
  }
  StatisticsTable& t = c.statistics;
  Item(t, M.set, 1) = sx;
  Item(t, M.set, 2) = sy;
  Item(t, M.set, 3) = sxx;
  Item(t, M.set, 4) = syy;
  Item(t, M.set, 5) = Divide(sx, m);
  Item(t, M.set, 6) = Divide(sy, m);
  Item(t, M.set, 7) = Divide(sxx, m);
  Item(t, M.set, 8) = Divide(syy, m);

  const double numerator = Subtract(Multiply(m, dxy), Multiply(dx, dy));
  const double spreadX = Subtract(Multiply(m, dxx), Multiply(dx, dx));
  const double spreadY = Subtract(Multiply(m, dyy), Multiply(dy, dy));
  const double b = Divide(numerator, spreadX);
  const double a = Divide(Subtract(sy, Multiply(b, sx)), m);
  Item(t, M.set, 11) = M.exponentA ? Power(kEn, a) : a;
  Item(t, M.set, 12) = M.exponentB ? Power(kEn, b) : b;

  // The coefficients stand on their own: data whose Y values are all equal
  // have a fitted line (slope 0) but no correlation, so only the
  // correlation call fails on them.
  const bool correlationDefined = spreadY > 0 && std::isfinite(spreadX * spreadY);
  if (W == Answer::Correlation || correlationDefined) {
    const double r = Divide(numerator, SquareRoot(Multiply(spreadX, spreadY)));
    Item(t, M.set, 13) = std::clamp(r, -1.0, 1.0);
  }
  switch (W) {
    case Answer::A: return Item(t, M.set, 11);
    case Answer::B: return Item(t, M.set, 12);
    case Answer::Correlation: return Item(t, M.set, 13);
  }
  return 0;
}

// The estimates read a and b as the last regression of their model left
// them (0 and 0 before the first one).
double Coefficient(Context& c, const Model& m, int item) { return Item(c.statistics, m.set, item); }

double AnsRal(Context& c) {
  return Add(Coefficient(c, kLinear, 11), Multiply(Coefficient(c, kLinear, 12), c.x()));
}

double AnsRalE(Context& c) {
  return Multiply(Coefficient(c, kExponential, 11), Power(Coefficient(c, kExponential, 12), c.x()));
}

double AnsRalN(Context& c) {
  return Add(Coefficient(c, kLogarithmic, 11),
             Multiply(Coefficient(c, kLogarithmic, 12), Logarithm(c.x())));
}

double AnsRalL(Context& c) {
  return Multiply(Coefficient(c, kPowerModel, 11), Power(c.x(), Coefficient(c, kPowerModel, 12)));
}

using enum Values;
using enum Divisor;
using enum Scored;
using enum Answer;

constexpr BuiltinEntry kTable[] = {
    {U"SUM", &Sum},
    {U"PRODUCT", &Product},
    {U"SUMSQ", &SumSq},
    {U"SUMLN", &SumLn},
    {U"SUMLNSQ", &SumLnSq},
    {U"SUMXY", &SumXY},
    {U"SUMLNXY", &SumLnXY},
    {U"AVERAGE", &Average},
    {U"AVELN", &AveLn},
    {U"GEOMEAN", &GeoMean},
    {U"HARMEAN", &HarMean},
    {U"AVEDEV", &AveDev},
    {U"COUNT", &Count},
    {U"COUNTA", &CountA},
    {U"MAX", &Max},
    {U"MIN", &Min},
    {U"MEDIAN", &Median},

    {U"STDEV", &Univariate<Plain, Sample, 7>},
    {U"STDEVP", &Univariate<Plain, Population, 7>},
    {U"STDEVLN", &Univariate<Logarithms, Sample, 7>},
    {U"STDEVLNP", &Univariate<Logarithms, Population, 7>},
    {U"VAR", &Univariate<Plain, Sample, 6>},
    {U"VARP", &Univariate<Plain, Population, 6>},
    {U"VARLN", &Univariate<Logarithms, Sample, 6>},
    {U"VARLNP", &Univariate<Logarithms, Population, 6>},
    {U"DEVSQ", &Univariate<Plain, Sample, 5>},
    {U"DEVLNSQ", &Univariate<Logarithms, Sample, 5>},

    {U"SELDEV", &DeviationScore<Sample, SelectedDataValue>},
    {U"SELDEVX", &DeviationScore<Sample, FirstArgument>},
    {U"SELDEVP", &DeviationScore<Population, SelectedDataValue>},
    {U"SELDEVPX", &DeviationScore<Population, FirstArgument>},

    {U"LRA", &Regress<kLinear, A>},
    {U"LRB", &Regress<kLinear, B>},
    {U"LCOR", &Regress<kLinear, Correlation>},
    {U"ANSRAL", &AnsRal},
    {U"LERA", &Regress<kExponential, A>},
    {U"LERB", &Regress<kExponential, B>},
    {U"LECOR", &Regress<kExponential, Correlation>},
    {U"ANSRALE", &AnsRalE},
    {U"LNRA", &Regress<kLogarithmic, A>},
    {U"LNRB", &Regress<kLogarithmic, B>},
    {U"LNCOR", &Regress<kLogarithmic, Correlation>},
    {U"ANSRALN", &AnsRalN},
    {U"LLRA", &Regress<kPowerModel, A>},
    {U"LLRB", &Regress<kPowerModel, B>},
    {U"LLCOR", &Regress<kPowerModel, Correlation>},
    {U"ANSRALL", &AnsRalL},
};

}  // namespace

std::span<const BuiltinEntry> StatisticsFunctions() { return kTable; }

}  // namespace orvel
