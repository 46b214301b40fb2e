// The data files of `--data` and `--data-home`, run as the built program:
// folder names in any bytes, the modes of what is made, the bound of what is
// written, and saves that write only what changed.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "ProgramRun.h"

using orvel::testing::Orvel;
using orvel::testing::ProgramRun;
using orvel::testing::ShellQuoted;
using orvel::testing::Slurp;
namespace fs = std::filesystem;

namespace {

class DataFilesRun : public ::testing::Test {
 protected:
  DataFilesRun() : root_(fs::temp_directory_path() / ("orvel-run-" + std::to_string(::getpid()))) {
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  ~DataFilesRun() override { fs::remove_all(root_); }

  static std::string Data(const fs::path& folder) { return "--data " + ShellQuoted(folder.native()) + " "; }
  static mode_t ModeOf(const fs::path& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
  }
  static ino_t InodeOf(const fs::path& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 ? info.st_ino : 0;
  }

  fs::path root_;
};

}  // namespace

// The name is bytes: a folder "caf\xE9" (Latin-1) is read and written, and a
// folder whose name holds U+FFFD in its place is never taken for it.
TEST_F(DataFilesRun, AFolderNameThatIsNotUtf8IsTheFolderUsed) {
  const fs::path cafe = root_ / std::string("caf\xE9");
  const fs::path lookalike = root_ / std::string("caf\xEF\xBF\xBD");
  fs::create_directory(cafe);
  fs::create_directory(lookalike);
  std::ofstream(lookalike / "ORVEL.DT3", std::ios::binary) << "X=99\r\n";

  ProgramRun first = Orvel(Data(cafe) + "-e 'X=5'");
  EXPECT_EQ(first.status, 0) << first.err;
  EXPECT_EQ(Slurp(cafe / "ORVEL.DT3"), "EN= 2.71828182845905\r\nPI= 3.14159265358979\r\nX= 5\r\n");
  ProgramRun second = Orvel(Data(cafe) + "-e 'X*2'");
  EXPECT_EQ(second.out, "10.\n");
  EXPECT_EQ(Slurp(lookalike / "ORVEL.DT3"), "X=99\r\n");
  EXPECT_FALSE(fs::exists(lookalike / "ORVEL.DT1"));
}

// Made by --data-home: the folders only for their owner, as the XDG base
// directory rules ask, and new data files 0600 wherever they are made;
// what is there keeps its mode.
TEST_F(DataFilesRun, WhatIsMadeForTheDataIsTheUsersAlone) {
  const mode_t before = ::umask(022);
  const std::string env = "XDG_DATA_HOME= HOME=" + ShellQuoted(root_.native()) + " ";
  ProgramRun run = Orvel("--data-home --data . -e 'X=1'", "", "/nonexistent/ORVEL.INI", false, env);
  EXPECT_EQ(run.status, 0) << run.err;
  const fs::path home = root_ / ".local" / "share" / "orvel";
  for (const fs::path& folder : {root_ / ".local", root_ / ".local" / "share", home})
    EXPECT_EQ(ModeOf(folder), 0700u) << folder;
  for (const char* name : {"ORVEL.DT1", "ORVEL.DT2", "ORVEL.DT3"}) EXPECT_EQ(ModeOf(home / name), 0600u) << name;

  fs::create_directory(root_ / "plain");
  ASSERT_EQ(Orvel(Data(root_ / "plain") + "-e 'Y=1'").status, 0);
  EXPECT_EQ(ModeOf(root_ / "plain" / "ORVEL.DT1"), 0600u);
  ASSERT_EQ(::chmod((root_ / "plain" / "ORVEL.DT1").c_str(), 0644), 0);
  ASSERT_EQ(Orvel(Data(root_ / "plain") + "-e 'Y=2'").status, 0);
  EXPECT_EQ(ModeOf(root_ / "plain" / "ORVEL.DT1"), 0644u);
  ::umask(before);
}

// A variables file beyond what reading takes would be refused by every later
// run: it is not written, nor is the rest of the set, and the run says so.
TEST_F(DataFilesRun, NoDataFileIsWrittenBeyondWhatReadingTakes) {
  const std::string large = "$S=" + std::string(9u << 20, 'x') + "\n1+1\n";
  ProgramRun run = Orvel(Data(root_) + "--batch", large);
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("ORVEL.DT3"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("8 MB"), std::string::npos) << run.err;
  for (const char* name : {"ORVEL.DT1", "ORVEL.DT2", "ORVEL.DT3"}) EXPECT_FALSE(fs::exists(root_ / name)) << name;
  EXPECT_EQ(run.out.substr(run.out.size() - 3), "2.\n");
}

// A run that changed nothing writes nothing; one that changed only the
// history rewrites only the history.
TEST_F(DataFilesRun, OnlyWhatChangedIsWritten) {
  ASSERT_EQ(Orvel(Data(root_) + "--define 'F(X)=X' -e 'X=1'").status, 0);
  const fs::path files[] = {root_ / "ORVEL.DT1", root_ / "ORVEL.DT2", root_ / "ORVEL.DT3"};
  ino_t inodes[3];
  for (int i = 0; i < 3; ++i) inodes[i] = InodeOf(files[i]);

  ASSERT_EQ(Orvel(Data(root_) + "--batch").status, 0);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(InodeOf(files[i]), inodes[i]) << files[i];

  ProgramRun history = Orvel(Data(root_) + "-e 'X+1'");
  ASSERT_EQ(history.status, 0);
  EXPECT_NE(InodeOf(files[0]), inodes[0]);
  EXPECT_EQ(InodeOf(files[1]), inodes[1]);
  EXPECT_EQ(InodeOf(files[2]), inodes[2]);
  EXPECT_NE(Slurp(files[0]).find("X+1"), std::string::npos);
}
