// How a command of the window runs: under the guard, so that one arriving
// while another waits on a modal question does nothing, and then the one
// focus step its control's row names. Each command says only what it does.
#pragma once

#include <type_traits>
#include <utility>

#include "engine/CalculatorState.h"
#include "engine/CommandGuard.h"
#include "engine/Frontend.h"
#include "ui/ControlTable.h"

namespace orvel {

template <typename Body>
void RunCommand(CalculatorState& state, Frontend& frontend, FocusAfter after, Body&& body) {
  static_assert(std::is_void_v<std::invoke_result_t<Body>>, "a command's body returns nothing");
  CommandGuard guard(state);
  if (!guard) return;
  std::forward<Body>(body)();
  if (after == FocusAfter::Input) frontend.FocusInput();
}

// The command of a control's row, with the focus step the row names.
template <typename Body>
void RunCommand(CalculatorState& state, Frontend& frontend, ControlCommand command, Body&& body) {
  RunCommand(state, frontend, FocusAfterCommand(command), std::forward<Body>(body));
}

}  // namespace orvel
