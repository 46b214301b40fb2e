// The elementary functions: circular and inverse circular, angle conversions,
// hyperbolic, logarithms and powers, roots, signs and rounding, and RND.
#include <bit>
#include <cmath>
#include <cstdint>
#include <span>

#include "builtins/Arithmetic.h"
#include "builtins/Families.h"

namespace orvel {

namespace {

using Context = BuiltinContext;

// ---------------------------------------------------------------------------
// Circular functions. An argument that equals one of these numbers exactly
// (before the angle factor) answers with the listed result, so that SIN(30)
// in degrees is 0.5 and not 0.49999999999999994.

struct ExactValue {
  double argument;
  double result;
};

// The multiples of the library's pi, as the doubles that computing them from
// 3.14159265358979 gives.
constexpr double kQuarterPi = 0.7853981633974475;
constexpr double kThreeQuarterPi = 2.3561944901923426;
constexpr double kFiveQuarterPi = 3.9269908169872374;
constexpr double kThreeHalfPi = 4.712388980384685;
constexpr double kSevenQuarterPi = 5.497787143782133;

// What TAN answers where the tangent has no value.
constexpr double kNoTangent = 999999999999999.0;

constexpr ExactValue kSineDegrees[] = {
    {30, 0.5}, {150, 0.5}, {210, -0.5}, {330, -0.5}, {180, 0}, {360, 0},
};
constexpr ExactValue kSineRadians[] = {{kPi, 0}, {kTwoPi, 0}};

constexpr ExactValue kCosineDegrees[] = {
    {60, 0.5}, {300, 0.5}, {120, -0.5}, {240, -0.5}, {90, 0}, {270, 0},
};
constexpr ExactValue kCosineRadians[] = {{kHalfPi, 0}, {kThreeHalfPi, 0}};

constexpr ExactValue kTangentDegrees[] = {
    {45, 1},   {225, 1},  {135, -1},         {315, -1},
    {180, 0},  {360, 0},  {90, kNoTangent},  {270, kNoTangent},
};
constexpr ExactValue kTangentRadians[] = {
    {kQuarterPi, 1},      {kFiveQuarterPi, 1}, {kThreeQuarterPi, -1}, {kSevenQuarterPi, -1},
    {kPi, 0},             {kTwoPi, 0},         {kHalfPi, kNoTangent}, {kThreeHalfPi, kNoTangent},
};

double Angle(const Context& c) { return c.x() * c.angleArgumentFactor; }

double Circular(const Context& c, double (*compute)(double), std::span<const ExactValue> degrees,
                std::span<const ExactValue> radians) {
  for (const ExactValue& exact : c.degreeMode() ? degrees : radians)
    if (c.x() == exact.argument) return exact.result;
  return compute(Angle(c));
}

double Sine(double v) { return std::sin(v); }
double Cosine(double v) { return std::cos(v); }
double Tangent(double v) { return std::tan(v); }

double Sin(Context& c) { return Circular(c, Sine, kSineDegrees, kSineRadians); }
double Cos(Context& c) { return Circular(c, Cosine, kCosineDegrees, kCosineRadians); }
double Tan(Context& c) { return Circular(c, Tangent, kTangentDegrees, kTangentRadians); }
// The reciprocals have no exact values: COSEC(0) divides by zero, COTAN(90)
// in degrees is the reciprocal of the large computed tangent.
double Sec(Context& c) { return Divide(1, std::cos(Angle(c))); }
double Cosec(Context& c) { return Divide(1, std::sin(Angle(c))); }
double Cotan(Context& c) { return Divide(1, std::tan(Angle(c))); }

// ---------------------------------------------------------------------------
// Inverse circular functions, in the user's angle unit. The arcsine and the
// arccosine are built from the arctangent; their ends answer directly.

double ArcSine(double x, double r) {
  if (x == 1) return r * kPi / 2;
  if (x == -1) return -r * kPi / 2;
  return r * std::atan(Divide(x, SquareRoot(1 - x * x)));
}

double ArcCosine(double x, double r) {
  if (x == 1) return 0;
  if (x == -1) return r * kPi;
  return r * (kHalfPi - std::atan(Divide(x, SquareRoot(1 - x * x))));
}

// The secant and the cosecant reach only magnitudes of 1 and more.
double Reciprocal(double x) {
  if (std::fabs(x) < 1) Fail(BuiltinErrorKind::InvalidArgument);
  return 1 / x;
}

double Asin(Context& c) { return ArcSine(c.x(), c.angleResultFactor); }
double Acos(Context& c) { return ArcCosine(c.x(), c.angleResultFactor); }
double Atan(Context& c) { return c.angleResultFactor * std::atan(c.x()); }
// No quadrant adjustment: the second argument over the first.
double Atan2(Context& c) { return c.angleResultFactor * std::atan(Divide(c.a(2), c.a(1))); }

// Principal values: ACOTAN in (0, pi), ASEC in [0, pi], ACOSEC in
// [-pi/2, pi/2]. Beyond 1 the cotangent is taken as the arctangent of the
// reciprocal, so huge arguments stay above 0 and below pi.
double Acotan(Context& c) {
  double x = c.x();
  double angle = std::fabs(x) <= 1 ? kHalfPi - std::atan(x)
                                   : (x > 0 ? std::atan(1 / x) : kPi + std::atan(1 / x));
  return c.angleResultFactor * angle;
}
double Asec(Context& c) { return ArcCosine(Reciprocal(c.x()), c.angleResultFactor); }
double Acosec(Context& c) { return ArcSine(Reciprocal(c.x()), c.angleResultFactor); }

// ---------------------------------------------------------------------------
// Angle conversions, whatever the angle mode.

double Degrees(Context& c) { return Finite(c.x() * 180) / kPi; }
double Radians(Context& c) { return c.x() * kPi / 180; }

// DD.MMSS to decimal degrees. The scaled value replaces the value handed in
// before it is split; fractions of a second are dropped, not rounded.
double SexagesimalDegrees(Context& c) {
  c.value = Finite(c.x() * 10000);
  double t = c.value;
  double d = Fix(t / 10000);
  double m = Fix((t - d * 10000) / 100);
  double s = Fix(t - d * 10000 - m * 100);
  return d + m / 60 + s / 3600;
}

// ---------------------------------------------------------------------------
// Hyperbolic functions: e^x and e^-x are taken separately, so either one
// beyond the double range overflows.

struct Exponentials {
  double up;    // e^x
  double down;  // e^-x
};

Exponentials Both(const Context& c) { return {Exponential(c.x()), Exponential(-c.x())}; }

double Hsin(Context& c) { auto e = Both(c); return (e.up - e.down) / 2; }
double Hcos(Context& c) { auto e = Both(c); return Finite(e.up + e.down) / 2; }
double Htan(Context& c) { auto e = Both(c); return Divide(e.up - e.down, Finite(e.up + e.down)); }
double Hsec(Context& c) { auto e = Both(c); return Divide(2, Finite(e.up + e.down)); }
double Hcosec(Context& c) { auto e = Both(c); return Divide(2, e.up - e.down); }
double Hcotan(Context& c) { auto e = Both(c); return Divide(Finite(e.up + e.down), e.up - e.down); }

double Square(double x) { return Finite(x * x); }

double Hasin(Context& c) { double x = c.x(); return Logarithm(x + SquareRoot(Square(x) + 1)); }
double Hacos(Context& c) { double x = c.x(); return Logarithm(x + SquareRoot(Square(x) - 1)); }
double Hatan(Context& c) { double x = c.x(); return Logarithm(Divide(1 + x, 1 - x)) / 2; }
double Hasec(Context& c) {
  double x = c.x();
  return Logarithm(Divide(SquareRoot(1 - Square(x)) + 1, x));
}
double Hacosec(Context& c) {
  double x = c.x();
  return Logarithm(Divide(Sgn(x) * SquareRoot(Square(x) + 1) + 1, x));
}
double Hacotan(Context& c) { double x = c.x(); return Logarithm(Divide(x + 1, x - 1)) / 2; }

// ---------------------------------------------------------------------------
// Logarithms and powers. The named bases are powers, not base conversions:
// HEX(2) is 256.

double Ln(Context& c) { return Logarithm(c.x()); }

template <int Base>
double LogTo(Context& c) {
  return Logarithm(c.x()) / std::log(static_cast<double>(Base));
}

double LogNx(Context& c) { return Divide(Logarithm(c.a(1)), Logarithm(c.a(2))); }
double Exp(Context& c) { return Exponential(c.x()); }

template <int Base>
double PowerOf(Context& c) {
  return Power(static_cast<double>(Base), c.x());
}

// ---------------------------------------------------------------------------
// Roots, squares and reciprocals. CUB, ROT and RCP read their first argument,
// the others the value handed in.

double Sqr(Context& c) { return SquareRoot(c.x()); }
double Squ(Context& c) { return Square(c.x()); }
double Cur(Context& c) { return Power(c.x(), 0.3333333333333333); }
double Cub(Context& c) { return Power(c.a(1), 3); }
double Rot(Context& c) { return Power(c.a(1), Divide(1, c.a(2))); }
double Rcp(Context& c) { return Divide(1, c.a(1)); }
double SqrtPi(Context& c) { return SquareRoot(Finite(c.x() * kPi)); }

// ---------------------------------------------------------------------------
// Sign, integer part and rounding. A missing second argument reads 0: the
// decimal rounders then round to an integer, the multiple rounders divide by
// zero.

double Abs(Context& c) { return std::fabs(c.x()); }
double SgnOf(Context& c) { return Sgn(c.x()); }
double IntOf(Context& c) { return Int(c.x()); }
double FixOf(Context& c) { return Fix(c.x()); }

double Ceiling(Context& c) {
  double a1 = c.a(1), a2 = c.a(2);
  double r = Fix(Divide(a1, a2)) * a2;
  return a1 > r ? r + a2 : r;
}

double Floor(Context& c) { return Fix(Divide(c.a(1), c.a(2))) * c.a(2); }

double Mround(Context& c) {
  double a1 = c.a(1), a2 = c.a(2);
  double r = Int(Divide(a1, a2)) * a2;
  return (a1 > 0 && a1 - r >= a2 / 2) ? r + a2 : r;
}

double Even(Context& c) {
  double x = c.x();
  double e = Int(x / 2) * 2;
  return (x > 0 && x > e) ? e + 2 : e;
}

double Odd(Context& c) {
  double x = c.x();
  if (x >= 0) {
    double o = Fix(x / 2) * 2 + 1;
    return o < x ? o + 2 : o;
  }
  double o = Fix(x / 2) * 2 - 1;
  return o > x ? o - 2 : o;
}

// a1 scaled by 10^a2, and the scale.
struct Scaled {
  double value;
  double scale;
};

Scaled ScaleToDigits(const Context& c) {
  double s = Power(10, c.a(2));
  return {Finite(c.a(1) * s), s};
}

// Halves go away from zero.
double Round(Context& c) {
  auto [t, s] = ScaleToDigits(c);
  return Divide(Fix(c.a(1) < 0 ? t - 0.5 : t + 0.5), s);
}

double RoundUp(Context& c) {
  auto [t, s] = ScaleToDigits(c);
  double r = Divide(Int(t), s);
  return (c.a(1) > 0 && c.a(1) > r) ? Divide(Fix(t + 1), s) : r;
}

double RoundDown(Context& c) {
  auto [t, s] = ScaleToDigits(c);
  return Divide(Fix(t), s);
}

// ---------------------------------------------------------------------------
// RND: a 32-bit Weyl sequence passed through an integer mixer; the top 24
// bits of the mixed word make a fraction in [0, 1). A negative argument
// restarts the sequence from its own bit pattern, so the same negative
// argument always gives the same number.

uint32_t Mix(uint32_t z) {
  z ^= z >> 16;
  z *= 0x7feb352du;
  z ^= z >> 15;
  z *= 0x846ca68bu;
  z ^= z >> 16;
  return z;
}

double NextRandom(RandomGenerator& g) {
  g.state += 0x9e3779b9u;
  g.last = static_cast<double>(Mix(g.state) >> 8) / 16777216.0;
  return g.last;
}

double Rnd(Context& c) {
  double x = c.x();
  if (x == 0) return c.random.last;
  if (x < 0) {
    uint64_t bits = std::bit_cast<uint64_t>(x);
    c.random.state = static_cast<uint32_t>(bits) ^ static_cast<uint32_t>(bits >> 32);
  }
  return NextRandom(c.random);
}

// ---------------------------------------------------------------------------

constexpr BuiltinEntry kTable[] = {
    {U"SIN", &Sin},
    {U"COS", &Cos},
    {U"TAN", &Tan},
    {U"SEC", &Sec},
    {U"COSEC", &Cosec},
    {U"COTAN", &Cotan},
    {U"ASIN", &Asin},
    {U"ACOS", &Acos},
    {U"ATAN", &Atan},
    {U"ATAN2", &Atan2},
    {U"ACOTAN", &Acotan},
    {U"ASEC", &Asec},
    {U"ACOSEC", &Acosec},
    {U"DEGREES", &Degrees},
    {U"RADIANS", &Radians},
    {U"DEG", &SexagesimalDegrees},
    {U"HSIN", &Hsin},
    {U"HCOS", &Hcos},
    {U"HTAN", &Htan},
    {U"HSEC", &Hsec},
    {U"HCOSEC", &Hcosec},
    {U"HCOTAN", &Hcotan},
    {U"HASIN", &Hasin},
    {U"HACOS", &Hacos},
    {U"HATAN", &Hatan},
    {U"HASEC", &Hasec},
    {U"HACOSEC", &Hacosec},
    {U"HACOTAN", &Hacotan},
    {U"LN", &Ln},
    {U"LOGE", &Ln},
    {U"LOGN", &Ln},
    {U"LOG", &LogTo<10>},
    {U"LOGD", &LogTo<10>},
    {U"LOG10", &LogTo<10>},
    {U"LOGO", &LogTo<8>},
    {U"LOG8", &LogTo<8>},
    {U"LOGH", &LogTo<16>},
    {U"LOG16", &LogTo<16>},
    {U"LOGB", &LogTo<2>},
    {U"LOG2", &LogTo<2>},
    {U"LOGNX", &LogNx},
    {U"EXP", &Exp},
    {U"TEN", &PowerOf<10>},
    {U"BYE", &PowerOf<2>},
    {U"OCT", &PowerOf<8>},
    {U"HEX", &PowerOf<16>},
    {U"SQR", &Sqr},
    {U"√", &Sqr},
    {U"SQU", &Squ},
    {U"CUR", &Cur},
    {U"CUB", &Cub},
    {U"ROT", &Rot},
    {U"RCP", &Rcp},
    {U"SQRTPI", &SqrtPi},
    {U"ABS", &Abs},
    {U"SGN", &SgnOf},
    {U"INT", &IntOf},
    {U"FIX", &FixOf},
    {U"CEILING", &Ceiling},
    {U"FLOOR", &Floor},
    {U"MROUND", &Mround},
    {U"EVEN", &Even},
    {U"ODD", &Odd},
    {U"ROUND", &Round},
    {U"ROUNDUP", &RoundUp},
    {U"ROUNDDOWN", &RoundDown},
    {U"TRUNC", &RoundDown},
    {U"RND", &Rnd},
};

}  // namespace

std::span<const BuiltinEntry> ElementaryFunctions() { return kTable; }

}  // namespace orvel
