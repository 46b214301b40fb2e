// Keeps the core from being entered twice: a command of the window takes the
// guard for its whole run, and a second command that arrives while the first
// one waits on a modal question (whose event loop delivers clicks) finds the
// guard taken and does nothing.
#pragma once

#include "engine/CalculatorState.h"

namespace orvel {

class CommandGuard {
 public:
  explicit CommandGuard(CalculatorState& state) : state_(state), entered_(!state.CommandRunning) {
    state_.CommandRunning = true;
  }
  ~CommandGuard() {
    if (entered_) state_.CommandRunning = false;
  }
  CommandGuard(const CommandGuard&) = delete;
  CommandGuard& operator=(const CommandGuard&) = delete;

  // False when another command is running: the caller returns at once.
  explicit operator bool() const { return entered_; }

 private:
  CalculatorState& state_;
  bool entered_;
};

}  // namespace orvel
