/*
 * Both buttons run their action as a lambda handed to RunCommand under their own ControlCommand.
 */
#include "ui/HelpAndAbout.h"

#include "engine/Engine.h"
#include "ui/CommandRun.h"

namespace orvel {

void PressHelpButton(CalculatorState& state, Frontend& frontend,
                     const std::function<void(std::u32string_view startDirectory)>& showHelp) {
  RunCommand(state, frontend, ControlCommand::Help, [&] { showHelp(state.StartDirectory); });
}

void PressVersionButton(CalculatorState& state, Frontend& frontend, const std::function<void()>& showAboutBox) {
  RunCommand(state, frontend, ControlCommand::Version, [&] {
    // Left just before the modal call and restored just after it, so the window is not topmost for
    // exactly as long as the box is open.
    LeaveTopmostForDialog(state, frontend);
    showAboutBox();
    RestoreTopmostAfterDialog(state, frontend);
  });
}

}  // namespace orvel
