// Formulas per second through RunCalculation, and the terminal front end on a
// batch of 100,000 lines.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Text.h"
#include "storage/FunctionCatalogue.h"

namespace {

using namespace orvel;

class QuietFrontend : public NullFrontend {
 public:
  void ShowMessage(std::u32string_view) override { ++messages; }
  void SetInputText(std::u32string_view) override {}
  long messages = 0;
};

// Typical formulas: arithmetic, brackets, functions, variables, literals.
const std::vector<std::u32string> kTypicalMix = {
    U"1+2*3",          U"(1+2)*(3-4)/5",     U"2^10-1",        U"SIN(30)*2",
    U"SQR(2)",         U"X=12.5",            U"X*X+PI",        U"ROUND(1.2345;2)",
    U"&HFF+&O17",      U"12:30+1",           U"LOG(1000)",     U"1,234,567*8",
    U"ABS(-3;4)",      U"7MOD3+7\\2",        U"EXP(1)-EN",     U"\"H080115",
};

const std::vector<std::u32string> kFamilyMix = {
    U"SUM(1;2;3;4;5)",        U"AVERAGE(2;4;6)",        U"MEDIAN(3;1;2)",
    U"STDEV(1;2;3;4)",        U"DATE(2026;12;13)",      U"PMT(0.01;12;1000)",
    U"KM_M(1.5)",             U"尺_M(10)",              U"NCR(10;3)",
    U"GCD(12;18)",            U"PNOR(1.96)",            U"F_C(100)",
};

struct Calculator {
  std::unique_ptr<CalculatorState> state = std::make_unique<CalculatorState>();
  QuietFrontend frontend;
  Calculator() {
    state->AngleMode = U"DEG";
    LoadFunctionCatalogue(state->Catalogue, frontend, FindDataFile("ORVEL.CSV"));
  }
};

void RunMix(benchmark::State& bench, const std::vector<std::u32string>& mix) {
  Calculator calc;
  size_t i = 0;
  for (auto _ : bench) {
    RunCalculation(*calc.state, calc.frontend, mix[i]);
    benchmark::DoNotOptimize(calc.state->LastResult);
    if (++i == mix.size()) i = 0;
  }
  bench.counters["formulas/s"] =
      benchmark::Counter(static_cast<double>(bench.iterations()), benchmark::Counter::kIsRate);
}

void BM_TypicalFormulas(benchmark::State& bench) { RunMix(bench, kTypicalMix); }
BENCHMARK(BM_TypicalFormulas);

void BM_FunctionFamilies(benchmark::State& bench) { RunMix(bench, kFamilyMix); }
BENCHMARK(BM_FunctionFamilies);

// The whole program on 100,000 lines of --batch, as a script would run it.
void BM_TerminalBatch100k(benchmark::State& bench) {
  auto file = std::filesystem::temp_directory_path() / "orvel-bench-batch.txt";
  {
    std::ofstream out(file);
    for (int i = 0; i < 100000; ++i) out << ToUtf8(kTypicalMix[static_cast<size_t>(i) % kTypicalMix.size()]) << '\n';
  }
  std::string command = "'" ORVEL_BINARY "' --deg --batch <'" + file.string() + "' >/dev/null 2>&1";
  for (auto _ : bench) {
    int status = std::system(command.c_str());
    benchmark::DoNotOptimize(status);
  }
  bench.counters["lines/s"] =
      benchmark::Counter(100000.0 * static_cast<double>(bench.iterations()), benchmark::Counter::kIsRate);
  std::filesystem::remove(file);
}
BENCHMARK(BM_TerminalBatch100k)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
