#include "storage/DataFiles.h"

#include <sys/stat.h>
#include <unistd.h>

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

// What the file dialog calls each family's file; the names are
// kDataFileNames.
constexpr std::array<std::u32string_view, 3> kFamilyTypeNames = {U"式ファイル", U"関数ファイル", U"変数ファイル"};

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

struct KnownRefusal {
  FileRefusal code;
  MessageKind reason;
};

constexpr KnownRefusal kRefusalReasons[] = {
    {FileRefusal::NotRegular, MessageKind::NotRegularFile},
    {FileRefusal::ReadOnly, MessageKind::ReadOnlyFile},
    {FileRefusal::LinkNotOwned, MessageKind::LinkNotOwned},
    {FileRefusal::LinkInOpenFolder, MessageKind::LinkInOpenFolder},
    {FileRefusal::LinkToOthersFile, MessageKind::LinkToOthersFile},
};

// How many line numbers one message lists before it only counts the rest.
constexpr size_t kListedLines = 10;

// The largest data file read: the stores hold 2,048 entries each, so a file
// beyond this is not one of ours, and reading it would only cost time and
// memory.
constexpr size_t kDataFileLimit = 8u << 20;

// Where the line that starts at `from` ends (`end`, before its line break)
// and the next one starts (the return value). A line ends at CR LF, LF, or
// a CR alone, as files from older systems end their lines, so that no two
// entries are ever read as one.
template <class Char>
size_t NextLine(std::basic_string_view<Char> text, size_t from, size_t& end) {
  static constexpr Char kBreaks[] = {Char('\r'), Char('\n'), Char(0)};
  size_t at = text.find_first_of(kBreaks, from);
  if (at == std::basic_string_view<Char>::npos) {
    end = text.size();
    return text.size();
  }
  end = at;
  if (text[at] == Char('\r') && at + 1 < text.size() && text[at + 1] == Char('\n')) return at + 2;
  return at + 1;
}

// The messages of a locked section, shown once the locks are given up, so
// that no other program waits for the user to close a box. Everything else
// goes straight through.
class HeldMessages : public Frontend {
 public:
  explicit HeldMessages(Frontend& inner) : inner_(inner) {}
  ~HeldMessages() override { Release(); }
  void Release() {
    std::vector<std::u32string> held = std::move(held_);
    held_.clear();
    for (const auto& message : held) inner_.ShowMessage(message);
  }

  void ShowMessage(std::u32string_view text) override { held_.emplace_back(text); }
  void ShowHint(std::u32string_view text) override { inner_.ShowHint(text); }
  bool AskYesNo(std::u32string_view question) override { return inner_.AskYesNo(question); }
  std::optional<std::u32string> ChooseFile(DataKind kind, std::u32string_view verb,
                                           std::u32string_view proposedName) override {
    return inner_.ChooseFile(kind, verb, proposedName);
  }
  SaveAndExitAnswer AskSaveAndExit(const SaveChecks& ticked) override { return inner_.AskSaveAndExit(ticked); }
  void SetInputText(std::u32string_view text) override { inner_.SetInputText(text); }
  void SetInputTextColour(Colour colour) override { inner_.SetInputTextColour(colour); }
  void FocusInput() override { inner_.FocusInput(); }
  void ShowMainWindow() override { inner_.ShowMainWindow(); }
  void SetWindowCaption(std::u32string_view caption) override { inner_.SetWindowCaption(caption); }
  void SetWindowHeight(int twips) override { inner_.SetWindowHeight(twips); }
  void SetTopmost(bool on) override { inner_.SetTopmost(on); }
  void SetWaitCursor(bool on) override { inner_.SetWaitCursor(on); }
  void SetClipboardText(std::u32string_view text) override { inner_.SetClipboardText(text); }
  void ShowLook(Control control, const Look& look) override { inner_.ShowLook(control, look); }
  void SetVisible(Control control, bool visible) override { inner_.SetVisible(control, visible); }
  void ShowKeyCaptions(std::span<const std::u32string_view> captions) override { inner_.ShowKeyCaptions(captions); }
  bool ShowsPanels() const override { return inner_.ShowsPanels(); }
  void ShowRows(Panel panel, std::span<const std::u32string> rows) override { inner_.ShowRows(panel, rows); }
  void SetCurrentRow(Panel panel, int row) override { inner_.SetCurrentRow(panel, row); }
  void PlaySound(std::u32string_view file) override { inner_.PlaySound(file); }

