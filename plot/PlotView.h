// What part of the plane a plot shows and where on the picture: the ranges
// of X and Y, the rectangle of the plot area in pixels, and the steps of
// the window's wheel and drag. Pure arithmetic, shared by every way a plot
// is drawn.
#pragma once

namespace orvel::plot {

struct Range {
  double low = 0.0;
  double high = 0.0;
  double Span() const { return high - low; }
  bool operator==(const Range&) const = default;
};

struct View {
  Range x;
  Range y;
  bool operator==(const View&) const = default;
};

struct Point {
  double x = 0.0;
  double y = 0.0;
};

// In pixels, y growing downwards as on a screen.
struct PixelRect {
  double left = 0.0;
  double top = 0.0;
  double width = 0.0;
  double height = 0.0;
  double Right() const { return left + width; }
  double Bottom() const { return top + height; }
};

// Where a point of the plane lies in the plot area, and back.
Point PixelOf(const View& view, const PixelRect& area, Point value);
Point ValueOf(const View& view, const PixelRect& area, Point pixel);

// A range that a plot can span: doubles resolve it into a few thousand
// steps, and its span and ends stay far from the largest double.
bool IsDrawable(Range range);

// The view scaled by `factor` (below 1 zooms in) around the value under
// `pixel`, which stays under it. A step that would make a range narrower
// than doubles can tell apart, or wider than they can hold, leaves the view
// as it is.
View Zoom(const View& view, const PixelRect& area, Point pixel, double factor);

// The view moved so that what was under `from` is under `to`.
View Pan(const View& view, const PixelRect& area, Point from, Point to);

// The zoom factor of one notch of the mouse wheel (120 eighths of a degree)
// forward; backward is its inverse.
inline constexpr double kWheelNotchFactor = 0.8;

}  // namespace orvel::plot
