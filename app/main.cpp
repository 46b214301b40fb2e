#include "cli/TerminalCalculator.h"

int main(int argc, char** argv) { return orvel::RunTerminalCalculator(argc, argv); }
