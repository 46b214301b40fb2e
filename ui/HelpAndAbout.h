// The help button Cmd17 and the version button Cmd6 of the main window.
//
// The help is the calculator's own window (ui/qt/HelpWindow), not a viewer
// program told what to show, so there is nothing to tell it when Cmd17 loses
// the focus: the help window keeps the page the user is reading, and a new
// press of Cmd17 opens it at its contents again.
#pragma once

#include <functional>
#include <string_view>

#include "engine/CalculatorState.h"
#include "engine/Frontend.h"

namespace orvel {

// Cmd17: `showHelp` opens the help window at its contents, the help looked
// for in the folder the program was started in (StartDirectory), whatever
// folder the file dialog was left in; then the focus goes back to the box.
void PressHelpButton(CalculatorState& state, Frontend& frontend,
                     const std::function<void(std::u32string_view startDirectory)>& showHelp);

// Cmd6: the About box shown modally by `showAboutBox`; with WindowPosition
// "TOP" the main window is not topmost while it is open and topmost again
// afterwards; then the focus goes back to the box.
void PressVersionButton(CalculatorState& state, Frontend& frontend, const std::function<void()>& showAboutBox);

}  // namespace orvel
