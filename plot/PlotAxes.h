// The ticks of an axis and their labels: steps of 1, 2 or 5 times a power
// of ten, so that a reader adds them up at a glance, each label written
// with the places its step needs and no more.
#pragma once

#include <string>
#include <vector>

#include "plot/PlotView.h"

namespace orvel::plot {

struct Tick {
  double value = 0.0;
  std::u32string label;
};

// The step between ticks for a range: the smallest of 1, 2, 5 times a power
// of ten that gives at most `most` steps over the range (at least one).
double TickStep(Range range, int most);

// The ticks from the first multiple of the step in the range to the last,
// each computed as a multiple (never by adding steps up), 0 exactly where
// it is one of them.
std::vector<Tick> Ticks(Range range, int most);

// The label of a tick, with as many places as its step needs, so that the
// labels of an axis line up: "0", "-2.5", "0.10"; beyond a million, or for a
// step below a ten-thousandth, in exponent form as the calculator writes
// it: "2E6", "1.5E-5".
std::u32string TickLabel(double value, double step);

}  // namespace orvel::plot
