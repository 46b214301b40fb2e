/*
 * SampleFormula asks the quiet evaluation for the formula's value at each X that SampleCurve
 * picks, with X bound to that sample's position. A sample that fails becomes a gap in the curve,
 * and the result keeps only the first failure and its X. FormulasOfText cuts a text into trimmed,
 * non-blank lines.
 */
#include "plot/FormulaCurve.h"

#include "engine/Text.h"

namespace orvel::plot {

FormulaCurve SampleFormula(CalculatorState& state, std::u32string_view formula, Range x, const Sampling& sampling) {
  FormulaCurve result;
  bool failed = false;
  auto value = [&](double at) -> std::optional<double> {
    QuietResult quiet = EvaluateQuietly(state, formula, QuietReading::Formula, PlotVariable{kPlotVariable, at});
    if (quiet.HasValue()) return quiet.value;
    if (quiet.failure == QuietFailure::Busy) result.busy = true;
    // Only the first failure is kept; later failures still give gaps but change neither the
    // message nor its X.
    if (!failed) {
      failed = true;
      result.firstFailure = std::move(quiet);
      result.firstFailureX = at;
    }
    return std::nullopt;
  };
  result.curve = SampleCurve(value, x, sampling);
  return result;
}

std::vector<std::u32string> FormulasOfText(std::u32string_view text) {
  std::vector<std::u32string> formulas;
  while (!text.empty()) {
    // A "\r\n" pair counts as two breaks, and the empty line between them is dropped as blank.
    const size_t end = text.find_first_of(U"\r\n");
    const std::u32string_view line = TrimView(text.substr(0, end));
    if (!line.empty()) formulas.emplace_back(line);
    text = end == std::u32string_view::npos ? std::u32string_view() : text.substr(end + 1);
  }
  return formulas;
}

}  // namespace orvel::plot
