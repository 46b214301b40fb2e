// The window's side of the program: the application, the calculator state
// and the main window, started as the core's start-up says, until the exit
// flow (or SIGTERM, or the end of the session) ends it.
#pragma once

namespace orvel::qt {

// Makes sure a platform can start before Qt is asked (see
// ui/WindowPlatform.h): sets QT_QPA_PLATFORM to it and takes a -platform it
// replaces out of the arguments. When none can, says why on standard error
// and answers false: the program then starts the terminal calculator.
bool PrepareWindowPlatform(int& argc, char** argv);

int RunWindow(int argc, char** argv);

}  // namespace orvel::qt
