/*
 * Tests the integer-family builtins (factorials, combinations, divisors, colour, conditions,
 * choice, search and comparison) by calling them through the test fixture and comparing each
 * result with an exact reference or an expected error kind. The reference tables go through
 * ExpectReference, which labels each call and checks it within a relative tolerance. The tests
 * after them each pin one behaviour: spellings, whole-magnitude arguments, ties-to-even rounding,
 * the sixteen-bit limits and where overflow is raised. The last test skips the fixture, builds
 * ArgumentTable and BuiltinContext itself and runs every entry of IntegerFunctions over edge
 * values, accepting either a finite result or a thrown BuiltinError.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "BuiltinCallFixture.h"
#include "builtins/BuiltinCall.h"
#include "builtins/Families.h"
#include "engine/Text.h"

using namespace orvel;
using orvel::testing::BuiltinCaller;
using orvel::testing::BuiltinValue;
using orvel::testing::CallBuiltin;

namespace {

// One reference call: name is the spelling passed to the builtin, args are its arguments in order,
// and expected is the reference result.
struct ReferenceCase {
  std::u32string_view name;
  std::initializer_list<double> args;
  double expected;
};

// Computed with python3 from the exact integers of math.comb, math.perm,
// math.gcd, math.lcm and math.factorial (and from math.lgamma), then rounded to
// the nearest double.
const ReferenceCase kFactorialCases[] = {
    {U"FACT", {0}, 1.0},
    {U"FACT", {1}, 1.0},
    {U"FACT", {2}, 2.0},
    {U"FACT", {3}, 6.0},
    {U"FACT", {4}, 24.0},
    {U"FACT", {5}, 120.0},
    {U"FACT", {6}, 720.0},
    {U"FACT", {7}, 5040.0},
    {U"FACT", {8}, 40320.0},
    {U"FACT", {9}, 362880.0},
    {U"FACT", {10}, 3628800.0},
    {U"FACT", {11}, 39916800.0},
    {U"FACT", {12}, 479001600.0},
    {U"FACT", {20}, 2.43290200817664e+18},
    {U"FACT", {50}, 3.0414093201713376e+64},
    {U"FACT", {100}, 9.332621544394415e+157},
    {U"FACT", {150}, 5.713383956445855e+262},
    {U"FACT", {169}, 4.269068009004705e+304},
    {U"FACT", {170}, 7.257415615307999e+306},
    {U"FACTD", {0}, 1.0},
    {U"FACTD", {1}, 1.0},
    {U"FACTD", {2}, 2.0},
    {U"FACTD", {3}, 3.0},
    {U"FACTD", {7}, 105.0},
    {U"FACTD", {8}, 384.0},
    {U"FACTD", {15}, 2027025.0},
    {U"FACTD", {16}, 10321920.0},
    {U"FACTD", {40}, 2.5510826561258285e+24},
    {U"FACTD", {41}, 1.3113070457687988e+25},
    {U"FACTD", {100}, 3.4243224702511973e+79},
    {U"FACTD", {299}, 3.753274111571926e+306},
    {U"FACTD", {300}, 8.154414069380594e+307},
    {U"GAMMALN", {1}, 0.0},
    {U"GAMMALN", {2}, 0.0},
    {U"GAMMALN", {3}, 0.693147180559945},
    {U"GAMMALN", {5}, 3.178053830347945},
    {U"GAMMALN", {10}, 12.801827480081467},
    {U"GAMMALN", {50}, 144.5657439463449},
    {U"GAMMALN", {100}, 359.1342053695754},
    {U"GAMMALN", {171}, 706.5730622457874},
};

// NCR and NPR come in pairs over the same n and r. The pairs cross-check each other and the
// factorials: NPR(n;n) equals FACT(n) (NPR(10;10) = 3628800 = 10!), and NCR(n;n−1) is n.
const ReferenceCase kCombinationCases[] = {
    {U"NCR", {0, 0}, 1.0},
    {U"NPR", {0, 0}, 1.0},
    {U"NCR", {1, 0}, 1.0},
    {U"NPR", {1, 0}, 1.0},
    {U"NCR", {1, 1}, 1.0},
    {U"NPR", {1, 1}, 1.0},
    {U"NCR", {2, 0}, 1.0},
    {U"NPR", {2, 0}, 1.0},
    {U"NCR", {2, 1}, 2.0},
    {U"NPR", {2, 1}, 2.0},
    {U"NCR", {2, 2}, 1.0},
    {U"NPR", {2, 2}, 2.0},
    {U"NCR", {5, 0}, 1.0},
    {U"NPR", {5, 0}, 1.0},
    {U"NCR", {5, 1}, 5.0},
    {U"NPR", {5, 1}, 5.0},
    {U"NCR", {5, 2}, 10.0},
    {U"NPR", {5, 2}, 20.0},
    {U"NCR", {5, 3}, 10.0},
    {U"NPR", {5, 3}, 60.0},
    {U"NCR", {5, 4}, 5.0},
    {U"NPR", {5, 4}, 120.0},
    {U"NCR", {5, 5}, 1.0},
    {U"NPR", {5, 5}, 120.0},
    {U"NCR", {10, 0}, 1.0},
    {U"NPR", {10, 0}, 1.0},
    {U"NCR", {10, 1}, 10.0},
    {U"NPR", {10, 1}, 10.0},
    {U"NCR", {10, 2}, 45.0},
    {U"NPR", {10, 2}, 90.0},
    {U"NCR", {10, 3}, 120.0},
    {U"NPR", {10, 3}, 720.0},
    {U"NCR", {10, 5}, 252.0},
    {U"NPR", {10, 5}, 30240.0},
    {U"NCR", {10, 9}, 10.0},
    {U"NPR", {10, 9}, 3628800.0},
    {U"NCR", {10, 10}, 1.0},
    {U"NPR", {10, 10}, 3628800.0},
    {U"NCR", {20, 0}, 1.0},
    {U"NPR", {20, 0}, 1.0},
    {U"NCR", {20, 1}, 20.0},
    {U"NPR", {20, 1}, 20.0},
    {U"NCR", {20, 2}, 190.0},
    {U"NPR", {20, 2}, 380.0},
    {U"NCR", {20, 3}, 1140.0},
    {U"NPR", {20, 3}, 6840.0},
    {U"NCR", {20, 10}, 184756.0},
    {U"NPR", {20, 10}, 670442572800.0},
    {U"NCR", {20, 19}, 20.0},
    {U"NPR", {20, 19}, 2.43290200817664e+18},
    {U"NCR", {20, 20}, 1.0},
    {U"NPR", {20, 20}, 2.43290200817664e+18},
    {U"NCR", {52, 0}, 1.0},
    {U"NPR", {52, 0}, 1.0},
    {U"NCR", {52, 1}, 52.0},
    {U"NPR", {52, 1}, 52.0},
    {U"NCR", {52, 2}, 1326.0},
    {U"NPR", {52, 2}, 2652.0},
    {U"NCR", {52, 3}, 22100.0},
    {U"NPR", {52, 3}, 132600.0},
    {U"NCR", {52, 26}, 495918532948104.0},
    {U"NPR", {52, 26}, 1.9999970975240357e+41},
    {U"NCR", {52, 51}, 52.0},
    {U"NPR", {52, 51}, 8.065817517094388e+67},
    {U"NCR", {52, 52}, 1.0},
    {U"NPR", {52, 52}, 8.065817517094388e+67},
    {U"NCR", {100, 0}, 1.0},
    {U"NPR", {100, 0}, 1.0},
    {U"NCR", {100, 1}, 100.0},
    {U"NPR", {100, 1}, 100.0},
    {U"NCR", {100, 2}, 4950.0},
    {U"NPR", {100, 2}, 9900.0},
    {U"NCR", {100, 3}, 161700.0},
    {U"NPR", {100, 3}, 970200.0},
    {U"NCR", {100, 50}, 1.008913445455642e+29},
    {U"NPR", {100, 50}, 3.068518756254966e+93},
    {U"NCR", {100, 99}, 100.0},
    {U"NPR", {100, 99}, 9.332621544394415e+157},
    {U"NCR", {100, 100}, 1.0},
    {U"NPR", {100, 100}, 9.332621544394415e+157},
    {U"NCR", {170, 0}, 1.0},
    {U"NPR", {170, 0}, 1.0},
    {U"NCR", {170, 1}, 170.0},
    {U"NPR", {170, 1}, 170.0},
    {U"NCR", {170, 2}, 14365.0},
    {U"NPR", {170, 2}, 28730.0},
    {U"NCR", {170, 3}, 804440.0},
    {U"NPR", {170, 3}, 4826640.0},
    {U"NCR", {170, 85}, 9.144841845131556e+49},
    {U"NPR", {170, 85}, 2.5761971587279526e+178},
    {U"NCR", {170, 169}, 170.0},
    {U"NPR", {170, 169}, 7.257415615307999e+306},
    {U"NCR", {170, 170}, 1.0},
    {U"NPR", {170, 170}, 7.257415615307999e+306},
};

// Includes zeros, negatives and values near 32767. GCD(−12;18) = 6 works on magnitudes, GCD(0;0) =
// 0 and LCM(0;5) = 0. LCM(181;180) = 32580 still fits in sixteen bits, while 181·191 = 34571
// overflows in a later test.
const ReferenceCase kDivisorCases[] = {
    {U"GCD", {12, 18, 8}, 2.0},
    {U"GCD", {48, 180}, 12.0},
    {U"GCD", {1071, 462}, 21.0},
    {U"GCD", {32767, 32766}, 1.0},
    {U"GCD", {0, 0}, 0.0},
    {U"GCD", {17, 0, 34}, 17.0},
    {U"GCD", {270, 192, 1024}, 2.0},
    {U"GCD", {30030, 2310, 4620}, 2310.0},
    {U"GCD", {-12, 18}, 6.0},
    {U"GCD", {0, 6}, 6.0},
    {U"GCD", {9, 6, 4}, 1.0},
    {U"GCD", {32767}, 32767.0},
    {U"LCM", {4, 6}, 12.0},
    {U"LCM", {3, 4, 5}, 60.0},
    {U"LCM", {12, 18, 30}, 180.0},
    {U"LCM", {7, 11, 13}, 1001.0},
    {U"LCM", {16, 24, 40, 60}, 240.0},
    {U"LCM", {0, 5}, 0.0},
    {U"LCM", {2, 3, 4, 5, 6, 7, 8, 9}, 2520.0},
    {U"LCM", {181, 180}, 32580.0},
    {U"LCM", {32767, 32767}, 32767.0},
    {U"LCM", {-4, 6}, 12.0},
};

// The tolerance is relative, the bound being |expected|·tolerance. A tolerance of 0 therefore
// demands exact equality, and an expected 0 such as GCD(0;0) is always checked exactly.
void ExpectReference(std::span<const ReferenceCase> cases, double tolerance) {
  for (const ReferenceCase& c : cases) {
    // std::to_string prints six decimals, so the label reads like "NCR(5.000000;2.000000;)".
    // SCOPED_TRACE attaches it to any failure inside the loop.
    std::string label = ToUtf8(c.name) + "(";
    for (double a : c.args) label += std::to_string(a) + ";";
    SCOPED_TRACE(label + ")");
    double result = BuiltinValue(c.name, c.args);
    EXPECT_NEAR(result, c.expected, std::abs(c.expected) * tolerance);
  }
}

}  // namespace

// The factorials accumulate 169 rounded products at most, the combinations
// divide three of them: a few parts in 10^14 away from the exact value.
TEST(IntegersReference, FactorialsAgreeWithExactIntegers) {
  // FACT(170) ≈ 7.26e306 is the largest factorial below the double maximum; 171 is checked for
  // overflow further down.
  ExpectReference(kFactorialCases, 1e-13);
}

TEST(IntegersReference, PermutationsAndCombinationsAgreeWithExactIntegers) {
  // Looser than the factorials because each combination divides values of factorial size.
  ExpectReference(kCombinationCases, 1e-12);
}

// Integer results must come back bit-for-bit.
TEST(IntegersReference, DivisorsAndMultiplesAreExact) { ExpectReference(kDivisorCases, 0.0); }

// Every spelling, including "!", the fullwidth "！" and lowercase, reaches FACT. Only the last
// argument counts, taken as a magnitude truncated toward zero: −5.7 gives 5! = 120, FACT(3;5) uses
// 5, and −0.9 gives 0! = 1.
TEST(IntegersFactorial, AllSpellingsTakeTheLastArgumentsWholeMagnitude) {
  EXPECT_EQ(BuiltinValue(U"FACT", {5}), 120);
  EXPECT_EQ(BuiltinValue(U"!", {5}), 120);
  EXPECT_EQ(BuiltinValue(U"！", {5}), 120);
  EXPECT_EQ(BuiltinValue(U"fact", {5}), 120);
  EXPECT_EQ(BuiltinValue(U"FACT", {-5.7}), 120);
  EXPECT_EQ(BuiltinValue(U"FACT", {3, 5}), 120);
  EXPECT_EQ(BuiltinValue(U"FACT", {-0.9}), 1);
  EXPECT_EQ(BuiltinValue(U"FACTD", {7}), 105);
  EXPECT_EQ(BuiltinValue(U"FACTD", {8}), 384);
  EXPECT_EQ(BuiltinValue(U"FACTD", {-8.9}), 384);
  EXPECT_DOUBLE_EQ(BuiltinValue(U"GAMMALN", {5}), std::log(24.0));
  // GAMMALN works from x − 1: 5.9 − 1 = 4.9 truncates to 4, and log(4!) = log 24, the same as for
  // 5.
  EXPECT_DOUBLE_EQ(BuiltinValue(U"GAMMALN", {5.9}), std::log(24.0));
  EXPECT_EQ(BuiltinValue(U"GAMMALN", {0}), 0);  // Fix(abs(0 - 1)) = 1, and 1! = 1
}

// 171! and 301!! lie past the double maximum. 32767, 32768 and 40000 show large inputs overflow as
// well, and −1e300 and −1e9 overflow through their magnitude. GAMMALN(172) needs 171!.
TEST(IntegersFactorial, BeyondTheDoubleRangeOrSixteenBitsOverflows) {
  struct Case {
    std::u32string_view name;
    double x;
  } cases[] = {
      {U"FACT", 171},      {U"FACT", 32767},    {U"FACT", 32768},  {U"FACT", -1e300},
      {U"!", 171},         {U"FACTD", 301},     {U"FACTD", 32767}, {U"FACTD", 40000},
      {U"GAMMALN", 172},   {U"GAMMALN", -1e9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.name) + "(" + std::to_string(c.x) + ")");
    EXPECT_EQ(CallBuiltin(c.name, {c.x}).error, BuiltinErrorKind::Overflow);
  }
  // 300!! ≈ 8.15e307 is the last double factorial that still fits.
  EXPECT_DOUBLE_EQ(BuiltinValue(U"FACTD", {300}), 8.154414069380594e+307);
}

// NCR(−5.9;−2.9) reads 5 and 2 after truncation and magnitude, giving C(5,2) = 10.
TEST(IntegersCombinations, ArgumentsEnterAsWholeMagnitudes) {
  EXPECT_EQ(BuiltinValue(U"NPR", {5, 2}), 20);
  EXPECT_EQ(BuiltinValue(U"NCR", {5, 2}), 10);
  EXPECT_EQ(BuiltinValue(U"NCR", {52, 5}), 2598960);
  EXPECT_EQ(BuiltinValue(U"NCR", {-5.9, -2.9}), 10);
  EXPECT_EQ(BuiltinValue(U"NPR", {5}), 1);  // r omitted reads 0
}

// When r exceeds n, the factorial of the negative difference is taken as 1. NPR(3;5) = 3!/1 = 6,
// and NCR(3;5) = 3!/(5!·1) = 6/120 = 0.05.
TEST(IntegersCombinations, MoreThanThereAreUsesOneForTheNegativeDifference) {
  EXPECT_EQ(BuiltinValue(U"NPR", {3, 5}), 6);
  EXPECT_EQ(BuiltinValue(U"NCR", {3, 5}), 0.05);
}

// The overflow comes from a factorial anywhere in the formula: 171! for NCR(171;1), 200! in the
// denominator of NCR(3;200), and 1e10 as n.
TEST(IntegersCombinations, LargeOrOutOfRangeCountsOverflow) {
  EXPECT_EQ(CallBuiltin(U"NCR", {171, 1}).error, BuiltinErrorKind::Overflow);
  EXPECT_EQ(CallBuiltin(U"NPR", {200, 199}).error, BuiltinErrorKind::Overflow);
  EXPECT_EQ(CallBuiltin(U"NCR", {3, 200}).error, BuiltinErrorKind::Overflow);  // 200! below
  EXPECT_EQ(CallBuiltin(U"NCR", {5, 40000}).error, BuiltinErrorKind::Overflow);
  EXPECT_EQ(CallBuiltin(U"NPR", {1e10, 1}).error, BuiltinErrorKind::Overflow);
}

// Arguments round half to even before the gcd. 12.6 → 13 gives gcd(13,8) = 1, and 3.5 → 4 gives
// gcd(4,8) = 4. 32767.5 rounds to 32768 and |−32768| is 32768, both past the sixteen-bit range.
TEST(IntegersDivisors, ArgumentsAreRoundedToSixteenBitsTiesToEven) {
  EXPECT_EQ(BuiltinValue(U"GCD", {12.6, 8}), 1);  // 13 and 8
  EXPECT_EQ(BuiltinValue(U"GCD", {2.5, 4}), 2);   // 2.5 -> 2
  EXPECT_EQ(BuiltinValue(U"GCD", {3.5, 8}), 4);   // 3.5 -> 4
  EXPECT_EQ(CallBuiltin(U"GCD", {32767.5, 2}).error, BuiltinErrorKind::Overflow);
  EXPECT_EQ(CallBuiltin(U"GCD", {-32768, 2}).error, BuiltinErrorKind::Overflow);  // |−32768|
  EXPECT_EQ(CallBuiltin(U"LCM", {4, 1e6}).error, BuiltinErrorKind::Overflow);
}

// The first argument is read before any other, and a 1 there returns at once, so the later 1e9 is
// never converted and never overflows.
TEST(IntegersDivisors, AFirstArgumentOfOneEndsGcdAtOnce) {
  EXPECT_EQ(BuiltinValue(U"GCD", {1, 6}), 1);
  EXPECT_EQ(BuiltinValue(U"GCD", {1, 1e9}), 1);  // never converted
  EXPECT_EQ(CallBuiltin(U"GCD", {2, 1e9}).error, BuiltinErrorKind::Overflow);
  // Only the first argument ends it: a divisor of 1 reached later still reads on.
  EXPECT_EQ(CallBuiltin(U"GCD", {2, 3, 1e9}).error, BuiltinErrorKind::Overflow);
}

// The overflow is on the result, not the inputs: 255 and 256 fit, but their LCM 65280 does not.
TEST(IntegersDivisors, LcmBeyondSixteenBitsOrOfTwoZerosOverflows) {
  EXPECT_EQ(CallBuiltin(U"LCM", {181, 191}).error, BuiltinErrorKind::Overflow);  // 34571
  EXPECT_EQ(CallBuiltin(U"LCM", {255, 256}).error, BuiltinErrorKind::Overflow);  // 65280
  EXPECT_EQ(CallBuiltin(U"LCM", {0, 0}).error, BuiltinErrorKind::Overflow);
  // 5 and 0 give 0; that 0 and the next 0 are a pair of zeros.
  EXPECT_EQ(CallBuiltin(U"LCM", {5, 0, 0}).error, BuiltinErrorKind::Overflow);
}

// The result is r + 256·g + 65536·b, each component rounded half to even: 254.5 → 254, 0.5 → 0,
// 1.5 → 2. RGB(255;255) = 255 + 255·256 = 65535.
TEST(IntegersColour, ComponentsWeighByPowersOf256) {
  EXPECT_EQ(BuiltinValue(U"RGB", {255, 0, 0}), 255);
  EXPECT_EQ(BuiltinValue(U"RGB", {0, 0, 255}), 16711680);
  EXPECT_EQ(BuiltinValue(U"RGB", {1, 2, 3}), 1 + 2 * 256 + 3 * 65536);
  EXPECT_EQ(BuiltinValue(U"RGB", {254.5, 0.5, 1.5}), 254 + 0 + 2 * 65536);
  EXPECT_EQ(BuiltinValue(U"RGB", {255, 255}), 65535);  // blue omitted reads 0
}

// Small out-of-range components such as 256 and −1 give InvalidArgument, while 1e6 gives Overflow
// instead.
TEST(IntegersColour, AComponentOutsideZeroTo255IsRefused) {
  EXPECT_EQ(CallBuiltin(U"RGB", {256, 0, 0}).error, BuiltinErrorKind::InvalidArgument);
  EXPECT_EQ(CallBuiltin(U"RGB", {0, -1, 0}).error, BuiltinErrorKind::InvalidArgument);
  EXPECT_EQ(CallBuiltin(U"RGB", {0, 0, 1e6}).error, BuiltinErrorKind::Overflow);
}

// IF branches three ways on the sign of its first argument: zero (including −0.0) picks the
// second, positive the third and negative the fourth, with a missing fourth reading 0. IFS picks
// the first branch only when negative, IFL only when positive and IIF only when zero; −1e-300
// counts as nonzero. Mixed-case names are accepted.
TEST(IntegersConditions, EachFormPicksItsArgument) {
  struct Case {
    std::u32string_view name;
    std::initializer_list<double> args;
    double expected;
  } cases[] = {
      {U"IF", {0, 1, 2, 3}, 1},   {U"IF", {5, 1, 2, 3}, 2},     {U"IF", {-5, 1, 2, 3}, 3},
      {U"IF", {-0.0, 1, 2, 3}, 1}, {U"IF", {-5, 1, 2}, 0},       {U"IFS", {-1, 7, 9}, 7},
      {U"IFs", {0, 7, 9}, 9},     {U"IFs", {1, 7, 9}, 9},       {U"IFL", {1, 7, 9}, 7},
      {U"IFl", {0, 7, 9}, 9},     {U"IFl", {-1, 7, 9}, 9},      {U"IIF", {0, 7, 9}, 7},
      {U"IIF", {1, 7, 9}, 9},     {U"IIF", {-1e-300, 7, 9}, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.name) + "(" + std::to_string(*c.args.begin()) + ";...)");
    EXPECT_EQ(BuiltinValue(c.name, c.args), c.expected);
  }
}

// The position is index + 1, counting from the cell after the index, and it is rounded half to
// even. Index 1.5 gives position 2.5 → 2 → 10, and index 2.5 gives 3.5 → 4 → 30. Positions below 2
// or past the argument count give 0.
TEST(IntegersChoice, IndexCountsFromTheSecondArgumentAndRoundsToEven) {
  struct Case {
    std::u32string_view name;
    std::initializer_list<double> args;
    double expected;
  } cases[] = {
      {U"CHOOSE", {2, 10, 20, 30}, 20},   {U"CHOOSE", {3, 10, 20, 30}, 30},
      {U"CHOOSE", {4, 10, 20, 30}, 0},    {U"CHOOSE", {0, 10, 20}, 0},
      {U"CHOOSE", {-1, 10, 20}, 0},       {U"SELECT", {1, 10, 20, 30}, 10},
      {U"CHOOSE", {1.5, 10, 20, 30}, 10},  // position 2.5 -> 2
      {U"CHOOSE", {2.5, 10, 20, 30}, 30},  // position 3.5 -> 4
      {U"CHOOSE", {2.6, 10, 20}, 0},       // position 4 lies above the count
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.name) + "(" + std::to_string(*c.args.begin()) + ";...)");
    EXPECT_EQ(BuiltinValue(c.name, c.args), c.expected);
  }
}

// With every cell filled, CHOOSE can reach the last slot. Position 2048 returns that cell's value,
// but rounding up to 2049 lands past the table and raises IndexOutOfRange rather than returning 0.
TEST(IntegersChoice, RoundingPastTheLastCellIsAnIndexError) {
  BuiltinCaller call;
  // Cells are numbered from 1, and each is set to its own index so that the returned value names
  // the position reached.
  for (int i = 1; i <= kArgumentSlots; ++i) call.args.cell[static_cast<size_t>(i)] = i;
  call.args.count = kArgumentSlots;
  call.args.cell[1] = 2047.4;  // position 2048.4 -> 2048
  // value mirrors the last argument, as the robustness test below also sets it.
  call.value = call.args.cell[kArgumentSlots];
  EXPECT_EQ(call.Evaluate(U"CHOOSE"), 2048);
  call.args.cell[1] = 2047.6;  // position 2048.6 -> 2049, beyond the table
  EXPECT_EQ(call.Try(U"CHOOSE").error, BuiltinErrorKind::IndexOutOfRange);
}

// SEARCH gives the 1-based position of the first exactly equal value after the first argument, or
// 0 when none matches or there are no candidates. IN gives 1 or 0 for membership.
TEST(IntegersSearch, FindsTheFirstEqualValue) {
  EXPECT_EQ(BuiltinValue(U"SEARCH", {20, 10, 20, 30}), 2);
  EXPECT_EQ(BuiltinValue(U"SEARCH", {20, 20, 20}), 1);
  EXPECT_EQ(BuiltinValue(U"SEARCH", {25, 10, 20, 30}), 0);
  EXPECT_EQ(BuiltinValue(U"SEARCH", {0.3, 0.1 + 0.2}), 0);  // exact comparison
  EXPECT_EQ(BuiltinValue(U"SEARCH", {5}), 0);
  EXPECT_EQ(BuiltinValue(U"IN", {20, 10, 20, 30}), 1);
  EXPECT_EQ(BuiltinValue(U"IN", {25, 10, 20, 30}), 0);
}

// BETWEEN gives −1 below the range, 1 above it and 0 within it, endpoints included, whichever
// order the bounds come in. DELTA tests exact equality against a second argument that defaults to
// 0, and GESTEP gives 1 when x reaches a step that defaults to 0.
TEST(IntegersCompare, BetweenDeltaAndStep) {
  EXPECT_EQ(BuiltinValue(U"BETWEEN", {5, 10, 1}), 0);
  EXPECT_EQ(BuiltinValue(U"BETWEEN", {0, 1, 10}), -1);
  EXPECT_EQ(BuiltinValue(U"BETWEEN", {11, 10, 1}), 1);
  EXPECT_EQ(BuiltinValue(U"BETWEEN", {10, 10, 1}), 0);
  EXPECT_EQ(BuiltinValue(U"DELTA", {3, 3}), 1);
  EXPECT_EQ(BuiltinValue(U"DELTA", {3, 3.0000001}), 0);
  EXPECT_EQ(BuiltinValue(U"DELTA", {0}), 1);
  EXPECT_EQ(BuiltinValue(U"GESTEP", {3}), 1);
  EXPECT_EQ(BuiltinValue(U"GESTEP", {-3}), 0);
  EXPECT_EQ(BuiltinValue(U"GESTEP", {2, 2}), 1);
}

// Whatever the arguments, every function of the family answers with a finite
// number or one of the error kinds, and returns.
TEST(IntegersRobustness, EveryArgumentGivesANumberOrAnErrorKind) {
  // Covers signed zeros, the sixteen-bit edges, the smallest subnormal and the largest double.
  const double values[] = {0.0,  -0.0,    1.0,    -1.0,   0.5,     -2.5,    32767.0,
                           -32768.0, 32768.0, 1e-300, 5e-324, 1e300,  -1e300,  1.7976931348623157e308};
  // One statistics table and one generator are shared by every call, since each BuiltinContext
  // holds references to them.
  StatisticsTable statistics;
  RandomGenerator random;
  for (const BuiltinEntry& entry : IntegerFunctions()) {
    // From zero to four arguments, with odd positions holding v and even positions holding w, so
    // every pairing of values is tried.
    for (int count = 0; count <= 4; ++count) {
      for (double v : values) {
        for (double w : values) {
          ArgumentTable args;
          args.count = static_cast<int16_t>(count);
          for (int i = 1; i <= count; ++i) args.cell[static_cast<size_t>(i)] = (i % 2) ? v : w;
          // value mirrors the last argument, as the fixture's calls do, or is 0 when there are
          // none.
          double value = count > 0 ? args.cell[static_cast<size_t>(count)] : 0.0;
          BuiltinContext context{args, value, 1.0, 1.0, statistics, random};
          // Any BuiltinError passes whatever its kind; only a returned value is checked for
          // finiteness.
          try {
            double result = entry.compute(context);
            EXPECT_TRUE(std::isfinite(result)) << ToUtf8(entry.name) << " " << v << " " << w;
          } catch (const BuiltinError&) {
          }
        }
      }
    }
  }
}
