// Tail probabilities of the standard normal, Student's t, chi-square and F
// distributions by finite series, and the class of a value in a frequency
// table (equal widths, lists of limits, or ranges of a fixed step).
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <span>

#include "builtins/Arithmetic.h"
#include "builtins/Families.h"

namespace orvel {

namespace {

using Context = BuiltinContext;
using Kind = BuiltinErrorKind;

// ln 2 in two parts, the first with trailing zero bits, so that k*ln 2 is
// taken away from x without a rounding of its own.
constexpr double kLn2High = 0.693147180369123816490;
constexpr double kLn2Low = 1.90821492927058770002e-10;

// The normal density divides by the root of the library's 2P.
double SqrtTwoPi() { return std::sqrt(kTwoPi); }

// P is a little below pi, and a few series subtract nearly equal sums, so a
// result can stray a hair outside 0..1; a probability is kept inside.
double Probability(double p) { return std::clamp(p, 0.0, 1.0); }

// Degrees of freedom are whole counts: a fractional one is taken as its
// nearest whole number, once, for every step of the series (the parity, the
// number of terms and the terms themselves). No distribution has fewer
// than one degree of freedom.
int DegreesOfFreedom(double nu) {
  const int16_t k = ToInt16(nu);
  if (k < 1) Fail(Kind::InvalidArgument);
  return k;
}

// ---------------------------------------------------------------------------
// A non-negative number carried as mantissa * 2^exponent. The chi-square and
// F series start from a factor like e^(-x/2) or c^(n/2) that underflows for
// large degrees of freedom although the probability is far from 0 (QX of
// 2000 at 2000 is about 0.49); carried this way the terms keep their digits
// until they have grown back into the double range. Where the plain doubles
// stay normal, every step rounds exactly as the plain arithmetic does, since
// only powers of two are moved into the exponent.
class Wide {
 public:
  static Wide Of(double v) {
    Wide w;
    int e = 0;
    w.mantissa_ = std::frexp(v, &e);
    w.exponent_ = e;
    return w;
  }

  // e^x, also where e^x itself is below the double range.
  static Wide Exp(double x) {
    const double direct = std::exp(x);
    if (direct >= DBL_MIN) return Of(direct);
    if (!(x > -1e15)) return Wide{};  // no series of ours climbs back from there
    const double k = std::floor(x / (kLn2High + kLn2Low));
    Wide w = Of(std::exp(x - k * kLn2High - k * kLn2Low));
    w.exponent_ += static_cast<int64_t>(k);
    return w;
  }

  void Times(double f) { Normalise(mantissa_ * f); }
  void Over(double d) { Normalise(mantissa_ / d); }

  void Add(const Wide& o) {
    if (o.mantissa_ == 0) return;
    if (mantissa_ == 0) {
      *this = o;
      return;
    }
    if (exponent_ >= o.exponent_) {
      Normalise(mantissa_ + Shifted(o.mantissa_, o.exponent_ - exponent_));
    } else {
      const double m = Shifted(mantissa_, exponent_ - o.exponent_) + o.mantissa_;
      exponent_ = o.exponent_;
      Normalise(m);
    }
  }

  double Value() const {
    if (mantissa_ == 0 || exponent_ < -1100) return 0;
    if (exponent_ > 1100) Fail(Kind::Overflow);
    return Finite(std::ldexp(mantissa_, static_cast<int>(exponent_)));
  }

 private:
  static double Shifted(double m, int64_t by) {
    return by < -1100 ? 0.0 : std::ldexp(m, static_cast<int>(by));
  }

  void Normalise(double m) {
    int e = 0;
    mantissa_ = std::frexp(m, &e);
    exponent_ += e;
    if (mantissa_ == 0) exponent_ = 0;
  }

