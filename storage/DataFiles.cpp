#include "storage/DataFiles.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "engine/Engine.h"
#include "engine/Messages.h"
#include "engine/ResultFormat.h"
#include "engine/Text.h"
#include "storage/CodePage.h"
#include "storage/FileIo.h"

namespace orvel {

namespace {

struct DataFamilyInfo {
  std::u32string_view typeName;
  std::u32string_view extension;
  std::u32string_view defaultName;
};

constexpr std::array<DataFamilyInfo, 3> kFamilies = {{
    {U"式ファイル", U"DT1", U"ORVEL.DT1"},
    {U"関数ファイル", U"DT2", U"ORVEL.DT2"},
    {U"変数ファイル", U"DT3", U"ORVEL.DT3"},
}};

constexpr int kExpressionFamily = 0;
constexpr int kFunctionFamily = 1;
constexpr int kVariableFamily = 2;

struct KindFamily {
  DataKind kind;
  int family;
};
constexpr std::array<KindFamily, 4> kKindFamilies{{
    {DataKind::Expressions, kExpressionFamily},
    {DataKind::SameFunctionExpressions, kExpressionFamily},
    {DataKind::Functions, kFunctionFamily},
    {DataKind::Variables, kVariableFamily},
}};

// The word the file dialog shows for what it chooses a file for.
std::u32string_view VerbWord(DataVerb verb) { return verb == DataVerb::Read ? U"読み込み" : U"記録"; }

void ShowWrongKind(Frontend& frontend) { frontend.ShowMessage(MessageText(MessageKind::DataFileWrongKind)); }

struct KnownReason {
  std::errc code;
  MessageKind reason;
};

constexpr KnownReason kWriteFailureReasons[] = {
    {std::errc::no_space_on_device, MessageKind::NoSpaceLeft},
    {std::errc::permission_denied, MessageKind::WriteNotPermitted},
    {std::errc::operation_not_permitted, MessageKind::WriteNotPermitted},
    {std::errc::read_only_file_system, MessageKind::ReadOnlyPlace},
    {std::errc::no_such_file_or_directory, MessageKind::NoFolder},
    {std::errc::not_a_directory, MessageKind::NoFolder},
    {std::errc::is_a_directory, MessageKind::FolderOfThatName},
    {std::errc::file_too_large, MessageKind::FileTooLarge},
    {std::errc::io_error, MessageKind::DiskWriteFailed},
    {std::errc::cross_device_link, MessageKind::OtherFileSystem},
    {std::errc::device_or_resource_busy, MessageKind::FileInUse},
    {std::errc::filename_too_long, MessageKind::FileNameTooLong},
    {std::errc::too_many_symbolic_link_levels, MessageKind::TooManyLinks},
};

// How many line numbers one message lists before it only counts the rest.
constexpr size_t kListedLines = 10;

std::filesystem::path ToPath(std::u32string_view name) { return std::filesystem::path(ToUtf8(name)); }
std::u32string FromPath(const std::filesystem::path& path) { return FromUtf8(path.string()); }

std::u32string NumberText(size_t n) {
  std::string digits = std::to_string(n);
  return std::u32string(digits.begin(), digits.end());
}

// The line numbers of one kind of problem in a file, reported in one message.
struct ProblemLines {
  std::vector<size_t> listed;
  size_t count = 0;

  void Add(size_t line) {
    if (listed.size() < kListedLines) listed.push_back(line);
    ++count;
  }

