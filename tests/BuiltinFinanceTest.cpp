#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "BuiltinCallFixture.h"
#include "builtins/BuiltinCall.h"
#include "engine/Text.h"

using orvel::BuiltinErrorKind;
using orvel::ToUtf8;
using orvel::testing::BuiltinOutcome;
using orvel::testing::BuiltinValue;
using orvel::testing::CallBuiltin;
using orvel::testing::DescribeCall;

namespace {

// Agreement relative to the expected value (absolute below 1).
void ExpectClose(double actual, double expected, double tolerance, const std::string& what) {
  EXPECT_NEAR(actual, expected, tolerance * std::max(1.0, std::abs(expected))) << what;
}

struct Case {
  std::u32string_view name;
  std::vector<double> args;
  double expected;
};

TEST(FinanceExamples, GiveTheDocumentedResults) {
  const Case cases[] = {
      {U"FV", {0.01, 12, -100}, 1268.2503013196972},
      {U"PMT", {0.01, 12, 1000}, -88.84878867834166},
      {U"PV", {0.01, 12, -88.84878867834166}, 1000},
      {U"PMT", {0, 10, 1000}, -100},
      {U"NPER", {0, -100, 1000}, 10},
      {U"IPMT", {0.01, 1, 12, 1000}, -10},
      {U"PPMT", {0.01, 1, 12, 1000}, -78.84878867834166},
      {U"SLN", {1000, 100, 9}, 100},
      {U"SYD", {1000, 100, 9, 1}, 180},
      {U"RATE", {12, -88.84878867834166, 1000}, 0.01},
  };
  for (const Case& c : cases)
    ExpectClose(BuiltinValue(c.name, c.args), c.expected, 1e-12, DescribeCall(c.name, c.args));
}

// Reference values from LibreOffice Calc 7.4 (soffice --headless converting
// a flat ODS of the same formulas to CSV, 15 significant digits through
// TEXT(...;"0.00000000000000E+000")). Calc takes any type other than 0 as
// payment at the beginning of the period, as we do.
TEST(FinanceAnnuities, AgreeWithTheSpreadsheet) {
  const Case cases[] = {
      {U"FV", {0.05, 10, -200, -1000, 0}, 4144.47313388721},
      {U"FV", {0.05, 10, -200, -1000, 1}, 4270.25205924270},
      {U"FV", {-0.05, 10, 100, 1000}, -1401.26306076162},
      {U"FV", {0.01, 360, -500, 0, 1}, 1764956.88704809},
      {U"FV", {2.5, 3, -1, 10}, -412},
      {U"FV", {0, 10, -100, -1000}, 2000},
      {U"FV", {0.07, 0.5, -100, 1000}, -985.253695737632},
      {U"FV", {-0.5, 20, 0, 1000}, -9.53674316406250E-004},
      {U"FV", {0.06, -5, -100, 1000, 1}, -1193.76873413602},
      {U"FV", {0.05, 10, -200, -1000, 2}, 4270.25205924270},
      {U"PV", {0.05, 10, -200, -1000, 1}, 2235.47758866957},
      {U"PV", {-0.05, 10, 100, 1000}, -3010.54771034528},
      {U"PV", {0.0075, 360, -500, 0, 1}, 62606.9898349092},
      {U"PV", {0, 10, -100, -1000}, 2000},
      {U"PV", {0.07, 0.5, -100, 1000}, -919.217187682326},
      {U"PV", {3, 4, -10, 100, 1}, 12.8906250000000},
      {U"PMT", {0.08 / 12, 360, 200000}, -1467.52914775875},
      {U"PMT", {0.08 / 12, 360, 200000, -50000, 1}, -1424.48363657523},
      {U"PMT", {-0.02, 24, 5000, 0}, -160.267782995346},
      {U"PMT", {0.1, 2.5, 100, 10, 1}, -46.2575190774103},
      {U"PMT", {0.5, 40, -1, 0, 0}, 0.500000045218868},
      {U"IPMT", {0.01, 6, 12, 1000}, -5.97791933919347},
      {U"IPMT", {0.01, 12, 12, 1000, 0, 1}, -0.870981165359688},
      {U"IPMT", {0.01, 2, 12, 1000, 0, 1}, -9.12030902298672},
      {U"IPMT", {0.08 / 12, 100, 360, 200000, -50000, 1}, -1231.46569445286},
      {U"IPMT", {0.05, 3, 10, -1000, 500, 0}, 45.9253905330204},
      {U"IPMT", {0, 3, 10, 1000}, 0},
      {U"IPMT", {0.01, 1, 12, 1000, 0, 1}, 0},
      {U"IPMT", {-0.03, 5, 8, 1000, 100, 0}, 12.4960877032146},
      {U"IPMT", {0.08, 2.5, 6, 1000}, -63.3192329573009},
      {U"PPMT", {0.01, 6, 12, 1000}, -82.8708693391482},
      {U"PPMT", {0.01, 12, 12, 1000, 0, 1}, -87.0981165359687},
      {U"PPMT", {0.01, 2, 12, 1000, 0, 1}, -78.8487886783417},
      {U"PPMT", {0.08 / 12, 100, 360, 200000, -50000, 1}, -193.017942122371},
      {U"PPMT", {0.05, 3, 10, -1000, 500, 0}, 43.8268969497080},
      {U"PPMT", {0, 3, 10, 1000}, -100},
      {U"PPMT", {-0.03, 5, 8, 1000, 100, 0}, -135.092557870301},
      {U"NPER", {0.01, -100, 1000}, 10.5886444594232},
      {U"NPER", {0.05, -200, -1000, 10000, 1}, 20.5898741297785},
      {U"NPER", {0.01, -1000, 50000, 0, 1}, 68.6705692705062},
      {U"NPER", {-0.01, -100, 1000}, 9.48328306572160},
      {U"NPER", {0.02, -50, -100, 5000}, 53.4975263468805},
  };
  // The principal part is a difference of two larger numbers computed
  // through (1 + r)^360, so 1E-12 is the agreement to expect.
  for (const Case& c : cases)
    ExpectClose(BuiltinValue(c.name, c.args), c.expected, 1e-12, DescribeCall(c.name, c.args));
}

// Spreadsheet values as above. DDB with its factor left out writes off
// twice the straight-line share.
TEST(FinanceDepreciation, AgreesWithTheSpreadsheet) {
  const Case cases[] = {
      {U"SLN", {30000, 7500, 10}, 2250},
      {U"SLN", {1000, 100, -9}, -100},
      {U"SLN", {100, 1000, 0.5}, -1800},
      {U"SYD", {30000, 7500, 10, 10}, 409.090909090909},
      {U"SYD", {1000, 100, 9, 4.5}, 110},
      {U"SYD", {30000, 7500, 10, 3}, 3272.72727272727},
      {U"DDB", {1000, 100, 9, 1}, 222.222222222222},
      {U"DDB", {2400, 300, 10, 1}, 480},
      {U"DDB", {2400, 300, 10, 2, 1.5}, 306},
      {U"DDB", {2400, 300, 10, 10}, 22.1225472000002},
      {U"DDB", {2400, 300, 10, 7}, 125.829120000000},
      {U"DDB", {1000, 100, 9, 1.5}, 195.981578597377},
      {U"DDB", {5000, 1000, 5, 3, 3}, 0},
      {U"DDB", {1000, 0, 2, 1, 4}, 1000},
      {U"DDB", {1000, 0, 2, 2, 4}, 0},
      {U"DDB", {1000000, 1, 1000, 500}, 736.495500715741},
      {U"DDB", {10000, 500, 5, 4}, 864},
      {U"DDB", {10000, 500, 5, 5}, 518.4},
  };
  for (const Case& c : cases)
    ExpectClose(BuiltinValue(c.name, c.args), c.expected, 1e-12, DescribeCall(c.name, c.args));
  // A salvage above the cost leaves nothing to write off (Calc calls it an error).
  EXPECT_EQ(BuiltinValue(U"DDB", {100, 200, 5, 1}), 0);
}

TEST(FinanceDepreciation, NeverGoesBelowSalvage) {
  double cost = 10000, salvage = 1234, life = 7;
  for (double factor : {0.0, 1.0, 1.5, 3.0, 9.0}) {
    double total = 0;
    for (int period = 1; period <= life; ++period) {
      double amount = BuiltinValue(U"DDB", {cost, salvage, life, static_cast<double>(period), factor});
      EXPECT_GE(amount, 0);
      total += amount;
    }
    EXPECT_LE(total, cost - salvage + 1e-9) << factor;
  }
  double sum = 0;
  for (int period = 1; period <= life; ++period)
    sum += BuiltinValue(U"SYD", {cost, salvage, life, static_cast<double>(period)});
  EXPECT_NEAR(sum, cost - salvage, 1e-9);
}

// The loan splits every payment into interest and principal, and the
// principal parts repay the loan.
TEST(FinanceAnnuities, PaymentPartsAddUp) {
  for (double type : {0.0, 1.0}) {
    double rate = 0.0125, periods = 24, loan = 15000;
    double payment = BuiltinValue(U"PMT", {rate, periods, loan, 0, type});
    double repaid = 0;
    for (int per = 1; per <= periods; ++per) {
      double interest = BuiltinValue(U"IPMT", {rate, static_cast<double>(per), periods, loan, 0, type});
      double principal = BuiltinValue(U"PPMT", {rate, static_cast<double>(per), periods, loan, 0, type});
      EXPECT_NEAR(interest + principal, payment, 1e-9);
      repaid += principal;
    }
    EXPECT_NEAR(repaid, -loan, 1e-8) << type;
    EXPECT_NEAR(BuiltinValue(U"FV", {rate, periods, payment, loan, type}), 0, 1e-8);
    EXPECT_NEAR(BuiltinValue(U"NPER", {rate, payment, loan, 0, type}), periods, 1e-9);
    EXPECT_NEAR(BuiltinValue(U"RATE", {periods, payment, loan, 0, type}), rate, 1e-12);
  }
}

// Exact values of the annuity formulas at tiny rates, evaluated with mpmath
// at 40 digits. Subtracting 1 from a power that rounds to 1 would lose the
// rate altogether (FV(1E-20;12;-100) would be 0, as in Calc, and PMT would
// divide by zero).
TEST(FinanceAnnuities, KeepTheDigitsOfTinyRates) {
  const Case cases[] = {
      {U"FV", {1e-20, 12, -100}, 1200},
      {U"FV", {1e-10, 12, -100}, 1200.00000066},
      {U"FV", {1e-12, 360, -500, 1000, 1}, 179000.00003213},
      {U"FV", {-1e-15, 100, -10}, 999.9999999999505},
      {U"PMT", {1e-20, 12, 1000}, -83.333333333333333},
      {U"PMT", {1e-10, 12, 1000}, -83.3333333875},
      {U"PMT", {1e-13, 240, 50000, -10000, 1}, -166.66666666965833},
      {U"PV", {1e-20, 12, -100}, 1200},
      {U"PV", {1e-10, 12, -100}, 1199.99999922},
      {U"NPER", {1e-20, -100, 1000}, 10},
      {U"NPER", {1e-10, -100, 1000}, 10.0000000055},
      {U"NPER", {1e-12, -50, 1000, -200, 1}, 16.000000000184},
  };
  for (const Case& c : cases)
    ExpectClose(BuiltinValue(c.name, c.args), c.expected, 1e-13, DescribeCall(c.name, c.args));
}

// Roots of the annuity equation found with mpmath findroot at 40 digits.
// Calc agrees to its own tolerance of about 1E-10.
TEST(FinanceRate, FindsTheRootFromAnyReasonableGuess) {
  struct RateCase {
    std::vector<double> args;
    double root;
  } cases[] = {
      {{12, -88.84878867834166, 1000}, 0.0099999999999999205},
      {{360, -1467.53, 200000}, 0.0066666717604906622},
      {{10, -200, -1000, 5000}, 0.078323727092122075},
      {{24, -500, 10000, 0, 1}, 0.016550119066684198},
      {{48, -200, 8000, 0, 0, 0.5}, 0.0077014724882020438},
      {{10, 0, -100, 200}, 0.071773462536293164},
      {{5, -100, -100, 1000, 1}, 0.15753731975813398},
      {{2, -60, 100}, 0.13066238629180749},
      {{12, -1000, 10000}, 0.029228540769133695},
      {{36, 300, -10000, 0, 1}, 0.0044690238300625119},
      {{6.5, -100, 500}, 0.075041265528451333},
      {{3, 0, -1000, 100}, -0.53584111663872211},
      // Newton's method runs towards −1 from these guesses; the bracket
      // search still finds the root (Calc gives up on the first).
      {{60, -100, 3000, 0, 0, -0.5}, 0.026320363011544697},
      {{360, -1467.53, 200000, 0, 0, 1e-300}, 0.0066666717604906622},
      {{12, -88.84878867834166, 1000, 0, 0, 1e6}, 0.0099999999999999205},
  };
  for (const RateCase& c : cases)
    ExpectClose(BuiltinValue(U"RATE", c.args), c.root, 1e-13, DescribeCall(U"RATE", c.args));
  EXPECT_NEAR(BuiltinValue(U"RATE", {4, -250, 1000}), 0, 1e-12);
}

TEST(FinanceRate, FailsWhereNoRateBalancesTheEquation) {
  const std::vector<double> hopeless[] = {
      {12, 100, 1000},          // money only received
      {12, -100, -1000, -50},   // money only paid
      {0, -100, 1000},          // no periods
      {-12, -100, 1000},
      {12, -100, 1000, 0, 0, -1},  // a guess at or below −100 %
      {1e9, -1, 1000},          // the terms overflow before any root
  };
  for (const auto& args : hopeless)
    EXPECT_EQ(CallBuiltin(U"RATE", args).error, BuiltinErrorKind::InvalidArgument) << DescribeCall(U"RATE", args);
}

TEST(FinanceErrors, NameTheKindOfFailure) {
  struct ErrorCase {
    std::u32string_view name;
    std::vector<double> args;
    BuiltinErrorKind kind;
  } cases[] = {
      {U"IPMT", {0.01, 0, 12, 1000}, BuiltinErrorKind::InvalidArgument},
      {U"IPMT", {0.01, 13, 12, 1000}, BuiltinErrorKind::InvalidArgument},
      {U"PPMT", {0.01, 0.5, 12, 1000}, BuiltinErrorKind::InvalidArgument},
      {U"SYD", {1000, 100, 0, 1}, BuiltinErrorKind::InvalidArgument},
      {U"SYD", {1000, 100, 9, 0}, BuiltinErrorKind::InvalidArgument},
      {U"SYD", {1000, 100, 9, 10}, BuiltinErrorKind::InvalidArgument},
      {U"DDB", {1000, 100, -9, 1}, BuiltinErrorKind::InvalidArgument},
      {U"DDB", {1000, 100, 9, 9.5}, BuiltinErrorKind::InvalidArgument},
      {U"DDB", {1000, 100, 9, 1, -2}, BuiltinErrorKind::InvalidArgument},
      {U"NPER", {0.01, -5, 1000}, BuiltinErrorKind::InvalidArgument},   // never repaid
      {U"NPER", {-1.5, -100, 1000}, BuiltinErrorKind::InvalidArgument},
      {U"NPER", {0, 0, 1000}, BuiltinErrorKind::DivisionByZero},
      {U"NPER", {0, 0, 0}, BuiltinErrorKind::Overflow},                  // 0 / 0
      {U"SLN", {1000, 100, 0}, BuiltinErrorKind::DivisionByZero},
      {U"PMT", {0, 0, 1000}, BuiltinErrorKind::DivisionByZero},
      {U"PMT", {0.01, 0, 1000}, BuiltinErrorKind::DivisionByZero},
      {U"FV", {-2, 0.5, -100}, BuiltinErrorKind::InvalidArgument},       // no real power
      {U"FV", {1, 2000, -100}, BuiltinErrorKind::Overflow},
      {U"PV", {-1, 12, -100}, BuiltinErrorKind::DivisionByZero},
  };
  for (const ErrorCase& c : cases)
    EXPECT_EQ(CallBuiltin(c.name, c.args).error, c.kind) << DescribeCall(c.name, c.args);
}

// Every value, including zeros, signs, huge and tiny magnitudes and missing
// arguments, gives a finite result or one of the error kinds, and RATE
// ends on each.
TEST(FinanceAnyArguments, GiveAResultOrAnErrorKind) {
  const double values[] = {0, -0.0, 1, -1, 0.5, -0.999999, 1e-300, -1e-300, 1e300, -1.7e308, 12, 2.5};
  const std::u32string_view names[] = {U"FV",   U"PV",   U"PMT", U"IPMT", U"PPMT",
                                       U"NPER", U"RATE", U"SLN", U"SYD",  U"DDB"};
  for (std::u32string_view name : names)
    for (double p : values)
      for (double q : values)
        for (double r : values)
          for (const std::vector<double>& args :
               {std::vector<double>{p, q, r}, std::vector<double>{q, p, r, q, 1, p}}) {
            BuiltinOutcome o = CallBuiltin(name, args);
            if (!o.error) {
              EXPECT_TRUE(std::isfinite(o.value)) << DescribeCall(name, args);
            }
          }
}

}  // namespace

