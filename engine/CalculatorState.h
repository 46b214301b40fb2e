// The one record of everything the calculator holds. The front end owns it
// and hands it by reference to every operation.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "builtins/BuiltinCall.h"
#include "engine/ExpansionArea.h"
#include "engine/Modes.h"
#include "engine/CalculatorSettings.h"
#include "engine/Stores.h"
#include "engine/WindowControls.h"

namespace orvel {

struct NumericVariable {
  std::u32string name;
  double value = 0.0;
};

struct StringVariable {
  std::u32string name;
  std::u32string text;
};

// Variables are found by their names.
struct VariableName {
  template <class Variable>
  std::optional<std::u32string_view> operator()(const Variable& variable) const {
    return std::u32string_view(variable.name);
  }
};

// A user function is found by its name, the text before its first "(";
// a definition without "(" has no name to be found by.
struct FunctionName {
  std::optional<std::u32string_view> operator()(std::u32string_view definition) const {
    size_t open = definition.find(U'(');
    if (open == std::u32string_view::npos) return std::nullopt;
    return definition.substr(0, open);
  }
};

constexpr int kTokenSlots = 2048;
constexpr int kCatalogueSlots = 1024;

// What the catalogue file says of a function besides its call template, each
// field as the file writes it.
struct CatalogueEntry {
  std::u32string description;
  std::u32string group;   // the group number, "1".."9"
  std::u32string marker;  // "*" for an entry of the full list
};

struct FunctionCatalogue {
  int16_t count = 0;
  std::array<std::u32string, kCatalogueSlots + 1> names{};  // call templates
  // Grown as the catalogue is read (slot 0 unused, like the names'): a
  // state that never reads the catalogue, as most terminal runs, builds no
  // entries at all.
  std::vector<CatalogueEntry> entries;
  std::array<std::u32string, 10> groupNames{};
};

// What a file looked like on disk, enough to tell that it has changed since:
// its identity, size and time of change.
struct FileStamp {
  bool present = false;
  uint64_t device = 0;
  uint64_t inode = 0;
  uint64_t size = 0;
  int64_t modified = 0;  // nanoseconds since the epoch
  bool operator==(const FileStamp&) const = default;
};

// The data file of each family (0 expressions, 1 user functions, 2
// variables) until the user names another: a bare name, in the current
// folder.
inline constexpr std::array<std::u32string_view, 3> kDataFileNames{U"ORVEL.DT1", U"ORVEL.DT2", U"ORVEL.DT3"};

// What writing a data file back would destroy: nothing; lines or bytes that
// were not read into the stores; or a whole file that could not be read.
enum class DataFileLoss { None, Partial, Unread };

struct QuietRun;

struct CalculatorState {
  // Request flow.
  orvel::CalcMode CalcMode = orvel::CalcMode::Normal;
  std::u32string SameFunctionHead;
  std::u32string LastExpression;
  double LastResult = 0.0;
  std::u32string ResultText;
  int16_t LastStringStatement = 0;
  int16_t AssignTarget = 0;
  // What the stages of the current input met that a note on its reading
  // may have to explain (ReadingCue bits, engine/ReadingNotes.h): a work
  // area of the request, emptied when an input is dispatched.
  uint8_t ReadingCues = 0;

  // Tokens of the formula being evaluated.
  std::array<std::u32string, kTokenSlots + 1> TokenList{};
  int16_t TokenCount = 0;
  int16_t TokenCursor = 0;

  // The values of the bracket that ended last, handed to the built-ins.
  ArgumentTable Arguments;

  double AngleArgumentFactor = 0.0;
  double AngleResultFactor = 0.0;

  HistoryStore History;
  SlotStore<std::u32string, FunctionName> UserFunctions;
  SlotStore<NumericVariable, VariableName> NumericVariables;
  SlotStore<StringVariable, VariableName> StringVariables;
  bool StringVariableView = false;

  std::u32string InputMirror;
  int16_t InputCursor = 0;

