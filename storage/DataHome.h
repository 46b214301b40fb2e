// Where the default data files live when ORVEL is started from the desktop:
// not in the home folder that the menu starts it in, but in its own folder.
#pragma once

#include <string>

namespace orvel {

// With "--data-home" among the program's arguments: takes it out of them and
// makes $XDG_DATA_HOME/orvel (by default ~/.local/share/orvel) the current
// directory, creating it when missing. False, with the reason, when the
// folder can be neither made nor entered; true otherwise.
bool EnterDataHomeIfAsked(int& argc, char** argv, std::string& reason);

}  // namespace orvel