// Payments that are almost all interest or almost all principal. Exact
// values from the spreadsheet definition (the balance from FV, its interest,
// the principal as PMT minus the interest) in rational arithmetic with
// Python's fractions, from the doubles of the arguments.
TEST(FinanceAnnuities, PaymentPartsKeepTheirDigitsAtTheExtremes) {
  struct PartsCase {
    std::vector<double> arguments;
    double interest, principal;
  } cases[] = {
      {{0.1, 141, 360, 1000, 500, 0}, -99.99999988259142, -1.1740876619751893e-07},
      {{0.1, 141, 360, 1000, 500, 1}, -90.90909080235585, -1.0673524199774448e-07},
      {{0.5, 2, 600, 1000, 0, 0}, -500.0, -1.6607559993958411e-103},
      {{0.5, 599, 600, 1000, 0, 0}, -277.77777777777777, -222.22222222222223},
      {{1e-9, 5, 12, 1000, 0, 0}, -6.66666668e-07, -83.33333320833333},
      {{1e-9, 5, 12, 1000, 0, 1}, -6.666666673333334e-07, -83.333333125},
      {{0.01, 360, 360, 1000, -999.999, 0}, -9.999990101842831, -1.0184283137635454e-05},
      {{0.2, 100, 100, -1000, 0, 1}, 27.77777811318538, 138.88889056592689},
  };
  for (const PartsCase& c : cases) {
    EXPECT_NEAR(BuiltinValue(U"IPMT", c.arguments), c.interest, 1e-12 * std::abs(c.interest))
        << c.arguments[0] << " " << c.arguments[1];
    EXPECT_NEAR(BuiltinValue(U"PPMT", c.arguments), c.principal, 1e-12 * std::abs(c.principal))
        << c.arguments[0] << " " << c.arguments[1];
  }
}
