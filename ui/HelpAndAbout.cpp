#include "ui/HelpAndAbout.h"

#include "engine/CommandGuard.h"
#include "engine/Engine.h"

namespace orvel {

void PressHelpButton(CalculatorState& state, Frontend& frontend,
                     const std::function<void(std::u32string_view startDirectory)>& showHelp) {
  CommandGuard guard(state);
  if (!guard) return;
  showHelp(state.StartDirectory);
  frontend.FocusInput();
}

void PressVersionButton(CalculatorState& state, Frontend& frontend, const std::function<void()>& showAboutBox) {
  CommandGuard guard(state);
  if (!guard) return;
  LeaveTopmostForDialog(state, frontend);
  showAboutBox();
  RestoreTopmostAfterDialog(state, frontend);
  frontend.FocusInput();
}

}  // namespace orvel
