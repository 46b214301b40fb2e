// Design geometry is in twips; the window works in logical pixels, 15 twips
// to a pixel as on a 96 dpi screen. Qt scales logical pixels for HiDPI
// screens, so nothing here looks at the physical screen.
#pragma once

#include <QRect>
#include <cmath>

namespace orvel::qt {

inline constexpr int kTwipsPerPixel = 15;

inline int PixelsFromTwips(double twips) { return static_cast<int>(std::lround(twips / kTwipsPerPixel)); }

inline QRect PixelRectFromTwips(double left, double top, double width, double height) {
  return QRect(PixelsFromTwips(left), PixelsFromTwips(top), PixelsFromTwips(width), PixelsFromTwips(height));
}

}  // namespace orvel::qt
