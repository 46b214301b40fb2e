// A plot as a list of things to draw, in pixels: the grid, the axes, the
// frame with its ticks and their labels, each curve as lines clipped to the
// plot area, and a legend when there are several curves. The picture files
// (SvgOutput, PngOutput) and the window's painter each draw this one scene,
// so they agree on every line.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "plot/PlotSampling.h"
#include "plot/PlotView.h"

namespace orvel::plot {

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

struct PlotColours {
  Rgb background, text, grid, frame;
  std::array<Rgb, 6> curves;  // the curves in turn
};
// The colours of a picture file, and of the window on a light desktop.
PlotColours LightColours();
// Curves, grid and frame for a desktop's own background and text colours:
// the light set's hues where the background is light, brighter ones where
// it is dark.
PlotColours ColoursOn(Rgb background, Rgb text);

// How large a text is in the type that draws it: the height of its box, the
// baseline's distance from the box's top, and the width of a text.
struct TextMetrics {
  double height = 12;
  double ascent = 10;
  std::function<double(std::u32string_view)> width;
};

// A line through the points.
struct Stroke {
  std::vector<Point> points;
  Rgb colour;
  double width = 1;
};

// Which point of the text's box `at` is.
enum class Anchor { TopCentre, RightMiddle, LeftMiddle };

struct Label {
  std::u32string text;
  Point at;
  Anchor anchor = Anchor::TopCentre;
  Rgb colour;
};

struct Scene {
  double width = 0, height = 0;
  Rgb background;
  PixelRect area;  // the plot area: the view's ranges fill it
  double textHeight = 12, textAscent = 10;
  // In drawing order: grid, axes, frame and ticks, the curves, the legend.
  std::vector<Stroke> strokes;
  std::vector<Label> labels;
};

struct CurveShown {
  const Curve* curve = nullptr;
  std::u32string legend;  // the formula; shown when there are several curves
};

// The plot area of a picture of this size for the view: what the mouse
// maps to values in the window, and what the sampling is told.
PixelRect PlotArea(double width, double height, const View& view, size_t curveCount, const TextMetrics& text);

Scene BuildScene(double width, double height, const View& view, const std::vector<CurveShown>& curves,
                 const PlotColours& colours, const TextMetrics& text);

// The view a first picture of the curves shows: X as asked, Y from AutoRange.
View FirstView(Range x, const std::vector<const Curve*>& curves);

}  // namespace orvel::plot