  // "<file> の 3、7 行目<problem>", with "ほか N 行" past the listed numbers.
  void Report(Frontend& frontend, std::u32string_view fileName, MessageKind problem) const {
    if (count == 0) return;
    std::u32string message(fileName);
    message += MessageText(MessageKind::LineNumbersOf);
    for (size_t i = 0; i < listed.size(); ++i) {
      if (i > 0) message += MessageText(MessageKind::LineNumberSeparator);
      message += NumberText(listed[i]);
    }
    message += MessageText(MessageKind::LineNumbersEnd);
    if (count > listed.size()) message += MessageWith(MessageKind::MoreLines, NumberText(count - listed.size()));
    message += MessageText(problem);
    frontend.ShowMessage(message);
  }
};

// The directory the file is in and its bare name become the family's last
// directory and name.
void RecordLastFile(CalculatorState& state, int family, const std::filesystem::path& file) {
  std::error_code error;
  std::filesystem::path full = std::filesystem::absolute(file, error);
  if (error) full = file;
  full = full.lexically_normal();
  auto& last = state.DataFamilies[static_cast<size_t>(family)];
  last.lastName = FromPath(full.filename());
  last.lastDirectory = FromPath(full.parent_path());
}

// Where an operation on the family starts: its last name in its last
// directory. A last directory that is gone (a removed disk or folder) is
// passed over, so the name falls back to the current directory.
std::u32string LastFileOf(const CalculatorState& state, int family) {
  const auto& last = state.DataFamilies[static_cast<size_t>(family)];
  if (last.lastDirectory.empty()) return last.lastName;
  std::error_code error;
  std::filesystem::path directory = ToPath(last.lastDirectory);
  if (!std::filesystem::is_directory(directory, error)) return last.lastName;
  return FromPath(directory / ToPath(last.lastName));
}

void ReportLeftOut(Frontend& frontend, std::u32string_view fileName, size_t leftOut) {
  if (leftOut == 0) return;
  std::u32string message(fileName);
  message += MessageWith(MessageKind::LinesLeftOut, NumberText(leftOut));
  message += MessageWith(MessageKind::LinesLeftOutBound, NumberText(kStoreSlots));
  frontend.ShowMessage(message);
}

// One variable file line into the stores: "$name=text" a string variable,
// "name=value" a numeric one; EN and PI are preset and passed over.
void ReadVariableLine(CalculatorState& state, std::u32string_view line, size_t number,
                      ProblemLines& withoutEquals, size_t& leftOut) {
  if (line.empty()) return;
  size_t equals = line.find(U'=');
  if (equals == std::u32string_view::npos) {
    withoutEquals.Add(number);
    return;
  }
  std::u32string_view name = line.substr(0, equals);
  std::u32string_view rest = line.substr(equals + 1);
  if (line.front() == U'$') {
    if (state.StringVariables.Full()) ++leftOut;
    else state.StringVariables.Append({std::u32string(name), std::u32string(rest)});
    return;
  }
  if (name == U"EN" || name == U"PI") return;
  if (state.NumericVariables.Full()) ++leftOut;
  else state.NumericVariables.Append({std::u32string(name), NumberValueOfText(rest)});
}

std::u32string WriteFailureMessage(std::u32string_view fileName, std::error_code error) {
  std::u32string message = MessageWith(MessageKind::CannotWrite, fileName);
  message += WriteFailureReason(error);
  return message;
}

// The lines of the family's store or stores as the file holds them.
std::u32string DataFileText(const CalculatorState& state, int family) {
  std::u32string text;
  // An entry is one line whatever it holds: a line break inside it would
  // make two entries of it on the next reading.
  auto line = [&text](std::u32string_view a, std::u32string_view b = {}, std::u32string_view c = {}) {
    for (std::u32string_view part : {a, b, c})
      for (char32_t ch : part) text += (ch == U'\r' || ch == U'\n') ? U' ' : ch;
    text += U"\r\n";
  };
  switch (family) {
    case kExpressionFamily:
      for (int i = 1; i <= state.History.Count(); ++i) line(state.History[i]);
      break;
    case kFunctionFamily:
      for (int i = 1; i <= state.UserFunctions.Count(); ++i) line(state.UserFunctions[i]);
      break;
    default:
      for (int i = 1; i <= state.NumericVariables.Count(); ++i) {
        const NumericVariable& v = state.NumericVariables[i];
        line(v.name, U"=", GeneralNumberText(v.value));
      }
      for (int i = 1; i <= state.StringVariables.Count(); ++i) {
        const StringVariable& v = state.StringVariables[i];
        line(v.name, U"=", v.text);
      }
  }
  return text;
}

std::string AbsoluteName(const std::filesystem::path& file) {
  std::error_code error;
  std::filesystem::path full = std::filesystem::absolute(file, error);
  return (error ? file : full).lexically_normal().string();
}

// The file as this run now knows it: read or written with this stamp.
void RememberFile(CalculatorState::DataFamily& record, const std::filesystem::path& file, const FileStamp& stamp) {
  record.seenPath = AbsoluteName(file);
  record.seen = stamp;
}

bool IsRememberedFile(const CalculatorState::DataFamily& record, const std::filesystem::path& file) {
  return !record.seenPath.empty() && record.seenPath == AbsoluteName(file);
}

// Why writing the family's stores over `file` without asking would destroy
// something the user never saw; empty when it would not. A file that is gone
// loses nothing by being written, and neither does one this run never saw.
enum class WriteRisk { None, Unread, ChangedOnDisk };

WriteRisk RiskKindOfWriting(const CalculatorState::DataFamily& record, const std::filesystem::path& file) {
  if (!IsRememberedFile(record, file)) return WriteRisk::None;
  FileStamp now = StampOfFile(file);
  if (!now.present) return WriteRisk::None;
  if (record.loss == DataFileLoss::Unread) return WriteRisk::Unread;
  return now != record.seen ? WriteRisk::ChangedOnDisk : WriteRisk::None;
}

std::u32string RiskOfWriting(const CalculatorState::DataFamily& record, const std::filesystem::path& file,
                             std::u32string_view fileName) {
  switch (RiskKindOfWriting(record, file)) {
    case WriteRisk::None: return {};
    case WriteRisk::Unread: return MessageWith(MessageKind::NotOverwrittenUnread, fileName);
    case WriteRisk::ChangedOnDisk: return MessageWith(MessageKind::NotOverwrittenChanged, fileName);
  }
  return {};
}

// The question before a file is written over. When that would destroy
// something the user never saw, the reason comes first, so a Yes is given
// knowing it.
std::u32string OverwriteQuestion(const CalculatorState::DataFamily& record, const std::filesystem::path& file,
                                 std::u32string_view fileName) {
  std::u32string question;
  switch (RiskKindOfWriting(record, file)) {
    case WriteRisk::None: break;
    case WriteRisk::Unread: question = MessageWith(MessageKind::UnreadBeforeQuestion, fileName); break;
    case WriteRisk::ChangedOnDisk:
      question = MessageWith(MessageKind::ChangedBeforeQuestion, fileName);
      break;
  }
  return question + MessageWith(MessageKind::OverwriteQuestion, fileName);
}

std::u32string BusyMessage(std::u32string_view fileName) {
  return MessageWith(MessageKind::FolderBusy, fileName);
}

std::vector<std::filesystem::path> PathsOf(const std::vector<std::pair<DataKind, std::u32string>>& files) {
  std::vector<std::filesystem::path> paths;
  for (const auto& file : files) paths.push_back(ToPath(file.second));
  return paths;
}

// The folders of the files to save, each locked once, in one order for every
// program, so that two savers never wait for each other in a circle.
class FolderLocks {
 public:
  explicit FolderLocks(const std::vector<std::filesystem::path>& files) {
    std::vector<std::filesystem::path> folders;
    for (const auto& file : files) {
      std::filesystem::path folder = ResolveLinks(file).parent_path();
      if (folder.empty()) folder = ".";
      std::error_code error;
      std::filesystem::path canonical = std::filesystem::weakly_canonical(folder, error);
      folders.push_back(error ? folder : canonical);
    }
    std::sort(folders.begin(), folders.end());
    folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
    for (const auto& folder : folders) {
      locks_.push_back(std::make_unique<FolderLock>(folder));
      if (locks_.back()->Busy()) {
        busy_ = true;
        return;
      }
    }
  }
  bool Busy() const { return busy_; }

