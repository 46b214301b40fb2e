#include "storage/DataFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <new>
#include <random>

#include "engine/Engine.h"
#include "engine/ResultFormat.h"
#include "engine/Text.h"
#include "storage/CodePage.h"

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

// The family of kinds 0..5.
constexpr std::array<int, 6> kFamilyOfKind = {-1, 0, 0, 1, -1, 2};

constexpr int kExpressionFamily = 0;
constexpr int kFunctionFamily = 1;
constexpr int kVariableFamily = 2;

constexpr std::u32string_view kWrongKind = U"?? ファイル区分が正しくありません ??";

struct WriteFailureReason {
  std::errc code;
  std::u32string_view text;
};

constexpr WriteFailureReason kWriteFailureReasons[] = {
    {std::errc::no_space_on_device, U"ディスクの空きが足りません。"},
    {std::errc::permission_denied, U"書き込みが許可されていません。"},
    {std::errc::operation_not_permitted, U"書き込みが許可されていません。"},
    {std::errc::read_only_file_system, U"読み取り専用の場所には書き込めません。"},
    {std::errc::no_such_file_or_directory, U"フォルダがありません。"},
    {std::errc::not_a_directory, U"フォルダがありません。"},
    {std::errc::is_a_directory, U"同じ名前のフォルダがあります。"},
    {std::errc::file_too_large, U"ファイルが大きすぎます。"},
    {std::errc::io_error, U"ディスクへの書き込みに失敗しました。"},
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

  // "<file> の 3、7 行目<text>", with "ほか N 行" past the listed numbers.
  void Report(Frontend& frontend, std::u32string_view fileName, std::u32string_view text) const {
    if (count == 0) return;
    std::u32string message(fileName);
    message += U" の ";
    for (size_t i = 0; i < listed.size(); ++i) {
      if (i > 0) message += U"、";
      message += NumberText(listed[i]);
    }
    message += U" 行目";
    if (count > listed.size()) {
      message += U"（ほか ";
      message += NumberText(count - listed.size());
      message += U" 行）";
    }
    message += text;
    frontend.ShowMessage(message);
  }
};

// The whole file, false when it cannot be opened or read (missing, a
// directory, no permission).
bool ReadFileBytes(const std::filesystem::path& file, std::string& bytes) {
  std::error_code error;
  if (std::filesystem::is_directory(file, error)) return false;
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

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
  message += U" の ";
  message += NumberText(leftOut);
  message += U" 行は入りきらないため読み込みませんでした（";
  message += NumberText(kStoreSlots);
  message += U" 件まで）。";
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
  std::u32string message = U"ファイルに記録できません。";
  message += fileName;
  message += U"\r\n";
  std::u32string_view reason = U"ファイルを作成できません。";
  for (const auto& known : kWriteFailureReasons) {
    if (error == known.code) {
      reason = known.text;
      break;
    }
  }
  message += reason;
  return message;
}

