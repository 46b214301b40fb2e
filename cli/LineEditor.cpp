#include "cli/LineEditor.h"

#include <editline/readline.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <langinfo.h>
#include <string>
#include <string_view>

#include "engine/Delimiters.h"
#include "engine/Text.h"
#include "storage/SharedLibrary.h"

namespace orvel {

namespace {

constexpr int kHistoryLines = 1000;
// The largest history file read or written over: 1,000 lines of several
// kilobytes each. A larger file is not ours.
constexpr off_t kHistoryFileLimit = 8 << 20;

// Where completion takes a name to begin: after an operator sign, a
// separator or a bracket (those the editor's single bytes can hold), and
// after a blank, "=", ",", "&" or "!". "$" belongs to the name.
constexpr auto kWordBreakCharacters = [] {
  constexpr std::string_view kOthers = " \t\n=,&!";
  std::array<char, 64> breaks{};  // ends in NUL
  size_t count = 0;
  for (char c : kOthers) breaks[count++] = c;
  for (char32_t c = 1; c < 128; ++c)
    if (EndsToken(c)) breaks[count++] = static_cast<char>(c);
  return breaks;
}();

// libedit is opened only when a person types at a terminal: the runs that
// read pipes and files, which are most runs, never load it. The header gives
// the types; every name is looked up in the library once.
struct Editline {
  SharedLibrary library{"libedit.so.2"};
  decltype(&::readline) readline = nullptr;
  decltype(&::rl_completion_matches) completionMatches = nullptr;
  decltype(&::using_history) usingHistory = nullptr;
  decltype(&::stifle_history) stifleHistory = nullptr;
  decltype(&::read_history) readHistory = nullptr;
  decltype(&::add_history) addHistory = nullptr;
  decltype(&::write_history) writeHistory = nullptr;
  decltype(&::rl_parse_and_bind) parseAndBind = nullptr;
  decltype(&::rl_pre_input_hook) preInputHook = nullptr;
  decltype(&::rl_readline_name) readlineName = nullptr;
  decltype(&::rl_instream) instream = nullptr;
  decltype(&::rl_outstream) outstream = nullptr;
  decltype(&::rl_basic_word_break_characters) wordBreakCharacters = nullptr;
  decltype(&::rl_attempted_completion_function) attemptedCompletionFunction = nullptr;
  decltype(&::rl_attempted_completion_over) attemptedCompletionOver = nullptr;
  decltype(&::rl_completion_append_character) completionAppendCharacter = nullptr;

