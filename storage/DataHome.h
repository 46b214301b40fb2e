// Where the default data files live when ORVEL is started from the desktop:
// not in the home folder that the menu starts it in, but in its own folder.
#pragma once

#include <string>

namespace orvel {

// Makes $XDG_DATA_HOME/orvel (by default ~/.local/share/orvel) the current
// directory, creating it when missing: the option "--data-home", which the
// program's start finds among its options (cli/TerminalCalculator.h). False,
// with the reason, when the folder can be neither made nor entered.
bool EnterDataHome(std::string& reason);

}  // namespace orvel