// The lines of the family's store or stores as the file holds them.
std::u32string DataFileText(const CalculatorState& state, int family) {
  std::u32string text;
  auto line = [&text](std::u32string_view a, std::u32string_view b = {}, std::u32string_view c = {}) {
    text += a;
    text += b;
    text += c;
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

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

}  // namespace

int DataFamilyOfKind(int kind) {
  if (kind < 0 || kind >= static_cast<int>(kFamilyOfKind.size())) return -1;
  return kFamilyOfKind[static_cast<size_t>(kind)];
}

std::u32string_view DataFileTypeName(int kind) {
  int family = DataFamilyOfKind(kind);
  return family < 0 ? std::u32string_view() : kFamilies[static_cast<size_t>(family)].typeName;
}

std::u32string_view DataFileExtension(int kind) {
  int family = DataFamilyOfKind(kind);
  return family < 0 ? std::u32string_view() : kFamilies[static_cast<size_t>(family)].extension;
}

std::u32string_view DefaultDataFileName(int kind) {
  int family = DataFamilyOfKind(kind);
  return family < 0 ? std::u32string_view() : kFamilies[static_cast<size_t>(family)].defaultName;
}

void SetDefaultDataFileNames(CalculatorState& state) {
  for (size_t i = 0; i < kFamilies.size(); ++i) {
    state.DataFamilies[i].lastName = kFamilies[i].defaultName;
    state.DataFamilies[i].lastDirectory.clear();
  }
}

bool DataFileOperation(CalculatorState& state, Frontend& frontend, std::u32string_view verb, int kind) {
  const bool reading = verb == U"READ";
  if (!reading && verb != U"WRITE") return false;
  const std::u32string_view verbWord = reading ? U"読み込み" : U"記録";
  state.CurrentKind = static_cast<int16_t>(kind);
  int family = DataFamilyOfKind(kind);
  if (family < 0) {
    frontend.ShowMessage(kWrongKind);
    return false;
  }
  std::u32string fileName = LastFileOf(state, family);
  if (state.QuietFlag == 0) {
    LeaveTopmostForDialog(state, frontend);
    std::optional<std::u32string> chosen = frontend.ChooseFile(static_cast<DataKind>(kind), verbWord, fileName);
    RestoreTopmostAfterDialog(state, frontend);
    fileName = chosen ? std::move(*chosen) : std::u32string();
  }
  if (fileName.empty()) return false;
  if (reading) return ReadDataFile(state, frontend, fileName);
  return WriteDataFile(state, frontend, fileName);
}

bool ReadDataFile(CalculatorState& state, Frontend& frontend, std::u32string_view fileName) {
  int family = DataFamilyOfKind(state.CurrentKind);
  if (family < 0) {
    frontend.ShowMessage(kWrongKind);
    return false;
  }
  std::filesystem::path file = ToPath(fileName);
  std::string bytes;
  bool opened;
  try {
    opened = ReadFileBytes(file, bytes);
  } catch (const std::bad_alloc&) {
    opened = false;
  }
  if (!opened) {
    if (state.QuietFlag == 0) frontend.ShowMessage(U"ファイルが開けません。" + std::u32string(fileName));
    return false;
  }
  RecordLastFile(state, family, file);
  frontend.SetWaitCursor(true);
  try {
    ReadDataFileText(state, frontend, bytes, fileName);
  } catch (const std::bad_alloc&) {
    frontend.ShowMessage(U"ファイルが大きすぎて読み込めません。" + std::u32string(fileName));
  }
  frontend.SetWaitCursor(false);
  return true;
}

void ReadDataFileText(CalculatorState& state, Frontend& frontend, std::string_view bytes,
                      std::u32string_view fileName) {
  int family = DataFamilyOfKind(state.CurrentKind);
  if (family < 0) {
    frontend.ShowMessage(kWrongKind);
    return;
  }
  // Only the lines a store can take are decoded; the rest are counted. A
  // variable file feeds two stores, so every line of it is looked at.
  size_t keep = family == kVariableFamily ? std::string_view::npos : static_cast<size_t>(kStoreSlots);
  size_t keptEnd = 0, lines = 0, leftOut = 0;
  for (size_t position = 0; position < bytes.size();) {
    size_t feed = bytes.find('\n', position);
    size_t end = feed == std::string_view::npos ? bytes.size() : feed + 1;
    if (lines < keep) {
      ++lines;
      keptEnd = end;
    } else {
      ++leftOut;
    }
    position = end;
  }

  bool clean = true;
  std::u32string text = DecodeCp932(bytes.substr(0, keptEnd), &clean);

  if (family == kExpressionFamily) state.History.Clear();
  else if (family == kFunctionFamily) state.UserFunctions.Clear();
  else {
    state.NumericVariables.Clear();
    state.NumericVariables.Append({U"EN", 2.71828182845905});
    state.NumericVariables.Append({U"PI", 3.14159265358979});
    state.StringVariables.Clear();
  }

  ProblemLines notCp932, withoutEquals;
  std::u32string_view rest = text;
  for (size_t number = 1; !rest.empty(); ++number) {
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

  notCp932.Report(frontend, fileName, U"に CP932 で読めないバイトがあります。その部分を置き換えて読み込みました。");
  withoutEquals.Report(frontend, fileName, U"は「名前=値」の形でないため読み込みませんでした。");
  ReportLeftOut(frontend, fileName, leftOut);
}

bool WriteDataFile(CalculatorState& state, Frontend& frontend, std::u32string_view fileName) {
  int family = DataFamilyOfKind(state.CurrentKind);
  if (family < 0) {
    frontend.ShowMessage(kWrongKind);
    return false;
  }
  std::filesystem::path file = ToPath(fileName);
  std::error_code error;
  if (std::filesystem::is_directory(file, error)) {
    frontend.ShowMessage(WriteFailureMessage(fileName, std::make_error_code(std::errc::is_a_directory)));
    return false;
  }
  // The old file stays until the new one is complete, so a Yes deletes
  // nothing by itself.
  if (state.QuietFlag == 0 && std::filesystem::exists(file, error)) {
    std::u32string question(fileName);
    question += U"ファイルを書き換えます. よろしいですか?";
    if (!frontend.AskYesNo(question)) return false;
  }
  frontend.SetWaitCursor(true);
  bool clean = true;
  std::string bytes = EncodeCp932(DataFileText(state, family), &clean);
  bool written = ReplaceFileContents(file, bytes, error);
  frontend.SetWaitCursor(false);
  if (!written) {
    frontend.ShowMessage(WriteFailureMessage(fileName, error));
    return false;
  }
  RecordLastFile(state, family, file);
  if (!clean) {
    std::u32string message(fileName);
    message += U" には CP932 で書けない文字があったため、その文字を「?」にして記録しました。";
    frontend.ShowMessage(message);
  }
  return true;
}

bool ReplaceFileContents(const std::filesystem::path& target, std::string_view bytes, std::error_code& error) {
  error.clear();
  std::filesystem::path file = target;
  // A link is followed, so the file it names is replaced and the link stays.
  if (std::filesystem::is_symlink(file, error)) {
    std::filesystem::path resolved = std::filesystem::weakly_canonical(file, error);
    if (!error) file = resolved;
  }
  error.clear();
  std::filesystem::path folder = file.parent_path();
  if (folder.empty()) folder = ".";

  struct stat old {};
  bool existed = ::stat(file.c_str(), &old) == 0;

  // A name beside the target that no other save uses at the same time.
  std::random_device random;
  std::filesystem::path temporary;
  int fd = -1;
  for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
    std::string name = "." + file.filename().string() + ".tmp" + std::to_string(::getpid()) + "-" +
                       std::to_string(random());
    temporary = folder / name;
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    error = std::error_code(errno, std::generic_category());
    return false;
  }
  bool ok = WriteAll(fd, bytes);
  // Keeps the permissions of the file it replaces where the file system
  // allows it; a folder that has none to give does not fail the save.
  if (ok && existed) (void)::fchmod(fd, old.st_mode & 07777);
  if (ok) ok = ::fsync(fd) == 0;
  int failure = ok ? 0 : errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    failure = errno;
  }
  if (ok && ::rename(temporary.c_str(), file.c_str()) != 0) {
    ok = false;
    failure = errno;
  }
  if (!ok) {
    ::unlink(temporary.c_str());
    error = std::error_code(failure, std::generic_category());
  }
  return ok;
}

}  // namespace orvel
