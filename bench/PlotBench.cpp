// A plot's parts: a formula sampled through the quiet evaluation for the
// plot window's area (what a wheel notch or a drag step recomputes), and
// the terminal's PNG and SVG of it. A notch should stay well under 50 ms.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "engine/Engine.h"
#include "plot/FormulaCurve.h"
#include "plot/PlotScene.h"
#include "plot/PngOutput.h"
#include "plot/SvgOutput.h"
#include "storage/FunctionCatalogue.h"

namespace {

using namespace orvel;

std::unique_ptr<CalculatorState> StateWithCatalogue() {
  auto state = std::make_unique<CalculatorState>();
  NullFrontend quiet;
  LoadFunctionCatalogue(state->Catalogue, quiet, FindDataFile("ORVEL.CSV"));
  return state;
}

// A smooth curve, one with poles, and one that oscillates faster than the
// columns can show.
constexpr std::u32string_view kFormulas[] = {U"SIN(X)*X", U"TAN(X)", U"SIN(1/X)"};

void SampleFormulaForThePlotWindow(benchmark::State& state) {
  auto calculator = StateWithCatalogue();
  const std::u32string_view formula = kFormulas[static_cast<size_t>(state.range(0))];
  plot::Sampling sampling;
  sampling.columns = 660;
  sampling.rows = 420;
  size_t samples = 0;
  for (auto _ : state) samples = plot::SampleFormula(*calculator, formula, {-10, 10}, sampling).curve.samples.size();
  state.counters["samples"] = static_cast<double>(samples);
}
BENCHMARK(SampleFormulaForThePlotWindow)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void WritePngAndSvg800x500(benchmark::State& state) {
  const plot::Curve curve =
      plot::SampleCurve([](double x) { return std::sin(x) * x; }, {-10, 10}, plot::Sampling{});
  const bool png = state.range(0) == 0;
  size_t bytes = 0;
  for (auto _ : state) {
    const plot::Scene scene = plot::BuildScene(800, 500, plot::FirstView({-10, 10}, {&curve}), {{&curve, U"SIN(X)*X"}},
                                               plot::LightColours(), png ? plot::PngTextMetrics() : plot::SvgTextMetrics());
    bytes = (png ? plot::PngDocument(scene) : plot::SvgDocument(scene)).size();
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(WritePngAndSvg800x500)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

}  // namespace
