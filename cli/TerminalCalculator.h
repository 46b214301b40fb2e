// The terminal front end: the same engine for scripts and for a terminal.
#pragma once

#include <cstdio>
#include <optional>

namespace orvel {

// The program's first step, before it chooses its front end: reads the
// options as the terminal calculator does and, when "--data-home" is one of
// them (never the value of another option, such as "-e --data-home"), enters
// the data folder and takes the option out of the arguments. Bad options are
// reported here, before any folder is made. Returns the exit status when the
// program ends here (2 for bad options, 1 for a data folder that cannot be
// used), nothing when it goes on.
std::optional<int> PrepareArguments(int& argc, char** argv, std::FILE* err = stderr);

// Runs the terminal calculator with the program's arguments, reading batch
// input from `in` and writing results to `out` and messages to `err`.
// Returns the exit status: 0 when every input was handled, 2 for bad options.
int RunTerminalCalculator(int argc, char** argv, std::FILE* in = stdin, std::FILE* out = stdout,
                          std::FILE* err = stderr);

}  // namespace orvel
