// Checked arithmetic shared by every family: no function hands an infinity
// or a NaN back to the user; each such step fails with an error kind instead.
#pragma once

#include <cmath>
#include <cstdint>

#include "builtins/BuiltinCall.h"

namespace orvel {

[[noreturn]] inline void Fail(BuiltinErrorKind kind) { throw BuiltinError{kind}; }

// A result beyond the double range is an overflow.
inline double Finite(double v) {
  if (std::isnan(v)) Fail(BuiltinErrorKind::InvalidArgument);
  if (std::isinf(v)) Fail(BuiltinErrorKind::Overflow);
  return v;
}

// A number other than 0 divided by 0 is a division by zero; 0 / 0 overflows.
inline double Divide(double p, double q) {
  if (q == 0.0) Fail(p == 0.0 ? BuiltinErrorKind::Overflow : BuiltinErrorKind::DivisionByZero);
  return Finite(p / q);
}

inline double SquareRoot(double v) {
  if (v < 0.0) Fail(BuiltinErrorKind::InvalidArgument);
  return std::sqrt(v);
}

inline double Logarithm(double v) {
  if (!(v > 0.0)) Fail(BuiltinErrorKind::InvalidArgument);
  return Finite(std::log(v));
}

inline double Exponential(double v) { return Finite(std::exp(v)); }

// The real power: a negative base needs a whole exponent, 0 needs a
// non-negative one.
inline double Power(double p, double q) {
  if (p < 0.0 && q != std::trunc(q)) Fail(BuiltinErrorKind::InvalidArgument);
  if (p == 0.0 && q < 0.0) Fail(BuiltinErrorKind::InvalidArgument);
  return Finite(std::pow(p, q));
}

inline double Fix(double v) { return std::trunc(v); }
inline double Int(double v) { return std::floor(v); }
inline double Sgn(double v) { return v > 0 ? 1.0 : (v < 0 ? -1.0 : 0.0); }

// Nearest integer, a half to the even neighbour; outside the range an overflow.
inline int16_t ToInt16(double v) {
  double r = std::nearbyint(v);
  if (!(r >= -32768.0 && r <= 32767.0)) Fail(BuiltinErrorKind::Overflow);
  return static_cast<int16_t>(r);
}

inline int32_t ToInt32(double v) {
  double r = std::nearbyint(v);
  if (!(r >= -2147483648.0 && r <= 2147483647.0)) Fail(BuiltinErrorKind::Overflow);
  return static_cast<int32_t>(r);
}

// The library's constants, used exactly as written.
inline constexpr double kPi = 3.14159265358979;
inline constexpr double kHalfPi = 1.570796326794895;
inline constexpr double kTwoPi = 6.28318530717958;
inline constexpr double kEn = 2.71828182845905;

}  // namespace orvel
