#include "storage/DataFiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cfloat>
#include <cstring>
#include <memory>
#include <new>
#include <optional>

#include "engine/Engine.h"
#include "engine/Messages.h"
#include "engine/ResultFormat.h"
#include "engine/Text.h"
#include "storage/CodePage.h"
#include "storage/FileIo.h"
#include "storage/SaveDecision.h"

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
// memory. No save writes a file beyond it, which the next run would refuse.
constexpr size_t kDataFileLimit = 8u << 20;
// The largest file kept as a copy before the user's word replaces it.
constexpr uint64_t kLargestCopy = 64u << 20;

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
  std::optional<std::filesystem::path> ChooseFile(DataKind kind, std::u32string_view verb,
                                                  const std::filesystem::path& proposedName) override {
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


std::u32string Shown(const std::filesystem::path& path) { return FromUtf8(path.native()); }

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
std::filesystem::path AbsoluteName(const std::filesystem::path& file) {
  std::error_code error;
  std::filesystem::path full = std::filesystem::absolute(file, error);
  return (error ? file : full).lexically_normal();
}

void RecordLastFile(CalculatorState& state, int family, const std::filesystem::path& file) {
  const std::filesystem::path full = AbsoluteName(file);
  auto& last = state.DataFamilies[static_cast<size_t>(family)];
  last.lastName = full.filename();
  last.lastDirectory = full.parent_path();
}

// Where an operation on the family starts: its last name in its last
// directory. A last directory that is gone (a removed disk or folder) is
// passed over, so the name falls back to the current directory: a name the
// file dialog may propose, never one a save without the dialog may use
// (LostFolderOf).
std::filesystem::path LastFileOf(const CalculatorState& state, int family) {
  const auto& last = state.DataFamilies[static_cast<size_t>(family)];
  if (last.lastDirectory.empty()) return last.lastName;
  std::error_code error;
  if (!std::filesystem::is_directory(last.lastDirectory, error)) return last.lastName;
  return last.lastDirectory / last.lastName;
}

// The family's last folder when it is gone; empty when it is there, or the
// family has none.
std::filesystem::path LostFolderOf(const CalculatorState& state, int family) {
  const auto& last = state.DataFamilies[static_cast<size_t>(family)];
  if (last.lastDirectory.empty()) return {};
  std::error_code error;
  return std::filesystem::is_directory(last.lastDirectory, error) ? std::filesystem::path() : last.lastDirectory;
}

void ReportLeftOut(Frontend& frontend, std::u32string_view fileName, size_t leftOut) {
  if (leftOut == 0) return;
  std::u32string message(fileName);
  message += MessageWith(MessageKind::LinesLeftOut, NumberText(leftOut));
  message += MessageWith(MessageKind::LinesLeftOutBound, NumberText(kStoreSlots));
  frontend.ShowMessage(message);
}

// The value of a variable file line. The largest doubles are written as
// "1.79769313486232E+308", rounded past the largest double in the file's
// 15 digits: that one text (with its sign) is read back as the largest
// double rather than as an overflow.
double VariableValueOfText(std::u32string_view text) {
  bool overflow = false;
  double value = NumberValueOfText(text, &overflow);
  if (!overflow) return value;
  static const std::u32string largest = GeneralNumberText(DBL_MAX);  // " 1.79769313486232E+308"
  const std::u32string_view digits = std::u32string_view(largest).substr(1);
  size_t at = text.find_first_not_of(U" \t");
  if (at == std::u32string_view::npos) return value;
  const bool negative = text[at] == U'-';
  if (negative || text[at] == U'+') ++at;
  return text.substr(at, digits.size()) == digits ? (negative ? -DBL_MAX : DBL_MAX) : value;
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
  else state.NumericVariables.Append({std::u32string(name), VariableValueOfText(rest)});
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

// The file as this run now knows it: read or written with these bytes, or
// missing. Whatever the user agreed to before is settled by it.
void RememberFile(CalculatorState::DataFamily& record, const std::filesystem::path& file, bool present,
                  std::string_view bytes = {}) {
  record.seenPath = AbsoluteName(file);
  record.seen = FileStamp();
  record.seen.present = present;
  record.seen.size = bytes.size();
  record.seenDigest = DigestOf(bytes);
  record.agreed = CalculatorState::DataFamily::Agreement();
}

bool IsRememberedFile(const CalculatorState::DataFamily& record, const std::filesystem::path& file) {
  return !record.seenPath.empty() && record.seenPath == AbsoluteName(file);
}

// --- The save decision ---------------------------------------------------------

// One file of a save: what would be written, the facts gathered under the
// lock, and what is decided.
struct PlannedFile {
  DataKind kind = DataKind::None;
  int family = -1;
  std::filesystem::path file;  // as named
  bool familyFile = false;     // the family's last file, saved without the dialog
  std::string bytes;
  bool clean = true;
  SaveFacts facts;
  PathFacts path;  // where its links lead and what is there
  // The file as it is: what a Yes to writing over it agrees to.
  bool present = false;
  uint64_t size = 0;
  uint64_t digest = 0;
  SaveDecision decision;
  std::u32string backupName;  // the copy kept, as the user names it
};

// Everything the decision needs of one file, asked of the disk once: where
// its links lead and what is there, and its bytes.
void InspectForSave(const CalculatorState& state, PlannedFile& plan) {
  const auto& record = state.DataFamilies[static_cast<size_t>(plan.family)];
  SaveFacts& facts = plan.facts;
  facts = SaveFacts();
  if (plan.familyFile) facts.lostFolder = !LostFolderOf(state, plan.family).empty();
  plan.path = InspectPath(plan.file);
  const PathFacts& path = plan.path;
  facts.pathError = path.error;
  facts.linkRefusal = LinkRefusal(path);
  facts.exists = path.exists;
  facts.folder = path.exists && S_ISDIR(path.mode);
  facts.regular = path.exists && S_ISREG(path.mode);
  facts.readOnly = IsReadOnly(path);
  facts.otherNames = facts.regular && path.hardLinks > 1;
  facts.tooLarge = plan.bytes.size() > kDataFileLimit;

  FileContents now;
  if (facts.regular && !path.error) now = ReadWholeFile(path.file, kDataFileLimit);
  const bool read = now.status == FileReadStatus::Read;
  plan.present = facts.exists;
  plan.size = read ? now.bytes.size() : now.stamp.size;
  plan.digest = read ? DigestOf(now.bytes) : 0;

  facts.remembered = IsRememberedFile(record, plan.file);
  if (facts.remembered && facts.exists) {
    facts.unread = record.loss == DataFileLoss::Unread;
    // The bytes, not the timestamps: a save by another program within one
    // tick of a coarse clock, of the same size, changes them all the same.
    facts.changed = !record.seen.present || !read || plan.size != record.seen.size || plan.digest != record.seenDigest;
    facts.readInPart = record.loss == DataFileLoss::Partial;
  }
  const auto& agreed = record.agreed;
  facts.agreed = !agreed.file.empty() && agreed.file == AbsoluteName(plan.file) && agreed.present == facts.exists &&
                 (!facts.exists || (agreed.size == plan.size && agreed.digest == plan.digest));
  facts.copyAgreed = agreed.keepCopy;
  facts.copyable = read || (facts.regular && now.stamp.size <= kLargestCopy && ::access(path.file.c_str(), R_OK) == 0);
  facts.holdsNewBytes = read && now.bytes == plan.bytes;
}

// The user's Yes to writing over the planned file as it was when asked.
// What it holds that this run never read is kept as a copy first, when the
// question said so: the family's own file unread or changed, or (without
// the dialog) any file this run did not read in full.
void AgreeToWriteOver(CalculatorState& state, const PlannedFile& plan, SaveMode mode) {
  auto& record = state.DataFamilies[static_cast<size_t>(plan.family)];
  const SaveFacts& facts = plan.facts;
  record.agreed.file = AbsoluteName(plan.file);
  record.agreed.present = plan.present;
  record.agreed.size = plan.size;
  record.agreed.digest = plan.digest;
  const bool unseenOfFamily = facts.remembered && (facts.unread || facts.changed);
  record.agreed.keepCopy = mode == SaveMode::Window ? unseenOfFamily
                                                    : unseenOfFamily || !facts.remembered || facts.readInPart;
}

// What a save that may not ask says of a file it does not write.
std::u32string RefusalMessage(const CalculatorState& state, const PlannedFile& plan) {
  const std::u32string name = Shown(plan.file);
  const auto& last = state.DataFamilies[static_cast<size_t>(plan.family)];
  switch (plan.decision.reason) {
    case SaveReason::LostFolder: return MessageWith(MessageKind::FolderGone, Shown(last.lastDirectory), Shown(last.lastName));
    case SaveReason::Refused: return WriteFailureMessage(name, plan.decision.error);
    case SaveReason::TooLarge:
      return MessageWith(MessageKind::CannotWrite, name) + std::u32string(MessageText(MessageKind::BeyondReadLimit));
    case SaveReason::Unread: return MessageWith(MessageKind::NotOverwrittenUnread, name);
    case SaveReason::Unseen: return MessageWith(MessageKind::NotOverwrittenUnseen, name);
    case SaveReason::ReadOnly: return WriteFailureMessage(name, FileRefusal::ReadOnly);
    // Changed, and a file the user's Yes no longer covers: it changed since.
    default: return MessageWith(MessageKind::NotOverwrittenChanged, name);
  }
}

// The question before the file is written over: when that would destroy
// something the user never saw, the reason comes first, so a Yes is given
// knowing it.
std::u32string OverwriteQuestion(const PlannedFile& plan) {
  const std::u32string name = Shown(plan.file);
  std::u32string question;
  switch (plan.decision.reason) {
    case SaveReason::Unread: question = MessageWith(MessageKind::UnreadBeforeQuestion, name); break;
    case SaveReason::Changed: question = MessageWith(MessageKind::ChangedBeforeQuestion, name); break;
    case SaveReason::Unseen: question = MessageWith(MessageKind::UnseenBeforeQuestion, name); break;
    case SaveReason::ReadOnly: question = MessageWith(MessageKind::ReadOnlyBeforeQuestion, name); break;
    default: break;
  }
  return question + MessageWith(MessageKind::OverwriteQuestion, name);
}

// "A、B、C は記録せず、そのまま残しました。" for the files of the set that
// would have been written, each by its full name: a file read from a folder
// the dialog chose has one, a default file never read is a bare name.
void ReportSetKept(Frontend& frontend, const std::vector<PlannedFile>& plans, const PlannedFile* except = nullptr) {
  std::u32string names;
  for (const PlannedFile& plan : plans) {
    if (&plan == except || plan.decision.action == SaveAction::Unchanged) continue;
    if (!names.empty()) names += MessageText(MessageKind::SetKeptSeparator);
    names += Shown(AbsoluteName(plan.file));
  }
  if (!names.empty()) frontend.ShowMessage(MessageWith(MessageKind::SetKept, names));
}

std::u32string BusyMessage(std::u32string_view fileName) {
  return MessageWith(MessageKind::FolderBusy, fileName);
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

// The folders of the files to read or save, each locked once, in one order
// for every program, so that two savers never wait for each other in a
// circle. Under the locks a set another save left half done is settled
// first.
class FolderLocks {
 public:
  // A save names a front end: a folder that cannot be locked is reported.
  explicit FolderLocks(const std::vector<std::filesystem::path>& files, Frontend* saving = nullptr) {
    for (const auto& file : files) lockFolders_.emplace_back(file, LockFolderOf(file));
    std::vector<std::filesystem::path> folders;
    for (const auto& [file, folder] : lockFolders_) folders.push_back(folder);
    std::sort(folders.begin(), folders.end());
    folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
    std::vector<std::filesystem::path> locked;
    for (const auto& folder : folders) {
      locks_.push_back(std::make_unique<FolderLock>(folder));
      if (locks_.back()->Busy()) {
        busy_ = true;
        return;
      }
      // A folder that is not there needs no lock: the save fails with its
      // own reason.
      std::error_code error;
      if (locks_.back()->Unlockable()) {
        if (std::filesystem::is_directory(folder, error)) {
          unlocked_.push_back(folder);
          if (saving) saving->ShowMessage(MessageWith(MessageKind::FolderCannotLock, Shown(folder)));
        }
      } else {
        locked.push_back(folder);
      }
    }
    for (const auto& folder : locked)
      if (!RecoverInterruptedSet(folder, locked)) busy_ = true;
  }
  bool Busy() const { return busy_; }
  // The file's folder is locked, so that what other saves leave behind
  // there may be cleared away.
  bool Holds(const std::filesystem::path& file) const {
    for (const auto& [named, folder] : lockFolders_)
      if (named == file) return std::find(unlocked_.begin(), unlocked_.end(), folder) == unlocked_.end();
    return false;
  }

 private:
  std::vector<std::pair<std::filesystem::path, std::filesystem::path>> lockFolders_;
  std::vector<std::unique_ptr<FolderLock>> locks_;
  std::vector<std::filesystem::path> unlocked_;
  bool busy_ = false;
};

std::vector<std::filesystem::path> PathsOf(const std::vector<PlannedFile>& plans) {
  std::vector<std::filesystem::path> paths;
  for (const PlannedFile& plan : plans) paths.push_back(plan.file);
  return paths;
}

// Keeps the file as it is now beside it as NAME.bak (or the next free
// NAME.N.bak). The name made, as the user names the file; empty when that
// failed (and was reported).
std::u32string KeepBackup(Frontend& frontend, const std::filesystem::path& file) {
  std::error_code error;
  std::filesystem::path backup = KeepCopyBeside(file, error);
  if (backup.empty()) {
    std::filesystem::path backupName = file;
    backupName += ".bak";
    frontend.ShowMessage(WriteFailureMessage(Shown(backupName), error));
    return {};
  }
  // Named as the user named the file, in the same folder.
  std::filesystem::path shown = file;
  shown += backup.filename().native().substr(file.filename().native().size());
  return Shown(shown);
}

bool Writes(const PlannedFile& plan) {
  return plan.decision.action == SaveAction::Write || plan.decision.action == SaveAction::BackUpThenWrite ||
         plan.decision.action == SaveAction::CopyThenWriteInPlace;
}

// Carries out the decided set with its folders locked: the copies first,
// then every new file prepared beside its old one and flushed, then all put
// in place together. A failure before that last step leaves every file of
// the set as it was. True when every file was written (or needed nothing).
bool CarryOutSaves(CalculatorState& state, Frontend& frontend, std::vector<PlannedFile>& plans,
                   const FolderLocks& locks) {
  auto fail = [&](const PlannedFile& failed, std::u32string message) {
    if (!message.empty()) frontend.ShowMessage(message);
    ReportSetKept(frontend, plans, &failed);
    return false;
  };
  for (PlannedFile& plan : plans) {
    const SaveAction action = plan.decision.action;
    if (action != SaveAction::BackUpThenWrite && action != SaveAction::CopyThenWriteInPlace) continue;
    plan.backupName = KeepBackup(frontend, plan.file);
    if (plan.backupName.empty()) return fail(plan, {});
    if (action == SaveAction::BackUpThenWrite)
      frontend.ShowMessage(MessageWith(MessageKind::BackupKept, Shown(plan.file), plan.backupName));
  }
  frontend.SetWaitCursor(true);
  std::vector<PreparedReplacement> prepared;
  std::vector<PlannedFile*> written;
  for (PlannedFile& plan : plans) {
    if (!Writes(plan)) continue;
    if (locks.Holds(plan.file)) RemoveStaleTemporaries(plan.file, &plan.path);
    ReplaceOptions options{.keepLinksAndAttributes = true,
                           .inPlace = plan.decision.action == SaveAction::CopyThenWriteInPlace,
                           .newFileMode = 0600,
                           .known = &plan.path};
    PreparedReplacement part;
    std::error_code error;
    bool ready = PrepareReplacement(plan.file, plan.bytes, part, error, options);
    if (!ready && error == FileRefusal::KeepsInPlace) {
      // Attributes a new file cannot take: the file itself is written, after
      // a copy, as one with other names is.
      plan.decision.action = SaveAction::CopyThenWriteInPlace;
      if (plan.backupName.empty()) plan.backupName = KeepBackup(frontend, plan.file);
      options.inPlace = true;
      ready = !plan.backupName.empty() && PrepareReplacement(plan.file, plan.bytes, part, error, options);
      if (plan.backupName.empty()) error.clear();
    }
    if (!ready) {
      for (const PreparedReplacement& other : prepared) DiscardReplacement(other);
      frontend.SetWaitCursor(false);
      return fail(plan, error ? WriteFailureMessage(Shown(plan.file), error) : std::u32string());
    }
    prepared.push_back(std::move(part));
    written.push_back(&plan);
  }
  std::error_code error;
  size_t failed = 0;
  const bool committed = CommitReplacements(prepared, error, &failed);
  frontend.SetWaitCursor(false);
  if (!committed) return fail(*written[failed], WriteFailureMessage(Shown(written[failed]->file), error));
  for (PlannedFile& plan : plans) {
    auto& record = state.DataFamilies[static_cast<size_t>(plan.family)];
    RecordLastFile(state, plan.family, plan.file);
    RememberFile(record, plan.file, true, plan.bytes);
    record.loss = DataFileLoss::None;
    if (!Writes(plan)) continue;
    if (plan.decision.action == SaveAction::CopyThenWriteInPlace)
      frontend.ShowMessage(MessageWith(MessageKind::KeptInPlace, Shown(plan.file), plan.backupName));
    if (!plan.clean) frontend.ShowMessage(MessageWith(MessageKind::UnwritableCharacters, Shown(plan.file)));
  }
  return true;
}

// One file of a save to plan: its kind, its name, whether it is the family's
// last file saved without the dialog.
struct SaveItem {
  DataKind kind;
  std::filesystem::path file;
  bool familyFile = false;
};

// Saves the files as one set: under the locks of their folders the facts
// of each are gathered and decided. When any file may not be written, none
// is; where a Yes could let it be (and `mayAsk`), the questions are asked
// with the locks given up, and on Yes to each the facts are gathered and
// decided again. A No asks nothing more and writes nothing.
bool SaveTogether(CalculatorState& state, Frontend& frontend, const std::vector<SaveItem>& items, SaveMode mode,
                  bool mayAsk) {
  std::vector<PlannedFile> plans;
  for (const SaveItem& item : items) {
    PlannedFile plan;
    plan.kind = item.kind;
    plan.family = DataFamilyOfKind(item.kind);
    if (plan.family < 0) {
      ShowWrongKind(frontend);
      return false;
    }
    plan.file = item.file;
    plan.familyFile = item.familyFile;
    plan.bytes = EncodeCp932(DataFileText(state, plan.family), &plan.clean);
    plans.push_back(std::move(plan));
  }
  // The save buttons take a first look without the lock, as the question
  // is asked with the folder free (and a refused name makes no lock file);
  // what is written is decided again under it.
  bool asked = false;
  for (bool look = mode == SaveMode::Window;; look = false) {
    HeldMessages held(frontend);
    bool asking = false, written = false;
    {
      std::optional<FolderLocks> locks;
      if (!look) {
        locks.emplace(PathsOf(plans), &held);
        if (locks->Busy()) {
          for (const PlannedFile& plan : plans) held.ShowMessage(BusyMessage(Shown(plan.file)));
          return false;
        }
      }
      bool refused = false;
      for (PlannedFile& plan : plans) {
        InspectForSave(state, plan);
        plan.decision = DecideSave(plan.facts, mode);
        if (plan.decision.action == SaveAction::Refuse) refused = true;
        if (plan.decision.action == SaveAction::Ask) asking = true;
      }
      // Questions only where nothing is refused anyway, and only once: a
      // file that changes again after the user's Yes is refused.
      if (asking && (refused || !mayAsk || asked)) refused = true;
      if (refused) {
        for (const PlannedFile& plan : plans) {
          const SaveAction action = plan.decision.action;
          if (action == SaveAction::Refuse || action == SaveAction::Ask) held.ShowMessage(RefusalMessage(state, plan));
        }
        std::vector<PlannedFile> kept;
        for (const PlannedFile& plan : plans)
          if (Writes(plan)) kept.push_back(plan);
        ReportSetKept(held, kept);
        return false;
      }
      if (!asking && !look) written = CarryOutSaves(state, held, plans, *locks);
    }
    held.Release();
    if (!asking) {
      if (look) continue;
      return written;
    }
    for (PlannedFile& plan : plans) {
      if (plan.decision.action != SaveAction::Ask) continue;
      // An end asked for meanwhile (a signal) takes no answer: the box it
      // closed said nothing.
      const bool yes = !state.ExitFlow.endRequested && frontend.AskYesNo(OverwriteQuestion(plan)) &&
                       !state.ExitFlow.endRequested;
      if (!yes) {
        if (mode == SaveMode::Quiet) ReportSetKept(frontend, plans);
        return false;
      }
      AgreeToWriteOver(state, plan, mode);
    }
    asked = true;
  }
}

// The files a quiet read or save of several families goes through.
std::vector<std::filesystem::path> PathsOf(const DataFileList& files) {
  std::vector<std::filesystem::path> paths;
  for (const auto& file : files) paths.push_back(file.second);
  return paths;
}

// Reads the files under the locks of their folders: another program's save
// is never half seen, and a set a killed save left half done is settled
// first. A lock held too long only costs that certainty: reading destroys
// nothing. True when every file was read.
bool ReadLocked(CalculatorState& state, Frontend& frontend, const DataFileList& files) {
  HeldMessages held(frontend);
  bool all = true;
  {
    FolderLocks locks(PathsOf(files));
    for (const auto& [kind, file] : files) {
      state.CurrentKind = kind;
      all = ReadDataFile(state, held, file) && all;
      // What killed saves left beside the file goes too, where the folder
      // is locked and is the user's own.
      const PathFacts facts = InspectPath(file);
      if (!locks.Busy() && locks.Holds(file) && !facts.error && !LinkRefusal(facts)) RemoveStaleTemporaries(file, &facts);
    }
  }
  held.Release();
  return all;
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
  std::filesystem::path file = LastFileOf(state, family);
  if (state.QuietFlag != QuietFlag::Off) {
    if (verb == DataVerb::Read) return ReadDataFile(state, frontend, file);
    return SaveTogether(state, frontend, {{kind, file, true}}, SaveMode::Quiet, false);
  }
  LeaveTopmostForDialog(state, frontend);
  std::optional<std::filesystem::path> chosen = frontend.ChooseFile(kind, VerbWord(verb), file);
  RestoreTopmostAfterDialog(state, frontend);
  if (!chosen || chosen->empty()) return false;
  if (verb == DataVerb::Read) return ReadLocked(state, frontend, {{kind, *chosen}});
  return WriteDataFile(state, frontend, *chosen);
}

std::filesystem::path LastDataFile(const CalculatorState& state, DataKind kind) {
  int family = DataFamilyOfKind(kind);
  return family < 0 ? std::filesystem::path() : LastFileOf(state, family);
}

std::u32string LastDataFileName(const CalculatorState& state, DataKind kind) {
  return Shown(LastDataFile(state, kind));
}

std::u32string ShownPath(const std::filesystem::path& path) { return Shown(path); }

bool ReadDataFile(CalculatorState& state, Frontend& frontend, const std::filesystem::path& file) {
  int family = DataFamilyOfKind(state.CurrentKind);
  if (family < 0) {
    ShowWrongKind(frontend);
    return false;
  }
  const std::u32string fileName = Shown(file);
  auto& record = state.DataFamilies[static_cast<size_t>(family)];
  // Nobody chose the file: links another user may have planted are not
  // followed, and the file counts as unread, so nothing writes over it.
  if (state.QuietFlag != QuietFlag::Off) {
    const PathFacts facts = InspectPath(file);
    if (std::error_code refusal = LinkRefusal(facts)) {
      RememberFile(record, file, facts.exists);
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
      RememberFile(record, file, contents.status != FileReadStatus::Missing);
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
  RememberFile(record, file, true, contents.bytes);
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
  PlannedFile plan;
  plan.family = DataFamilyOfKind(kind);
  if (plan.family < 0) return {};
  plan.kind = kind;
  plan.file = LastFileOf(state, plan.family);
  plan.familyFile = true;
  plan.bytes = EncodeCp932(DataFileText(state, plan.family));
  InspectForSave(state, plan);
  plan.decision = DecideSave(plan.facts, SaveMode::Quiet);
  const SaveAction action = plan.decision.action;
  return action == SaveAction::Ask || action == SaveAction::Refuse ? RefusalMessage(state, plan) : std::u32string();
}

void AcceptWriteBack(CalculatorState& state, DataKind kind) {
  PlannedFile plan;
  plan.family = DataFamilyOfKind(kind);
  if (plan.family < 0) return;
  plan.kind = kind;
  plan.file = LastFileOf(state, plan.family);
  InspectForSave(state, plan);
  AgreeToWriteOver(state, plan, SaveMode::Quiet);
}

bool WriteDataFile(CalculatorState& state, Frontend& frontend, const std::filesystem::path& file) {
  // The save buttons ask before writing over a file the user chose; the old
  // file stays until the new one is complete, so a Yes deletes nothing by
  // itself. The question is asked with the folder unlocked: no other
  // program waits for the user's answer.
  if (state.QuietFlag == QuietFlag::Off) return SaveTogether(state, frontend, {{state.CurrentKind, file}}, SaveMode::Window, true);
  return SaveTogether(state, frontend, {{state.CurrentKind, file}}, SaveMode::Quiet, false);
}

void ReadDataFilesTogether(CalculatorState& state, Frontend& frontend, const DataFileList& files) {
  ReadLocked(state, frontend, files);
}

bool WriteDataFilesTogether(CalculatorState& state, Frontend& frontend, const DataFileList& files) {
  std::vector<SaveItem> items;
  for (const auto& [kind, file] : files) items.push_back({kind, file});
  return SaveTogether(state, frontend, items, SaveMode::Quiet, false);
}

bool SaveFamiliesTogether(CalculatorState& state, Frontend& frontend, const SaveChecks& ticked, bool mayAsk) {
  static constexpr std::array<DataKind, 3> kKinds = {DataKind::Expressions, DataKind::Functions,
                                                     DataKind::Variables};
  std::vector<SaveItem> items;
  for (size_t i = 0; i < ticked.size(); ++i)
    if (ticked[i]) items.push_back({kKinds[i], LastDataFile(state, kKinds[i]), true});
  if (items.empty()) return true;
  return SaveTogether(state, frontend, items, SaveMode::Quiet, mayAsk);
}

}  // namespace orvel
