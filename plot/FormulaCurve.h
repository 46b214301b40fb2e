// A formula of X as a curve: sampled through the quiet evaluation, so a
// plot changes nothing of the calculator's state.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/CalculatorState.h"
#include "engine/QuietEvaluation.h"
#include "plot/PlotSampling.h"

namespace orvel::plot {

// The variable a plotted formula runs over.
inline constexpr std::u32string_view kPlotVariable = U"X";

struct FormulaCurve {
  Curve curve;
  // Why the first sample that has no value failed, and where: the one
  // message a plot gives about its gaps.
  QuietResult firstFailure;
  double firstFailureX = 0.0;
  // A command of the window was under way, so nothing was sampled.
  bool busy = false;
};

FormulaCurve SampleFormula(CalculatorState& state, std::u32string_view formula, Range x, const Sampling& sampling);

// The formulas a text holds, one a line; blank lines are left out.
std::vector<std::u32string> FormulasOfText(std::u32string_view text);

}  // namespace orvel::plot
