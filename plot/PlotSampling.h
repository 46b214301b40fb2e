// The points of a curve: where a function of X is sampled so that the
// drawing follows it. One sample per pixel column at least; more where the
// curve bends or climbs steeply between two samples, so that a steep or
// oscillating function is not drawn wrong; a gap where it fails; and no
// line where it jumps across a pole.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "plot/PlotView.h"

namespace orvel::plot {

struct Sample {
  double x = 0.0;
  std::optional<double> y;  // empty where the function fails at x
  // The line from the sample before to this one is drawn. False at the
  // first sample, next to a failure, and across a jump (a pole, a step).
  bool joined = false;
};

// The function sampled: its value at x, or nothing where it fails.
using SampledFunction = std::function<std::optional<double>(double)>;

struct Sampling {
  // Pixel columns and rows of the plot area: the base samples are one a
  // column, and the curve is followed to a fraction of a pixel.
  int columns = 800;
  double rows = 440;
  // The Y range shown, which sets how many pixels a difference of values
  // is; when not given, the range the base samples suggest (AutoRange).
  std::optional<Range> y;
  // Each base interval is halved at most this often, and the whole curve
  // takes at most `budget` samples a column, so that a function that
  // oscillates everywhere costs a bounded time.
  int depth = 7;
  int budget = 48;
};

struct Curve {
  std::vector<Sample> samples;  // ascending x, `from` first and `to` last
  int failures = 0;             // samples without a value
};

Curve SampleCurve(const SampledFunction& function, Range x, const Sampling& sampling);

// A Y range that shows the curve: from its lowest to its highest value with
// a margin, except that a few values far beyond the rest (near a pole) are
// left outside, so that the rest does not shrink to a line. [-1, 1] for a
// curve without values; a constant c gets c - 1 .. c + 1.
Range AutoRange(const std::vector<const Curve*>& curves);

}  // namespace orvel::plot
