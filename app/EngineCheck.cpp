// Built from the engine and the built-ins alone: if the engine ever needs
// storage again, this program no longer links. It also runs one calculation
// through the whole request flow and fails when the answer is wrong.
#include <cstdio>
#include <memory>
#include <string>

#include "engine/Engine.h"

namespace {

class CountingFrontend : public orvel::NullFrontend {
 public:
  void ShowMessage(std::u32string_view) override { ++messages; }
  void SetInputText(std::u32string_view text) override { input.assign(text); }
  int messages = 0;
  std::u32string input;
};

}  // namespace

int main() {
  // The state is large: on the heap, as every front end keeps it.
  auto owned = std::make_unique<orvel::CalculatorState>();
  orvel::CalculatorState& state = *owned;
  CountingFrontend frontend;
  orvel::DispatchInput(state, frontend, U"X=2*(3+4)^2-PI*0");
  bool right = state.LastResult == 98 && state.NumericVariables[3].value == 98 &&
               frontend.input == U"X=2*(3+4)^2-PI*0 ＝ 98." && frontend.messages == 0;
  if (!right) std::fputs("the engine alone calculated wrongly\n", stderr);
  return right ? 0 : 1;
}