  Editline() {
    library.Find(readline, "readline");
    library.Find(completionMatches, "rl_completion_matches");
    library.Find(usingHistory, "using_history");
    library.Find(stifleHistory, "stifle_history");
    library.Find(readHistory, "read_history");
    library.Find(addHistory, "add_history");
    library.Find(writeHistory, "write_history");
    library.Find(parseAndBind, "rl_parse_and_bind");
    library.Find(preInputHook, "rl_pre_input_hook");
    library.Find(readlineName, "rl_readline_name");
    library.Find(instream, "rl_instream");
    library.Find(outstream, "rl_outstream");
    library.Find(wordBreakCharacters, "rl_basic_word_break_characters");
    library.Find(attemptedCompletionFunction, "rl_attempted_completion_function");
    library.Find(attemptedCompletionOver, "rl_attempted_completion_over");
    library.Find(completionAppendCharacter, "rl_completion_append_character");
  }
  bool Usable() const { return library.Loaded() && library.Problem().empty(); }
};

// Opened at the first editor and kept for the rest of the run, through its
// end: the editor's state inside the library lives until exit (the readline
// interface has no call that frees it), so the library is never closed.
Editline& TheEditline() {
  static Editline& editline = *new Editline;
  return editline;
}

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
  *TheEditline().attemptedCompletionOver = 1;
  return TheEditline().completionMatches(typed, NextCompletion);
}

// A Ctrl-D typed in the moment between two lines, while the terminal is
// still in line mode, reaches the editor as a NUL. The editor binds NUL to
// "quote the next key" whenever it takes the terminal for a line, which
// would make the next Ctrl-D a character on the line, so that no Ctrl-D
// after it ends the input; here a NUL does nothing.
int IgnoreNul() {
  TheEditline().parseAndBind("bind ^@ ed-ignore");
  return 0;
}

// Wide characters (the prompt, full-width input) need a UTF-8 locale.
void UseUtf8Locale() {
  if (std::setlocale(LC_CTYPE, "") && std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0) return;
  std::setlocale(LC_CTYPE, "C.UTF-8");
}

// The history file opened as the data files are opened: without blocking (a
// pipe in its place would hold the start, or the line, for good), and kept
// only when it is a regular file within the bound. The descriptor, or -1
// when there is no file to use; `foreign` tells whether something stands in
// its place that must be neither read nor written over.
int OpenHistoryFile(const std::string& file, int flags, bool& foreign) {
  int fd = ::open(file.c_str(), flags | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0600);
  if (fd < 0) {
    foreign = errno != ENOENT;
    return -1;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > kHistoryFileLimit) {
    ::close(fd);
    foreign = true;
    return -1;
  }
  return fd;
}

// libedit opens the history by name: it is given the name of the descriptor
// checked above, so it reads and writes that file and nothing put in its
// place since.
std::string NameOfDescriptor(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// Runs `use` on the history file's checked name; false when something that
// is not ours stands in its place (said once on standard error).
template <class Use>
bool WithHistoryFile(const std::string& file, int flags, Use use) {
  bool foreign = false;
  int fd = OpenHistoryFile(file, flags, foreign);
  if (fd >= 0) {
    use(NameOfDescriptor(fd).c_str());
    ::close(fd);
    return true;
  }
  if (foreign)
    std::fprintf(stderr, "orvel: 入力行の履歴 %s は通常のファイルでないか大きすぎる (8 MB まで) ため、使いません\n",
                 file.c_str());
  return !foreign;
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
    : in_(in), out_(out), historyFile_(std::move(historyFile)) {
  Editline& editline = TheEditline();
  if (!editline.Usable()) return;
  UseUtf8Locale();
  completionNames = std::move(names);
  *editline.readlineName = "orvel";
  *editline.instream = in;
  *editline.outstream = out;
  *editline.wordBreakCharacters = kWordBreakCharacters.data();
  *editline.completionAppendCharacter = '\0';
  *editline.attemptedCompletionFunction = CompleteName;
  *editline.preInputHook = IgnoreNul;
  editline.usingHistory();
  editline.stifleHistory(kHistoryLines);
  if (!historyFile_.empty() &&
      !WithHistoryFile(historyFile_, O_RDONLY, [&](const char* name) { editline.readHistory(name); }))
    historyFile_.clear();
}

LineEditor::~LineEditor() {
  if (!TheEditline().Usable()) return;
  *TheEditline().attemptedCompletionFunction = nullptr;
  *TheEditline().preInputHook = nullptr;
  completionNames = nullptr;
}

std::optional<std::string> LineEditor::ReadLine(const char* prompt) {
  Editline& editline = TheEditline();
  if (!editline.Usable()) return ReadPlainLine(prompt);
  char* line = editline.readline(prompt);
  if (!line) return std::nullopt;
  std::string text(line);
  std::free(line);
  // A line entered again straight after itself is kept once.
  if (!text.empty() && text != lastLine_) {
    lastLine_ = text;
    editline.addHistory(text.c_str());
    // Written at once, so a run that is interrupted keeps its lines too.
    if (!historyFile_.empty()) {
      std::error_code error;
      std::filesystem::create_directories(std::filesystem::path(historyFile_).parent_path(), error);
      if (!WithHistoryFile(historyFile_, O_WRONLY | O_CREAT,
                           [&](const char* name) { editline.writeHistory(name); }))
        historyFile_.clear();
    }
  }
  return text;
}

// Without libedit the prompt and a plain line still work.
std::optional<std::string> LineEditor::ReadPlainLine(const char* prompt) {
  std::fputs(prompt, out_);
  std::fflush(out_);
  std::string text;
  int c;
  while ((c = std::fgetc(in_)) != EOF && c != '\n') text.push_back(static_cast<char>(c));
  if (c == EOF && text.empty()) return std::nullopt;
  return text;
}

}  // namespace orvel
