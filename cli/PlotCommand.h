// `orvel --plot FORMULA --from A --to B --output FILE [--size WxH]`: the
// formula drawn as a function of X into a PNG or SVG picture, or its
// samples into a TSV table. It evaluates through the quiet evaluation, so
// the state (read from the settings, --define and --data) stays as it was,
// and the terminal writes no data file back.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "engine/CalculatorState.h"

namespace orvel {

struct PlotRequest {
  std::optional<std::string> formula;
  std::optional<std::string> from, to;
  std::optional<std::string> output;
  std::optional<std::string> size;
};

// The options of a plot, each followed by its value.
bool IsPlotOption(std::string_view option);
void TakePlotOption(PlotRequest& request, std::string_view option, const char* value);

// The request as far as it can be judged before anything is read: every
// part there, a file type the plot writes, a folder that exists, a size.
// On a fault, writes its one message and gives the exit status 2.
// `otherInput` tells whether formulas were also given to calculate.
std::optional<int> CheckPlotRequest(const PlotRequest& request, bool otherInput, std::FILE* err);

// Computes the range (A and B may be formulas: "-PI", "2*PI"), samples the
// formula and writes the file. The exit status: 0 written, 1 when no point
// could be calculated (the picture is still written) or the file could not
// be written, 2 for a range that is empty, reversed or not a number, with
// no file written.
int WritePlot(CalculatorState& state, const PlotRequest& request, std::FILE* err);

}  // namespace orvel
