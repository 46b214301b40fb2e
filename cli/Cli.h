/*
 * Declares the terminal calculator entry point over the process's command-line arguments.
 */
#pragma once
int RunTerminalCalculator(int argc, char** argv);
