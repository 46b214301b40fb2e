// Runs the built program as a user would, and keeps what it wrote.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace orvel::testing {

struct ProgramRun {
  int status = -1;
  std::string out, err;
};

inline std::string Slurp(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// An argument for the shell, quoted so that it arrives as written.
inline std::string ShellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Runs the program from a directory without data files, so that it must find
// its catalogue by itself, with the settings file `settings` (none by default,
// so that the user's own settings never reach the tests).
inline ProgramRun Orvel(const std::string& arguments, const std::string& input = "",
                        const std::string& settings = "/nonexistent/ORVEL.INI") {
  auto dir = std::filesystem::temp_directory_path() / ("orvel-cli-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "in", std::ios::binary) << input;
  std::string command = "cd '" + dir.string() + "' && ORVEL_INI='" + settings + "' '" ORVEL_BINARY "' " +
                        arguments + " <in >out 2>err";
  ProgramRun run;
  int raw = std::system(command.c_str());
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.out = Slurp(dir / "out");
  run.err = Slurp(dir / "err");
  std::filesystem::remove_all(dir);
  return run;
}

}  // namespace orvel::testing
