// Line editing for a calculator on a terminal: the keys of an editor line,
// a history of input lines kept across runs, and Tab completion of names.
#pragma once

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace orvel {

class LineEditor {
 public:
  // `names` gives the names Tab may complete to, asked at every Tab press so
  // that new variables and functions take part at once. The history lives in
  // `historyFile` (none kept when it is empty).
  LineEditor(std::FILE* in, std::FILE* out, std::string historyFile,
             std::function<std::vector<std::string>()> names);
  ~LineEditor();
  LineEditor(const LineEditor&) = delete;
  LineEditor& operator=(const LineEditor&) = delete;

  // The next line without its line feed, or nothing at the end of input.
  std::optional<std::string> ReadLine(const char* prompt);

 private:
  std::optional<std::string> ReadPlainLine(const char* prompt);

  std::FILE* in_;
  std::FILE* out_;
  std::string historyFile_;
  std::string lastLine_;
};

// $XDG_STATE_HOME/orvel/history, by default ~/.local/state/orvel/history;
// empty when neither variable says where home is.
std::string DefaultHistoryFile();

}  // namespace orvel
