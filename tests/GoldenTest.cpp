// The golden files of tests/golden run through both roads to the core: the
// window's, DispatchInput with a recording front end, and the terminal's,
// the built program with --batch. Both must write exactly what a file says.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "ProgramRun.h"
#include "RecordingFrontend.h"
#include "TempFolder.h"
#include "storage/FunctionCatalogue.h"

using namespace orvel;
using orvel::testing::RecordingFrontend;

namespace {

// ORVEL_SOURCE_DATA is the data folder, and its parent is the source tree from which tests/golden,
// tools and data are reached.
const std::filesystem::path kSourceRoot = std::filesystem::path(ORVEL_SOURCE_DATA).parent_path();

// One input line and the lines it must give: "! message", "? note" or
// "= result".
struct GoldenStep {
  std::string input;
  std::vector<std::string> expected;
};

struct GoldenFile {
  std::string name;
  std::vector<std::string> definitions;
  std::vector<GoldenStep> steps;
};

GoldenFile ReadGoldenFile(const std::filesystem::path& path) {
  GoldenFile golden{path.filename().string(), {}, {}};
  std::ifstream in(path, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    // rest drops the two-character marker, so "> 1+2" gives "1+2". Expected lines keep their
    // marker. A result line before the first > step, or a line of any other kind, fails the test.
    std::string rest = line.size() > 2 ? line.substr(2) : "";
    // "@define " is 8 characters long, and each such line becomes a definition that is run before
    // the steps.
    if (line.starts_with("@define ")) golden.definitions.push_back(line.substr(8));
    else if (line[0] == '>') golden.steps.push_back({rest, {}});
    else if ((line[0] == '=' || line[0] == '!' || line[0] == '?') && !golden.steps.empty())
      golden.steps.back().expected.push_back(line);
    else ADD_FAILURE() << golden.name << ": a line of no known kind: " << line;
  }
  return golden;
}

std::vector<GoldenFile> ReadCorpus() {
  std::vector<std::filesystem::path> paths;
  for (const auto& entry : std::filesystem::directory_iterator(kSourceRoot / "tests" / "golden"))
    if (entry.path().extension() == ".golden") paths.push_back(entry.path());
  // The paths are sorted so every run visits the files in the same order.
  std::sort(paths.begin(), paths.end());
  std::vector<GoldenFile> corpus;
  for (const auto& path : paths) corpus.push_back(ReadGoldenFile(path));
  return corpus;
}

// A message as the terminal writes it: each run of line breaks one blank.
std::string OneLine(std::u32string_view message) {
  std::u32string line;
  bool inBreak = false;
  for (char32_t c : message) {
    bool isBreak = c == U'\r' || c == U'\n';
    if (!isBreak) line.push_back(c);
    else if (!inBreak) line.push_back(U' ');
    // inBreak remembers the previous character, so "a\r\n\nb" gives "a b" and a lone break also
    // becomes one blank.
    inBreak = isBreak;
  }
  return ToUtf8(line);
}

// The terminal writes one line for every input line, an empty one where
// the input gives no result.
std::string TerminalOutput(const GoldenFile& golden) {
  std::string text;
  for (const GoldenStep& step : golden.steps) {
    auto result = std::find_if(step.expected.begin(), step.expected.end(),
                               [](const std::string& line) { return line[0] == '='; });
    // Only the first = line of a step counts. A bare "=" has size 1, not more than 2, so it gives
    // an empty line, just as a step with no result does; "= 3" gives "3".
    text += (result != step.expected.end() && result->size() > 2 ? result->substr(2) : "") + "\n";
  }
  return text;
}

// Its messages and notes name the input line they came from.
std::string TerminalMessages(const GoldenFile& golden) {
  // Steps are numbered from 1, so a "! x" under the second input becomes "orvel:2: x".
  std::string text;
  for (size_t n = 0; n < golden.steps.size(); ++n)
    for (const std::string& line : golden.steps[n].expected)
      if (line[0] == '!' || line[0] == '?')
        text += "orvel:" + std::to_string(n + 1) + ": " + (line.size() > 2 ? line.substr(2) : "") + "\n";
  return text;
}

// At least five files must be found, so an empty or moved folder cannot pass by checking nothing.
TEST(Golden, TheCorpusIsThere) { EXPECT_GE(ReadCorpus().size(), 5u); }

TEST(Golden, ThroughDispatchInput) {
  for (const GoldenFile& golden : ReadCorpus()) {
    SCOPED_TRACE(golden.name);
    auto state = std::make_unique<CalculatorState>();
    RecordingFrontend frontend;
    LoadFunctionCatalogue(state->Catalogue, frontend, kSourceRoot / "data" / "ORVEL.CSV");
    state->Settings.VoiceMode = VoiceMode::Off;
    for (const std::string& definition : golden.definitions) {
      // Each definition is sent in Definition mode, and Normal mode is set back before the steps.
      // The definitions must give no message.
      state->CalcMode = CalcMode::Definition;
      DispatchInput(*state, frontend, FromUtf8(definition));
    }
    state->CalcMode = CalcMode::Normal;
    // front() is reached only when the assertion fails, so the list is then non-empty.
    ASSERT_TRUE(frontend.messages.empty()) << OneLine(frontend.messages.front());

    for (const GoldenStep& step : golden.steps) {
      // Both lists are cleared before each step so it is compared only with its own lines.
      frontend.messages.clear();
      frontend.hints.clear();
      InputOutcome outcome = DispatchInput(*state, frontend, FromUtf8(step.input));
      std::vector<std::string> actual;
      // The actual lines are built as messages, then notes, then the result, so a golden step must
      // list its lines in that order.
      for (const std::u32string& message : frontend.messages) actual.push_back("! " + OneLine(message));
      for (const std::u32string& note : frontend.hints) actual.push_back("? " + OneLine(note));
      auto resultLine = [](std::u32string_view text) { return text.empty() ? "=" : "= " + ToUtf8(text); };
      // A calculation shows ResultText, and a string statement shows what it put into the input
      // line. Other outcomes add no = line, and an empty text becomes a bare "=".
      if (outcome == InputOutcome::Calculated) actual.push_back(resultLine(state->ResultText));
      if (outcome == InputOutcome::StringStatement) actual.push_back(resultLine(frontend.input));
      EXPECT_EQ(actual, step.expected) << step.input;
    }
  }
}

TEST(Golden, ThroughTheTerminal) {
  for (const GoldenFile& golden : ReadCorpus()) {
    SCOPED_TRACE(golden.name);
    // Definitions become --define options quoted for the shell, and the inputs go to standard
    // input, one per line.
    std::string arguments = "--batch";
    for (const std::string& definition : golden.definitions)
      arguments += " --define " + orvel::testing::ShellQuoted(definition);
    std::string input;
    for (const GoldenStep& step : golden.steps) input += step.input + "\n";
    orvel::testing::ProgramRun run = orvel::testing::Orvel(arguments, input);
    EXPECT_EQ(run.status, 0);
    // Standard output and standard error must equal the texts derived from the same golden file.
    EXPECT_EQ(run.out, TerminalOutput(golden));
    EXPECT_EQ(run.err, TerminalMessages(golden));
  }
}

// The shipped catalogue is what the builder makes of its sources.
class ShippedCatalogue : public orvel::testing::TempFolderTest {
 protected:
  ShippedCatalogue() : TempFolderTest("orvel-catalogue") {}
};

TEST_F(ShippedCatalogue, IsBuiltFromTheSources) {
  // The command names built.csv without a folder, and the file is read back from folder_, so it
  // relies on the fixture running in that folder.
  std::string command = "python3 " + orvel::testing::ShellQuoted((kSourceRoot / "tools" / "build_catalogue.py").string()) +
                        " built.csv >/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::string built = orvel::testing::Slurp(folder_ / "built.csv");
  EXPECT_FALSE(built.empty());
  // EXPECT_TRUE on == prints only the short note on a mismatch instead of both whole files.
  EXPECT_TRUE(built == orvel::testing::Slurp(kSourceRoot / "data" / "ORVEL.CSV"))
      << "data/ORVEL.CSV differs from what tools/build_catalogue.py makes of data/catalogue/";
}

}  // namespace
