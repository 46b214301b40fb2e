// The window's side of the program: the application, the calculator state
// and the main window, started as the core's start-up says, until the exit
// flow (or SIGTERM, or the end of the session) ends it.
#pragma once

namespace orvel::qt {

int RunWindow(int argc, char** argv);

}  // namespace orvel::qt
