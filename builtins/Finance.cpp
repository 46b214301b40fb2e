// Annuities, loans and depreciation. Money paid out is negative, money
// received positive. The annuity functions each solve
//   pv·(1 + r)^n + pmt·(1 + r·t)·((1 + r)^n − 1)/r + fv = 0
// (pv + pmt·n + fv = 0 for a zero rate) for one of its quantities.
#include <algorithm>
#include <cmath>

#include "builtins/Arithmetic.h"
#include "builtins/Families.h"

namespace orvel {

namespace {

// Every intermediate step that leaves the double range is an overflow.
double Times(double p, double q) { return Finite(p * q); }
double Plus(double p, double q) { return Finite(p + q); }

// A zero result is written without a sign.
double Unsigned(double v) { return v + 0.0; }

// Type 0 pays at the end of each period; any other value at the beginning.
double PaymentType(double v) { return v != 0 ? 1.0 : 0.0; }

// (1 + r)^n and (1 + r)^n − 1. The second is computed through log1p and
// expm1 where 1 + r is positive: subtracting 1 from a power that rounds to
// 1 would lose a small rate entirely (a rate of 1E-20 would earn nothing).
struct Growth {
  double power;
  double gain;
};

Growth GrowthOf(double r, double n) {
  double power = Power(1 + r, n);
  double gain = r > -1 ? Finite(std::expm1(n * std::log1p(r))) : power - 1;
  return {power, gain};
}

double FutureValue(double r, double n, double pmt, double pv, double t) {
  if (r == 0) return -Plus(pv, Times(pmt, n));
  Growth g = GrowthOf(r, n);
  double annuity = Divide(Times(Times(pmt, 1 + r * t), g.gain), r);
  return -Plus(Times(pv, g.power), annuity);
}

double PresentValue(double r, double n, double pmt, double fv, double t) {
  if (r == 0) return -Plus(fv, Times(pmt, n));
  Growth g = GrowthOf(r, n);
  double annuity = Divide(Times(Times(pmt, 1 + r * t), g.gain), r);
  return -Divide(Plus(fv, annuity), g.power);
}

double Payment(double r, double n, double pv, double fv, double t) {
  if (r == 0) return -Divide(Plus(fv, pv), n);
  Growth g = GrowthOf(r, n);
  double owed = Times(Plus(fv, Times(pv, g.power)), r);
  return -Divide(owed, Times(1 + r * t, g.gain));
}

// ln(A/B) with A = pmt·(1 + r·t) − fv·r and B = pmt·(1 + r·t) + pv·r is
// taken as log1p((A − B)/B), where A − B = −r·(fv + pv) has no
// cancellation, and ln(1 + r) as log1p(r), so that small rates keep their
// digits.
double Periods(double r, double pmt, double pv, double fv, double t) {
  if (r == 0) return -Divide(Plus(pv, fv), pmt);
  double due = Times(pmt, 1 + r * t);
  double below = Plus(due, Times(pv, r));
  double excess = Divide(-Times(r, Plus(fv, pv)), below);
  if (!(excess > -1)) Fail(BuiltinErrorKind::InvalidArgument);
  if (!(r > -1)) Fail(BuiltinErrorKind::InvalidArgument);
  return Divide(std::log1p(excess), std::log1p(r));
}

// The payment of period per splits into interest and principal. With
// g = 1 + r, k = per − 1 and G = g^n, the balance after k periods is
//   B = (pv·g^k·(g^(n−k) − 1) − fv·(g^k − 1)) / (G − 1)
// (the same for both payment types), the interest is −r·B and the
// principal −r·(pv + fv)·g^k / (G − 1), each divided by g when payments
// come at the beginning. Written so, neither part is the small difference
// of two large numbers, as PMT − IPMT or the balance from FV would be when
// a payment is almost all interest or almost all principal.
struct PaymentParts {
  double interest;
  double principal;
};

PaymentParts SplitPayment(double r, double per, double n, double pv, double fv, double t) {
  if (!(per >= 1 && per <= n)) Fail(BuiltinErrorKind::InvalidArgument);
  if (r == 0 || (t == 1 && per == 1)) return {0, Payment(r, n, pv, fv, t)};
  double k = per - 1;
  Growth before = GrowthOf(r, k);
  double after = GrowthOf(r, n - k).gain;
  double all = GrowthOf(r, n).gain;
  double balance = Divide(Finite(Times(Times(pv, before.power), after) - Times(fv, before.gain)), all);
  double principal = Divide(Times(Times(-r, Plus(pv, fv)), before.power), all);
  double interest = Times(-r, balance);
  if (t == 1) return {Divide(interest, 1 + r), Divide(principal, 1 + r)};
  return {interest, principal};
}

// RATE. The left side of the annuity equation and its slope in r, for
// r > −1, without raising: a value that leaves the double range comes back
// as not finite and the search treats that rate as unusable.
struct Balance {
  double value;
  double slope;
  double size;  // the largest of the equation's three terms
};

Balance BalanceAt(double r, double n, double pmt, double pv, double fv, double t) {
  double lg = std::log1p(r);
  double power = std::exp(n * lg);
  double annuity = r == 0 ? n : std::expm1(n * lg) / r;
  // d/dr of ((1 + r)^n − 1)/r, by its series where the quotient would
  // cancel.
  double annuitySlope = std::abs(n * r) < 1e-4
                            ? n * (n - 1) / 2 + n * (n - 1) * (n - 2) / 3 * r
                            : (n * power / (1 + r) - annuity) / r;
  double present = pv * power;
  double payments = pmt * (1 + r * t) * annuity;
  double value = present + payments + fv;
  double slope = pv * n * power / (1 + r) + pmt * t * annuity + pmt * (1 + r * t) * annuitySlope;
  return {value, slope, std::max({std::abs(present), std::abs(payments), std::abs(fv)})};
}

// A rate where the equation leaves no more than rounding noise of its terms.
bool Balances(const Balance& b) { return std::abs(b.value) <= 1e-9 * b.size; }

bool Usable(double v) { return std::isfinite(v); }

// A step this small relative to the rate ends the search.
constexpr double kRateTolerance = 1e-12;
constexpr int kNewtonSteps = 100;
constexpr int kHalvings = 200;
constexpr double kDefaultGuess = 0.1;

// Newton's method from the guess; a step that would reach −1 or below goes
// halfway towards −1 instead. Gives false when it stalls or runs away.
bool SolveByNewton(double guess, double n, double pmt, double pv, double fv, double t, double& rate) {
  double r = guess;
  for (int step = 0; step < kNewtonSteps; ++step) {
    Balance b = BalanceAt(r, n, pmt, pv, fv, t);
    if (!Usable(b.value)) return false;
    if (b.value == 0) {
      rate = r;
      return true;
    }
    if (!Usable(b.slope) || b.slope == 0) return false;
    double next = r - b.value / b.slope;
    if (!Usable(next)) return false;
    if (next <= -1) next = (r - 1) / 2;
    if (std::abs(next - r) <= kRateTolerance * std::max(1.0, std::abs(next))) {
      // Steps also shrink while they are being held off −1: only a rate
      // that balances the equation counts.
      rate = next;
      return Balances(BalanceAt(next, n, pmt, pv, fv, t));
    }
    r = next;
  }
  return false;
}

// Where Newton's method fails: the rates −1 + 10^e for e from −15 to 6 in
// steps of 0.05, with the guess among them, are searched for the change of
// sign nearest to the guess, and that bracket is halved until no double
// lies between its ends or 200 halvings are done.
bool SolveByBracket(double guess, double n, double pmt, double pv, double fv, double t, double& rate) {
  constexpr int kSamples = 421;
  double lowBest = 0, highBest = 0, valueLowBest = 0, distance = INFINITY;
  double previous = NAN, previousValue = NAN;
  bool guessPlaced = false;
  for (int i = 0; i <= kSamples; ++i) {
    double r = i < kSamples ? -1 + std::pow(10.0, -15 + 0.05 * i) : INFINITY;
    if (!guessPlaced && guess <= r) {
      r = guess;
      guessPlaced = true;
      --i;
    }
    if (!Usable(r)) break;
    double value = BalanceAt(r, n, pmt, pv, fv, t).value;
    if (!Usable(value)) continue;
    if (value == 0) {
      rate = r;
      return true;
    }
    if (Usable(previousValue) && (value < 0) != (previousValue < 0)) {
      double d = std::min(std::abs(previous - guess), std::abs(r - guess));
      if (d < distance) {
        distance = d;
        lowBest = previous;
        highBest = r;
        valueLowBest = previousValue;
      }
    }
    previous = r;
    previousValue = value;
  }
  if (!Usable(distance)) return false;
  double low = lowBest, high = highBest, valueLow = valueLowBest;
  for (int step = 0; step < kHalvings; ++step) {
    double middle = low + (high - low) / 2;
    if (middle == low || middle == high) break;
    double value = BalanceAt(middle, n, pmt, pv, fv, t).value;
    if (!Usable(value)) return false;
    if (value == 0) {
      low = high = middle;
      break;
    }
    if ((value < 0) == (valueLow < 0)) {
      low = middle;
      valueLow = value;
    } else {
      high = middle;
    }
  }
  rate = low + (high - low) / 2;
  return true;
}

double Rate(double n, double pmt, double pv, double fv, double t, double guess) {
  if (!(n > 0)) Fail(BuiltinErrorKind::InvalidArgument);
  if (guess == 0) guess = kDefaultGuess;
  if (!(guess > -1)) Fail(BuiltinErrorKind::InvalidArgument);
  double rate = 0;
  if (SolveByNewton(guess, n, pmt, pv, fv, t, rate)) return rate;
  if (SolveByBracket(guess, n, pmt, pv, fv, t, rate)) return rate;
  Fail(BuiltinErrorKind::InvalidArgument);
}

void CheckLifeAndPeriod(double life, double period) {
  if (!(life > 0) || !(period > 0) || period > life) Fail(BuiltinErrorKind::InvalidArgument);
}

// Each period writes off factor/life of the book value at its start, and
// the book value never goes below salvage. Without the salvage floor the
// book value at the start of period p is cost·(1 − factor/life)^(p − 1), so
// no period needs the ones before it.
double DecliningBalance(double cost, double salvage, double life, double period, double factor) {
  CheckLifeAndPeriod(life, period);
  if (factor == 0) factor = 2;
  if (factor < 0) Fail(BuiltinErrorKind::InvalidArgument);
  double rate = Divide(factor, life);
  double start, end;
  if (rate >= 1) {
    // The first period writes the whole value off down to salvage.
    start = period <= 1 ? cost : 0;
    end = 0;
  } else {
    start = Times(cost, Power(1 - rate, period - 1));
    end = Times(cost, Power(1 - rate, period));
  }
  double written = Finite(start - std::max(end, salvage));
  return written > 0 ? written : 0;
}

double FV(BuiltinContext& c) {
  return Unsigned(FutureValue(c.a(1), c.a(2), c.a(3), c.a(4), PaymentType(c.a(5))));
}

double PV(BuiltinContext& c) {
  return Unsigned(PresentValue(c.a(1), c.a(2), c.a(3), c.a(4), PaymentType(c.a(5))));
}

double PMT(BuiltinContext& c) {
  return Unsigned(Payment(c.a(1), c.a(2), c.a(3), c.a(4), PaymentType(c.a(5))));
}

PaymentParts SplitPayment(BuiltinContext& c) {
  return SplitPayment(c.a(1), c.a(2), c.a(3), c.a(4), c.a(5), PaymentType(c.a(6)));
}

double IPMT(BuiltinContext& c) { return Unsigned(SplitPayment(c).interest); }

double PPMT(BuiltinContext& c) { return Unsigned(SplitPayment(c).principal); }

double NPER(BuiltinContext& c) {
  return Unsigned(Periods(c.a(1), c.a(2), c.a(3), c.a(4), PaymentType(c.a(5))));
}

double RATE(BuiltinContext& c) {
  return Unsigned(Rate(c.a(1), c.a(2), c.a(3), c.a(4), PaymentType(c.a(5)), c.a(6)));
}

// A zero life fails as a division; a negative one gives a negative
// depreciation, as the formula says.
double SLN(BuiltinContext& c) {
  return Unsigned(Divide(Finite(c.a(1) - c.a(2)), c.a(3)));
}

double SYD(BuiltinContext& c) {
  double cost = c.a(1), salvage = c.a(2), life = c.a(3), period = c.a(4);
  CheckLifeAndPeriod(life, period);
  double remaining = Times(Times(Finite(cost - salvage), life - period + 1), 2);
  return Unsigned(Divide(remaining, Times(life, life + 1)));
}

double DDB(BuiltinContext& c) {
  return Unsigned(DecliningBalance(c.a(1), c.a(2), c.a(3), c.a(4), c.a(5)));
}

constexpr BuiltinEntry kTable[] = {
    {U"FV", &FV},     {U"PV", &PV},     {U"PMT", &PMT}, {U"IPMT", &IPMT}, {U"PPMT", &PPMT},
    {U"NPER", &NPER}, {U"RATE", &RATE}, {U"SLN", &SLN}, {U"SYD", &SYD},   {U"DDB", &DDB},
};

}  // namespace

std::span<const BuiltinEntry> FinanceFunctions() { return kTable; }

}  // namespace orvel