  // The panels: which catalogue group List3 shows, whether it shows the user
  // functions instead, and whether the keys show their alternate captions.
  int16_t FunctionGroup = 0;
  bool UserFunctionView = false;
  bool AlternateKeyCaptions = false;

  // On while a command of the window runs (CommandGuard): a command arriving
  // meanwhile, from the event loop of a modal question, does nothing.
  bool CommandRunning = false;
  // Set only while a quiet evaluation runs (engine/QuietEvaluation.h): the
  // stages then add no name to a store and assign nothing.
  orvel::QuietRun* QuietRun = nullptr;

  // The settings: read at start-up and written back by the commands that
  // change them.
  orvel::Settings Settings;

  // Data files: per family (0 expressions, 1 user functions, 2 variables) the
  // last file name and directory of a successful read or write, and the file
  // as this run last saw it, so that a save never writes over what it did
  // not read. Names are paths: the file system's bytes, whatever they are.
  struct DataFamily {
    explicit DataFamily(std::filesystem::path name = {}) : lastName(std::move(name)) {}
    std::filesystem::path lastName;
    std::filesystem::path lastDirectory;
    std::filesystem::path seenPath;  // absolute; empty until the first read or write
    FileStamp seen;
    uint64_t seenDigest = 0;  // of the bytes read or written (DigestOf)
    DataFileLoss loss = DataFileLoss::None;
    // The user's Yes to writing over a file as it was when asked: it holds
    // while the file holds those bytes.
    struct Agreement {
      std::filesystem::path file;  // absolute; empty when there is none
      bool present = false;
      uint64_t size = 0;
      uint64_t digest = 0;
      bool keepCopy = false;  // what it holds that this run never read is kept first
    } agreed;
  };
  std::array<DataFamily, 3> DataFamilies{
      {DataFamily(std::u32string(kDataFileNames[0])), DataFamily(std::u32string(kDataFileNames[1])),
       DataFamily(std::u32string(kDataFileNames[2]))}};
  // The exit flow (its dialog, then its save) while it runs, and a signal's
  // request to end meanwhile: the flow then finishes with the user's choices
  // as they stand, asks nothing more, and the program ends (`saved` tells
  // with which status).
  struct ExitFlowState {
    bool underWay = false;
    bool endRequested = false;
    bool saved = true;
  } ExitFlow;
  orvel::DataKind CurrentKind = orvel::DataKind::None;
  orvel::QuietFlag QuietFlag = orvel::QuietFlag::Off;
  // Set once the start has read the data files. Until then the stores are
  // empty, so an end that saves without asking must not write them.
  bool DataFilesRead = false;
  std::u32string StartDirectory;

  // Voice read-out: the wave file of each entry, and the folder relative
  // wave file names are taken from (SPATH when set, else the folder where the
  // sound table was found).
  std::array<std::u32string, 101> SoundTable{};
  std::u32string SoundFolder;

  FunctionCatalogue Catalogue;
  StatisticsTable Statistics;
  RandomGenerator Random;

  // Work areas reused by every calculation so that a calculation does not
  // allocate once they have grown: the operand stacks and result lists of the
  // evaluation levels, the texts of the stages, the wrapped input of
  // same-function calculation and the window caption.
  std::vector<double> EvaluationArena;
  // The formula of the calculation under way. A front end may decode its
  // input line into it and hand it to DispatchInput: RunCalculation trims
  // it where it stands, which saves a copy of a long line.
  std::u32string Formula;
  std::u32string StageText;
  std::u32string WorkText;
  std::u32string ExpandedText;
  std::u32string WrappedInput;
  std::u32string Caption;
  std::u32string LookupKey;
  ExpansionArea Expansion;
  // The rows last handed to the front end, per panel; kept so that a refill
  // reuses their strings instead of allocating new ones.
  std::array<std::vector<std::u32string>, kPanelCount> PanelRows;

  CalculatorState();
};

}  // namespace orvel
