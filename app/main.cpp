#include <cstdio>
#include <string>

#include "cli/TerminalCalculator.h"
#include "storage/DataHome.h"

int main(int argc, char** argv) {
  // The desktop entry asks for the data folder before anything reads a file.
  std::string reason;
  if (!orvel::EnterDataHomeIfAsked(argc, argv, reason)) {
    std::fprintf(stderr, "orvel: %s\n", reason.c_str());
    return 1;
  }
  return orvel::RunTerminalCalculator(argc, argv);
}
