// Formulas per second through RunCalculation, the allocations a formula
// costs on a warm state, a huge line and deeply nested user-function calls,
// and the terminal front end on a batch of 100,000 lines.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "AllocationCount.h"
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
// Radians, and sines of arguments without an exact value, so that a sine is
// really computed.
const std::vector<std::u32string> kTypicalMix = {
    U"1+2*3",          U"(1+2)*(3-4)/5",     U"2^10-1",        U"SIN(0.7)*2",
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

// Formulas that use what the user stored: variables, string variables and
// user functions.
const std::vector<std::u32string> kStoredMix = {
    U"F(2;3)+1",       U"Y=G(4)*2",          U"Y+X*2",         U"$A*3",
    U"F(Y;X)-G(1)",    U"X=X+1",             U"$B+SQR(Y)",     U"SIN(X)+G(X)",
};

// The stores as full as they can be: 2048 history lines, user functions and
// string variables, and 2046 numeric variables besides EN and PI. The ones
// the mixes use come last, where a search from the first slot finds them
// latest.
void FillStores(CalculatorState& state) {
  const int filler = kStoreSlots - 4;
  for (int i = 0; i < kStoreSlots; ++i) AddHistoryEntry(state, U"H" + FromUtf8(std::to_string(i)) + U"=1 ＝ 1");
  for (int i = 0; i < filler; ++i) {
    std::u32string n = FromUtf8(std::to_string(i));
    state.UserFunctions.Append(U"UF" + n + U"(A;B)=A*B+" + n);
    state.NumericVariables.Append({U"V" + n, static_cast<double>(i)});
    state.StringVariables.Append({U"$S" + n, n});
  }
}

void DefineStoredMixNames(CalculatorState& state, Frontend& frontend) {
  StoreUserFunction(state, frontend, U"F(X;Y)=X*Y+X");
  StoreUserFunction(state, frontend, U"G(Z)=Z^2-1");
  state.NumericVariables[FindOrAddNumericVariable(state, frontend, U"X")].value = 1.5;
  state.NumericVariables[FindOrAddNumericVariable(state, frontend, U"Y")].value = 2.5;
  state.StringVariables[FindOrAddStringVariable(state, frontend, U"$A")].text = U"(1+2)";
  state.StringVariables[FindOrAddStringVariable(state, frontend, U"$B")].text = U"7";
}

struct Calculator {
  std::unique_ptr<CalculatorState> state = std::make_unique<CalculatorState>();
  QuietFrontend frontend;
  explicit Calculator(bool fullStores = false) {
    LoadFunctionCatalogue(state->Catalogue, frontend, FindDataFile("ORVEL.CSV"));
    if (fullStores) FillStores(*state);
    DefineStoredMixNames(*state, frontend);
  }
};

void RunMix(benchmark::State& bench, const std::vector<std::u32string>& mix) {
  Calculator calc(bench.range(0) != 0);
  size_t i = 0;
  for (auto _ : bench) {
    RunCalculation(*calc.state, calc.frontend, mix[i]);
    benchmark::DoNotOptimize(calc.state->LastResult);
    if (++i == mix.size()) i = 0;
  }
  bench.counters["formulas/s"] =
      benchmark::Counter(static_cast<double>(bench.iterations()), benchmark::Counter::kIsRate);
}

// Each with empty stores (0) and full ones (1).
void BM_TypicalFormulas(benchmark::State& bench) { RunMix(bench, kTypicalMix); }
BENCHMARK(BM_TypicalFormulas)->ArgName("full")->Arg(0)->Arg(1);

void BM_StoredNames(benchmark::State& bench) { RunMix(bench, kStoredMix); }
BENCHMARK(BM_StoredNames)->ArgName("full")->Arg(0)->Arg(1);

void BM_FunctionFamilies(benchmark::State& bench) { RunMix(bench, kFamilyMix); }
BENCHMARK(BM_FunctionFamilies)->ArgName("full")->Arg(0);

// Allocations per formula once the history has gone round twice, so that
// every history slot holds a line as long as the one it will take.
void CountAllocations(benchmark::State& bench, const std::vector<std::u32string>& mix) {
  Calculator calc;
  for (size_t i = 0; i < 2 * kStoreSlots + mix.size(); ++i)
    RunCalculation(*calc.state, calc.frontend, mix[i % mix.size()]);
  long before = AllocationsSoFar();
  size_t i = 0;
  for (auto _ : bench) {
    RunCalculation(*calc.state, calc.frontend, mix[i]);
    benchmark::DoNotOptimize(calc.state->LastResult);
    if (++i == mix.size()) i = 0;
  }
  bench.counters["allocations/formula"] =
      static_cast<double>(AllocationsSoFar() - before) / static_cast<double>(bench.iterations());
}

void BM_AllocationsTypical(benchmark::State& bench) { CountAllocations(bench, kTypicalMix); }
BENCHMARK(BM_AllocationsTypical);

void BM_AllocationsStored(benchmark::State& bench) { CountAllocations(bench, kStoredMix); }
BENCHMARK(BM_AllocationsStored);

// One line of about `range` characters, "1+1+...+1", far beyond the 2,048
// tokens a formula is evaluated to.
void BM_LongLine(benchmark::State& bench) {
  Calculator calc;
  std::u32string line;
  while (line.size() + 3 < static_cast<size_t>(bench.range(0))) line += U"1+";
  line += U"1";
  for (auto _ : bench) {
    RunCalculation(*calc.state, calc.frontend, line);
    benchmark::DoNotOptimize(calc.state->LastResult);
  }
  bench.SetBytesProcessed(static_cast<int64_t>(bench.iterations() * line.size()));
}
BENCHMARK(BM_LongLine)->RangeMultiplier(10)->Range(10'000, 10'000'000)->Unit(benchmark::kMillisecond);

// H(H(...H(1)...)) nested `range` deep, with H(X)=X+1.
void NestedUserCalls(benchmark::State& bench, std::u32string_view definition) {
  Calculator calc;
  StoreUserFunction(*calc.state, calc.frontend, definition);
  const auto depth = static_cast<size_t>(bench.range(0));
  std::u32string line;
  for (size_t k = 0; k < depth; ++k) line += U"H(";
  line += U"1";
  line.append(depth, U')');
  for (auto _ : bench) {
    RunCalculation(*calc.state, calc.frontend, line);
    benchmark::DoNotOptimize(calc.state->LastResult);
  }
  bench.SetBytesProcessed(static_cast<int64_t>(bench.iterations() * line.size()));
}
void BM_NestedUserCalls(benchmark::State& bench) { NestedUserCalls(bench, U"H(X)=X+1"); }
BENCHMARK(BM_NestedUserCalls)->RangeMultiplier(10)->Range(100, 100'000)->Unit(benchmark::kMillisecond);
// A body that wraps its argument: each level's text is written around the
// deeper ones, never copied again for the levels above it.
void BM_NestedWrappingCalls(benchmark::State& bench) { NestedUserCalls(bench, U"H(X)=(X+1)*2"); }
BENCHMARK(BM_NestedWrappingCalls)->RangeMultiplier(10)->Range(100, 100'000)->Unit(benchmark::kMillisecond);

// The whole program on 100,000 lines of --batch, as a script would run it.
void BM_TerminalBatch100k(benchmark::State& bench) {
  auto file = std::filesystem::temp_directory_path() / "orvel-bench-batch.txt";
  {
    std::ofstream out(file);
    for (int i = 0; i < 100000; ++i) out << ToUtf8(kTypicalMix[static_cast<size_t>(i) % kTypicalMix.size()]) << '\n';
  }
  std::string command = "'" ORVEL_BINARY "' --batch <'" + file.string() + "' >/dev/null 2>&1";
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