  double mantissa_ = 0;
  int64_t exponent_ = 0;
};

// ---------------------------------------------------------------------------
// Standard normal.
//
// Near 0 the series Phi(x) = 0.5 + phi(x)*(x + x^3/3 + x^5/(3*5) + ...) is
// taken as soon as a term no longer changes the sum, the very first term
// included: at 0 and within about 3E-8 of it that gives 0.5 + x*phi(x), so
// PNOR is 0.5 at 0 and continuous there. From |x| = 3 on, the tails come
// from the continued fraction of the Mills ratio instead: the series would
// reach them as 0.5 plus a sum close to -0.5, which loses a digit for every
// few tenths of x (PNOR(-8) would be 4.4E-16 for 6.2E-16, PNOR(-8.5) below 0).

constexpr double kFarTail = 3;

double NormalSeries(double x) {
  const double xx = x * x;
  double b = x * std::exp(-xx / 2) / SqrtTwoPi();
  double c = b;
  for (int i = 5; i < 200; i += 2) {
    b = xx * b / (i - 2);
    const double d = c + b;
    if (d == c) break;
    c = d;
  }
  return 0.5 + c;
}

// 1 - Phi(x) for x >= 3: phi(x) / (x + 1/(x + 2/(x + 3/(x + ...)))), a
// hundred levels deep, which is exact to the last digit or two from x = 2 on.
double FarUpperTail(double x) {
  double f = x;
  for (int k = 100; k >= 1; --k) f = x + k / f;
  return std::exp(-(x * x) / 2) / SqrtTwoPi() / f;
}

double NormalLower(double x) {
  if (x <= -kFarTail) return FarUpperTail(-x);
  if (x >= kFarTail) return 1 - FarUpperTail(x);
  return NormalSeries(x);
}

double NormalUpper(double x) {
  if (x >= kFarTail) return FarUpperTail(x);
  if (x <= -kFarTail) return 1 - FarUpperTail(-x);
  return 1 - NormalSeries(x);
}

double PNor(Context& c) { return Probability(NormalLower(c.x())); }
double QNor(Context& c) { return Probability(NormalUpper(c.x())); }

// ---------------------------------------------------------------------------
// Student's t, lower tail. w = nu / (nu + t^2) and s = sqrt(1 - w); s is
// taken as |t| / sqrt(nu + t^2), which is the same number, because 1 - w
// cancels to nothing for small t (PT(10; 1E-9) would be exactly 0.5).
// A t whose square is beyond the double range is simply far out: w is 0.

double StudentLower(double nuArgument, double t) {
  const int nu = DegreesOfFreedom(nuArgument);
  const int odd = nu % 2;
  const double tt = t * t;
  const double w = std::isinf(tt) ? 0.0 : nu / (nu + tt);
  const double s = std::isinf(tt) ? 1.0 : std::fabs(t) / std::sqrt(nu + tt);
  double c = t < 0 ? -s : s;
  double sum = 0;
  for (int i = odd + 2; nu >= i; i += 2) {
    sum += c;
    c = c * (i - 1) * w / i;
  }
  if (odd != 1) return (sum + 1) / 2;
  return 0.5 + (sum * std::sqrt(w) + std::atan(t / std::sqrt(nu))) / kPi;
}

double PT(Context& c) { return Probability(StudentLower(c.a(1), c.a(2))); }
double QT(Context& c) { return Probability(1 - Probability(StudentLower(c.a(1), c.a(2)))); }

// ---------------------------------------------------------------------------
// Chi-square, upper tail. A statistic below 0 has the whole distribution
// above it, as F <= 0 has for the F distribution.

double ChiSquareUpper(double nuArgument, double x2) {
  const int nu = DegreesOfFreedom(nuArgument);
  if (x2 < 0) return 1;
  if (nu % 2 == 1) {
    const double r = std::sqrt(x2);
    if (nu == 1) return 2 * NormalUpper(r);
    Wide b = Wide::Exp(-x2 / 2);
    b.Times(r);
    b.Over(SqrtTwoPi());
    Wide c = b;
    for (int i = 3; nu - 1 >= i; i += 2) {
      b.Times(x2);
      b.Over(i);
      c.Add(b);
    }
    return 2 * (NormalUpper(r) + c.Value());
  }
  Wide t = Wide::Exp(-x2 / 2);
  Wide sum = t;
  for (int i = 2; nu - 1 >= i; i += 2) {
    t.Times(x2);
    t.Over(i);
    sum.Add(t);
  }
  return sum.Value();
}

double PX(Context& c) { return Probability(1 - Probability(ChiSquareUpper(c.a(1), c.a(2)))); }
double QX(Context& c) { return Probability(ChiSquareUpper(c.a(1), c.a(2))); }

// ---------------------------------------------------------------------------
// F distribution, upper tail. With q = nu1*F/nu2, c2 = 1/(1 + q) and
// s2 = 1 - c2; s2 is taken as q/(1 + q), the same number, because 1 - c2
// keeps only the rounding of c2 when F is small (QF(3; 3; 1E-12) would come
// out 1.00000000003). Beyond the double range q is infinite and the series
// end at 0 on their own; 1/F of a tiny F likewise.

double FUpper(int nu1, int nu2, double f) {
  if (f <= 0) return 1;
  if (nu1 % 2 == 1 && nu2 % 2 == 0) return 1 - FUpper(nu2, nu1, 1 / f);
  const double q = nu1 * f / nu2;
  const double c2 = 1 / (1 + q);
  const double s2 = std::isinf(q) ? 1.0 : q / (1 + q);
  if (nu1 % 2 == 1) {
    double theta = std::atan(std::sqrt(nu2 / (nu1 * f)));
    Wide t = Wide::Of(std::sqrt(s2 * c2));
    for (int i = 3; i <= nu1; i += 2) {
      theta += t.Value();
      t.Times(i - 1);
      t.Times(s2);
      t.Over(i);
    }
    t.Times(nu1);
    for (int i = 3; i <= nu2; i += 2) {
      theta -= t.Value();
      t.Times(nu1 + i - 2);
      t.Times(c2);
      t.Over(i);
    }
    return theta * 2 / kPi;
  }
  const double half = nu2 / 2.0;
  const double start = std::pow(c2, half);
  Wide t = start >= DBL_MIN ? Wide::Of(start) : Wide::Exp(-half * std::log1p(q));
  Wide sum = t;
  for (int i = 2; i <= nu1 - 1; i += 2) {
    t.Times(nu2 + i - 2);
    t.Times(s2);
    t.Over(i);
    sum.Add(t);
  }
  return sum.Value();
}

double FUpper(const Context& c) {
  const int nu1 = DegreesOfFreedom(c.a(1));
  const int nu2 = DegreesOfFreedom(c.a(2));
  return Probability(FUpper(nu1, nu2, c.a(3)));
}

double PF(Context& c) { return Probability(1 - FUpper(c)); }
double QF(Context& c) { return FUpper(c); }

// ---------------------------------------------------------------------------
// Classes for frequency tables. A nonzero closing flag puts a value that
// falls on a limit into the class below the limit (PIX) or makes the limit
// itself count as reached (PIXL, PIXU).

// Equal-width classes numbered from 1 upward from L, each W wide; -1 below
// the range, 0 above it.
double Pix(Context& c) {
  const double v = c.a(1), lower = c.a(2), upper = c.a(3), width = c.a(4);
  const bool closed = c.a(5) != 0;
  const int k = ToInt16(std::fabs(Divide(Finite(upper - lower), width)) + 1);
  int i = 1;
  for (; i <= k; ++i) {
    const double limit = lower + width * i;
    if (closed ? v <= limit : v < limit) break;
  }
  double result = i;
  if (closed ? lower >= v : lower > v) result = -1;
  if (closed ? upper < v : upper <= v) result = 0;
  return result;
}

// Limits b1 = a3 .. b(n-2) = an in ascending order; a list shorter than one
// limit reads the missing limit as 0.
double Limit(const Context& c, int j) { return c.a(j + 2); }

// The class whose lower limit v reaches: the last one passed; -1 below b1.
double PixL(Context& c) {
  const double v = c.a(1);
  const bool closed = c.a(2) != 0;
  double result = 0;
  for (int j = 1; j <= c.n() - 2; ++j)
    if (closed ? Limit(c, j) <= v : Limit(c, j) < v) result = j;
  if (closed ? Limit(c, 1) > v : Limit(c, 1) >= v) result = -1;
  return result;
}

// The class whose upper limit v stays within: the first one not passed; 0
// above the last limit.
double PixU(Context& c) {
  const double v = c.a(1);
  const bool closed = c.a(2) != 0;
  const int count = c.n() - 2;
  int j = 1;
  for (; j <= count; ++j)
    if (closed ? Limit(c, j) >= v : Limit(c, j) > v) break;
  double result = j;
  const double last = Limit(c, std::max(count, 1));
  if (closed ? last < v : last <= v) result = 0;
  return result;
}

// Ranges of width step counted from start (start .. start+step-1, ...), the
// last one cut off at stop. The four arguments are whole numbers: a
// fraction goes to the nearest one, a half to the even one.
struct Range {
  double first;
  double last;
};

Range RangeOf(const Context& c) {
  const double v = std::nearbyint(c.a(1));
  const double start = std::nearbyint(c.a(2));
  const double stop = std::nearbyint(c.a(3));
  const double step = std::nearbyint(c.a(4));
  if (start < 0 || stop <= start || step < 1) Fail(Kind::InvalidArgument);
  if (v < start) return {0, start - 1};
  if (v > stop) return {stop + 1, 0};
  const double first = std::min(start + Int((v - start) / step) * step, v);
  return {first, std::min(first + step - 1, stop)};
}

double PMin(Context& c) { return RangeOf(c).first; }
double PMax(Context& c) { return RangeOf(c).last; }

constexpr BuiltinEntry kTable[] = {
    {U"PNOR", &PNor}, {U"QNOR", &QNor}, {U"PT", &PT},     {U"QT", &QT},     {U"PX", &PX},
    {U"QX", &QX},     {U"PF", &PF},     {U"QF", &QF},     {U"PIX", &Pix},   {U"PIXL", &PixL},
    {U"PIXU", &PixU}, {U"PMIN", &PMin}, {U"PMAX", &PMax},
};

}  // namespace

std::span<const BuiltinEntry> DistributionFunctions() { return kTable; }

}  // namespace orvel
