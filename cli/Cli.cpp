/*
 * Terminal calculator entry point that ignores its arguments and returns zero.
 */
#include "cli/Cli.h"
int RunTerminalCalculator(int, char**) { return 0; }