 private:
  Frontend& inner_;
  std::vector<std::u32string> held_;
};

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
// passed over, so the name falls back to the current directory: a name the
// file dialog may propose, never one a save without the dialog may use
// (LostFolderOf).
std::u32string LastFileOf(const CalculatorState& state, int family) {
  const auto& last = state.DataFamilies[static_cast<size_t>(family)];
  if (last.lastDirectory.empty()) return last.lastName;
  std::error_code error;
  std::filesystem::path directory = ToPath(last.lastDirectory);
  if (!std::filesystem::is_directory(directory, error)) return last.lastName;
  return FromPath(directory / ToPath(last.lastName));
}

// The family's last folder when it is gone; empty when it is there, or the
// family has none.
std::u32string LostFolderOf(const CalculatorState& state, int family) {
  const auto& last = state.DataFamilies[static_cast<size_t>(family)];
  if (last.lastDirectory.empty()) return {};
  std::error_code error;
  return std::filesystem::is_directory(ToPath(last.lastDirectory), error) ? std::u32string() : last.lastDirectory;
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

// A file is there that this run never read: the save without the dialog
// goes to the family's default name in the current folder when its file was
// never found, and the file dialog may have moved that folder since.
bool UnseenFile(const CalculatorState::DataFamily& record, const std::filesystem::path& file) {
  return !IsRememberedFile(record, file) && StampOfFile(file).present;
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
    case WriteRisk::None:
      if (IsReadOnly(InspectPath(file))) question = MessageWith(MessageKind::ReadOnlyBeforeQuestion, fileName);
      break;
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

// The user's Yes to writing over the file as it is now. What it holds that
// this run never read (the whole of an unread file, another program's save)
// is kept once as a .bak before it is replaced, as the rest of a file read
// in part is; a file that cannot be read at all (or is far beyond what a data
// file can be) is replaced on the word alone.
void AgreeToWriteOver(CalculatorState::DataFamily& record, const std::filesystem::path& file) {
  constexpr uint64_t kLargestCopy = 64u << 20;
  const bool unseen = RiskKindOfWriting(record, file) != WriteRisk::None || record.loss == DataFileLoss::Partial ||
                      UnseenFile(record, file);
  const FileStamp now = StampOfFile(file);
  RememberFile(record, file, now);
  const bool copyable = now.present && now.size <= kLargestCopy && ::access(file.c_str(), R_OK) == 0;
  if (unseen) record.loss = copyable ? DataFileLoss::Partial : DataFileLoss::None;
  record.agreed = true;
}

std::vector<std::filesystem::path> PathsOf(const std::vector<std::pair<DataKind, std::u32string>>& files) {
  std::vector<std::filesystem::path> paths;
  for (const auto& file : files) paths.push_back(ToPath(file.second));
  return paths;
}

// The folder whose lock covers the file: where its links lead, as that is
// where a save writes; the name's own folder when the links cannot be
// followed or would not be written through, so that no lock file is made
// where another user's link points.
std::filesystem::path LockFolderOf(const std::filesystem::path& file) {
  const PathFacts facts = InspectPath(file);
  std::filesystem::path folder = (facts.error || LinkRefusal(facts) ? file : facts.file).parent_path();
  if (folder.empty()) folder = ".";
  std::error_code error;
  std::filesystem::path canonical = std::filesystem::weakly_canonical(folder, error);
  return error ? folder : canonical;
}

// The folders of the files to save, each locked once, in one order for every
// program, so that two savers never wait for each other in a circle.
class FolderLocks {
 public:
  // A save names a front end: a folder that cannot be locked is reported.
  explicit FolderLocks(const std::vector<std::filesystem::path>& files, Frontend* saving = nullptr) {
    std::vector<std::filesystem::path> folders;
    for (const auto& file : files) folders.push_back(LockFolderOf(file));
    std::sort(folders.begin(), folders.end());
    folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
    for (const auto& folder : folders) {
      locks_.push_back(std::make_unique<FolderLock>(folder));
      if (locks_.back()->Busy()) {
        busy_ = true;
        return;
      }
      // A folder that is not there needs no lock: the save fails with its
      // own reason.
      std::error_code error;
      if (locks_.back()->Unlockable() && std::filesystem::is_directory(folder, error)) {
        unlocked_.push_back(folder);
        if (saving) saving->ShowMessage(MessageWith(MessageKind::FolderCannotLock, FromPath(folder)));
      }
    }
  }
  bool Busy() const { return busy_; }
  // The file's folder is locked, so that what other saves leave behind
  // there may be cleared away.
  bool Holds(const std::filesystem::path& file) const {
    return std::find(unlocked_.begin(), unlocked_.end(), LockFolderOf(file)) == unlocked_.end();
  }

 private:
  std::vector<std::unique_ptr<FolderLock>> locks_;
  std::vector<std::filesystem::path> unlocked_;
  bool busy_ = false;
};

// Keeps the file as it is now beside it as NAME.bak (or the next free
// NAME.N.bak). The name made, empty when that failed (and was reported).
std::u32string KeepBackup(Frontend& frontend, const std::filesystem::path& file, std::u32string_view fileName) {
  std::error_code error;
  std::filesystem::path backup = KeepCopyBeside(file, error);
  if (backup.empty()) {
    std::u32string backupName(fileName);
    backupName += U".bak";
    frontend.ShowMessage(WriteFailureMessage(backupName, error));
    return {};
  }
  // Named as the user named the file, in the same folder.
  std::u32string backupName(fileName);
  backupName += FromPath(backup.filename()).substr(FromPath(file.filename()).size());
  return backupName;
}

// Why the file must not be written whatever the user said: the links go
// round in a loop, something that is not a regular file stands there, or
// (with nobody watching) the links may be another user's trap.
std::error_code HardRefusal(const PathFacts& facts, bool quiet) {
  if (facts.error) return facts.error;
  if (facts.exists && !S_ISREG(facts.mode)) return FileRefusal::NotRegular;
  if (quiet) return LinkRefusal(facts);
  return {};
}

// One family's save with its folder already locked (`cleanUp`: the lock is
// real, so the stale temporaries of the file may go).
bool WriteLocked(CalculatorState& state, Frontend& frontend, int family, std::u32string_view fileName,
                 bool agreed, bool cleanUp = true) {
  std::filesystem::path file = ToPath(fileName);
  std::error_code error;
  if (std::filesystem::is_directory(file, error)) {
    frontend.ShowMessage(WriteFailureMessage(fileName, std::make_error_code(std::errc::is_a_directory)));
    return false;
  }
  auto& record = state.DataFamilies[static_cast<size_t>(family)];
  agreed = agreed || record.agreed;
  record.agreed = false;
  const bool quiet = state.QuietFlag != QuietFlag::Off;
  const PathFacts facts = InspectPath(file);
  if (std::error_code refusal = HardRefusal(facts, quiet)) {
    frontend.ShowMessage(WriteFailureMessage(fileName, refusal));
    return false;
  }
  if (!agreed) {
    std::u32string risk = RiskOfWriting(record, file, fileName);
    if (risk.empty() && quiet && UnseenFile(record, file))
      risk = MessageWith(MessageKind::NotOverwrittenUnseen, fileName);
    if (!risk.empty()) {
      frontend.ShowMessage(risk);
      return false;
    }
    if (IsReadOnly(facts)) {
      frontend.ShowMessage(WriteFailureMessage(fileName, FileRefusal::ReadOnly));
      return false;
    }
  }
  // Lines that were never read are kept once, before anything replaces them.
  std::u32string backupName;
  if (record.loss == DataFileLoss::Partial && IsRememberedFile(record, file) && StampOfFile(file).present) {
    backupName = KeepBackup(frontend, file, fileName);
    if (backupName.empty()) return false;
    frontend.ShowMessage(MessageWith(MessageKind::BackupKept, fileName, backupName));
  }
  frontend.SetWaitCursor(true);
  bool clean = true;
  std::string bytes = EncodeCp932(DataFileText(state, family), &clean);
  if (cleanUp) RemoveStaleTemporaries(file);
  bool written = ReplaceFileContents(file, bytes, error, {.quiet = quiet, .refuseReadOnly = !agreed, .keepLinksAndAttributes = true});
  if (!written && error == FileRefusal::KeepsInPlace) {
    // Its other names and its attributes stay only when the file itself is
    // written; a copy is kept first, since that is not safe against a crash.
    if (backupName.empty()) backupName = KeepBackup(frontend, file, fileName);
    written = !backupName.empty() && ReplaceInPlace(file, bytes, error);
    if (written) frontend.ShowMessage(MessageWith(MessageKind::KeptInPlace, fileName, backupName));
    else if (backupName.empty()) error.clear();
  }
  frontend.SetWaitCursor(false);
  if (!written) {
    if (error) frontend.ShowMessage(WriteFailureMessage(fileName, error));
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
  return family < 0 ? std::u32string_view() : kFamilyTypeNames[static_cast<size_t>(family)];
}

std::u32string_view DataFileExtension(DataKind kind) {
  std::u32string_view name = DefaultDataFileName(kind);
  return name.substr(name.rfind(U'.') + 1);
}

std::u32string_view DefaultDataFileName(DataKind kind) {
  int family = DataFamilyOfKind(kind);
  return family < 0 ? std::u32string_view() : kDataFileNames[static_cast<size_t>(family)];
}

void SetDefaultDataFileNames(CalculatorState& state) {
  for (size_t i = 0; i < kDataFileNames.size(); ++i) {
    state.DataFamilies[i].lastName = kDataFileNames[i];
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
  if (state.QuietFlag != QuietFlag::Off && verb == DataVerb::Write) {
    std::u32string lost = LostFolderOf(state, family);
    if (!lost.empty()) {
      frontend.ShowMessage(MessageWith(MessageKind::FolderGone, lost, state.DataFamilies[static_cast<size_t>(family)].lastName));
      return false;
    }
  }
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
  auto& record = state.DataFamilies[static_cast<size_t>(family)];
  // Nobody chose the file: links another user may have planted are not
  // followed, and the file counts as unread, so nothing writes over it.
  if (state.QuietFlag != QuietFlag::Off) {
    const PathFacts facts = InspectPath(file);
    if (std::error_code refusal = LinkRefusal(facts)) {
      RememberFile(record, file, StampOfFile(file));
      record.loss = DataFileLoss::Unread;
      frontend.ShowMessage(MessageWith(MessageKind::DataFileCannotOpen, fileName) + U"\r\n" + WriteFailureReason(refusal));
      return false;
    }
  }
  FileContents contents = ReadWholeFile(file, kDataFileLimit);
  if (contents.status != FileReadStatus::Read) {
    // The quiet reads are those of the family's own file: what they found
    // there decides what its save may later write over.
    if (state.QuietFlag != QuietFlag::Off) {
      RememberFile(record, file, contents.stamp);
      record.loss = contents.status == FileReadStatus::Missing ? DataFileLoss::None : DataFileLoss::Unread;
    }
    // A file too large is said even at start-up: it is there, and will not
    // be written over.
    if (contents.status == FileReadStatus::TooLarge)
      frontend.ShowMessage(MessageWith(MessageKind::DataFileTooLarge, fileName));
    else if (state.QuietFlag == QuietFlag::Off)
      frontend.ShowMessage(MessageWith(MessageKind::DataFileCannotOpen, fileName));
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
  size_t lines = 0;
  for (size_t position = 0, end = 0; position < bytes.size(); position = NextLine(bytes, position, end)) ++lines;
  size_t keep = family == kVariableFamily ? lines : std::min(lines, static_cast<size_t>(kStoreSlots));
  size_t leftOut = lines - keep;
  size_t firstKept = family == kExpressionFamily ? leftOut : 0;
  size_t keptBegin = 0, keptEnd = bytes.size();
  for (size_t line = 0, position = 0, end = 0; position < bytes.size(); ++line) {
    if (line == firstKept) keptBegin = position;
    if (line == firstKept + keep) {
      keptEnd = position;
      break;
    }
    position = NextLine(bytes, position, end);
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
  const std::u32string_view all = text;
  for (size_t number = firstKept + 1, position = 0, end = 0; position < all.size(); ++number) {
    size_t next = NextLine(all, position, end);
    std::u32string_view line = all.substr(position, end - position);
    position = next;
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
  for (const auto& known : kRefusalReasons)
    if (error == known.code) return std::u32string(MessageText(known.reason));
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
  if (family < 0 || !LostFolderOf(state, family).empty()) return {};
  const auto& record = state.DataFamilies[static_cast<size_t>(family)];
  std::u32string fileName = LastFileOf(state, family);
  std::filesystem::path file = ToPath(fileName);
  // No question where no answer would let the save go on: it says why.
  const PathFacts facts = InspectPath(file);
  if (HardRefusal(facts, true)) return {};
  if (UnseenFile(record, file))
    return MessageWith(MessageKind::UnseenBeforeQuestion, fileName) + MessageWith(MessageKind::OverwriteQuestion, fileName);
  return RiskKindOfWriting(record, file) == WriteRisk::None && !IsReadOnly(facts)
             ? std::u32string()
             : OverwriteQuestion(record, file, fileName);
}

bool WriteBackKeepsTheSet(const CalculatorState& state, DataKind kind) {
  int family = DataFamilyOfKind(kind);
  if (family < 0) return false;
  const auto& record = state.DataFamilies[static_cast<size_t>(family)];
  return record.loss != DataFileLoss::Unread &&
         RiskKindOfWriting(record, ToPath(LastFileOf(state, family))) == WriteRisk::ChangedOnDisk;
}

std::u32string LostFolderMessage(const CalculatorState& state, DataKind kind) {
  int family = DataFamilyOfKind(kind);
  if (family < 0) return {};
  std::u32string lost = LostFolderOf(state, family);
  return lost.empty() ? std::u32string()
                      : MessageWith(MessageKind::FolderGone, lost, state.DataFamilies[static_cast<size_t>(family)].lastName);
}

void AcceptWriteBack(CalculatorState& state, DataKind kind) {
  int family = DataFamilyOfKind(kind);
  if (family < 0) return;
  AgreeToWriteOver(state.DataFamilies[static_cast<size_t>(family)], ToPath(LastFileOf(state, family)));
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
  auto& record = state.DataFamilies[static_cast<size_t>(family)];
  if (state.QuietFlag == QuietFlag::Off && std::filesystem::exists(file, error)) {
    if (!frontend.AskYesNo(OverwriteQuestion(record, file, fileName))) return false;
    agreed = true;
    // Over the family's own file, what this run never saw is kept.
    if (IsRememberedFile(record, file) && RiskKindOfWriting(record, file) != WriteRisk::None)
      AgreeToWriteOver(record, file);
  }
  HeldMessages held(frontend);
  bool written = false;
  {
    FolderLocks locks({file}, &held);
    if (locks.Busy()) held.ShowMessage(BusyMessage(fileName));
    else written = WriteLocked(state, held, family, fileName, agreed, locks.Holds(file));
  }
  held.Release();
  return written;
}

namespace {

bool WriteTogetherLocked(CalculatorState& state, Frontend& frontend,
                         const std::vector<std::pair<DataKind, std::u32string>>& files) {
  FolderLocks locks(PathsOf(files), &frontend);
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
    if (record.loss != DataFileLoss::Unread && !record.agreed && !RiskOfWriting(record, ToPath(name), name).empty()) {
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
      written = WriteLocked(state, frontend, family, name, false, locks.Holds(ToPath(name))) && written;
    }
  }
  return written;
}

}  // namespace

void ReadDataFilesTogether(CalculatorState& state, Frontend& frontend,
                           const std::vector<std::pair<DataKind, std::u32string>>& files) {
  // Under the lock another program's save is never half seen. A lock held
  // too long only costs that certainty: reading destroys nothing.
  HeldMessages held(frontend);
  {
    FolderLocks locks(PathsOf(files));
    for (const auto& [kind, name] : files) {
      state.CurrentKind = kind;
      ReadDataFile(state, held, name);
    }
  }
  held.Release();
}

bool WriteDataFilesTogether(CalculatorState& state, Frontend& frontend,
                            const std::vector<std::pair<DataKind, std::u32string>>& files) {
  HeldMessages held(frontend);
  bool written = WriteTogetherLocked(state, held, files);
  held.Release();
  return written;
}

}  // namespace orvel
