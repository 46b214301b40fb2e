#include "cli/LineEditor.h"

#include <editline/readline.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <langinfo.h>

#include "engine/Text.h"

namespace orvel {

namespace {

constexpr int kHistoryLines = 1000;

// The readline interface has one editor per process and plain C callbacks,
// so the source of names is kept here while an editor exists.
std::function<std::vector<std::string>()> completionNames;
std::vector<std::string> completionMatches;

bool StartsWithFolded(const std::string& name, const char* typed) {
  std::u32string a = FromUtf8(name), b = FromUtf8(typed);
  return StartsWithText(a, b);
}

char* NextCompletion(const char* typed, int state) {
  static size_t next = 0;
  if (state == 0) {
    completionMatches.clear();
    next = 0;
    if (completionNames) {
      for (std::string& name : completionNames()) {
        if (StartsWithFolded(name, typed)) completionMatches.push_back(std::move(name));
      }
      std::sort(completionMatches.begin(), completionMatches.end());
      completionMatches.erase(std::unique(completionMatches.begin(), completionMatches.end()),
                              completionMatches.end());
    }
  }
  if (next >= completionMatches.size()) return nullptr;
  return strdup(completionMatches[next++].c_str());
}

char** CompleteName(const char* typed, int, int) {
  // Only names: never the file names readline would offer otherwise.
  rl_attempted_completion_over = 1;
  return rl_completion_matches(typed, NextCompletion);
}

// Wide characters (the prompt, full-width input) need a UTF-8 locale.
void UseUtf8Locale() {
  if (std::setlocale(LC_CTYPE, "") && std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0) return;
  std::setlocale(LC_CTYPE, "C.UTF-8");
}

}  // namespace

std::string DefaultHistoryFile() {
  const char* state = std::getenv("XDG_STATE_HOME");
  if (state && *state == '/') return std::string(state) + "/orvel/history";
  const char* home = std::getenv("HOME");
  if (home && *home == '/') return std::string(home) + "/.local/state/orvel/history";
  return {};
}

LineEditor::LineEditor(std::FILE* in, std::FILE* out, std::string historyFile,
                       std::function<std::vector<std::string>()> names)
    : historyFile_(std::move(historyFile)) {
  UseUtf8Locale();
  completionNames = std::move(names);
  rl_readline_name = "orvel";
  rl_instream = in;
  rl_outstream = out;
  // Operators, brackets and separators end a name; "$" belongs to it.
  rl_basic_word_break_characters = " \t\n+-*/\\%^=()[]{}<>;|,&!";
  rl_completion_append_character = '\0';
  rl_attempted_completion_function = CompleteName;
  using_history();
  stifle_history(kHistoryLines);
  if (!historyFile_.empty()) read_history(historyFile_.c_str());
}

LineEditor::~LineEditor() {
  rl_attempted_completion_function = nullptr;
  completionNames = nullptr;
}

std::optional<std::string> LineEditor::ReadLine(const char* prompt) {
  char* line = readline(prompt);
  if (!line) return std::nullopt;
  std::string text(line);
  std::free(line);
  // A line entered again straight after itself is kept once.
  if (!text.empty() && text != lastLine_) {
    lastLine_ = text;
    add_history(text.c_str());
    // Written at once, so a run that is interrupted keeps its lines too.
    if (!historyFile_.empty()) {
      std::error_code error;
      std::filesystem::create_directories(std::filesystem::path(historyFile_).parent_path(), error);
      write_history(historyFile_.c_str());
    }
  }
  return text;
}

}  // namespace orvel
