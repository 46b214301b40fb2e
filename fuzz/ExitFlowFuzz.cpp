// The exit flow's file decisions under random folder states: each data file
// missing, a plain file (read in full or in part, read-only), a link inside
// the folder, a link loop, a pipe, a folder, a second hard link, a link
// another user planted or one to another user's file (as root); the data
// folder open to others, changed on disk after the read, or gone at exit;
// the user's answers from the input. The save-and-exit OK then runs, and
// two things must hold:
// - every byte of a file the program did not read in full is still there,
//   in the file or in a .bak beside it; every link, pipe and folder in the
//   data folder is as it was;
// - nothing outside the data folders changes (the files the planted links
//   lead to). The data folders are the one start-up read from and the
//   current folder at exit, where the file dialog may have moved: a family
//   whose file start-up did not find is saved there, over a file of the
//   same name that this run never read only on the user's word and with a
//   .bak, and a gone folder's files never go there instead.
// With the input's kill bit the save runs in a child that is killed (ends at
// once, as by SIGKILL) at the input's step: a rename, an unlink or a flush,
// the steps a save is made of. The next start's read then settles the
// folders, and the ticked files must hold the whole old set or the whole new
// one, never a mix.
// The sandbox lives in /dev/shm when it exists, where a flush costs nothing.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "storage/CodePage.h"
#include "storage/DataFiles.h"
#include "storage/Settings.h"
#include "ui/Commands.h"

namespace fs = std::filesystem;

// The steps of a save, counted, so that a child can be killed between any
// two of them: these stand in for the C library's own in this program.
namespace {
long stepsLeft = -1;  // -1: never killed
void Step() {
  if (stepsLeft > 0 && --stepsLeft == 0) ::_exit(77);
}
}  // namespace

extern "C" int rename(const char* from, const char* to) {
  Step();
  return static_cast<int>(::syscall(SYS_rename, from, to));
}
extern "C" int unlink(const char* file) {
  Step();
  return static_cast<int>(::syscall(SYS_unlink, file));
}
extern "C" int unlinkat(int folder, const char* file, int flags) {
  Step();
  return static_cast<int>(::syscall(SYS_unlinkat, folder, file, flags));
}
extern "C" int fsync(int fd) {
  Step();
  return static_cast<int>(::syscall(SYS_fsync, fd));
}

