/*
 * TickStep picks a step of 1, 2 or 5 times a power of ten from the range's span. Ticks places the
 * multiples of that step inside the range, and TickLabel writes each one with the places the
 * step's power of ten calls for. TickLabel builds the text as narrow characters, and Widened
 * copies it into a u32string one char at a time.
 */
#include "plot/PlotAxes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace orvel::plot {

namespace {

std::u32string Widened(const char* text) {
  std::u32string out;
  for (const char* p = text; *p; ++p) out.push_back(static_cast<char32_t>(*p));
  return out;
}

// The power of ten of a positive number, with a value just under one
// taken as it prints (0.99999999 as 1).
int DecimalExponent(double value) { return static_cast<int>(std::floor(std::log10(value) + 1e-9)); }

}  // namespace

double TickStep(Range range, int most) {
  const double span = range.Span();
  // A span that is zero, negative, NaN or infinite falls back to a step of 1.
  if (!(span > 0) || !std::isfinite(span)) return 1.0;
  // For example, a span of 7 with most 5 gives raw 1.4 and power 1; factor 1 is too small and
  // factor 2 is not, so the step is 2.
  const double raw = span / std::max(most, 1);
  const double power = std::pow(10.0, DecimalExponent(raw));
  for (double factor : {1.0, 2.0, 5.0, 10.0})
    if (factor * power >= raw * (1 - 1e-9)) return factor * power;
  return 10.0 * power;
}

std::vector<Tick> Ticks(Range range, int most) {
  std::vector<Tick> ticks;
  const double step = TickStep(range, most);
  // The 1e-9 slack keeps a bound that misses a multiple only by rounding, such as
  // 0.30000000000000004 for 0.3, among the ticks.
  const double first = std::ceil(range.low / step - 1e-9);
  const double last = std::floor(range.high / step + 1e-9);
  // An empty range, or one needing more than 1001 ticks, gives no ticks at all.
  if (!(last >= first) || last - first > 1000) return ticks;
  for (double k = first; k <= last; ++k) {
    const double value = k == 0 ? 0.0 : k * step;
    ticks.push_back({value, TickLabel(value, step)});
  }
  return ticks;
}

std::u32string TickLabel(double value, double step) {
  if (value == 0) return U"0";
  char text[64];
  const int stepExponent = DecimalExponent(step);
  // For example, a value of 1500000 with a step of 500000 gives exponent 6 and step exponent 5, so
  // 1 place: "1.5", then "1.5E6".
  if (std::fabs(value) >= 1e6 || stepExponent <= -5) {
    int exponent = DecimalExponent(std::fabs(value));
    int places = std::max(0, exponent - stepExponent);
    double mantissa = value / std::pow(10.0, exponent);
    std::snprintf(text, sizeof text, "%.*f", places, mantissa);
    // Rounding may carry the mantissa to ten.
    if (std::fabs(std::strtod(text, nullptr)) >= 10) {
      // For example, 9.96E6 with a step of 1E6 prints as "10" at 0 places; moving up one power
      // gives "1", which becomes "1E7".
      ++exponent;
      places = std::max(0, places - 1);
      std::snprintf(text, sizeof text, "%.*f", places, value / std::pow(10.0, exponent));
    }
    // The mantissa without trailing zeros: "1E6" beside "1.5E6".
    size_t length = std::char_traits<char>::length(text);
    if (std::char_traits<char>::find(text, length, '.')) {
      while (text[length - 1] == '0') --length;
      if (text[length - 1] == '.') --length;
    }
    std::snprintf(text + length, sizeof text - length, "E%d", exponent);
  } else {
    // The places equal minus the step's exponent: a step of 0.05 (exponent -2) writes 0.1 as
    // "0.10", and a step of 2 writes no places.
    std::snprintf(text, sizeof text, "%.*f", std::max(0, -stepExponent), value);
  }
  return Widened(text);
}

}  // namespace orvel::plot
