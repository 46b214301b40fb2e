#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "BuiltinCallFixture.h"
#include "builtins/BuiltinCall.h"
#include "engine/Text.h"

using namespace orvel;

namespace {

using Values = std::vector<double>;

// The statistics table lives as long as the fixture, like the calculator's,
// so a regression is seen by a later estimate.
class StatisticsTest : public orvel::testing::BuiltinCallTest {
 protected:
  double Item(int set, int item) const { return statistics.item[set][item]; }
};

// Within a relative distance of the reference, or equal to it.
void ExpectNear(double got, double want, double relative, const std::string& what) {
  EXPECT_LE(std::fabs(got - want), relative * std::fabs(want)) << what << ": got " << got << " want " << want;
}

// ---------------------------------------------------------------------------
// The worked examples of the statistics functions.

TEST_F(StatisticsTest, WorkedExamples) {
  const Values eight = {2, 4, 4, 4, 5, 5, 7, 9};
  struct Case {
    std::u32string_view name;
    Values args;
    double result;
  } cases[] = {
      {U"STDEV", eight, 2.138089935299395},
      {U"STDEVP", eight, 2},
      {U"VAR", eight, 4.571428571428571},
      {U"VARP", eight, 4},
      {U"DEVSQ", eight, 32},
      {U"MEDIAN", {3, 1, 2}, 2},
      {U"MEDIAN", {4, 1, 3, 2}, 2.5},
      {U"COUNTA", {1, 0, 2}, 2},
      {U"COUNT", {1, 0, 2}, 3},
      {U"SUMXY", {1, 2, 3, 4, 5, 6}, 32},
      {U"HARMEAN", {1, 2, 4}, 1.7142857142857142},
      {U"LRA", {1, 2, 3, 2, 4, 6}, 0},
      {U"LRB", {1, 2, 3, 2, 4, 6}, 2},
      {U"LCOR", {1, 2, 3, 2, 4, 6}, 1},
      {U"SELDEV", {2, 40, 50, 60}, 50},
      {U"SELDEVX", {70, 40, 50, 60}, 70},
      {U"SUM", {}, 0},
      {U"PRODUCT", {}, 1},
      {U"MAX", {-3, -1, -2}, -1},
      {U"MIN", {3, 1, 2}, 1},
      {U"MAX", {}, 0},
      {U"MIN", {}, 0},
      {U"MEDIAN", {}, 0},
      {U"AVEDEV", {1, 2, 3, 4}, 1},
      {U"GEOMEAN", {2, 8}, 4},
      {U"GEOMEAN", {-8}, -8},
      {U"GEOMEAN", {0, 5}, 0},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(Call(c.name, c.args), c.result) << ToUtf8(c.name);
}

TEST_F(StatisticsTest, UnivariateRoutineLeavesItsItemsInSetOne) {
  Call(U"DEVSQ", {2, 4, 4, 4, 5, 5, 7, 9});
  const double items[] = {0, 40, 232, 5, 29, 32, 32.0 / 7, std::sqrt(32.0 / 7)};
  for (int i = 1; i <= 7; ++i) EXPECT_DOUBLE_EQ(Item(1, i), items[i]) << "item " << i;
}

// Paired data come as all x values, then all y values, m being half the
// count with ties to even; a y position beyond the count reads 0.
TEST_F(StatisticsTest, PairsAnOddCountByHalfTheCountTiesToEven) {
  EXPECT_DOUBLE_EQ(Call(U"SUMXY", {1, 2, 3, 4, 5}), 1 * 3 + 2 * 4);  // m = 2
  EXPECT_DOUBLE_EQ(Call(U"SUMXY", {1, 2, 3}), 1 * 3 + 2 * 0);        // m = 2, y2 missing
  EXPECT_DOUBLE_EQ(Call(U"SUMXY", {7}), 0);                          // m = 0
  EXPECT_DOUBLE_EQ(Call(U"LRB", {1, 2, 10, 20, 99}), 10);            // (1,10), (2,20)
  EXPECT_DOUBLE_EQ(Call(U"LRB", {1, 2, 10}), -10);                   // (1,10), (2,0)
  EXPECT_DOUBLE_EQ(Call(U"SUMXY", {1, 2, 3, 4, 5, 6, 7}), 1 * 5 + 2 * 6 + 3 * 7 + 4 * 0);  // m = 4
}

// ---------------------------------------------------------------------------
// Against python3's statistics module (exact rational arithmetic) on three
// sets of data: small decimals, values far from 0 with small spread, and
// values over seven decades.

const Values kSmall = {2.5, 3.7, 1.2, 8.9, 4.4, 6.1, 5.0};
const Values kFarFromZero = {1e9 + 1, 1e9 + 2, 1e9 + 3, 1e9 + 5};
const Values kWide = {0.003, 12.5, 7000, 0.25, 98.6, 1.5e4};

struct Reference {
  std::u32string_view name;
  const Values& data;
  double result;
};

// The references were computed with python3, the call named after each.
const Reference kReferences[] = {
    {U"SUM", kSmall, 31.800000000000001},                 // math.fsum
    {U"PRODUCT", kSmall, 13257.618},                      // math.prod
    {U"SUMSQ", kSmall, 182.16},                           // math.fsum of squares
    {U"SUMLN", kSmall, 9.4923276095939642},               // math.fsum of math.log
    {U"SUMLNSQ", kSmall, 15.418735496532793},             // math.fsum of math.log squared
    {U"AVERAGE", kSmall, 4.5428571428571427},             // statistics.fmean
    {U"AVELN", kSmall, 1.3560468013705662},               // statistics.fmean of math.log
    {U"GEOMEAN", kSmall, 3.8808212801212636},             // statistics.geometric_mean
    {U"HARMEAN", kSmall, 3.1714815914667893},             // statistics.harmonic_mean
    {U"AVEDEV", kSmall, 1.820408163265306},               // Fractions: mean of abs(x - mean)
    {U"MEDIAN", kSmall, 4.4000000000000004},              // statistics.median
    {U"MAX", kSmall, 8.9000000000000004},                 // max
    {U"MIN", kSmall, 1.2},                                // min
    {U"STDEV", kSmall, 2.5065628144646892},               // statistics.stdev
    {U"STDEVP", kSmall, 2.320626234973866},               // statistics.pstdev
    {U"VAR", kSmall, 6.2828571428571429},                 // statistics.variance
    {U"VARP", kSmall, 5.3853061224489798},                // statistics.pvariance
    {U"DEVSQ", kSmall, 37.697142857142858},               // Fractions: sum of (x - mean)^2
    {U"STDEVLN", kSmall, 0.65149763417086237},            // statistics.stdev of math.log
    {U"STDEVLNP", kSmall, 0.60316960466964897},           // statistics.pstdev of math.log
    {U"VARLN", kSmall, 0.4244491673302308},               // statistics.variance of math.log
    {U"VARLNP", kSmall, 0.36381357199734066},             // statistics.pvariance of math.log
    {U"DEVLNSQ", kSmall, 2.5466950039813847},             // Fractions of math.log

    {U"SUM", kFarFromZero, 4000000011},                   // math.fsum
    {U"PRODUCT", kFarFromZero, 1.0000000110000001e+36},   // math.prod
    {U"SUMSQ", kFarFromZero, 4.000000022e+18},            // math.fsum of squares
    {U"SUMLN", kFarFromZero, 82.893063358785639},         // math.fsum of math.log
    {U"SUMLNSQ", kFarFromZero, 1717.8149882509128},       // math.fsum of math.log squared
    {U"AVERAGE", kFarFromZero, 1000000002.75},            // statistics.fmean
    {U"AVELN", kFarFromZero, 20.72326583969641},          // statistics.fmean of math.log
    {U"GEOMEAN", kFarFromZero, 1000000002.7499987},       // statistics.geometric_mean
    {U"HARMEAN", kFarFromZero, 1000000002.75},            // statistics.harmonic_mean
    {U"AVEDEV", kFarFromZero, 1.25},                      // Fractions: mean of abs(x - mean)
    {U"MEDIAN", kFarFromZero, 1000000002.5},              // statistics.median
    {U"STDEV", kFarFromZero, 1.707825127659933},          // statistics.stdev
    {U"STDEVP", kFarFromZero, 1.479019945774904},         // statistics.pstdev
    {U"VAR", kFarFromZero, 2.9166666666666665},           // statistics.variance
    {U"VARP", kFarFromZero, 2.1875},                      // statistics.pvariance
    {U"DEVSQ", kFarFromZero, 8.75},                       // Fractions: sum of (x - mean)^2
    {U"STDEVLN", kFarFromZero, 1.7078252689660177e-09},   // statistics.stdev of math.log
    {U"STDEVLNP", kFarFromZero, 1.4790200681495631e-09},  // statistics.pstdev of math.log
    {U"VARLN", kFarFromZero, 2.9166671493188508e-18},     // statistics.variance of math.log
    {U"VARLNP", kFarFromZero, 2.1875003619891381e-18},    // statistics.pvariance of math.log
    {U"DEVLNSQ", kFarFromZero, 8.7500014479565524e-18},   // Fractions of math.log

    {U"SUM", kWide, 22111.352999999999},                  // math.fsum
    {U"PRODUCT", kWide, 97059375},                        // math.prod
    {U"SUMSQ", kWide, 274009878.27250898},                // math.fsum of squares
    {U"SUMLN", kWide, 18.390833462604725},                // math.fsum of math.log
    {U"SUMLNSQ", kWide, 233.97630139388065},              // math.fsum of math.log squared
    {U"AVERAGE", kWide, 3685.2255},                       // statistics.fmean
    {U"AVELN", kWide, 3.0651389104341207},                // statistics.fmean of math.log
    {U"GEOMEAN", kWide, 21.437439664411844},              // statistics.geometric_mean
    {U"HARMEAN", kWide, 0.017781798579897166},            // statistics.harmonic_mean
    {U"AVEDEV", kWide, 4876.516333333333},                // Fractions: mean of abs(x - mean)
    {U"MEDIAN", kWide, 55.549999999999997},               // statistics.median
    {U"STDEV", kWide, 6205.2325719090904},                // statistics.stdev
    {U"STDEVP", kWide, 5664.576423667344},                // statistics.pstdev
    {U"VAR", kWide, 38504911.271481499},                  // statistics.variance
    {U"VARP", kWide, 32087426.059567917},                 // statistics.pvariance
    {U"DEVSQ", kWide, 192524556.35740751},                // Fractions: sum of (x - mean)^2
    {U"STDEVLN", kWide, 5.9599637943923289},              // statistics.stdev of math.log
    {U"STDEVLNP", kWide, 5.4406776868379341},             // statistics.pstdev of math.log
    {U"VARLN", kWide, 35.521168430467405},                // statistics.variance of math.log
    {U"VARLNP", kWide, 29.600973692056172},               // statistics.pvariance of math.log
    {U"DEVLNSQ", kWide, 177.60584215233703},              // Fractions of math.log
};

TEST_F(StatisticsTest, AgreesWithPythonStatistics) {
  for (const Reference& r : kReferences) ExpectNear(Call(r.name, r.data), r.result, 1e-12, ToUtf8(r.name));
}

// Values far from 0 with a small spread: the sums of squares alone would
// cancel to 0 or below it.
TEST_F(StatisticsTest, SpreadOfValuesFarFromZeroSurvives) {
  EXPECT_DOUBLE_EQ(Call(U"STDEV", {1e9 + 1, 1e9 + 2, 1e9 + 3}), 1);  // statistics.stdev
  EXPECT_EQ(Call(U"VAR", {0.1, 0.1, 0.1}), 0);
  EXPECT_EQ(Call(U"STDEVP", {1e15 + 0.5, 1e15 + 0.5}), 0);
  // Fractions: mean of abs(x - mean) of 1E15 + 0, 0.125, 0.25, 1
  EXPECT_DOUBLE_EQ(Call(U"AVEDEV", {1e15, 1e15 + 0.125, 1e15 + 0.25, 1e15 + 1}), 0.328125);
  // 50 + 10 * (x - mean) / statistics.stdev of 1E9 + 1, 2, 4, x - mean in Fractions
  EXPECT_NEAR(Call(U"SELDEV", {3, 1e9 + 1, 1e9 + 2, 1e9 + 4}), 60.910894511799619, 1e-12);
}

TEST_F(StatisticsTest, GeometricMeanOfValuesWhoseProductLeavesTheDoubleRange) {
  EXPECT_DOUBLE_EQ(Call(U"GEOMEAN", {1e-200, 1e-200}), 1e-200);  // statistics.geometric_mean
  EXPECT_DOUBLE_EQ(Call(U"GEOMEAN", {1e200, 1e200, 1e200}), 1e200);
  EXPECT_DOUBLE_EQ(Call(U"GEOMEAN", {1e300, 1e-300, 1e300, 1e-300, 16}), 1.7411011265922482);  // 16^(1/5)
  EXPECT_EQ(FailureOf(U"GEOMEAN", {-1e200, 1e200, 1e200}), BuiltinErrorKind::InvalidArgument);
}

// ---------------------------------------------------------------------------
// Deviation scores.

TEST_F(StatisticsTest, DeviationScoresAgainstPythonStatistics) {
  // 50 + 10 * (x - statistics.mean(data)) / statistics.stdev(data), and with
  // statistics.pstdev for the population forms; data 40, 50, 60, 75.
  const Values data = {40, 50, 60, 75};
  const double sample[] = {39.116161342374021, 45.81390820860539, 52.511655074836767,
                           62.558275374183822};
  const double population[] = {37.432425642406372, 45.16631755477168, 52.900209467136989,
                               64.501047335684959};
  for (int k = 1; k <= 4; ++k) {
    Values args = {static_cast<double>(k)};
    args.insert(args.end(), data.begin(), data.end());
    ExpectNear(Call(U"SELDEV", args), sample[k - 1], 1e-14, "SELDEV " + std::to_string(k));
    ExpectNear(Call(U"SELDEVP", args), population[k - 1], 1e-14, "SELDEVP " + std::to_string(k));
  }
  ExpectNear(Call(U"SELDEVX", {70, 40, 50, 60, 75}), 59.209401941068137, 1e-14, "SELDEVX");
  ExpectNear(Call(U"SELDEVPX", {70, 40, 50, 60, 75}), 60.634101379502297, 1e-14, "SELDEVPX");
}

TEST_F(StatisticsTest, DeviationScoresOverwriteTheItemsFromZero) {
  Call(U"SELDEVP", {1, 40, 50, 60});  // mean 50, population deviation sqrt(200/3)
  const double d = std::sqrt(200.0 / 3);
  EXPECT_DOUBLE_EQ(Item(1, 0), 50 + 10 * (1 - 50) / d);
  EXPECT_DOUBLE_EQ(Item(1, 1), 50 + 10 * (40 - 50) / d);
  EXPECT_DOUBLE_EQ(Item(1, 2), 50);
  EXPECT_DOUBLE_EQ(Item(1, 3), 50 + 10 * (60 - 50) / d);
  EXPECT_DOUBLE_EQ(Item(1, 5), 200);  // the squared deviations stay above the scores
}

TEST_F(StatisticsTest, DeviationScoreOfAPositionWithoutADataValueIsOutOfRange) {
  for (double k : {0.0, 4.0, 32.0, 33.0, -1.0})
    EXPECT_EQ(FailureOf(U"SELDEV", {k, 40, 50, 60}), BuiltinErrorKind::IndexOutOfRange) << k;
  EXPECT_EQ(FailureOf(U"SELDEVP", {5e9, 40, 50, 60}), BuiltinErrorKind::Overflow);
}

TEST_F(StatisticsTest, MoreThanThirtyThreeScoresRunOutOfItems) {
  Values args(34);
  for (int i = 0; i < 34; ++i) args[static_cast<size_t>(i)] = i;
  EXPECT_EQ(FailureOf(U"SELDEVX", args), BuiltinErrorKind::IndexOutOfRange);
  // Items 0 to 32 were written before the 34th score found no item.
  EXPECT_NE(Item(1, 32), 0);
  Values shorter(args.begin(), args.begin() + 33);
  EXPECT_EQ(FailureOf(U"SELDEVX", shorter), std::nullopt);
}

// ---------------------------------------------------------------------------
// Regression.

const Values kPairs = {1, 2, 3, 4, 5, 6, 2.9, 5.1, 7.2, 8.8, 11.3, 12.9};

struct Model {
  std::u32string_view a, b, r, estimate;
  int set;
  double wantA, wantB, wantR, wantEstimate;  // estimate at x = 7.5
};

// scipy.stats.linregress on (x, y), (x, log y), (log x, y) and (log x, log y)
// with math.log; a = math.exp(intercept) where the model has a factor a,
// b = math.exp(slope) for the exponential model; the estimate is the model's
// formula at 7.5 with those a and b.
const Model kModels[] = {
    {U"LRA", U"LRB", U"LCOR", U"ANSRAL", 2, 1.0133333333333319, 2.0057142857142862,
     0.99863376848519902, 16.05619047619048},
    {U"LERA", U"LERB", U"LECOR", U"ANSRALE", 3, 2.6269102115120861, 1.3326122936793672,
     0.97133827487233104, 22.632047420925048},
    {U"LNRA", U"LNRB", U"LNCOR", U"ANSRALN", 4, 1.994198991286825, 5.5074361632725299,
     0.97125343524751051, 13.091148752108346},
    {U"LLRA", U"LLRB", U"LLCOR", U"ANSRALL", 5, 2.8757163505609293, 0.83398597085743653,
     0.99926283079164713, 15.436003345296683},
};

TEST_F(StatisticsTest, RegressionAgreesWithScipyLinregress) {
  for (const Model& m : kModels) {
    ExpectNear(Call(m.a, kPairs), m.wantA, 1e-12, ToUtf8(m.a));
    ExpectNear(Call(m.b, kPairs), m.wantB, 1e-12, ToUtf8(m.b));
    ExpectNear(Call(m.r, kPairs), m.wantR, 1e-12, ToUtf8(m.r));
    ExpectNear(Call(m.estimate, {7.5}), m.wantEstimate, 1e-12, ToUtf8(m.estimate));
    EXPECT_DOUBLE_EQ(Item(m.set, 11), Call(m.a, kPairs)) << m.set;
    EXPECT_DOUBLE_EQ(Item(m.set, 12), Call(m.b, kPairs)) << m.set;
  }
}

TEST_F(StatisticsTest, RegressionKeepsSumsAndMeansOfItsTransformedPairs) {
  Call(U"LLCOR", {1, 2, 4, 3, 9, 27});
  const double lx[] = {0, std::log(2.0), std::log(4.0)};
  const double ly[] = {std::log(3.0), std::log(9.0), std::log(27.0)};
  const double sx = lx[0] + lx[1] + lx[2], sy = ly[0] + ly[1] + ly[2];
  EXPECT_DOUBLE_EQ(Item(5, 1), sx);
  EXPECT_DOUBLE_EQ(Item(5, 2), sy);
  EXPECT_DOUBLE_EQ(Item(5, 3), lx[1] * lx[1] + lx[2] * lx[2]);
  EXPECT_DOUBLE_EQ(Item(5, 5), sx / 3);
  EXPECT_DOUBLE_EQ(Item(5, 6), sy / 3);
  EXPECT_DOUBLE_EQ(Item(5, 13), 1);
  for (int set : {2, 3, 4}) EXPECT_EQ(Item(set, 1), 0) << "another model's set stays untouched";
}

// Far from 0 the plain sums would leave m*Sxx - Sx^2 to rounding.
TEST_F(StatisticsTest, RegressionOnValuesFarFromZero) {
  const Values offset = {1e8 + 1, 1e8 + 2, 1e8 + 3, 1e8 + 4, 3.1, 4.9, 7.2, 8.8};
  ExpectNear(Call(U"LRB", offset), 1.9400000000000002, 1e-9, "LRB");    // scipy.stats.linregress slope
  ExpectNear(Call(U"LCOR", offset), 0.99782832975486113, 1e-12, "LCOR");  // rvalue
  ExpectNear(Call(U"LRA", offset), -193999998.85000002, 1e-9, "LRA");   // intercept
}

TEST_F(StatisticsTest, EstimatesAnswerFromTheLastRegressionOfTheirModel) {
  EXPECT_EQ(Call(U"ANSRAL", {5}), 0);
  EXPECT_EQ(Call(U"ANSRALE", {1}), 0);
  EXPECT_EQ(Call(U"ANSRALN", {1}), 0);
  EXPECT_EQ(Call(U"ANSRALL", {3}), 0);
  Call(U"LRA", {1, 2, 3, 2, 4, 6});
  EXPECT_DOUBLE_EQ(Call(U"ANSRAL", {10}), 20);
  Call(U"SUM", {1, 2});
  Call(U"LERA", {1, 2, 3, 2, 4, 8});  // another model leaves the linear one alone
  EXPECT_DOUBLE_EQ(Call(U"ANSRAL", {10}), 20);
  Call(U"LRB", {0, 1, 5, 8});
  EXPECT_DOUBLE_EQ(Call(U"ANSRAL", {10}), 35);
}

// A horizontal line has a fit but no correlation: the coefficients answer,
// the correlation fails.
TEST_F(StatisticsTest, EqualYValuesFitAFlatLineWithoutACorrelation) {
  EXPECT_DOUBLE_EQ(Call(U"LRA", {1, 2, 3, 5, 5, 5}), 5);
  EXPECT_DOUBLE_EQ(Call(U"LRB", {1, 2, 3, 5, 5, 5}), 0);
  EXPECT_EQ(FailureOf(U"LCOR", {1, 2, 3, 5, 5, 5}), BuiltinErrorKind::Overflow);
  EXPECT_DOUBLE_EQ(Call(U"ANSRAL", {100}), 5);
}

// ---------------------------------------------------------------------------
// Failures, and what they leave behind.

TEST_F(StatisticsTest, FailuresAreOneOfTheFiveKinds) {
  using K = BuiltinErrorKind;
  struct Case {
    std::u32string_view name;
    Values args;
    K kind;
  } cases[] = {
      {U"HARMEAN", {1, 0, 2}, K::DivisionByZero},
      {U"HARMEAN", {1, -1}, K::DivisionByZero},
      {U"AVERAGE", {}, K::Overflow},
      {U"STDEV", {5}, K::Overflow},
      {U"VARLN", {5}, K::Overflow},
      {U"DEVSQ", {5}, K::Overflow},
      {U"SELDEV", {1, 5}, K::Overflow},
      {U"SELDEVX", {1, 5}, K::Overflow},
      {U"SELDEVP", {5, 5, 5, 5}, K::Overflow},
      {U"SELDEVP", {1, 5, 5, 5}, K::DivisionByZero},
      {U"SELDEVPX", {6, 5, 5, 5}, K::DivisionByZero},
      {U"LRA", {1, 2}, K::Overflow},
      {U"LRB", {1, 1, 2, 3}, K::Overflow},
      {U"LCOR", {}, K::Overflow},
      {U"SUMLN", {1, 0}, K::InvalidArgument},
      {U"AVELN", {-1}, K::InvalidArgument},
      {U"SUMLNXY", {-1, 2}, K::InvalidArgument},
      {U"STDEVLNP", {1, -2}, K::InvalidArgument},
      {U"LNRA", {0, 1, 2, 3}, K::InvalidArgument},
      {U"LERB", {1, 2, 3, -3}, K::InvalidArgument},
      {U"GEOMEAN", {-8, 2}, K::InvalidArgument},
      {U"GEOMEAN", {}, K::DivisionByZero},
      {U"SUM", {1e308, 1e308, -1e308, -1e308}, K::Overflow},
      {U"PRODUCT", {1e200, 1e200, 0}, K::Overflow},
      {U"SUMSQ", {1e155}, K::Overflow},
      {U"MEDIAN", {1e308, 1.7e308}, K::Overflow},
      {U"ANSRALN", {0}, K::InvalidArgument},
  };
  for (const Case& c : cases) EXPECT_EQ(FailureOf(c.name, c.args), c.kind) << ToUtf8(c.name);
}

TEST_F(StatisticsTest, ItemsWrittenBeforeAFailureKeepTheirValues) {
  EXPECT_EQ(FailureOf(U"STDEV", {5}), BuiltinErrorKind::Overflow);
  EXPECT_EQ(Item(1, 1), 5);
  EXPECT_EQ(Item(1, 2), 25);
  EXPECT_EQ(Item(1, 3), 5);
  EXPECT_EQ(Item(1, 4), 25);
  EXPECT_EQ(Item(1, 5), 0);

  EXPECT_EQ(FailureOf(U"LRB", {2, 2, 5, 7}), BuiltinErrorKind::Overflow);  // all X equal
  EXPECT_EQ(Item(2, 1), 4);
  EXPECT_EQ(Item(2, 2), 12);
  EXPECT_EQ(Item(2, 8), (25.0 + 49.0) / 2);
  EXPECT_EQ(Item(2, 12), 0);  // no coefficient was reached
}

TEST_F(StatisticsTest, MeanDeviationStartsTheValueHandedInAtZero) {
  EXPECT_EQ(FailureOf(U"AVEDEV", {}), BuiltinErrorKind::Overflow);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(FailureOf(U"AVEDEV", {1e308, -1e308}), BuiltinErrorKind::Overflow);
  EXPECT_EQ(value, 0);
  // Other functions leave the value alone when they fail.
  EXPECT_EQ(FailureOf(U"HARMEAN", {0, 4}), BuiltinErrorKind::DivisionByZero);
  EXPECT_EQ(value, 4);
  EXPECT_EQ(FailureOf(U"STDEV", {7}), BuiltinErrorKind::Overflow);
  EXPECT_EQ(value, 7);
}

TEST_F(StatisticsTest, MedianSortsAFullArgumentList) {
  Values many(kArgumentSlots);
  for (int i = 0; i < kArgumentSlots; ++i) many[static_cast<size_t>(i)] = kArgumentSlots - i;  // 2048 .. 1
  EXPECT_DOUBLE_EQ(Call(U"MEDIAN", many), 1024.5);
  many.pop_back();  // 2048 .. 2
  EXPECT_DOUBLE_EQ(Call(U"MEDIAN", many), 1025);
}

TEST_F(StatisticsTest, EveryNameIsInTheLibrary) {
  for (std::u32string_view name :
       {U"SUM", U"PRODUCT", U"SUMSQ", U"SUMLN", U"SUMLNSQ", U"SUMXY", U"SUMLNXY", U"AVERAGE",
        U"AVELN", U"GEOMEAN", U"HARMEAN", U"AVEDEV", U"COUNT", U"COUNTA", U"MAX", U"MIN",
        U"MEDIAN", U"STDEV", U"STDEVP", U"STDEVLN", U"STDEVLNP", U"VAR", U"VARP", U"VARLN",
        U"VARLNP", U"DEVSQ", U"DEVLNSQ", U"SELDEV", U"SELDEVX", U"SELDEVP", U"SELDEVPX", U"LRA",
        U"LRB", U"LCOR", U"ANSRAL", U"LERA", U"LERB", U"LECOR", U"ANSRALE", U"LNRA", U"LNRB",
        U"LNCOR", U"ANSRALN", U"LLRA", U"LLRB", U"LLCOR", U"ANSRALL", U"stdev", U"Lra"})
    EXPECT_TRUE(IsBuiltinName(name)) << ToUtf8(name);
}

}  // namespace