namespace {

constexpr uid_t kOtherUser = 65534;

// Says which check failed when ORVEL_FUZZ_DEBUG is set, then stops.
[[noreturn]] void Fail(const char* what) {
  if (std::getenv("ORVEL_FUZZ_DEBUG")) std::fprintf(stderr, "ExitFlowFuzz: %s\n", what);
  __builtin_trap();
}

// The input, read byte by byte; zeros past its end.
class Bytes {
 public:
  Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  uint8_t Next() { return at_ < size_ ? data_[at_++] : 0; }
  std::string Take(size_t n) {
    std::string out;
    while (n-- > 0 && at_ < size_) out += static_cast<char>(data_[at_++]);
    return out;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

class ScriptedFrontend : public orvel::NullFrontend {
 public:
  explicit ScriptedFrontend(uint8_t answers) : answers_(answers) {}
  bool AskYesNo(std::u32string_view) override {
    bool yes = (answers_ & 1) != 0;
    answers_ = static_cast<uint8_t>((answers_ >> 1) | (answers_ << 7));
    return yes;
  }

 private:
  uint8_t answers_;
};

std::string Contents(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// What a folder tree holds: for each entry its type, mode, owner, and its
// contents or link target.
std::map<std::string, std::string> Snapshot(const fs::path& root) {
  std::map<std::string, std::string> shot;
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(root, error); !error && it != fs::recursive_directory_iterator();
       it.increment(error)) {
    struct stat info {};
    if (::lstat(it->path().c_str(), &info) != 0) continue;
    std::string what = std::to_string(info.st_mode) + ":" + std::to_string(info.st_uid) + ":";
    if (S_ISREG(info.st_mode)) what += Contents(it->path());
    else if (S_ISLNK(info.st_mode)) what += fs::read_symlink(it->path(), error).string();
    shot[it->path().lexically_relative(root).string()] = what;
  }
  return shot;
}

// The lines of a file as entries, each ended by CR LF: what a save writes of
// a file read in full.
std::string Normalised(std::string_view bytes) {
  std::string out;
  size_t at = 0;
  while (at < bytes.size()) {
    size_t end = bytes.find_first_of("\r\n", at);
    if (end == std::string_view::npos) end = bytes.size();
    out.append(bytes.substr(at, end - at));
    out += "\r\n";
    at = end;
    if (at < bytes.size() && bytes[at] == '\r') ++at, at = (at < bytes.size() && bytes[at] == '\n') ? at + 1 : at;
    else if (at < bytes.size()) ++at;
  }
  return out;
}

const fs::path* sandboxToRemove = nullptr;

fs::path Sandbox() {
  static const fs::path root = [] {
    fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    fs::path made = base / ("orvel-exitfuzz-" + std::to_string(::getpid()));
    fs::create_directories(made);
    // Gone when the run ends; a finding leaves it for a look.
    sandboxToRemove = new fs::path(made);
    std::atexit([] {
      std::error_code error;
      fs::remove_all(*sandboxToRemove, error);
    });
    return made;
  }();
  return root;
}

constexpr const char* kNames[] = {"ORVEL.DT1", "ORVEL.DT2", "ORVEL.DT3"};
constexpr orvel::DataKind kKinds[] = {orvel::DataKind::Expressions, orvel::DataKind::Functions,
                                      orvel::DataKind::Variables};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Bytes in(data, size);
  const bool root = ::geteuid() == 0;
  const fs::path box = Sandbox();
  std::error_code error;
  fs::current_path(box, error);
  for (const auto& entry : fs::directory_iterator(box)) fs::remove_all(entry.path());
  const fs::path folder = box / "data", outside = box / "outside", here = box / "here";
  for (const fs::path& f : {folder, outside, here, box / "settings"}) fs::create_directory(f);
  ::chmod(folder.c_str(), 0755);

  const uint8_t flags = in.Next();
  const bool ticks[3] = {(flags & 1) != 0, (flags & 2) != 0, (flags & 4) != 0};
  const bool openFolder = (flags & 8) != 0;
  const bool folderGone = (flags & 16) != 0;
  const bool killed = (flags & 32) != 0;
  const uint8_t answers = in.Next();
  const uint8_t killAt = killed ? in.Next() % 32 : 0;

  // The current folder holds files of the same names, which a save must
  // never take for the gone folder's.
  for (const char* name : kNames) {
    std::ofstream(here / name, std::ios::binary) << "the current folder's " << name << "\r\n";
  }
  struct Plan {
    uint8_t shape = 0;
    bool changeAfterRead = false;
    std::string bytes;
  };
  Plan plans[3];
  for (int f = 0; f < 3; ++f) {
    Plan& plan = plans[f];
    uint8_t shape = in.Next();
    plan.shape = shape % 12;
    plan.changeAfterRead = (shape & 0x80) != 0;
    plan.bytes = in.Take(in.Next() % 64);
    const fs::path file = folder / kNames[f];
    const fs::path victim = outside / (std::string("victim") + std::to_string(f));
    std::ofstream(victim, std::ios::binary) << "private " << f;
    switch (plan.shape) {
      case 0: break;  // missing
      case 1:
      case 2:
        std::ofstream(file, std::ios::binary) << plan.bytes;
        break;
      case 3:  // read-only
        std::ofstream(file, std::ios::binary) << plan.bytes;
        ::chmod(file.c_str(), 0444);
        break;
      case 4:  // the user's own link to a file in the folder
        std::ofstream(folder / (std::string("real") + std::to_string(f)), std::ios::binary) << plan.bytes;
        fs::create_symlink(std::string("real") + std::to_string(f), file, error);
        break;
      case 5:  // a loop
        fs::create_symlink(std::string("a") + std::to_string(f), file, error);
        fs::create_symlink(std::string("b") + std::to_string(f), folder / (std::string("a") + std::to_string(f)), error);
        fs::create_symlink(std::string("a") + std::to_string(f), folder / (std::string("b") + std::to_string(f)), error);
        break;
      case 6: ::mkfifo(file.c_str(), 0600); break;
      case 7: fs::create_directory(file, error); break;
      case 8:  // a second name in the folder
        std::ofstream(file, std::ios::binary) << plan.bytes;
        fs::create_hard_link(file, folder / (std::string("also") + std::to_string(f)), error);
        break;
      case 9:  // a dangling link inside the folder
        fs::create_symlink(std::string("new") + std::to_string(f), file, error);
        break;
      case 10:  // another user's link to the user's private file
        if (!root) break;  // cannot be made: missing instead
        fs::create_symlink(victim, file, error);
        ::lchown(file.c_str(), kOtherUser, kOtherUser);
        break;
      case 11:  // the user's link to another user's file
        fs::create_symlink(victim, file, error);
        if (root) ::chown(victim.c_str(), kOtherUser, kOtherUser);
        else fs::remove(file, error);  // cannot be made: missing instead
        break;
    }
  }
  if (openFolder) ::chmod(folder.c_str(), 01777);

  // Start-up's read.
  static orvel::CalculatorState* const state = new orvel::CalculatorState;
  *state = orvel::CalculatorState();
  ScriptedFrontend frontend(answers);
  orvel::SetDefaultDataFileNames(*state);
  state->QuietFlag = orvel::QuietFlag::On;
  orvel::DataFileList files;
  for (int f = 0; f < 3; ++f) files.emplace_back(kKinds[f], kNames[f]);
  fs::current_path(folder, error);
  orvel::ReadDataFilesTogether(*state, frontend, files);
  fs::current_path(box, error);
  state->QuietFlag = orvel::QuietFlag::Off;

  // What the read took in full: a save writes back exactly its lines. For
  // variables (whose values are numbers again when written) the reader's
  // own word.
  bool readInFull[3];
  for (int f = 0; f < 3; ++f) {
    std::string now;
    std::error_code e;
    bool regular = fs::is_regular_file(folder / kNames[f], e);
    if (regular) now = Contents(folder / kNames[f]);
    // Characters, not bytes: CP932 has two codes for some characters, and a
    // save writes the one the code page prefers.
    if (f < 2)
      readInFull[f] = !regular || orvel::DecodeCp932(orvel::DataFileBytes(*state, kKinds[f])) ==
                                      orvel::DecodeCp932(Normalised(now));
    else readInFull[f] = !regular || state->DataFamilies[2].loss == orvel::DataFileLoss::None;
    // Another program saves the file meanwhile.
    if (plans[f].changeAfterRead && regular) {
      std::ofstream more(folder / kNames[f], std::ios::app | std::ios::binary);
      more << "another program's line\r\n";
      more.close();
      if (more) readInFull[f] = false;
    }
  }
  // From here on, only the save may change anything.
  const auto outsideBefore = Snapshot(outside);
  state->History.Append(U"1+1 ＝ 2");
  state->UserFunctions.Append(U"F(X)=X+1");
  state->StringVariables.Append({U"$S", U"text"});

  // What must survive: the files not read in full, and the shape of every
  // link, pipe and folder.
  // Files the links lead outside to are covered by the outside snapshot.
  std::vector<std::string> keep;
  for (int f = 0; f < 3; ++f) {
    std::error_code e;
    const fs::path file = folder / kNames[f];
    if (!readInFull[f] && fs::is_regular_file(file, e) && fs::canonical(file, e).parent_path() == folder)
      keep.push_back(Contents(file));
  }
  for (const char* name : kNames) keep.push_back(Contents(here / name));
  std::map<std::string, std::string> shapes;
  for (const auto& [name, what] : Snapshot(folder))
    if (!S_ISREG(static_cast<mode_t>(std::stoul(what.substr(0, what.find(':')))))) shapes[name] = what;

  if (folderGone) fs::rename(folder, box / "gone", error);
  fs::current_path(here, error);
  orvel::SettingsFile settings(box / "settings" / "ORVEL.INI");
  // The ticked files as the save finds them and as a save writes them.
  struct SetFile {
    fs::path file;
    std::string before, after;
  };
  std::vector<SetFile> set;
  for (int f = 0; f < 3; ++f) {
    if (!ticks[f]) continue;
    std::error_code e;
    const fs::path file = fs::absolute(orvel::LastDataFile(*state, kKinds[f]), e);
    if (fs::is_regular_file(file, e)) set.push_back({file, Contents(file), orvel::DataFileBytes(*state, kKinds[f])});
    else if (!fs::exists(fs::symlink_status(file, e))) set.push_back({file, std::string(), orvel::DataFileBytes(*state, kKinds[f])});
  }
  if (killed) {
    fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
      stepsLeft = 1 + killAt;
      orvel::SaveAndExitOk(*state, frontend, settings, {ticks[0], ticks[1], ticks[2]});
      ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // The next start reads the files, and with that settles their folders.
    orvel::CalculatorState next;
    orvel::NullFrontend quiet;
    next.QuietFlag = orvel::QuietFlag::On;
    orvel::DataFileList lastFiles;
    for (int f = 0; f < 3; ++f) lastFiles.emplace_back(kKinds[f], orvel::LastDataFile(*state, kKinds[f]));
    orvel::ReadDataFilesTogether(next, quiet, lastFiles);
    // Whole old set or whole new set: once one file holds its new bytes,
    // every file holds its own.
    bool anyNew = false, allNew = true;
    for (const SetFile& part : set) {
      std::error_code e;
      const std::string now = fs::exists(part.file, e) ? Contents(part.file) : std::string();
      if (now == part.after && part.after != part.before) anyNew = true;
      if (now != part.after) allNew = false;
      if (now != part.before && now != part.after) Fail("a file of the set holds neither its old nor its new bytes");
    }
    if (anyNew && !allNew) Fail("a kill left a mixed set");
  } else {
    orvel::SaveAndExitOk(*state, frontend, settings, {ticks[0], ticks[1], ticks[2]});
  }
  fs::current_path(box, error);
  if (folderGone) fs::rename(box / "gone", folder, error);

  if (Snapshot(outside) != outsideBefore) Fail("a file outside the data folders changed");
  const auto after = Snapshot(folder);
  for (const auto& [name, what] : shapes) {
    auto found = after.find(name);
    if (found == after.end() || found->second != what) Fail(("a link, pipe or folder changed: " + name).c_str());
  }
  for (const std::string& bytes : keep) {
    bool kept = false;
    for (const fs::path& place : {folder, here})
      for (const auto& entry : fs::recursive_directory_iterator(place, error)) {
        std::error_code e;
        if (entry.is_regular_file(e) && Contents(entry.path()) == bytes) kept = true;
      }
    if (!kept) Fail(("bytes not read in full were lost: " + bytes).c_str());
  }
  return 0;
}
