/*
 * Tests the elementary built-in functions through one calculator per test: Call and FailureOf put
 * the arguments in the table, hand in the last one and evaluate the name, in radians unless
 * Angle::Degrees is passed. The groups cover exact values of the circular functions and their
 * inverses, angle conversions, hyperbolic functions, logarithms and powers, roots, rounding, name
 * lookup and the RND sequence. Failures are compared by kind, because FailureOf catches the
 * BuiltinError. Google Test builds a new fixture for each TEST_F, so the generator and statistics
 * table start fresh in every test, and only calls within one test share them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string_view>

#include "BuiltinCallFixture.h"
#include "builtins/BuiltinCall.h"
#include "engine/Text.h"

using namespace orvel;
using orvel::testing::Angle;
using orvel::testing::kDegreeArgument;

namespace {

// The generator and the statistics table live as long as the fixture, like
// the calculator's.
using ElementaryTest = orvel::testing::BuiltinCallTest;

// A function name, its one argument and the result it must give bit for bit, since the loops
// compare with EXPECT_EQ.
struct Exact {
  std::u32string_view name;
  double argument;
  double result;
};

using ElementaryCircularTest = ElementaryTest;

// Degree numbers at these multiples answer exactly, and the tangent at 90 and 270 degrees gives
// 999999999999999 instead of failing.
TEST_F(ElementaryCircularTest, DegreeArgumentsWithExactValuesGiveThemExactly) {
  const Exact cases[] = {
      {U"SIN", 30, 0.5},   {U"SIN", 150, 0.5},   {U"SIN", 210, -0.5}, {U"SIN", 330, -0.5},
      {U"SIN", 180, 0},    {U"SIN", 360, 0},     {U"COS", 60, 0.5},   {U"COS", 300, 0.5},
      {U"COS", 120, -0.5}, {U"COS", 240, -0.5},  {U"COS", 90, 0},     {U"COS", 270, 0},
      {U"TAN", 45, 1},     {U"TAN", 225, 1},     {U"TAN", 135, -1},   {U"TAN", 315, -1},
      {U"TAN", 180, 0},    {U"TAN", 360, 0},     {U"TAN", 90, 999999999999999.0},
      {U"TAN", 270, 999999999999999.0},
  };
  // Each case prepares the single argument, so it is both cell 1 and the handed-in value.
  for (const Exact& c : cases)
    EXPECT_EQ(Call(c.name, {c.argument}, Angle::Degrees), c.result)
        << ToUtf8(c.name) << "(" << c.argument << ")";
}

TEST_F(ElementaryCircularTest, RadianArgumentsWithExactValuesGiveThemExactly) {
  // p is pi written to 15 significant digits; the radian exact values are looked for only at its
  // multiples, such as 2p = 6.28318530717958 and p/2 = 1.570796326794895.
  const double p = 3.14159265358979;
  const Exact cases[] = {
      {U"SIN", p, 0},
      {U"SIN", 6.28318530717958, 0},
      {U"COS", 1.570796326794895, 0},
      {U"COS", 4.712388980384685, 0},
      {U"TAN", 0.7853981633974475, 1},
      {U"TAN", 3.9269908169872374, 1},
      {U"TAN", 2.3561944901923426, -1},
      {U"TAN", 5.497787143782133, -1},
      {U"TAN", p, 0},
      {U"TAN", 6.28318530717958, 0},
      {U"TAN", 1.570796326794895, 999999999999999.0},
      {U"TAN", 4.712388980384685, 999999999999999.0},
  };
  for (const Exact& c : cases)
    EXPECT_EQ(Call(c.name, {c.argument}), c.result) << ToUtf8(c.name) << "(" << c.argument << ")";
  // The multiples are the ones computed from the library's pi.
  EXPECT_EQ(3 * p / 2, 4.712388980384685);
  // If p were written differently, these checks would fail here and point at the table's literals
  // rather than at the function.
  EXPECT_EQ(7 * p / 4, 5.497787143782133);
}

TEST_F(ElementaryCircularTest, OtherArgumentsAreComputed) {
  // A degree number just off 30 goes through the sine computation: 30.0000001 gives
  // 0.500000001511499.
  EXPECT_DOUBLE_EQ(Call(U"SIN", {30.0000001}, Angle::Degrees), 0.500000001511499);
  // The exact value belongs to the degree number, not to the radian angle.
  EXPECT_NE(Call(U"SIN", {30}), 0.5);
  // In radians, 90 is ninety radians, not a right angle.
  EXPECT_NE(Call(U"COS", {90}), 0.0);
  // The full-precision pi/2 is not the library's, so it is computed.
  double cosine = Call(U"COS", {1.5707963267948966});
  EXPECT_NE(cosine, 0.0);
  // Near pi/2 the cosine is about pi/2 minus the argument, about 6.12e-17 here, and the tolerance
  // of 1e-30 pins it to that computed value.
  EXPECT_NEAR(cosine, 6.123233995736766e-17, 1e-30);
  EXPECT_DOUBLE_EQ(Call(U"SIN", {1}), std::sin(1.0));
  // Negative degree numbers are compared with the standard tangent of the scaled argument, within
  // four units in the last place.
  EXPECT_DOUBLE_EQ(Call(U"TAN", {-45}, Angle::Degrees), std::tan(-45 * kDegreeArgument));
}

TEST_F(ElementaryCircularTest, ReciprocalsAreComputedWithoutExactValues) {
  // The reciprocal comes from the computed function, so the cosine of 60 degrees, slightly above
  // 0.5, gives 1.9999999999999964 instead of 2.
  EXPECT_DOUBLE_EQ(Call(U"SEC", {60}, Angle::Degrees), 1.9999999999999964);
  EXPECT_DOUBLE_EQ(Call(U"COSEC", {30}, Angle::Degrees), 2.0000000000000018);
  EXPECT_NEAR(Call(U"COTAN", {45}, Angle::Degrees), 1, 1e-14);
  // The tangent of 90 degrees is large but not infinite.
  double cotangent = Call(U"COTAN", {90}, Angle::Degrees);
  EXPECT_GT(cotangent, 0);
  EXPECT_LT(cotangent, 1e-14);
  // A zero sine or tangent makes the reciprocal divide by zero, in either angle mode.
  EXPECT_EQ(FailureOf(U"COSEC", {0}), BuiltinErrorKind::DivisionByZero);
  EXPECT_EQ(FailureOf(U"COTAN", {0}, Angle::Degrees), BuiltinErrorKind::DivisionByZero);
}

using ElementaryInverseTest = ElementaryTest;

TEST_F(ElementaryInverseTest, EndsOfArcsineAndArccosineAnswerDirectly) {
  // At the ends the inverse answers without computing: 90 and -90 in degrees, and in radians half
  // of p, 1.570796326794895.
  EXPECT_EQ(Call(U"ASIN", {1}, Angle::Degrees), 90);
  EXPECT_EQ(Call(U"ASIN", {-1}, Angle::Degrees), -90);
  EXPECT_EQ(Call(U"ASIN", {1}), 1.570796326794895);
  EXPECT_EQ(Call(U"ACOS", {1}, Angle::Degrees), 0);
  EXPECT_EQ(Call(U"ACOS", {-1}, Angle::Degrees), 180);
  EXPECT_EQ(Call(U"ACOS", {-1}), 3.14159265358979);
}

TEST_F(ElementaryInverseTest, InsideTheEndsTheArctangentFormIsUsed) {
  // Between the ends the arctangent form loses the last bits, so ACOS(0.5) gives
  // 59.999999999999964 degrees, not 60.
  EXPECT_EQ(Call(U"ACOS", {0.5}, Angle::Degrees), 59.999999999999964);
  EXPECT_NEAR(Call(U"ASIN", {0.5}, Angle::Degrees), 30, 1e-12);
  EXPECT_NEAR(Call(U"ASIN", {-0.3}), std::asin(-0.3), 1e-15);
  EXPECT_NEAR(Call(U"ACOS", {-0.3}), std::acos(-0.3), 1e-14);
  EXPECT_DOUBLE_EQ(Call(U"ATAN", {1}, Angle::Degrees), 45.00000000000004);
  // Arguments outside -1..1 fail as invalid.
  EXPECT_EQ(FailureOf(U"ASIN", {2}), BuiltinErrorKind::InvalidArgument);
  EXPECT_EQ(FailureOf(U"ACOS", {-1.5}), BuiltinErrorKind::InvalidArgument);
}

// ATAN2(a;b) takes the arctangent of b/a: (2;1) gives atan(0.5). A zero first argument with a
// nonzero second divides by zero; both zero fail as an overflow.
TEST_F(ElementaryInverseTest, Atan2DividesTheSecondByTheFirstWithoutQuadrants) {
  EXPECT_NEAR(Call(U"ATAN2", {2, 1}), std::atan(0.5), 1e-16);
  // (-1; -1) lies in the third quadrant, yet the quotient is 1.
  EXPECT_DOUBLE_EQ(Call(U"ATAN2", {-1, -1}, Angle::Degrees), 45.00000000000004);
  EXPECT_EQ(FailureOf(U"ATAN2", {0, 1}), BuiltinErrorKind::DivisionByZero);
  EXPECT_EQ(FailureOf(U"ATAN2", {0, 0}), BuiltinErrorKind::Overflow);
}

// ACOTAN gives values between 0 and pi (-1 gives 135 degrees, 0 gives 90), while ASEC and ACOSEC
// are the arccosine and arcsine of 1/x.
TEST_F(ElementaryInverseTest, CotangentSecantAndCosecantGivePrincipalValues) {
  EXPECT_NEAR(Call(U"ACOTAN", {1}, Angle::Degrees), 45, 1e-12);
  EXPECT_NEAR(Call(U"ACOTAN", {-1}, Angle::Degrees), 135, 1e-12);
  EXPECT_NEAR(Call(U"ACOTAN", {0}, Angle::Degrees), 90, 1e-12);
  EXPECT_NEAR(Call(U"ASEC", {2}, Angle::Degrees), 60, 1e-12);
  EXPECT_NEAR(Call(U"ASEC", {-2}, Angle::Degrees), 120, 1e-12);
  EXPECT_NEAR(Call(U"ACOSEC", {2}, Angle::Degrees), 30, 1e-12);
  EXPECT_NEAR(Call(U"ACOSEC", {-2}, Angle::Degrees), -30, 1e-12);
  EXPECT_EQ(Call(U"ASEC", {1}), 0);
  EXPECT_EQ(Call(U"ACOSEC", {1}, Angle::Degrees), 90);
  EXPECT_EQ(Call(U"ASEC", {-1}, Angle::Degrees), 180);
  EXPECT_EQ(Call(U"ACOSEC", {-1}, Angle::Degrees), -90);
  // Against the standard library, over the whole range in radians.
  for (double x : {1.0001, 1.5, 3.0, 1e3, 1e200, -1.0001, -7.0, -1e200}) {
    EXPECT_NEAR(Call(U"ACOTAN", {x}), std::atan2(1.0, x), 1e-14) << x;
    EXPECT_NEAR(Call(U"ASEC", {x}), std::acos(1 / x), 1e-14) << x;
    EXPECT_NEAR(Call(U"ACOSEC", {x}), std::asin(1 / x), 1e-14) << x;
  }
  // Huge arguments keep to the range between 0 and pi.
  EXPECT_GT(Call(U"ACOTAN", {1e300}), 0);
  EXPECT_LE(Call(U"ACOTAN", {-1e300}), 3.14159265358979);
  EXPECT_GT(Call(U"ACOTAN", {-1e300}), 3.14);
  // Arguments of magnitude below 1 give 1/x outside -1..1, so ASEC and ACOSEC fail as invalid.
  for (double x : {0.0, 0.5, -0.999})
    for (std::u32string_view name : {U"ASEC", U"ACOSEC"})
      EXPECT_EQ(FailureOf(name, {x}), BuiltinErrorKind::InvalidArgument) << ToUtf8(name) << x;
}

using ElementaryAngleTest = ElementaryTest;

TEST_F(ElementaryAngleTest, ConversionsUseTheLibraryPiInEitherMode) {
  // DEGREES multiplies by 57.29577951308238 whatever the mode, and RADIANS(180) gives exactly p.
  EXPECT_EQ(Call(U"DEGREES", {1}), 57.29577951308238);
  EXPECT_EQ(Call(U"DEGREES", {1}, Angle::Degrees), 57.29577951308238);
  EXPECT_EQ(Call(U"RADIANS", {180}, Angle::Degrees), 3.14159265358979);
}

// DEG reads x as degrees.mmss: 35.3015 is 35 degrees, 30 minutes and 15 seconds, 35 + 0.5 +
// 15/3600; the sign applies to the whole value.
TEST_F(ElementaryAngleTest, DegSplitsDegreesMinutesAndSeconds) {
  struct Case {
    double x;
    double result;
  } cases[] = {
      {35.3015, 35.0 + 30.0 / 60 + 15.0 / 3600},
      {-35.3015, -(35.0 + 30.0 / 60 + 15.0 / 3600)},
      {10, 10},
      {0.0030, 30.0 / 3600},
      {0.30, 0.5},
      // Fractions of a second are dropped.
      {12.345678, 12 + 34.0 / 60 + 56.0 / 3600},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(Call(U"DEG", {c.x}), c.result) << c.x;
  // The exact bits of 35.3015 converted, 35.50416666666667.
  EXPECT_EQ(Call(U"DEG", {35.3015}), 35.50416666666667);
}

// A failing DEG throws and leaves the handed-in value as Prepare set it, 1e306.
TEST_F(ElementaryAngleTest, DegLeavesTheValueAloneWhenTheScaledValueOverflows) {
  Prepare({1e306});
  EXPECT_THROW(Evaluate(U"DEG"), BuiltinError);
  EXPECT_EQ(value, 1e306);
}

using ElementaryHyperbolicTest = ElementaryTest;

// The tolerances for sinh and cosh grow with cosh because both reach about 2.4e8 at 20; the
// reciprocal ones are relative to their divisor.
TEST_F(ElementaryHyperbolicTest, ForwardFunctionsMatchTheStandardOnes) {
  for (double x : {-3.0, -0.5, 0.25, 1.0, 20.0}) {
    EXPECT_NEAR(Call(U"HSIN", {x}), std::sinh(x), 1e-15 * std::cosh(x)) << x;
    EXPECT_NEAR(Call(U"HCOS", {x}), std::cosh(x), 1e-15 * std::cosh(x)) << x;
    EXPECT_NEAR(Call(U"HTAN", {x}), std::tanh(x), 1e-15) << x;
    EXPECT_NEAR(Call(U"HSEC", {x}), 1 / std::cosh(x), 1e-15) << x;
    EXPECT_NEAR(Call(U"HCOSEC", {x}), 1 / std::sinh(x), 1e-14 / std::fabs(std::sinh(x))) << x;
    EXPECT_NEAR(Call(U"HCOTAN", {x}), 1 / std::tanh(x), 1e-14 / std::fabs(std::tanh(x))) << x;
  }
  EXPECT_EQ(Call(U"HSIN", {1}), 1.1752011936438014);
  EXPECT_EQ(Call(U"HCOS", {0}), 1);
}

TEST_F(ElementaryHyperbolicTest, InverseFunctionsMatchTheStandardOnes) {
  // The reciprocal inverses invert 1/x: HASEC(0.5) is acosh(2), HACOSEC(x) is asinh(1/x),
  // HACOTAN(2) is atanh(0.5).
  EXPECT_DOUBLE_EQ(Call(U"HASIN", {2}), std::asinh(2.0));
  EXPECT_DOUBLE_EQ(Call(U"HACOS", {2}), std::acosh(2.0));
  EXPECT_DOUBLE_EQ(Call(U"HATAN", {0.5}), std::atanh(0.5));
  EXPECT_DOUBLE_EQ(Call(U"HASEC", {0.5}), std::acosh(2.0));
  EXPECT_DOUBLE_EQ(Call(U"HACOSEC", {-2}), std::asinh(-0.5));
  EXPECT_DOUBLE_EQ(Call(U"HACOSEC", {2}), std::asinh(0.5));
  EXPECT_DOUBLE_EQ(Call(U"HACOTAN", {2}), std::atanh(0.5));
}

// 710 overflows the exponential of a double while 709 still succeeds; HATAN fails as a division by
// zero at 1 but as invalid at -1.
TEST_F(ElementaryHyperbolicTest, FailuresHaveTheirKinds) {
  struct Case {
    std::u32string_view name;
    double x;
    BuiltinErrorKind kind;
  } cases[] = {
      {U"HSIN", 710, BuiltinErrorKind::Overflow},
      {U"HSIN", -710, BuiltinErrorKind::Overflow},
      {U"HCOS", 710, BuiltinErrorKind::Overflow},
      {U"HTAN", 710, BuiltinErrorKind::Overflow},
      {U"HCOSEC", 0, BuiltinErrorKind::DivisionByZero},
      {U"HCOTAN", 0, BuiltinErrorKind::DivisionByZero},
      {U"HACOS", 0.5, BuiltinErrorKind::InvalidArgument},
      {U"HATAN", 1, BuiltinErrorKind::DivisionByZero},
      {U"HATAN", -1, BuiltinErrorKind::InvalidArgument},
      {U"HATAN", 2, BuiltinErrorKind::InvalidArgument},
      {U"HASEC", 0, BuiltinErrorKind::DivisionByZero},
      {U"HASEC", 2, BuiltinErrorKind::InvalidArgument},
      {U"HACOSEC", 0, BuiltinErrorKind::DivisionByZero},
      {U"HACOTAN", 1, BuiltinErrorKind::DivisionByZero},
      {U"HASIN", 1e200, BuiltinErrorKind::Overflow},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FailureOf(c.name, {c.x}), c.kind) << ToUtf8(c.name) << "(" << c.x << ")";
  EXPECT_FALSE(FailureOf(U"HSIN", {709}));
}

using ElementaryLogarithmTest = ElementaryTest;

TEST_F(ElementaryLogarithmTest, BasesDivideTheNaturalLogarithm) {
  // Bases divide the natural logarithm, so LOG(1000) is 2.9999999999999996; LOGNX takes the base
  // as its second argument.
  EXPECT_EQ(Call(U"LOG", {1000}), 2.9999999999999996);
  EXPECT_EQ(Call(U"LOGD", {1000}), 2.9999999999999996);
  EXPECT_EQ(Call(U"LOG10", {100}), 2);
  EXPECT_EQ(Call(U"LOGNX", {8, 2}), 3);
  EXPECT_EQ(Call(U"LOGO", {64}), 2);
  EXPECT_EQ(Call(U"LOG8", {64}), 2);
  EXPECT_EQ(Call(U"LOGH", {4096}), 3);
  EXPECT_EQ(Call(U"LOG16", {4096}), 3);
  EXPECT_EQ(Call(U"LOGB", {1024}), 10);
  EXPECT_EQ(Call(U"LOG2", {1024}), 10);
  for (std::u32string_view name : {U"LN", U"LOGE", U"LOGN"})
    EXPECT_DOUBLE_EQ(Call(name, {10}), 2.302585092994046) << ToUtf8(name);
}

TEST_F(ElementaryLogarithmTest, NamedBasesArePowersNotConversions) {
  // The named bases raise to the argument: HEX(2) is 16 squared, OCT(2) 8 squared, BYE(10) 2 to
  // the 10th, TEN(3) 10 cubed.
  EXPECT_EQ(Call(U"HEX", {2}), 256);
  EXPECT_EQ(Call(U"OCT", {2}), 64);
  EXPECT_EQ(Call(U"BYE", {10}), 1024);
  EXPECT_EQ(Call(U"TEN", {3}), 1000);
  EXPECT_EQ(Call(U"TEN", {-1}), 0.1);
  EXPECT_DOUBLE_EQ(Call(U"EXP", {1}), 2.718281828459045);
}

TEST_F(ElementaryLogarithmTest, FailuresHaveTheirKinds) {
  EXPECT_EQ(FailureOf(U"LN", {0}), BuiltinErrorKind::InvalidArgument);
  EXPECT_EQ(FailureOf(U"LOG", {-1}), BuiltinErrorKind::InvalidArgument);
  // Base 1 has a zero logarithm to divide by; base 0 fails as invalid.
  EXPECT_EQ(FailureOf(U"LOGNX", {8, 1}), BuiltinErrorKind::DivisionByZero);
  EXPECT_EQ(FailureOf(U"LOGNX", {8, 0}), BuiltinErrorKind::InvalidArgument);
  EXPECT_EQ(FailureOf(U"EXP", {710}), BuiltinErrorKind::Overflow);
  EXPECT_EQ(FailureOf(U"TEN", {309}), BuiltinErrorKind::Overflow);
}

using ElementaryRootTest = ElementaryTest;

TEST_F(ElementaryRootTest, RootsSquaresAndReciprocals) {
  // ROT(32;5) is the fifth root of 32, 2; √ and lower-case sqr are the same function as SQR.
  EXPECT_EQ(Call(U"SQR", {16}), 4);
  EXPECT_EQ(Call(U"√", {2}), std::sqrt(2.0));
  EXPECT_EQ(Call(U"sqr", {9}), 3);
  EXPECT_EQ(Call(U"SQU", {-3}), 9);
  EXPECT_EQ(Call(U"CUR", {8}), 2);
  EXPECT_EQ(Call(U"CUR", {27}), 3);
  EXPECT_EQ(Call(U"ROT", {32, 5}), 2);
  EXPECT_EQ(Call(U"RCP", {4}), 0.25);
  EXPECT_DOUBLE_EQ(Call(U"SQRTPI", {1}), 1.7724538509055152);
}

TEST_F(ElementaryRootTest, SingleValueFunctionsTakeTheLastArgumentAndOthersTheFirst) {
  // ABS and SQR read the last argument (4), while CUB and RCP read the first (2), giving 8 and
  // 0.5.
  EXPECT_EQ(Call(U"ABS", {-3, 4}), 4);
  EXPECT_EQ(Call(U"SQR", {100, 4}), 2);
  EXPECT_EQ(Call(U"CUB", {2, 5}), 8);
  EXPECT_EQ(Call(U"RCP", {2, 5}), 0.5);
}

TEST_F(ElementaryRootTest, FailuresHaveTheirKinds) {
  EXPECT_EQ(FailureOf(U"CUR", {-8}), BuiltinErrorKind::InvalidArgument);
  EXPECT_EQ(FailureOf(U"SQR", {-1}), BuiltinErrorKind::InvalidArgument);
  EXPECT_EQ(FailureOf(U"√", {-1}), BuiltinErrorKind::InvalidArgument);
  EXPECT_EQ(FailureOf(U"RCP", {0}), BuiltinErrorKind::DivisionByZero);
  EXPECT_EQ(FailureOf(U"ROT", {-8, 3}), BuiltinErrorKind::InvalidArgument);
  // With one argument the root's index, cell 2, is 0, since Prepare clears the cells above the
  // count, so ROT divides by zero.
  EXPECT_EQ(FailureOf(U"ROT", {8}), BuiltinErrorKind::DivisionByZero);
  EXPECT_EQ(FailureOf(U"SQU", {1e200}), BuiltinErrorKind::Overflow);
  EXPECT_EQ(FailureOf(U"CUB", {1e200}), BuiltinErrorKind::Overflow);
  EXPECT_EQ(FailureOf(U"SQRTPI", {-1}), BuiltinErrorKind::InvalidArgument);
}

using ElementaryRoundingTest = ElementaryTest;

struct Rounding {
  std::u32string_view name;
  std::initializer_list<double> args;
  double result;
};

// ROUND halves away from zero; INT floors and FIX truncates; EVEN and ODD move away from zero to
// the next even or odd integer; CEILING and FLOOR of -7 by 5 both give -5.
TEST_F(ElementaryRoundingTest, TableOfCases) {
  const Rounding cases[] = {
      {U"ABS", {-2.5}, 2.5},
      {U"SGN", {-0.1}, -1},
      {U"SGN", {0}, 0},
      {U"SGN", {7}, 1},
      {U"INT", {-2.5}, -3},
      {U"INT", {2.5}, 2},
      {U"FIX", {-2.5}, -2},
      {U"FIX", {2.5}, 2},
      {U"ROUND", {2.5}, 3},
      {U"ROUND", {-2.5}, -3},
      {U"ROUND", {1.2345, 2}, 1.23},
      {U"ROUND", {1250, -2}, 1300},
      // The scaled product 100.49999999999999 is not corrected.
      {U"ROUND", {1.005, 2}, 1},
      {U"ROUNDUP", {1.21, 1}, 1.3},
      {U"ROUNDUP", {-1.21, 1}, -1.3},
      {U"ROUNDUP", {1.2, 1}, 1.2},
      {U"ROUNDUP", {2.1}, 3},
      {U"ROUNDDOWN", {1.29, 1}, 1.2},
      {U"ROUNDDOWN", {-1.29, 1}, -1.2},
      {U"TRUNC", {-1.29, 1}, -1.2},
      {U"TRUNC", {-7.9}, -7},
      {U"EVEN", {3}, 4},
      {U"EVEN", {-3}, -4},
      {U"EVEN", {2}, 2},
      {U"EVEN", {0.1}, 2},
      {U"EVEN", {-1}, -2},
      {U"ODD", {0}, 1},
      {U"ODD", {1.5}, 3},
      {U"ODD", {3}, 3},
      {U"ODD", {4}, 5},
      {U"ODD", {-2}, -3},
      {U"ODD", {-1}, -1},
      {U"ODD", {-0.5}, -1},
      {U"MROUND", {7, 5}, 5},
      {U"MROUND", {8, 5}, 10},
      {U"MROUND", {7.5, 5}, 10},
      {U"MROUND", {-8, 5}, -10},
      {U"CEILING", {7, 5}, 10},
      {U"CEILING", {10, 5}, 10},
      {U"CEILING", {-7, 5}, -5},
      {U"FLOOR", {7, 5}, 5},
      {U"FLOOR", {-7, 5}, -5},
      {U"FLOOR", {2.5, 0.5}, 2.5},
  };
  for (const Rounding& c : cases) {
    EXPECT_DOUBLE_EQ(Call(c.name, c.args), c.result) << ToUtf8(c.name) << " " << *c.args.begin();
  }
}

TEST_F(ElementaryRoundingTest, AgreesWithTheStandardRoundingOnIntegers) {
  // Steps of 0.25 are exact in binary, so every half is hit exactly and ties are tested.
  for (double x = -5.75; x <= 5.75; x += 0.25) {
    EXPECT_EQ(Call(U"ROUND", {x}), std::round(x)) << x;
    EXPECT_EQ(Call(U"ROUNDDOWN", {x}), std::trunc(x)) << x;
    EXPECT_EQ(Call(U"ROUNDUP", {x}), x > 0 ? std::ceil(x) : std::floor(x)) << x;
    EXPECT_EQ(Call(U"INT", {x}), std::floor(x)) << x;
  }
}

TEST_F(ElementaryRoundingTest, MultipleRoundersNeedASecondArgument) {
  for (std::u32string_view name : {U"CEILING", U"FLOOR", U"MROUND"}) {
    // A missing multiple leaves cell 2 at 0: dividing 7 by it gives a division by zero, 0 by 0 an
    // overflow.
    EXPECT_EQ(FailureOf(name, {7}), BuiltinErrorKind::DivisionByZero) << ToUtf8(name);
    EXPECT_EQ(FailureOf(name, {0}), BuiltinErrorKind::Overflow) << ToUtf8(name);
  }
  // Rounding to 400 digits needs a scale of 10 to the 400th, beyond a double.
  EXPECT_EQ(FailureOf(U"ROUND", {1.5, 400}), BuiltinErrorKind::Overflow);
}

using ElementaryLibraryTest = ElementaryTest;

TEST_F(ElementaryLibraryTest, UnknownNamesReturnTheLastArgument) {
  // Unknown names leave the handed-in value, here the last argument 2.5.
  for (std::u32string_view name : {U"SINX", U"LOGX", U"RNDS", U"UNKNOWN", U"XYZ", U"ZETA"})
    EXPECT_EQ(Call(name, {1, 2.5}), 2.5) << ToUtf8(name);
}

TEST_F(ElementaryLibraryTest, NamesMatchWithoutCase) {
  EXPECT_EQ(Call(U"sin", {30}, Angle::Degrees), 0.5);
  EXPECT_EQ(Call(U"Log10", {100}), 2);
  EXPECT_TRUE(IsBuiltinName(U"√"));
  EXPECT_TRUE(IsBuiltinName(U"roundDown"));
}

// Evaluate writes its result into value; when it throws, value keeps the -4 that Prepare handed
// in.
TEST_F(ElementaryLibraryTest, TheResultReplacesTheValueAndAFailureLeavesIt) {
  Prepare({4});
  EXPECT_EQ(Evaluate(U"SQR"), 2);
  EXPECT_EQ(value, 2);
  Prepare({-4});
  EXPECT_THROW(Evaluate(U"SQR"), BuiltinError);
  EXPECT_EQ(value, -4);
}

using ElementaryRandomTest = ElementaryTest;

// Twenty thousand draws lie in 0..1 with a mean near 0.5, about a quarter below 0.25, and no draw
// equal to the one before it.
TEST_F(ElementaryRandomTest, PositiveArgumentsStepThroughUniformNumbers) {
  double sum = 0;
  int low = 0;
  double previous = -1;
  int repeats = 0;
  const int count = 20000;
  for (int i = 0; i < count; ++i) {
    double r = Call(U"RND", {1});
    ASSERT_GE(r, 0);
    ASSERT_LT(r, 1);
    sum += r;
    if (r < 0.25) ++low;
    if (r == previous) ++repeats;
    previous = r;
  }
  EXPECT_NEAR(sum / count, 0.5, 0.01);
  EXPECT_NEAR(static_cast<double>(low) / count, 0.25, 0.01);
  EXPECT_EQ(repeats, 0);
}

// Any positive argument steps on; 0 gives the last number again without stepping.
TEST_F(ElementaryRandomTest, ZeroRepeatsTheLastNumber) {
  double r = Call(U"RND", {5});
  EXPECT_EQ(Call(U"RND", {0}), r);
  EXPECT_EQ(Call(U"RND", {0}), r);
  EXPECT_NE(Call(U"RND", {1}), r);
}

// A negative argument restarts from a seed taken from it: -1 twice gives the same first and second
// numbers, and -2 or -1.5 start elsewhere, so the fraction counts too.
TEST_F(ElementaryRandomTest, NegativeArgumentsRestartTheSequence) {
  double first = Call(U"RND", {-1});
  double second = Call(U"RND", {1});
  Call(U"RND", {1});
  EXPECT_EQ(Call(U"RND", {-1}), first);
  EXPECT_EQ(Call(U"RND", {1}), second);
  EXPECT_NE(Call(U"RND", {-2}), first);
  EXPECT_NE(Call(U"RND", {-1.5}), first);
}

// A newly built generator starts where the fixture's did, so it repeats a and b. value is reset to
// 1 because the first call left its result there, while cell 1 still holds 1.
TEST_F(ElementaryRandomTest, EveryRunBeginsTheSameSequence) {
  RandomGenerator other;
  double a = Call(U"RND", {1});
  double b = Call(U"RND", {1});
  Prepare({1});
  EXPECT_EQ(EvaluateBuiltin(U"RND", value, args, 1, 1, statistics, other), a);
  value = 1;
  EXPECT_EQ(EvaluateBuiltin(U"RND", value, args, 1, 1, statistics, other), b);
}

}  // namespace
