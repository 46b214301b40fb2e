// The command-line options under arbitrary arguments (the input split at NUL
// bytes), through the program's first step, which reads them as the terminal
// calculator does and takes "--data-home" out. Against a plain reference
// written from the usage text: bad options end with status 2 and a reason,
// good ones go on; "--data-home" (as an option, not as another option's
// value) enters the data folder and is taken out of the arguments, the last
// one where there are several; nothing else changes the arguments or the
// current folder. The data folder is a private one.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/TerminalCalculator.h"

namespace {

std::filesystem::path startFolder;
std::filesystem::path dataHome;

// A whole number from low to high: an optional "-" and decimal digits only.
bool PlainNumber(std::string_view text, int low, int high) {
  size_t at = text.starts_with('-') ? 1 : 0;
  if (at == text.size()) return false;
  long long value = 0;
  for (; at < text.size(); ++at) {
    if (text[at] < '0' || text[at] > '9') return false;
    value = value * 10 + (text[at] - '0');
    if (value > 1000000) return false;
  }
  if (text.starts_with('-')) value = -value;
  return value >= low && value <= high;
}

struct Reading {
  bool good = true;
  bool early = false;       // --help, -h or --version: the rest is not read
  int dataHome = 0;         // the last "--data-home" among the options
};

// The options of the usage text.
Reading PlainReading(const std::vector<std::string>& words) {
  Reading reading;
  const size_t count = words.size();
  for (size_t i = 1; i < count; ++i) {
    const std::string& word = words[i];
    const bool hasValue = i + 1 < count;
    if (word == "-e" || word == "--define" || word == "--data") {
      if (!hasValue) return {false};
      ++i;
    } else if (word == "--mode" || word == "--display" || word == "--digits") {
      const int high = word == "--mode" ? 3 : word == "--display" ? 7 : 15;
      if (!hasValue || !PlainNumber(words[i + 1], word == "--digits" ? 0 : 1, high)) return {false};
      ++i;
    } else if (word == "--list-functions") {
      if (hasValue && !words[i + 1].starts_with('-')) ++i;  // an optional group
    } else if (word == "--help" || word == "-h" || word == "--version") {
      reading.early = true;
      return reading;
    } else if (word == "--data-home") {
      reading.dataHome = static_cast<int>(i);
    } else if (word != "--batch" && word != "--deg" && word != "--rad" && word != "--full-width" &&
               word != "--half-width" && word != "--value" && word != "--speak" && word != "--speak=list") {
      return {false};
    }
  }
  return reading;
}

[[noreturn]] void Fail(const char* what, const std::vector<std::string>& words) {
  std::fprintf(stderr, "%s:", what);
  for (const std::string& word : words) std::fprintf(stderr, " [%s]", word.c_str());
  std::fputc('\n', stderr);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  startFolder = std::filesystem::current_path();
  char pattern[] = "/dev/shm/orvel-options-XXXXXX";
  if (!::mkdtemp(pattern)) std::abort();
  dataHome = pattern;
  ::setenv("XDG_DATA_HOME", pattern, 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> words{"orvel"};
  std::string_view input(reinterpret_cast<const char*>(data), size);
  while (!input.empty() && words.size() < 24) {
    size_t end = input.find('\0');
    words.emplace_back(input.substr(0, end));
    input = end == std::string_view::npos ? std::string_view{} : input.substr(end + 1);
  }
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  int argc = static_cast<int>(words.size());

  char* said = nullptr;
  size_t saidSize = 0;
  std::FILE* err = ::open_memstream(&said, &saidSize);
  std::optional<int> status = orvel::PrepareArguments(argc, argv.data(), err);
  std::fclose(err);
  const bool toldWhy = saidSize > 0;
  std::free(said);
  const std::filesystem::path folder = std::filesystem::current_path();
  std::filesystem::current_path(startFolder);

  const Reading reading = PlainReading(words);
  if (!reading.good) {
    if (status != 2) Fail("bad options are not refused with status 2", words);
    if (!toldWhy) Fail("bad options are refused without a reason", words);
    return 0;
  }
  if (status) Fail("good options end the program", words);
  if (toldWhy) Fail("good options are complained of", words);
  std::vector<std::string> expected = words;
  if (!reading.early && reading.dataHome > 0) {
    expected.erase(expected.begin() + reading.dataHome);
    if (folder != dataHome / "orvel") Fail("--data-home does not enter the data folder", words);
  } else if (folder != startFolder) {
    Fail("the current folder moved", words);
  }
  if (argc != static_cast<int>(expected.size())) Fail("the arguments are not as they should be", words);
  for (int i = 0; i < argc; ++i)
    if (argv[static_cast<size_t>(i)] != expected[static_cast<size_t>(i)]) Fail("an argument changed", words);
  if (argv[static_cast<size_t>(argc)] != nullptr) Fail("the arguments do not end", words);
  return 0;
}
