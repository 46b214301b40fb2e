// The terminal front end: the same engine for scripts and for a terminal.
#pragma once

#include <cstdio>

namespace orvel {

// Runs the terminal calculator with the program's arguments, reading batch
// input from `in` and writing results to `out` and messages to `err`.
// Returns the exit status: 0 when every input was handled, 2 for bad options.
int RunTerminalCalculator(int argc, char** argv, std::FILE* in = stdin, std::FILE* out = stdout,
                          std::FILE* err = stderr);

}  // namespace orvel
