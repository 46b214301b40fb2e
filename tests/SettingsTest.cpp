#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "engine/Text.h"
#include "storage/Settings.h"

using namespace orvel;
namespace fs = std::filesystem;

namespace {

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "orvel-settings-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { fs::remove_all(folder_); }

  fs::path File() const { return folder_ / "ORVEL.INI"; }
  void Put(const std::string& bytes) const { std::ofstream(File(), std::ios::binary) << bytes; }
  std::string Contents() const {
    std::ifstream in(File(), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

  fs::path folder_;
};

// Sets an environment variable for the life of the object.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) ::setenv(name, value, 1);
    else ::unsetenv(name);
  }
  ~ScopedEnvironment() {
    if (old_) ::setenv(name_, old_->c_str(), 1);
    else ::unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

}  // namespace

TEST_F(SettingsTest, MissingFileSectionOrKeyGivesTheDefault) {
  SettingsFile settings(File());
  EXPECT_EQ(settings.Read(U"PARAMATER", U"DEGRAD", U"RAD", 3), U"RAD");
  Put("[PARAMATER]\r\nDEGRAD=DEG\r\n");
  EXPECT_EQ(settings.Read(U"PARAMATER", U"MOUSEKEY", U"ON", 3), U"ON");
  EXPECT_EQ(settings.Read(U"SOUND", U"DEGRAD", U"RAD", 3), U"RAD");
  // A directory where the file should be reads as no file.
  SettingsFile folder(folder_);
  EXPECT_EQ(folder.Read(U"PARAMATER", U"DEGRAD", U"RAD", 3), U"RAD");
}

TEST_F(SettingsTest, MatchingBlanksLengthAndEmptyValues) {
  Put("DEGRAD=XXX\r\n"  // before any section: belongs to none
      "[sound]\r\n"
      "DEGRAD=YYY\r\n"
      "  [ parAMATER ]  \r\n"
      "; a comment line\r\n"
      "  degrad =  DEGREES  \n"
      "disform=\r\n"
      "KETA=   7   \r\n"
      "MOUSEKEY=OFF\r\n"
      "mousekey=MIN\r\n"
      "[SOUND]\r\n"
      "SOUND_SW=ON2");
  SettingsFile settings(File());
  struct Case {
    std::u32string_view section, key, defaultValue;
    size_t length;
    std::u32string_view expected;
  };
  const Case cases[] = {
      {U"PARAMATER", U"DEGRAD", U"RAD", 3, U"DEG"},
      {U"PARAMATER", U"DEGRAD", U"RAD", 255, U"DEGREES"},
      {U"PARAMATER", U"DISFORM", U"3", 1, U""},
      {U"PARAMATER", U"KETA", U"15", 2, U"7"},
      {U"PARAMATER", U"MOUSEKEY", U"ON", 3, U"OFF"},  // the first of two
      {U"SOUND", U"SOUND_SW", U"ON1", 3, U"ON2"},     // last line, no line end
      {U"SOUND", U"DEGRAD", U"RAD", 3, U"YYY"},
      {U"PARAMATER", U"SIZE", U"1", 1, U"1"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(settings.Read(c.section, c.key, c.defaultValue, c.length), c.expected) << ToUtf8(c.key);
}

TEST_F(SettingsTest, JapaneseTextWhoseBytesLookLikeBrackets) {
  // ゾ is 0x83 0x5D in CP932: its second byte is "]".
  Put("[\x83\x5D]\r\n\x95\x5C=\x83\x5C\x95\x5C\r\n");
  SettingsFile settings(File());
  EXPECT_EQ(settings.Read(U"ゾ", U"表", U"", 10), U"ソ表");
  EXPECT_TRUE(settings.Write(U"ゾ", U"表", U"＝￥"));
  EXPECT_EQ(settings.Read(U"ゾ", U"表", U"", 10), U"＝￥");
  EXPECT_EQ(Contents(), "[\x83\x5D]\r\n\x95\x5C=\x81\x81\x81\x8F\r\n");
}

TEST_F(SettingsTest, WritingOneKeyKeepsEveryOtherLine) {
  const std::string head =
      "; settings of the calculator\r\n"
      "[PARAMATER]\r\n"
      "DISFORM=5\n"
      "  keta = 12 \r\n"
      "\x93\xFA\x96\x7B=\xFF\xFE odd bytes\r\n";
  const std::string tail =
      "\r\n"
      "[SOUND]\r\n"
      "SOUND_SW=OFF";
  Put(head + tail);
  SettingsFile settings(File());

  // An existing key: only its line changes.
  ASSERT_TRUE(settings.Write(U"PARAMATER", U"KETA", U" 3"));
  std::string expected = head + tail;
  expected.replace(expected.find("  keta = 12 "), 12, "KETA= 3");
  EXPECT_EQ(Contents(), expected);
  EXPECT_EQ(settings.Read(U"PARAMATER", U"KETA", U"15", 2), U"3");

  // A new key goes after the section's last line.
  ASSERT_TRUE(settings.Write(U"parameter", U"x", U"-"));  // another section name
  ASSERT_TRUE(settings.Write(U"PARAMATER", U"SIZE", U"2"));
  size_t afterLastKey = expected.find(" odd bytes\r\n") + 12;
  std::string withSize = expected.substr(0, afterLastKey) + "SIZE=2\r\n" + expected.substr(afterLastKey);
  withSize += "\r\n[parameter]\r\nx=-\r\n";
  EXPECT_EQ(Contents(), withSize);

  // The last line had no line end: the new key gets its own line.
  ASSERT_TRUE(settings.Write(U"SOUND", U"SPATH", U"/tmp/v"));
  EXPECT_EQ(settings.Read(U"SOUND", U"SOUND_SW", U"ON1", 3), U"OFF");
  EXPECT_EQ(settings.Read(U"SOUND", U"SPATH", U"", 63), U"/tmp/v");
  EXPECT_EQ(settings.Read(U"PARAMATER", U"DISFORM", U"3", 1), U"5");
}

TEST_F(SettingsTest, ALastLineEndingInACarriageReturnKeepsItsValue) {
  Put("[SOUND]\r\nSOUND_SW=ON2\r");
  SettingsFile settings(File());
  ASSERT_TRUE(settings.Write(U"PARAMATER", U"KETA", U"7"));
  EXPECT_EQ(settings.Read(U"SOUND", U"SOUND_SW", U"ON1", 3), U"ON2");
  EXPECT_EQ(Contents(), "[SOUND]\r\nSOUND_SW=ON2\r\n[PARAMATER]\r\nKETA=7\r\n");
}

// A hand-edited value may end in a carriage return (a display mode is its
// first character): written back, it must not merge with the line's end.
TEST_F(SettingsTest, AValueEndingInACarriageReturnReadsBackAsWritten) {
  struct Case {
    std::string file, expected;
  };
  const Case cases[] = {
      {"[PARAMATER]\nDISFORM=5\nKETA=3\n", "[PARAMATER]\nDISFORM=\r\r\nKETA=3\n"},
      {"[PARAMATER]\r\nDISFORM=5\r\nKETA=3", "[PARAMATER]\r\nDISFORM=\r\r\nKETA=3"},
      {"[PARAMATER]\r\nKETA=3\r\nDISFORM=5", "[PARAMATER]\r\nKETA=3\r\nDISFORM=\r\r\n"},
      {"[PARAMATER]\r\nKETA=3\n", "[PARAMATER]\r\nKETA=3\nDISFORM=\r\r\n"},
  };
  for (const Case& c : cases) {
    std::string written = SettingsWithKey(c.file, U"PARAMATER", U"DISFORM", U"\r");
    EXPECT_EQ(written, c.expected) << c.file;
    auto snapshot = SettingsFile::Snapshot::FromBytes(written);
    EXPECT_EQ(snapshot.Read(Setting::DisplayMode), U"\r") << c.file;
    EXPECT_EQ(snapshot.Read(U"PARAMATER", U"KETA", U"", 2), U"3") << c.file;
  }
}

TEST_F(SettingsTest, FirstWriteCreatesTheFileAndItsFolder) {
  SettingsFile settings(folder_ / "a" / "b" / "ORVEL.INI");
  ASSERT_TRUE(settings.Write(U"PARAMATER", U"KETA", U" 15"));
  ASSERT_TRUE(settings.Write(U"SOUND", U"SOUND_SW", U"ON2"));
  std::ifstream in(settings.Path(), std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "[PARAMATER]\r\nKETA= 15\r\n[SOUND]\r\nSOUND_SW=ON2\r\n");
  EXPECT_EQ(settings.Read(U"PARAMATER", U"KETA", U"0", 2), U"15");
  // No temporary file is left beside it (the folder's lock file stays).
  std::vector<fs::path> left;
  for (const auto& entry : fs::directory_iterator(settings.Path().parent_path())) left.push_back(entry.path().filename());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<fs::path>{".ORVEL.lock", "ORVEL.INI"}));
}

// A write that was killed leaves its temporary beside the file: the next
// write clears those away (under the folder's lock, so no running write
// loses its own), and nothing else.
TEST_F(SettingsTest, TheTemporariesOfKilledWritesAreCleared) {
  Put("[PARAMATER]\r\nKETA= 3\r\n");
  const std::vector<std::string> stale = {".ORVEL.INI.~Ab12Cd", ".ORVEL.INI.tmp4242-7"};
  const std::vector<std::string> others = {".ORVEL.INI.~Ab12Cde", ".ORVEL.DT1.~Ab12Cd", "ORVEL.INI.~Ab12Cd"};
  for (const auto& name : stale) std::ofstream(folder_ / name) << "KETA= 9";
  for (const auto& name : others) std::ofstream(folder_ / name) << "kept";
  ASSERT_TRUE(SettingsFile(File()).Write(U"PARAMATER", U"KETA", U" 4"));
  for (const auto& name : stale) EXPECT_FALSE(fs::exists(folder_ / name)) << name;
  for (const auto& name : others) EXPECT_TRUE(fs::exists(folder_ / name)) << name;
  EXPECT_EQ(Contents(), "[PARAMATER]\r\nKETA= 4\r\n");
}

TEST_F(SettingsTest, WriteOverADirectoryFailsAndLeavesIt) {
  fs::create_directory(File());
  SettingsFile settings(File());
  EXPECT_FALSE(settings.Write(U"PARAMATER", U"KETA", U" 1"));
  EXPECT_TRUE(fs::is_directory(File()));
}

TEST_F(SettingsTest, LocationFromTheEnvironment) {
  {
    ScopedEnvironment ini("ORVEL_INI", "/somewhere/else.ini");
    EXPECT_EQ(SettingsFile::DefaultLocation(), fs::path("/somewhere/else.ini"));
  }
  ScopedEnvironment ini("ORVEL_INI", nullptr);
  {
    ScopedEnvironment xdg("XDG_CONFIG_HOME", "/xdg");
    EXPECT_EQ(SettingsFile::DefaultLocation(), fs::path("/xdg/orvel/ORVEL.INI"));
  }
  ScopedEnvironment xdg("XDG_CONFIG_HOME", nullptr);
  ScopedEnvironment home("HOME", "/home/user");
  EXPECT_EQ(SettingsFile::DefaultLocation(), fs::path("/home/user/.config/orvel/ORVEL.INI"));
}

TEST_F(SettingsTest, OnlyARegularFileOfAtMostOneMegabyteIsRead) {
  // Past the bound the defaults are taken, with one message saying so.
  std::string large = "[PARAMATER]\r\nDISFORM=5\r\n";
  large += "; " + std::string(1024 * 1024, 'x') + "\r\n";
  Put(large);
  SettingsFile::Snapshot snapshot = SettingsFile(File()).Load();
  EXPECT_EQ(snapshot.Read(Setting::DisplayMode), U"3");
  EXPECT_NE(snapshot.Problem().find(FromUtf8(File().string())), std::u32string::npos);
  // A key written then leaves the oversized file as it was.
  EXPECT_FALSE(SettingsFile(File()).Write(Setting::DisplayMode, U"1"));
  EXPECT_EQ(fs::file_size(File()), large.size());

  // Neither a pipe nor an endless device holds up the start.
  fs::remove(File());
  ASSERT_EQ(::mkfifo(File().c_str(), 0600), 0);
  for (const fs::path& odd : {File(), fs::path("/dev/zero")}) {
    SettingsFile::Snapshot read = SettingsFile(odd).Load();
    EXPECT_EQ(read.Read(Setting::AngleMode), U"RAD") << odd;
    EXPECT_NE(read.Problem(), U"") << odd;
  }
  // A missing file is the ordinary first start: defaults, nothing to say.
  EXPECT_EQ(SettingsFile(folder_ / "none.ini").Load().Problem(), U"");
}

TEST_F(SettingsTest, APassedOverFileIsNamedInItsMessage) {
  Put(std::string(kSettingsFileLimit + 1, ';'));
  EXPECT_EQ(SettingsFile(File()).Load().Problem(),
            U"設定ファイル " + FromUtf8(File().string()) + U" は 1 MB を超えるため読み込まず、既定の設定を使います。");
  EXPECT_EQ(SettingsFile("/dev/zero").Load().Problem(),
            U"設定ファイル /dev/zero は通常のファイルでないため読み込まず、既定の設定を使います。");
}

TEST_F(SettingsTest, EveryKeyOfTheTableWithItsDefaultAndLength) {
  Put("[PARAMATER]\r\nDEGRAD=DEGREES\r\nKETA=123\r\n[SOUND]\r\nSOUND_SW=OFFLINE\r\n");
  SettingsFile settings(File());
  const SettingsFile::Snapshot snapshot = settings.Load();
  const std::pair<Setting, std::u32string_view> expected[] = {
      {Setting::DisplayMode, U"3"},     {Setting::AngleMode, U"DEG"},      {Setting::KeyboardMode, U"ON"},
      {Setting::DigitCount, U"12"},     {Setting::ResultWidth, U"1"},      {Setting::WindowPosition, U"TOP"},
      {Setting::WriteExpressions, U"1"}, {Setting::WriteFunctions, U"1"}, {Setting::WriteVariables, U"1"},
      {Setting::VoiceMode, U"OFF"},     {Setting::SoundPath, U""},         {Setting::LiveResult, U"ON"},
  };
  for (auto [setting, value] : expected) EXPECT_EQ(snapshot.Read(setting), value) << ToUtf8(KeyOf(setting).key);
  ASSERT_TRUE(settings.Write(Setting::VoiceMode, U"ON2"));
  EXPECT_EQ(settings.Read(U"SOUND", U"SOUND_SW", U"", 9), U"ON2");
}

// ORVEL_INI may name any file; as root the program may write into any of
// them. Only a file that can be a settings file of this user's is written.
TEST_F(SettingsTest, AFileThatIsNotTheUsersSettingsFileIsNeverWritten) {
  struct Case {
    std::string bytes;
    bool written;
  };
  const Case cases[] = {
      {"root:x:0:0:root:/root:/bin/bash\nnobody:x:65534:65534:nobody:/nonexistent:/usr/sbin/nologin\n", false},
      {"#!/bin/sh\nPATH=/usr/bin\nexec orvel\n", false},
      {"; only a note\r\n", false},
      {"", true},
      {"\r\n\r\n", true},
      {"KETA=3\r\nSIZE=2\r\n", true},                 // keys without a section
      {"; a note\r\n[PARAMATER]\r\nKETA=3\r\n", true},  // a note before the first section
      {"[OTHER]\r\nsome text\r\n", true},
  };
  for (const Case& c : cases) {
    Put(c.bytes);
    SettingsFile settings(File());
    std::u32string refusal;
    EXPECT_EQ(settings.Write(Setting::DigitCount, U" 7", &refusal), c.written) << c.bytes;
    if (c.written) {
      EXPECT_EQ(refusal, U"") << c.bytes;
      EXPECT_EQ(settings.Read(Setting::DigitCount), U"7") << c.bytes;
      continue;
    }
    EXPECT_EQ(Contents(), c.bytes);
    EXPECT_EQ(refusal, FromUtf8(File().string()) +
                           U" は設定ファイルの形 ([セクション] と キー=値 の行) でないため、設定を書き込みません。");
    // Told once: the next refusal of the same file says nothing.
    std::u32string again;
    EXPECT_FALSE(settings.Write(Setting::VoiceMode, U"OFF", &again));
    EXPECT_EQ(again, U"");
    EXPECT_EQ(Contents(), c.bytes);
  }
}

TEST_F(SettingsTest, AnotherUsersFileIsNeverWritten) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
  const std::string bytes = "[PARAMATER]\r\nKETA= 3\r\n";
  Put(bytes);
  ASSERT_EQ(::chown(File().c_str(), 65534, 65534), 0);
  SettingsFile settings(File());
  std::u32string refusal;
  EXPECT_FALSE(settings.Write(Setting::DigitCount, U" 7", &refusal));
  EXPECT_EQ(Contents(), bytes);
  EXPECT_EQ(refusal, U"設定ファイル " + FromUtf8(File().string()) + U" はほかのユーザのファイルのため、設定を書き込みません。");
  // It is still read.
  EXPECT_EQ(settings.Read(Setting::DigitCount), U"3");
}
