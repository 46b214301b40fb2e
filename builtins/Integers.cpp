// Integer, combinatorial and conditional functions. The integer functions work
// in 16-bit whole numbers (nearest, ties to even, overflow outside the range)
// and accumulate factorials in doubles; the conditional ones compare doubles
// exactly and pick one of their arguments.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "builtins/Arithmetic.h"
#include "builtins/Families.h"

namespace orvel {

namespace {

// k! as the product 2·3···k, 1 for k <= 1. The product leaves the double
// range after 170, which is the overflow; the loop stops at that step, and k
// is at most 32767 in any case.
double Factorial(int k) {
  double product = 1.0;
  for (int i = 2; i <= k; ++i) product = Finite(product * i);
  return product;
}

// The 16-bit number of Fix(abs(v)): the whole count a factorial is taken of.
int WholeCount(double v) { return ToInt16(Fix(std::abs(v))); }

// Euclid's algorithm on the remainders; gcd(c, 0) is c. Both are 0..32767 in
// magnitude, so the loop ends within a few dozen steps.
int GreatestCommonDivisor(int c, int g) {
  c = std::abs(c);
  g = std::abs(g);
  while (g != 0) {
    int r = c % g;
    c = g;
    g = r;
  }
  return c;
}

double Fact(BuiltinContext& c) { return Factorial(WholeCount(c.x())); }

double FactD(BuiltinContext& c) {
  int k = WholeCount(c.x());
  double result = 1.0;
  for (; k > 1; k -= 2) result = Finite(result * k);
  return result;
}

// ln((x − 1)!) for whole x, taken of the factorial itself, so from x = 172 on
// it overflows as the factorial does.
double GammaLn(BuiltinContext& c) { return Logarithm(Factorial(WholeCount(c.x() - 1.0))); }

// n and r enter as the 16-bit numbers of Fix(abs(...)); n − r then stays in
// the 16-bit range. A negative n − r has the factorial 1, so choosing more
// than there are still gives a number (NPR(3;5) is 6).
double Npr(BuiltinContext& c) {
  int n = WholeCount(c.a(1));
  int r = WholeCount(c.a(2));
  return Divide(Factorial(n), Factorial(n - r));
}

double Ncr(BuiltinContext& c) {
  int n = WholeCount(c.a(1));
  int r = WholeCount(c.a(2));
  double top = Factorial(n);
  return Divide(top, Finite(Factorial(r) * Factorial(n - r)));
}

// A first argument of 1 settles the answer before the others are read.
double Gcd(BuiltinContext& c) {
  int g = ToInt16(std::abs(c.a(1)));
  if (g == 1) return 1.0;
  for (int i = 2; i <= c.n(); ++i) g = GreatestCommonDivisor(ToInt16(std::abs(c.a(i))), g);
  return g;
}

// The product v·l is formed in a double, where it is exact; only the multiple
// itself has to fit 16 bits. A pair of zeros divides 0 by 0, an overflow.
double Lcm(BuiltinContext& c) {
  int l = ToInt16(std::abs(c.a(1)));
  for (int i = 2; i <= c.n(); ++i) {
    int v = ToInt16(std::abs(c.a(i)));
    int g = GreatestCommonDivisor(v, l);
    l = ToInt16(Divide(static_cast<double>(v) * l, g));
  }
  return l;
}

// A component outside 0..255 names no colour, so it is refused rather than
// spilling into its neighbour.
double Rgb(BuiltinContext& c) {
  double colour = 0.0;
  double weight = 1.0;
  for (int i = 1; i <= 3; ++i, weight *= 256.0) {
    int component = ToInt16(c.a(i));
    if (component < 0 || component > 255) Fail(BuiltinErrorKind::InvalidArgument);
    colour += weight * component;
  }
  return colour;
}

double If(BuiltinContext& c) {
  double test = c.a(1);
  if (test == 0.0) return c.a(2);
  return test > 0.0 ? c.a(3) : c.a(4);
}

double IfSmaller(BuiltinContext& c) { return c.a(1) < 0.0 ? c.a(2) : c.a(3); }
double IfLarger(BuiltinContext& c) { return c.a(1) > 0.0 ? c.a(2) : c.a(3); }
double Iif(BuiltinContext& c) { return c.a(1) != 0.0 ? c.a(3) : c.a(2); }

// Index 1 is the second argument; a fraction goes to the nearest position.
// Near the top of a full table the rounded position can pass the last cell,
// which is an index out of range.
double Choose(BuiltinContext& c) {
  double index = c.a(1);
  if (index > 0.0 && index < c.n()) return c.a(ToInt32(index + 1.0));
  return 0.0;
}

int SearchPosition(const BuiltinContext& c) {
  double key = c.a(1);
  for (int i = 2; i <= c.n(); ++i)
    if (c.a(i) == key) return i - 1;
  return 0;
}

double Search(BuiltinContext& c) { return SearchPosition(c); }
double In(BuiltinContext& c) { return SearchPosition(c) != 0 ? 1.0 : 0.0; }

double Between(BuiltinContext& c) {
  double value = c.a(1);
  double low = std::min(c.a(2), c.a(3));
  double high = std::max(c.a(2), c.a(3));
  if (value < low) return -1.0;
  return value > high ? 1.0 : 0.0;
}

double Delta(BuiltinContext& c) { return c.a(1) == c.a(2) ? 1.0 : 0.0; }
double GeStep(BuiltinContext& c) { return c.a(1) >= c.a(2) ? 1.0 : 0.0; }

// "!" and "！" let a formula write the factorial as !(5).
constexpr BuiltinEntry kTable[] = {
    {U"FACT", &Fact},
    {U"!", &Fact},
    {U"！", &Fact},
    {U"FACTD", &FactD},
    {U"GAMMALN", &GammaLn},
    {U"NPR", &Npr},
    {U"NCR", &Ncr},
    {U"GCD", &Gcd},
    {U"LCM", &Lcm},
    {U"RGB", &Rgb},
    {U"IF", &If},
    {U"IFs", &IfSmaller},
    {U"IFl", &IfLarger},
    {U"IIF", &Iif},
    {U"CHOOSE", &Choose},
    {U"SELECT", &Choose},
    {U"SEARCH", &Search},
    {U"IN", &In},
    {U"BETWEEN", &Between},
    {U"DELTA", &Delta},
    {U"GESTEP", &GeStep},
};

}  // namespace

std::span<const BuiltinEntry> IntegerFunctions() { return kTable; }

}  // namespace orvel
