// Once the state is warm, a formula allocates nothing: plain arithmetic and
// built-in functions, and formulas that use the user's variables, string
// variables and functions. Built as a program of its own, since it counts
// every operator new of the process.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../RecordingFrontend.h"
#include "AllocationCount.h"

using namespace orvel;

namespace {

// Sixteen calculations each: the history's 2,048 slots take a mix's lines
// in the same order every round, so that once the history has gone round
// every slot holds a line as long as the one it will take next.
const std::vector<std::u32string> kTypical = {
    U"1+2*3",       U"(1+2)*(3-4)/5", U"2^10-1",    U"SIN(0.7)*2",  U"ABS(-3)",    U"X=12.5",
    U"X*X+PI",      U"ROUND(1.2345;2)", U"&HFF+&O17", U"12:30+1",     U"LOG(1000)",  U"1,234,567*8",
    U"COS(1.3)*X",  U"7MOD3+7\\2",    U"1.5E-3*2",  U"Z=(X+1)^2",
};
const std::vector<std::u32string> kStored = {
    U"F(2;3)+1",    U"Y=G(4)*2",   U"Y+X*2",        U"$A*3",        U"F(Y;X)-G(1)", U"X=Y+1",
    U"$B+COS(Y)",   U"H(G(X);2)",  U"W(W(W(1)))",   U"G(F(1;2))+W(3)", U"$C*2",     U"$C+1",
    U"H(1;H(2;3))", U"w(y)-g(x)",  U"Q=F(W(1);$B)", U"ABS(G(Q))",
};

// Allocations for one more round of `mix` after the history has gone round
// twice.
long AllocationsOfAWarmRound(const std::vector<std::u32string>& mix) {
  auto state = std::make_unique<CalculatorState>();
  NullFrontend frontend;
  orvel::testing::LoadTestCatalogue(*state);
  StoreUserFunction(*state, frontend, U"F(X;Y)=X*Y+X");
  StoreUserFunction(*state, frontend, U"G(Z)=Z^2-1");
  StoreUserFunction(*state, frontend, U"H(A;B)=B-A");
  StoreUserFunction(*state, frontend, U"W(X)=(X+1)*2");
  state->NumericVariables[FindOrAddNumericVariable(*state, frontend, U"X")].value = 1.5;
  state->NumericVariables[FindOrAddNumericVariable(*state, frontend, U"Y")].value = 2.5;
  state->StringVariables[FindOrAddStringVariable(*state, frontend, U"$A")].text = U"(1+2)";
  state->StringVariables[FindOrAddStringVariable(*state, frontend, U"$B")].text = U"7";
  state->StringVariables[FindOrAddStringVariable(*state, frontend, U"$C")].text = U"X*2";
  for (size_t i = 0; i < 2 * kStoreSlots + mix.size(); ++i) RunCalculation(*state, frontend, mix[i % mix.size()]);
  long before = AllocationsSoFar();
  for (const std::u32string& formula : mix) RunCalculation(*state, frontend, formula);
  return AllocationsSoFar() - before;
}

}  // namespace

TEST(WarmRequestPath, FormulasAllocateNothing) {
  EXPECT_EQ(AllocationsOfAWarmRound(kTypical), 0);
}

TEST(WarmRequestPath, FormulasUsingStoredNamesAllocateNothing) {
  EXPECT_EQ(AllocationsOfAWarmRound(kStored), 0);
}
