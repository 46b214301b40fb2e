// The contrast of two colours as the accessibility guidelines measure it
// (1:1 to 21:1): text needs 4.5:1 against its background, a mark of state
// 3:1.
#pragma once

#include <QColor>
#include <algorithm>
#include <cmath>

namespace orvel::testing {

inline double Luminance(QColor colour) {
  auto channel = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
  return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

inline double Contrast(QColor a, QColor b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace orvel::testing