 private:
  std::vector<std::unique_ptr<FolderLock>> locks_;
  bool busy_ = false;
};

// Keeps the file as it is now beside it as NAME.bak, and says so.
bool KeepBackup(Frontend& frontend, const std::filesystem::path& file, std::u32string_view fileName) {
  std::filesystem::path backup = file;
  backup += ".bak";
  std::u32string backupName(fileName);
  backupName += U".bak";
  FileContents old = ReadWholeFile(file);
  std::error_code error = old.error;
  if (old.status != FileReadStatus::Read || !ReplaceFileContents(backup, old.bytes, error)) {
    frontend.ShowMessage(WriteFailureMessage(backupName, error));
    return false;
  }
  frontend.ShowMessage(MessageWith(MessageKind::BackupKept, fileName, backupName));
  return true;
}

// One family's save with its folder already locked.
bool WriteLocked(CalculatorState& state, Frontend& frontend, int family, std::u32string_view fileName,
                 bool agreed) {
  std::filesystem::path file = ToPath(fileName);
  std::error_code error;
  if (std::filesystem::is_directory(file, error)) {
    frontend.ShowMessage(WriteFailureMessage(fileName, std::make_error_code(std::errc::is_a_directory)));
    return false;
  }
  auto& record = state.DataFamilies[static_cast<size_t>(family)];
  if (!agreed) {
    std::u32string risk = RiskOfWriting(record, file, fileName);
    if (!risk.empty()) {
      frontend.ShowMessage(risk);
      return false;
    }
  }
  // Lines that were never read are kept once, before anything replaces them.
  if (record.loss == DataFileLoss::Partial && IsRememberedFile(record, file) && StampOfFile(file).present &&
      !KeepBackup(frontend, file, fileName))
    return false;
  frontend.SetWaitCursor(true);
  bool clean = true;
  std::string bytes = EncodeCp932(DataFileText(state, family), &clean);
  RemoveStaleTemporaries(file);
  bool written = ReplaceFileContents(file, bytes, error);
  frontend.SetWaitCursor(false);
  if (!written) {
    frontend.ShowMessage(WriteFailureMessage(fileName, error));
    return false;
  }
  RecordLastFile(state, family, file);
  RememberFile(record, file, StampOfFile(file));
  record.loss = DataFileLoss::None;
  if (!clean) frontend.ShowMessage(MessageWith(MessageKind::UnwritableCharacters, fileName));
  return true;
}

}  // namespace

int DataFamilyOfKind(DataKind kind) {
  for (const KindFamily& row : kKindFamilies)
    if (row.kind == kind) return row.family;
  return -1;
}

std::u32string_view DataFileTypeName(DataKind kind) {
  int family = DataFamilyOfKind(kind);
  return family < 0 ? std::u32string_view() : kFamilies[static_cast<size_t>(family)].typeName;
}

std::u32string_view DataFileExtension(DataKind kind) {
  int family = DataFamilyOfKind(kind);
  return family < 0 ? std::u32string_view() : kFamilies[static_cast<size_t>(family)].extension;
}

std::u32string_view DefaultDataFileName(DataKind kind) {
  int family = DataFamilyOfKind(kind);
  return family < 0 ? std::u32string_view() : kFamilies[static_cast<size_t>(family)].defaultName;
}

void SetDefaultDataFileNames(CalculatorState& state) {
  for (size_t i = 0; i < kFamilies.size(); ++i) {
    state.DataFamilies[i].lastName = kFamilies[i].defaultName;
    state.DataFamilies[i].lastDirectory.clear();
  }
}

bool DataFileOperation(CalculatorState& state, Frontend& frontend, DataVerb verb, DataKind kind) {
  state.CurrentKind = kind;
  int family = DataFamilyOfKind(kind);
  if (family < 0) {
    ShowWrongKind(frontend);
    return false;
  }
  std::u32string fileName = LastFileOf(state, family);
  if (state.QuietFlag == QuietFlag::Off) {
    LeaveTopmostForDialog(state, frontend);
    std::optional<std::u32string> chosen = frontend.ChooseFile(kind, VerbWord(verb), fileName);
    RestoreTopmostAfterDialog(state, frontend);
    fileName = chosen ? std::move(*chosen) : std::u32string();
  }
  if (fileName.empty()) return false;
  if (verb == DataVerb::Read) return ReadDataFile(state, frontend, fileName);
  return WriteDataFile(state, frontend, fileName);
}

std::u32string LastDataFileName(const CalculatorState& state, DataKind kind) {
  int family = DataFamilyOfKind(kind);
  return family < 0 ? std::u32string() : LastFileOf(state, family);
}

bool ReadDataFile(CalculatorState& state, Frontend& frontend, std::u32string_view fileName) {
  int family = DataFamilyOfKind(state.CurrentKind);
  if (family < 0) {
    ShowWrongKind(frontend);
    return false;
  }
  std::filesystem::path file = ToPath(fileName);
  FileContents contents = ReadWholeFile(file);
  auto& record = state.DataFamilies[static_cast<size_t>(family)];
  if (contents.status != FileReadStatus::Read) {
    // The quiet reads are those of the family's own file: what they found
    // there decides what its save may later write over.
    if (state.QuietFlag != QuietFlag::Off) {
      RememberFile(record, file, contents.stamp);
      record.loss = contents.status == FileReadStatus::Missing ? DataFileLoss::None : DataFileLoss::Unread;
    }
    if (state.QuietFlag == QuietFlag::Off) {
      frontend.ShowMessage(MessageWith(contents.status == FileReadStatus::TooLarge ? MessageKind::DataFileTooLarge
                                                                                   : MessageKind::DataFileCannotOpen,
                                       fileName));
    }
    return false;
  }
  RecordLastFile(state, family, file);
  RememberFile(record, file, contents.stamp);
  frontend.SetWaitCursor(true);
  try {
    record.loss = ReadDataFileText(state, frontend, contents.bytes, fileName) ? DataFileLoss::None
                                                                                : DataFileLoss::Partial;
  } catch (const std::bad_alloc&) {
    record.loss = DataFileLoss::Unread;
    frontend.ShowMessage(MessageWith(MessageKind::DataFileTooLarge, fileName));
  }
  frontend.SetWaitCursor(false);
  return true;
}

bool ReadDataFileText(CalculatorState& state, Frontend& frontend, std::string_view bytes,
                      std::u32string_view fileName) {
  int family = DataFamilyOfKind(state.CurrentKind);
  if (family < 0) {
    ShowWrongKind(frontend);
    return false;
  }
  // Only the lines a store can take are decoded; the rest are counted. The
  // history keeps its newest lines, the last ones of the file; the function
  // store keeps its first. A variable file feeds two stores, so every line of
  // it is looked at.
  size_t lines = static_cast<size_t>(std::count(bytes.begin(), bytes.end(), '\n'));
  if (!bytes.empty() && bytes.back() != '\n') ++lines;
  size_t keep = family == kVariableFamily ? lines : std::min(lines, static_cast<size_t>(kStoreSlots));
  size_t leftOut = lines - keep;
  size_t firstKept = family == kExpressionFamily ? leftOut : 0;
  size_t keptBegin = 0, keptEnd = bytes.size();
  for (size_t line = 0, position = 0; position < bytes.size(); ++line) {
    size_t feed = bytes.find('\n', position);
    size_t end = feed == std::string_view::npos ? bytes.size() : feed + 1;
    if (line == firstKept) keptBegin = position;
    if (line == firstKept + keep) {
      keptEnd = position;
      break;
    }
    position = end;
  }
  if (keep == 0) keptBegin = keptEnd;

  bool clean = true;
  std::u32string text = DecodeCp932(bytes.substr(keptBegin, keptEnd - keptBegin), &clean);

  if (family == kExpressionFamily) state.History.Clear();
  else if (family == kFunctionFamily) state.UserFunctions.Clear();
  else {
    SeedNumericVariables(state);
    state.StringVariables.Clear();
  }

  ProblemLines notCp932, withoutEquals;
  std::u32string_view rest = text;
  for (size_t number = firstKept + 1; !rest.empty(); ++number) {
    size_t feed = rest.find(U'\n');
    std::u32string_view line = rest.substr(0, feed);
    rest.remove_prefix(feed == std::u32string_view::npos ? rest.size() : feed + 1);
    if (!line.empty() && line.back() == U'\r') line.remove_suffix(1);
    if (!clean && line.find(U'\uFFFD') != std::u32string_view::npos) notCp932.Add(number);
    switch (family) {
      case kExpressionFamily: state.History.Append(line); break;
      case kFunctionFamily: state.UserFunctions.Append(std::u32string(line)); break;
      default: ReadVariableLine(state, line, number, withoutEquals, leftOut);
    }
  }

  notCp932.Report(frontend, fileName, MessageKind::NotCp932Lines);
  withoutEquals.Report(frontend, fileName, MessageKind::LinesWithoutEquals);
  ReportLeftOut(frontend, fileName, leftOut);
  return clean && withoutEquals.count == 0 && leftOut == 0;
}

std::string DataFileBytes(const CalculatorState& state, DataKind kind, bool* clean) {
  int family = DataFamilyOfKind(kind);
  if (family < 0) return {};
  return EncodeCp932(DataFileText(state, family), clean);
}

std::u32string WriteFailureReason(std::error_code error) {
  for (const auto& known : kWriteFailureReasons)
    if (error == known.code) return std::u32string(MessageText(known.reason));
  // A cause without words of its own: what the system calls it.
  std::u32string reason(MessageText(MessageKind::CannotCreate));
  if (error) reason += MessageWith(MessageKind::SystemReason, FromUtf8(error.message()));
  return reason;
}

std::u32string WriteBackRisk(const CalculatorState& state, DataKind kind) {
  int family = DataFamilyOfKind(kind);
  if (family < 0) return {};
  std::u32string fileName = LastFileOf(state, family);
  return RiskOfWriting(state.DataFamilies[static_cast<size_t>(family)], ToPath(fileName), fileName);
}

std::u32string WriteBackQuestion(const CalculatorState& state, DataKind kind) {
  int family = DataFamilyOfKind(kind);
  if (family < 0) return {};
  const auto& record = state.DataFamilies[static_cast<size_t>(family)];
  std::u32string fileName = LastFileOf(state, family);
  std::filesystem::path file = ToPath(fileName);
  return RiskKindOfWriting(record, file) == WriteRisk::None ? std::u32string()
                                                            : OverwriteQuestion(record, file, fileName);
}

void AcceptWriteBack(CalculatorState& state, DataKind kind) {
  int family = DataFamilyOfKind(kind);
  if (family < 0) return;
  auto& record = state.DataFamilies[static_cast<size_t>(family)];
  std::filesystem::path file = ToPath(LastFileOf(state, family));
  RememberFile(record, file, StampOfFile(file));
  if (record.loss == DataFileLoss::Unread) record.loss = DataFileLoss::None;
}

bool WriteDataFile(CalculatorState& state, Frontend& frontend, std::u32string_view fileName) {
  int family = DataFamilyOfKind(state.CurrentKind);
  if (family < 0) {
    ShowWrongKind(frontend);
    return false;
  }
  std::filesystem::path file = ToPath(fileName);
  std::error_code error;
  if (std::filesystem::is_directory(file, error)) {
    frontend.ShowMessage(WriteFailureMessage(fileName, std::make_error_code(std::errc::is_a_directory)));
    return false;
  }
  // The old file stays until the new one is complete, so a Yes deletes
  // nothing by itself. The question is asked before the folder is locked:
  // no other program waits for the user's answer.
  bool agreed = false;
  if (state.QuietFlag == QuietFlag::Off && std::filesystem::exists(file, error)) {
    if (!frontend.AskYesNo(OverwriteQuestion(state.DataFamilies[static_cast<size_t>(family)], file, fileName)))
      return false;
    agreed = true;
  }
  FolderLocks locks({file});
  if (locks.Busy()) {
    frontend.ShowMessage(BusyMessage(fileName));
    return false;
  }
  return WriteLocked(state, frontend, family, fileName, agreed);
}

void ReadDataFilesTogether(CalculatorState& state, Frontend& frontend,
                           const std::vector<std::pair<DataKind, std::u32string>>& files) {
  // Under the lock another program's save is never half seen. A lock held
  // too long only costs that certainty: reading destroys nothing.
  FolderLocks locks(PathsOf(files));
  for (const auto& [kind, name] : files) {
    state.CurrentKind = kind;
    ReadDataFile(state, frontend, name);
  }
}

bool WriteDataFilesTogether(CalculatorState& state, Frontend& frontend,
                            const std::vector<std::pair<DataKind, std::u32string>>& files) {
  FolderLocks locks(PathsOf(files));
  if (locks.Busy()) {
    for (const auto& file : files) frontend.ShowMessage(BusyMessage(file.second));
    return false;
  }
  // A file another program saved since this one read it means that program
  // saved its set: writing the others over it would mix the two sets, so
  // none is written.
  bool changed = false;
  for (const auto& [kind, name] : files) {
    int family = DataFamilyOfKind(kind);
    if (family < 0) continue;
    const auto& record = state.DataFamilies[static_cast<size_t>(family)];
    if (record.loss != DataFileLoss::Unread && !RiskOfWriting(record, ToPath(name), name).empty()) {
      frontend.ShowMessage(RiskOfWriting(record, ToPath(name), name));
      changed = true;
    }
  }
  if (changed) return false;
  bool written = true;
  for (const auto& [kind, name] : files) {
    state.CurrentKind = kind;
    int family = DataFamilyOfKind(kind);
    if (family < 0) {
      ShowWrongKind(frontend);
      written = false;
    } else {
      written = WriteLocked(state, frontend, family, name, false) && written;
    }
  }
  return written;
}

}  // namespace orvel
