/*
 * Converts between plane values and plot-area pixels, and derives the views for the wheel and the
 * drag; Zoom and Pan return the old view whenever the new one fails IsDrawable.
 */
#include "plot/PlotView.h"

#include <algorithm>
#include <cmath>

namespace orvel::plot {

bool IsDrawable(Range range) {
  const double span = range.Span();
  const double size = std::max(std::fabs(range.low), std::fabs(range.high));
  // E.g. [1e6, 1e6 + 1e-7] fails: its span is below 1e-12 of its larger end.
  return std::isfinite(span) && span > 0 && span >= size * 1e-12 && size < 1e300 && span > 1e-300;
}

Point PixelOf(const View& view, const PixelRect& area, Point value) {
  return {area.left + (value.x - view.x.low) / view.x.Span() * area.width,
          area.Bottom() - (value.y - view.y.low) / view.y.Span() * area.height};
}

Point ValueOf(const View& view, const PixelRect& area, Point pixel) {
  return {view.x.low + (pixel.x - area.left) / area.width * view.x.Span(),
          view.y.low + (area.Bottom() - pixel.y) / area.height * view.y.Span()};
}

View Zoom(const View& view, const PixelRect& area, Point pixel, double factor) {
  const Point anchor = ValueOf(view, area, pixel);
  auto scaled = [factor](Range range, double at) {
    // Each end keeps its distance to `at` times factor: at 5 in [0, 10] with 0.8 gives [1, 9].
    return Range{at - (at - range.low) * factor, at + (range.high - at) * factor};
  };
  const View zoomed{scaled(view.x, anchor.x), scaled(view.y, anchor.y)};
  return IsDrawable(zoomed.x) && IsDrawable(zoomed.y) ? zoomed : view;
}

View Pan(const View& view, const PixelRect& area, Point from, Point to) {
  const double dx = (to.x - from.x) / area.width * view.x.Span();
  // Pixel y grows downwards, so dragging down raises the Y range while dragging right lowers X.
  const double dy = (to.y - from.y) / area.height * view.y.Span();
  const View moved{{view.x.low - dx, view.x.high - dx}, {view.y.low + dy, view.y.high + dy}};
  return IsDrawable(moved.x) && IsDrawable(moved.y) ? moved : view;
}

}  // namespace orvel::plot
