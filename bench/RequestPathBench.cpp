// The request path: how many allocations a formula costs once the state is
// warm, and what a huge line and deeply nested user-function calls cost.
// Every allocation of this program passes the counting operator new below.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "storage/FunctionCatalogue.h"

namespace {
long gAllocations = 0;
}  // namespace

// The replacements pair malloc with free; GCC cannot see that they belong
// together.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  ++gAllocations;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace orvel;

class SilentFrontend : public NullFrontend {};

// The typical mix of the formula benchmarks, and formulas that use stored
// names.
const std::vector<std::u32string> kTypical = {
    U"1+2*3",          U"(1+2)*(3-4)/5",     U"2^10-1",        U"SIN(0.7)*2",
    U"SQR(2)",         U"X=12.5",            U"X*X+PI",        U"ROUND(1.2345;2)",
    U"&HFF+&O17",      U"12:30+1",           U"LOG(1000)",     U"1,234,567*8",
    U"ABS(-3;4)",      U"7MOD3+7\\2",        U"EXP(1)-EN",     U"\"H080115",
};
const std::vector<std::u32string> kStored = {
    U"F(2;3)+1",       U"Y=G(4)*2",          U"Y+X*2",         U"$A*3",
    U"F(Y;X)-G(1)",    U"X=X+1",             U"$B+SQR(Y)",     U"SIN(X)+G(X)",
};

struct Calculator {
  CalculatorState* state = new CalculatorState;
  SilentFrontend frontend;
  Calculator() {
    LoadFunctionCatalogue(state->Catalogue, frontend, FindDataFile("ORVEL.CSV"));
    StoreUserFunction(*state, frontend, U"F(X;Y)=X*Y+X");
    StoreUserFunction(*state, frontend, U"G(Z)=Z^2-1");
    state->StringVariables[FindOrAddStringVariable(*state, frontend, U"$A")].text = U"(1+2)";
    state->StringVariables[FindOrAddStringVariable(*state, frontend, U"$B")].text = U"7";
  }
  ~Calculator() { delete state; }
};

// Allocations per formula after the history has gone round once, so that
// every history slot holds a line as long as the one it will take.
void CountAllocations(benchmark::State& bench, const std::vector<std::u32string>& mix) {
  Calculator calc;
  for (size_t i = 0; i < 2 * kStoreSlots + mix.size(); ++i)
    RunCalculation(*calc.state, calc.frontend, mix[i % mix.size()]);
  long before = gAllocations;
  size_t i = 0;
  for (auto _ : bench) {
    RunCalculation(*calc.state, calc.frontend, mix[i]);
    benchmark::DoNotOptimize(calc.state->LastResult);
    if (++i == mix.size()) i = 0;
  }
  bench.counters["allocations/formula"] =
      static_cast<double>(gAllocations - before) / static_cast<double>(bench.iterations());
}

void BM_AllocationsTypical(benchmark::State& bench) { CountAllocations(bench, kTypical); }
BENCHMARK(BM_AllocationsTypical);

void BM_AllocationsStored(benchmark::State& bench) { CountAllocations(bench, kStored); }
BENCHMARK(BM_AllocationsStored);

// One line of `bytes` characters: "1+1+...+1", far beyond the 2,048 tokens
// a formula is evaluated to.
void BM_LongLine(benchmark::State& bench) {
  Calculator calc;
  std::u32string line;
  while (line.size() + 2 < static_cast<size_t>(bench.range(0))) line += U"1+";
  line += U"1";
  for (auto _ : bench) {
    RunCalculation(*calc.state, calc.frontend, line);
    benchmark::DoNotOptimize(calc.state->LastResult);
  }
  bench.SetBytesProcessed(static_cast<int64_t>(bench.iterations()) * bench.range(0));
}
BENCHMARK(BM_LongLine)->RangeMultiplier(10)->Range(10'000, 10'000'000)->Unit(benchmark::kMillisecond);

// H(H(...H(1)...)) nested `range` deep, H(X)=X+1.
void BM_NestedUserCalls(benchmark::State& bench) {
  Calculator calc;
  StoreUserFunction(*calc.state, calc.frontend, U"H(X)=X+1");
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
BENCHMARK(BM_NestedUserCalls)->RangeMultiplier(10)->Range(100, 100'000)->Unit(benchmark::kMillisecond);

}  // namespace
