#include "cli/Cli.h"

int main(int argc, char** argv) { return RunTerminalCalculator(argc, argv); }
