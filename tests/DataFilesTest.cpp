#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "RecordingFrontend.h"
#include "TempFolder.h"
#include "storage/CodePage.h"
#include "storage/DataFiles.h"
#include "ui/Commands.h"

#include "engine/Engine.h"

using namespace orvel;
using orvel::testing::RecordingFrontend;
using orvel::testing::TempFolderTest;
namespace fs = std::filesystem;

namespace {

// A calculator whose current directory is a fresh folder for the test.
class DataFilesTest : public TempFolderTest {
 protected:
  DataFilesTest() : TempFolderTest("orvel-data") {}

  static std::string Contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  std::u32string Full(const std::string& name) const { return FromUtf8((folder_ / name).string()); }

  // A file operation as at start-up: no dialog, no question.
  void Quietly(DataVerb verb, DataKind kind) {
    state_->QuietFlag = QuietFlag::On;
    DataFileOperation(*state_, frontend_, verb, kind);
    state_->QuietFlag = QuietFlag::Off;
  }
  // Through the file dialog, which answers `name`.
  void Choosing(DataVerb verb, DataKind kind, const std::u32string& name) {
    frontend_.chosenFiles.push_back(name);
    DataFileOperation(*state_, frontend_, verb, kind);
  }

  std::vector<std::u32string> HistoryLines() const {
    std::vector<std::u32string> lines;
    for (int i = 1; i <= state_->History.Count(); ++i) lines.push_back(state_->History[i]);
    return lines;
  }

  std::unique_ptr<CalculatorState> state_ = std::make_unique<CalculatorState>();
  RecordingFrontend frontend_;
};

}  // namespace

TEST_F(DataFilesTest, ExpressionsAndFunctionsRoundTripAsCp932Lines) {
  state_->History.Append(U"1234 ＝ 1,234");
  state_->History.Append(U"$A=ｶﾅ\\＼～￥");
  state_->History.Append(U" leading blank, \"quotes\"");
  state_->UserFunctions.Append(U"F(X;Y)=X*Y+X");
  Quietly(DataVerb::Write, DataKind::SameFunctionExpressions);
  Quietly(DataVerb::Write, DataKind::Functions);
  EXPECT_EQ(Contents("ORVEL.DT1"), "1234 \x81\x81 1,234\r\n$A=\xB6\xC5\\\x81\x5F\x81\x60\x81\x8F\r\n"
                                   " leading blank, \"quotes\"\r\n");
  EXPECT_EQ(Contents("ORVEL.DT2"), "F(X;Y)=X*Y+X\r\n");

  auto written = HistoryLines();
  state_->History.Clear();
  state_->UserFunctions.Clear();
  Quietly(DataVerb::Read, DataKind::Expressions);
  Quietly(DataVerb::Read, DataKind::Functions);
  EXPECT_EQ(HistoryLines(), written);
  ASSERT_EQ(state_->UserFunctions.Count(), 1);
  EXPECT_EQ(state_->UserFunctions[1], U"F(X;Y)=X*Y+X");
  EXPECT_TRUE(frontend_.messages.empty());
  EXPECT_EQ(frontend_.waitCursorShown, 4);
  EXPECT_FALSE(frontend_.waitCursor);
}

TEST_F(DataFilesTest, VariableFileWithOnlyThePresetsAndBack) {
  Quietly(DataVerb::Write, DataKind::Variables);
  EXPECT_EQ(Contents("ORVEL.DT3"), "EN= 2.71828182845905\r\nPI= 3.14159265358979\r\n");
  state_->NumericVariables.Append({U"X", 1.0});
  state_->StringVariables.Append({U"$S", U"abc"});
  Quietly(DataVerb::Read, DataKind::Variables);
  ASSERT_EQ(state_->NumericVariables.Count(), 2);
  EXPECT_EQ(state_->NumericVariables[1].name, U"EN");
  EXPECT_EQ(state_->NumericVariables[1].value, 2.71828182845905);
  EXPECT_EQ(state_->NumericVariables[2].name, U"PI");
  EXPECT_EQ(state_->NumericVariables[2].value, 3.14159265358979);
  EXPECT_EQ(state_->StringVariables.Count(), 0);
}

TEST_F(DataFilesTest, VariableFileLines) {
  state_->StringVariables.Append({U"$OLD", U"gone after reading"});
  Put("ORVEL.DT3",
      "EN=5\r\n"
      "PI= 3\r\n"
      "en=7\r\n"
      "X= -1.5E+3 rest\r\n"
      "Y=abc\r\n"
      "X=2\r\n"
      "$S=a=b\r\n"
      "$T=\r\n"
      "no equals sign\r\n"
      "\r\n"
      "$U= \x83\x5C ");
  Quietly(DataVerb::Read, DataKind::Variables);
  struct Numeric {
    std::u32string_view name;
    double value;
  };
  const Numeric numeric[] = {{U"EN", 2.71828182845905}, {U"PI", 3.14159265358979}, {U"en", 7},
                             {U"X", -1500},             {U"Y", 0},                 {U"X", 2}};
  ASSERT_EQ(state_->NumericVariables.Count(), 6);
  for (int i = 1; i <= 6; ++i) {
    EXPECT_EQ(state_->NumericVariables[i].name, numeric[i - 1].name);
    EXPECT_EQ(state_->NumericVariables[i].value, numeric[i - 1].value);
  }
  ASSERT_EQ(state_->StringVariables.Count(), 3);
  EXPECT_EQ(state_->StringVariables[1].name, U"$S");
  EXPECT_EQ(state_->StringVariables[1].text, U"a=b");
  EXPECT_EQ(state_->StringVariables[2].text, U"");
  EXPECT_EQ(state_->StringVariables[3].text, U" ソ ");
  ASSERT_EQ(frontend_.messages.size(), 1u);
  EXPECT_EQ(frontend_.messages[0], U"ORVEL.DT3 の 9 行目は「名前=値」の形でないため読み込みませんでした。");
}

TEST_F(DataFilesTest, OnlyAVariableFileTouchesTheVariablesAndAnEmptyFileEmptiesItsStore) {
  state_->NumericVariables.Append({U"X", 1.0});
  state_->StringVariables.Append({U"$S", U"s"});
  state_->History.Append(U"old");
  state_->UserFunctions.Append(U"F(X)=X");
  Put("ORVEL.DT1", "");
  Put("ORVEL.DT2", "G(X)=2*X\n");
  Quietly(DataVerb::Read, DataKind::Expressions);
  Quietly(DataVerb::Read, DataKind::Functions);
  EXPECT_EQ(state_->History.Count(), 0);
  ASSERT_EQ(state_->UserFunctions.Count(), 1);
  EXPECT_EQ(state_->UserFunctions[1], U"G(X)=2*X");
  EXPECT_EQ(state_->NumericVariables.Count(), 3);
  EXPECT_EQ(state_->StringVariables.Count(), 1);
}

TEST_F(DataFilesTest, LinesBeyondTheStoreAreCountedInOneMessage) {
  std::string lines;
  for (int i = 1; i <= kStoreSlots + 3; ++i) lines += std::to_string(i) + "\r\n";
  Put("ORVEL.DT1", lines);
  Quietly(DataVerb::Read, DataKind::Expressions);
  // The history keeps its newest lines, which are the last ones of the file.
  ASSERT_EQ(state_->History.Count(), kStoreSlots);
  EXPECT_EQ(state_->History[1], U"4");
  EXPECT_EQ(state_->History[kStoreSlots], FromUtf8(std::to_string(kStoreSlots + 3)));
  ASSERT_EQ(frontend_.messages.size(), 1u);
  EXPECT_EQ(frontend_.messages[0], U"ORVEL.DT1 の 3 行は入りきらないため読み込みませんでした（2048 件まで）。");

  // The variable file fills two stores of 2048: the presets count.
  std::string variables;
  for (int i = 1; i <= kStoreSlots; ++i) variables += "V" + std::to_string(i) + "=" + std::to_string(i) + "\n";
  for (int i = 1; i <= kStoreSlots + 1; ++i) variables += "$S" + std::to_string(i) + "=x\n";
  Put("ORVEL.DT3", variables);
  frontend_.messages.clear();
  Quietly(DataVerb::Read, DataKind::Variables);
  EXPECT_EQ(state_->NumericVariables.Count(), kStoreSlots);
  EXPECT_EQ(state_->NumericVariables[kStoreSlots].name, U"V2046");
  EXPECT_EQ(state_->StringVariables.Count(), kStoreSlots);
  ASSERT_EQ(frontend_.messages.size(), 1u);
  EXPECT_NE(frontend_.messages[0].find(U" の 3 行は入りきらない"), std::u32string::npos);
}

TEST_F(DataFilesTest, BytesOutsideCp932AreNamedByLineAndReplaced) {
  std::string lines = "ok\r\n\x81\r\nfine\r\nbad \xFF here\r\n";
  for (int i = 5; i <= 16; ++i) lines += "\xFD\r\n";
  Put("ORVEL.DT1", lines);
  Quietly(DataVerb::Read, DataKind::Expressions);
  ASSERT_EQ(state_->History.Count(), 16);
  EXPECT_EQ(state_->History[2], U"\uFFFD");
  EXPECT_EQ(state_->History[3], U"fine");
  EXPECT_EQ(state_->History[4], U"bad \uFFFD here");
  ASSERT_EQ(frontend_.messages.size(), 1u);
  EXPECT_EQ(frontend_.messages[0],
            U"ORVEL.DT1"
                U" の 2、4、5、6、7、8、9、10、11、12 行目（ほか 4 行）に CP932 で読めないバイトがあります。"
                U"その部分を置き換えて読み込みました。");
}

TEST_F(DataFilesTest, AFileThatCannotBeOpened) {
  state_->History.Append(U"kept");
  Quietly(DataVerb::Read, DataKind::Expressions);  // missing: silent at start-up
  EXPECT_TRUE(frontend_.messages.empty());
  fs::create_directory("ORVEL.DT1");
  Choosing(DataVerb::Read, DataKind::Expressions, U"ORVEL.DT1");
  Choosing(DataVerb::Read, DataKind::Expressions, U"missing.DT1");
  EXPECT_EQ(frontend_.messages,
            (std::vector<std::u32string>{U"ファイルが開けません。ORVEL.DT1", U"ファイルが開けません。missing.DT1"}));
  EXPECT_EQ(HistoryLines(), std::vector<std::u32string>{U"kept"});
  EXPECT_EQ(state_->DataFamilies[0].lastName, U"ORVEL.DT1");
  EXPECT_EQ(state_->DataFamilies[0].lastDirectory, U"");
}

TEST_F(DataFilesTest, TheDialogGetsTheLastFileAndTheWindowLeavesTopmost) {
  fs::create_directory("sub");
  Put("sub/mine.DT2", "F(X)=X\r\n");
  Choosing(DataVerb::Read, DataKind::Functions, Full("sub/mine.DT2"));
  EXPECT_EQ(state_->DataFamilies[1].lastName, U"mine.DT2");
  EXPECT_EQ(state_->DataFamilies[1].lastDirectory, Full("sub"));
  EXPECT_EQ(state_->UserFunctions.Count(), 1);

  DataFileOperation(*state_, frontend_, DataVerb::Write, DataKind::Functions);  // cancelled
  state_->Settings.WindowPosition = WindowPosition::Free;
  DataFileOperation(*state_, frontend_, DataVerb::Read, DataKind::SameFunctionExpressions);  // cancelled
  ASSERT_EQ(frontend_.fileDialogs.size(), 3u);
  EXPECT_EQ(frontend_.fileDialogs[0].proposedName, U"ORVEL.DT2");
  EXPECT_EQ(frontend_.fileDialogs[0].verb, U"読み込み");
  EXPECT_EQ(frontend_.fileDialogs[1].proposedName, Full("sub/mine.DT2"));
  EXPECT_EQ(frontend_.fileDialogs[1].verb, U"記録");
  EXPECT_EQ(frontend_.fileDialogs[1].kind, DataKind::Functions);
  EXPECT_EQ(frontend_.fileDialogs[2].kind, DataKind::SameFunctionExpressions);
  EXPECT_EQ(frontend_.topmost, (std::vector<bool>{false, true, false, true}));
  EXPECT_TRUE(fs::exists("sub/mine.DT2"));
  EXPECT_EQ(state_->UserFunctions.Count(), 1);
  EXPECT_EQ(DataFileTypeName(DataKind::SameFunctionExpressions), U"式ファイル");
  EXPECT_EQ(DataFileExtension(DataKind::Variables), U"DT3");

  // A last folder that is gone: the name is looked for here.
  fs::remove_all("sub");
  Put("mine.DT2", "G(X)=X\r\n");
  Quietly(DataVerb::Read, DataKind::Functions);
  EXPECT_EQ(state_->UserFunctions[1], U"G(X)=X");
  EXPECT_EQ(state_->DataFamilies[1].lastDirectory, FromUtf8(folder_.string()));
}

TEST_F(DataFilesTest, OverwriteQuestion) {
  Put("ORVEL.DT1", "old\r\n");
  state_->History.Append(U"new");
  frontend_.yesNoAnswers = {false};
  Choosing(DataVerb::Write, DataKind::Expressions, U"ORVEL.DT1");
  EXPECT_EQ(Contents("ORVEL.DT1"), "old\r\n");
  EXPECT_EQ(state_->DataFamilies[0].lastDirectory, U"");
  ASSERT_EQ(frontend_.questions.size(), 1u);
  EXPECT_EQ(frontend_.questions[0], U"ORVEL.DT1ファイルを書き換えます. よろしいですか?");

  frontend_.yesNoAnswers = {true};
  Choosing(DataVerb::Write, DataKind::Expressions, U"ORVEL.DT1");
  EXPECT_EQ(Contents("ORVEL.DT1"), "new\r\n");
  EXPECT_EQ(state_->DataFamilies[0].lastDirectory, FromUtf8(folder_.string()));
  EXPECT_EQ(frontend_.questions.size(), 2u);

  // A file that does not exist yet is written without a question.
  Choosing(DataVerb::Write, DataKind::Expressions, U"other.DT1");
  EXPECT_EQ(Contents("other.DT1"), "new\r\n");
  EXPECT_EQ(frontend_.questions.size(), 2u);
  EXPECT_EQ(state_->DataFamilies[0].lastName, U"other.DT1");
  EXPECT_TRUE(frontend_.messages.empty());
}

TEST_F(DataFilesTest, AFailedSaveIsReportedAndChangesNothing) {
  Put("ORVEL.DT1", "old\r\n");
  Quietly(DataVerb::Read, DataKind::Expressions);
  state_->History.Append(U"new");
  fs::create_directory("folder.DT1");
  Choosing(DataVerb::Write, DataKind::Expressions, U"folder.DT1");
  Choosing(DataVerb::Write, DataKind::Expressions, U"no/such/place.DT1");
  EXPECT_EQ(frontend_.messages,
            (std::vector<std::u32string>{U"ファイルに記録できません。folder.DT1\r\n同じ名前のフォルダがあります。",
                                         U"ファイルに記録できません。no/such/place.DT1\r\nフォルダがありません。"}));
  EXPECT_EQ(state_->DataFamilies[0].lastName, U"ORVEL.DT1");
  EXPECT_EQ(state_->DataFamilies[0].lastDirectory, FromUtf8(folder_.string()));
  EXPECT_TRUE(fs::is_directory("folder.DT1"));
  EXPECT_EQ(Contents("ORVEL.DT1"), "old\r\n");
  // Nothing but the files of the test is left in the folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 2);
}

TEST_F(DataFilesTest, SaveKeepsTheOldFilesPermissionsAndFollowsLinks) {
  Put("real.DT1", "old\r\n");
  fs::permissions("real.DT1", fs::perms::owner_read | fs::perms::owner_write);
  fs::create_symlink("real.DT1", "ORVEL.DT1");
  state_->History.Append(U"new");
  Quietly(DataVerb::Write, DataKind::Expressions);
  EXPECT_TRUE(fs::is_symlink("ORVEL.DT1"));
  EXPECT_EQ(Contents("real.DT1"), "new\r\n");
  EXPECT_EQ(fs::status("real.DT1").permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(DataFilesTest, CharactersCp932CannotHoldAreReportedOnSaving) {
  state_->History.Append(U"é ＝ 1");
  Quietly(DataVerb::Write, DataKind::Expressions);
  EXPECT_EQ(Contents("ORVEL.DT1"), "? \x81\x81 1\r\n");
  ASSERT_EQ(frontend_.messages.size(), 1u);
  EXPECT_NE(frontend_.messages[0].find(U"ORVEL.DT1 には CP932 で書けない文字"), std::u32string::npos);
}

TEST_F(DataFilesTest, KindsWithoutAFile) {
  for (int kind : {0, 4, 6, -1}) {
    frontend_.messages.clear();
    DataFileOperation(*state_, frontend_, DataVerb::Read, static_cast<DataKind>(kind));
    EXPECT_EQ(frontend_.messages, std::vector<std::u32string>{U"?? ファイル区分が正しくありません ??"}) << kind;
  }
  EXPECT_TRUE(frontend_.fileDialogs.empty());
}

TEST_F(DataFilesTest, ReadAndSaveButtons) {
  Put("ORVEL.DT3", "X=1\r\n$S=s\r\n");
  frontend_.chosenFiles = {U"ORVEL.DT3"};
  PressDataFileButton(*state_, frontend_, 2);
  EXPECT_EQ(state_->StringVariables.Count(), 1);
  EXPECT_TRUE(state_->StringVariableView);  // the panel ends on the string variables
  EXPECT_EQ(frontend_.RefillsOf(Panel::List4), 2);
  EXPECT_EQ(frontend_.RowsOf(Panel::List4), std::vector<std::u32string>{U"$S=s"});

  Put("F.DT2", "F(X)=X\r\n");
  state_->CalcMode = CalcMode::Definition;
  frontend_.chosenFiles = {U"F.DT2"};
  PressDataFileButton(*state_, frontend_, 0);
  EXPECT_EQ(state_->UserFunctions.Count(), 1);
  EXPECT_EQ(frontend_.RowsOf(Panel::List2), std::vector<std::u32string>{U"F(X)=X"});
  state_->CalcMode = CalcMode::SameFunction;
  PressDataFileButton(*state_, frontend_, 1);  // cancelled
  EXPECT_EQ(frontend_.fileDialogs.back().kind, DataKind::SameFunctionExpressions);
  EXPECT_EQ(frontend_.inputFocused, 3);
}

TEST_F(DataFilesTest, SaveAndExitWritesTheTickedFilesWhereTheyCameFrom) {
  SettingsFile settings(folder_ / "ORVEL.INI");
  EXPECT_EQ(ReadSaveAndExitChecks(settings), (std::array<bool, 3>{true, true, true}));

  fs::create_directory("elsewhere");
  Put("elsewhere/h.DT1", "old\r\n");
  Put("ORVEL.DT2", "old\r\n");
  Choosing(DataVerb::Read, DataKind::Expressions, Full("elsewhere/h.DT1"));
  state_->History.Append(U"added");
  state_->Settings.VoiceMode = VoiceMode::Off;
  SaveAndExitOk(*state_, frontend_, settings, {true, false, true});

  EXPECT_EQ(Contents("elsewhere/h.DT1"), "old\r\nadded\r\n");  // no question, though it exists
  EXPECT_EQ(Contents("ORVEL.DT2"), "old\r\n");
  EXPECT_EQ(Contents("ORVEL.DT3"), "EN= 2.71828182845905\r\nPI= 3.14159265358979\r\n");
  EXPECT_TRUE(frontend_.questions.empty());
  EXPECT_EQ(state_->QuietFlag, QuietFlag::Off);
  EXPECT_EQ(ReadSaveAndExitChecks(settings), (std::array<bool, 3>{true, false, true}));
  EXPECT_EQ(settings.Read(U"SOUND", U"SOUND_SW", U"ON1", 3), U"OFF");

  fs::remove("ORVEL.DT3");
  SaveAndExitOk(*state_, frontend_, settings, {false, false, false});
  EXPECT_FALSE(fs::exists("ORVEL.DT3"));
  EXPECT_EQ(ReadSaveAndExitChecks(settings), (std::array<bool, 3>{false, false, false}));
  EXPECT_EQ(frontend_.fileDialogs.size(), 1u);
}

TEST_F(DataFilesTest, ExitFlow) {
  SettingsFile settings(folder_ / "ORVEL.INI");
  using Button = SaveAndExitAnswer::Button;
  // Cancel, and closing the dialog through its frame or with Esc, keep the
  // window open with the flag at 0 for the next try.
  frontend_.saveAnswers = {{Button::Cancel, {true, true, true}}, {Button::Closed, {true, true, true}}};
  EXPECT_FALSE(ExitMainWindow(*state_, frontend_, settings));
  EXPECT_EQ(state_->QuietFlag, QuietFlag::Off);
  EXPECT_FALSE(ExitMainWindow(*state_, frontend_, settings));
  EXPECT_FALSE(fs::exists("ORVEL.DT1"));
  EXPECT_EQ(frontend_.saveDialogs.back(), (SaveChecks{true, true, true}));

  frontend_.saveAnswers = {{Button::Ok, {true, false, false}}};
  EXPECT_TRUE(ExitMainWindow(*state_, frontend_, settings));
  EXPECT_TRUE(fs::exists("ORVEL.DT1"));
  EXPECT_FALSE(fs::exists("ORVEL.DT2"));
  EXPECT_EQ(frontend_.topmost, (std::vector<bool>{false, true, false, true, false, true}));
  state_->Settings.WindowPosition = WindowPosition::Free;
  frontend_.saveAnswers = {{Button::Ok, {false, false, false}}};
  EXPECT_TRUE(ExitMainWindow(*state_, frontend_, settings));
  EXPECT_EQ(frontend_.topmost.size(), 6u);
  // The boxes open as they were left.
  EXPECT_EQ(frontend_.saveDialogs.back(), (SaveChecks{true, false, false}));
}

TEST_F(DataFilesTest, ExitStaysOpenWhenASaveFails) {
  SettingsFile settings(folder_ / "ORVEL.INI");
  fs::create_directory("ORVEL.DT1");  // a folder where the file should go
  frontend_.saveAnswers = {{SaveAndExitAnswer::Button::Ok, {true, true, true}}};
  EXPECT_FALSE(PressExitButton(*state_, frontend_, settings));
  ASSERT_EQ(frontend_.messages.size(), 1u);
  EXPECT_EQ(frontend_.messages[0].find(U"ファイルに記録できません。"), 0u);
  EXPECT_TRUE(fs::exists("ORVEL.DT2"));  // the others are written all the same
  EXPECT_EQ(state_->QuietFlag, QuietFlag::Off);
  EXPECT_EQ(frontend_.inputFocused, 1);
}

namespace {

constexpr uid_t kNobody = 65534;

// Files the test makes unreadable stay unreadable to the code under test:
// root reads everything, so a test run as root acts as nobody meanwhile.
class AsAnotherUser {
 public:
  AsAnotherUser() : switched_(::geteuid() == 0) {
    if (switched_) {
      EXPECT_EQ(::seteuid(kNobody), 0);
    }
  }
  ~AsAnotherUser() {
    if (switched_) {
      EXPECT_EQ(::seteuid(0), 0);
    }
  }

 private:
  bool switched_;
};

}  // namespace

TEST_F(DataFilesTest, AFileThatCouldNotBeReadIsNeverWrittenBackQuietly) {
  Put("ORVEL.DT1", "years of formulas\r\n");
  fs::permissions("ORVEL.DT1", fs::perms::none);
  fs::permissions(folder_, fs::perms::all);
  {
    AsAnotherUser other;
    Quietly(DataVerb::Read, DataKind::Expressions);
    EXPECT_TRUE(frontend_.messages.empty());  // start-up stays silent
    state_->History.Append(U"1+1 ＝ 2.");
    Quietly(DataVerb::Write, DataKind::Expressions);
  }
  ASSERT_EQ(frontend_.messages.size(), 1u);
  EXPECT_NE(frontend_.messages[0].find(U"ORVEL.DT1"), std::u32string::npos);
  EXPECT_EQ(WriteBackRisk(*state_, DataKind::Expressions), frontend_.messages[0]);
  fs::permissions("ORVEL.DT1", fs::perms::owner_read);
  EXPECT_EQ(Contents("ORVEL.DT1"), "years of formulas\r\n");

  // The user's word through the window's exit dialog lets the save go on.
  AcceptWriteBack(*state_, DataKind::Expressions);
  EXPECT_EQ(WriteBackRisk(*state_, DataKind::Expressions), U"");
  Quietly(DataVerb::Write, DataKind::Expressions);
  EXPECT_EQ(Contents("ORVEL.DT1"), "1+1 \x81\x81 2.\r\n");

  // A pipe in a data file's place is neither waited on nor replaced.
  ASSERT_EQ(::mkfifo("ORVEL.DT2", 0600), 0);
  Quietly(DataVerb::Read, DataKind::Functions);
  state_->UserFunctions.Append(U"F(X)=X");
  Quietly(DataVerb::Write, DataKind::Functions);
  EXPECT_EQ(fs::status("ORVEL.DT2").type(), fs::file_type::fifo);
  EXPECT_NE(WriteBackRisk(*state_, DataKind::Functions), U"");
}

TEST_F(DataFilesTest, ASaveKeepsTheOwnerOfTheFileItReplaces) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
  Put("ORVEL.DT1", "old\r\n");
  ASSERT_EQ(::chown("ORVEL.DT1", kNobody, kNobody), 0);
  Quietly(DataVerb::Read, DataKind::Expressions);
  state_->History.Append(U"new");
  Quietly(DataVerb::Write, DataKind::Expressions);
  struct stat after {};
  ASSERT_EQ(::stat("ORVEL.DT1", &after), 0);
  EXPECT_EQ(after.st_uid, kNobody);
  EXPECT_EQ(after.st_gid, kNobody);
  EXPECT_EQ(Contents("ORVEL.DT1"), "old\r\nnew\r\n");
}

TEST_F(DataFilesTest, AFileReadInPartIsKeptOnceAsBak) {
  struct Case {
    const char* what;
    std::string file;
  };
  std::string longFile;
  for (int i = 1; i <= 3000; ++i) longFile += std::to_string(i) + "\r\n";
  const Case cases[] = {
      {"more lines than the store holds", longFile},
      {"bytes that are not CP932", "ok \xFF\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove("ORVEL.DT1.bak");
    Put("ORVEL.DT1", c.file);
    Quietly(DataVerb::Read, DataKind::Expressions);
    state_->History.Append(U"new");
    frontend_.messages.clear();
    Quietly(DataVerb::Write, DataKind::Expressions);
    EXPECT_EQ(Contents("ORVEL.DT1.bak"), c.file);
    EXPECT_EQ(std::count_if(frontend_.messages.begin(), frontend_.messages.end(),
                            [](const std::u32string& m) { return m.find(U"ORVEL.DT1.bak") != m.npos; }),
              1);
    // Once: the file now holds all that was read, so the next save needs none.
    fs::remove("ORVEL.DT1.bak");
    Quietly(DataVerb::Write, DataKind::Expressions);
    EXPECT_FALSE(fs::exists("ORVEL.DT1.bak"));
  }
}

// What a quiet save kept or refused is said in words that name the file.
TEST_F(DataFilesTest, AKeptCopyAndARefusedSaveAreToldInFull) {
  Put("ORVEL.DT1", "ok \xFF\r\n");
  Quietly(DataVerb::Read, DataKind::Expressions);
  const std::u32string name = LastDataFileName(*state_, DataKind::Expressions);
  frontend_.messages.clear();
  Quietly(DataVerb::Write, DataKind::Expressions);
  EXPECT_EQ(frontend_.messages,
            (std::vector<std::u32string>{
                name + U" には読み込まなかった部分があったため、元のファイルを " + name + U".bak として残しました。",
                name + U" には CP932 で書けない文字があったため、その文字を「?」にして記録しました。"}));

  Put("ORVEL.DT1", "another ORVEL saved this\r\n");
  frontend_.messages.clear();
  Quietly(DataVerb::Write, DataKind::Expressions);
  EXPECT_EQ(frontend_.messages, std::vector<std::u32string>{
                                    name + U" は読み込んだ後にほかで書き換えられたため、上書きしません。"});
}

TEST_F(DataFilesTest, LineBreaksNeverEnterAStoreNorAFile) {
  DispatchInput(*state_, frontend_, U"$S=line1\nline2=x");
  state_->CalcMode = CalcMode::Definition;
  DispatchInput(*state_, frontend_, U"G(X)=X\r\n+1");
  state_->CalcMode = CalcMode::Normal;
  DispatchInput(*state_, frontend_, U"G(5)\n+2");
  ASSERT_EQ(state_->StringVariables.Count(), 1);
  EXPECT_EQ(state_->StringVariables[1].text.find_first_of(U"\r\n"), std::u32string::npos);
  EXPECT_EQ(state_->NumericVariables.Count(), 2);  // no variable "line2"
  ASSERT_EQ(state_->UserFunctions.Count(), 1);
  EXPECT_EQ(state_->LastResult, 8);

  // Whatever a store holds, each entry is one line of the file.
  state_->History.Clear();
  state_->History.Append(U"a\nb\rc");
  Quietly(DataVerb::Write, DataKind::Expressions);
  EXPECT_EQ(Contents("ORVEL.DT1"), "a b c\r\n");
}

TEST_F(DataFilesTest, AFileChangedOnDiskSinceItWasReadIsNotOverwrittenQuietly) {
  Put("ORVEL.DT1", "mine\r\n");
  Quietly(DataVerb::Read, DataKind::Expressions);
  Quietly(DataVerb::Read, DataKind::Functions);  // missing when read
  Put("ORVEL.DT1", "another ORVEL saved this\r\n");
  Put("ORVEL.DT2", "F(X)=X\r\n");
  state_->History.Append(U"new");
  state_->UserFunctions.Append(U"G(X)=1");
  Quietly(DataVerb::Write, DataKind::Expressions);
  Quietly(DataVerb::Write, DataKind::Functions);
  EXPECT_EQ(Contents("ORVEL.DT1"), "another ORVEL saved this\r\n");
  EXPECT_EQ(Contents("ORVEL.DT2"), "F(X)=X\r\n");
  ASSERT_EQ(frontend_.messages.size(), 2u);
  EXPECT_NE(WriteBackRisk(*state_, DataKind::Functions), U"");

  // Through the file dialog the overwrite question is the user's word.
  frontend_.yesNoAnswers = {true};
  Choosing(DataVerb::Write, DataKind::Expressions, U"ORVEL.DT1");
  EXPECT_EQ(Contents("ORVEL.DT1"), "mine\r\nnew\r\n");
  // Our own save is what the next one compares with.
  Quietly(DataVerb::Write, DataKind::Expressions);
  EXPECT_EQ(frontend_.messages.size(), 2u);
  // A file removed meanwhile loses nothing by being written.
  fs::remove("ORVEL.DT2");
  Quietly(DataVerb::Write, DataKind::Functions);
  EXPECT_EQ(Contents("ORVEL.DT2"), "G(X)=1\r\n");
}

TEST_F(DataFilesTest, TheExitDialogAsksBeforeWritingOverAFileUnreadOrChangedOnDisk) {
  SettingsFile settings(folder_ / "ORVEL.INI");
  using Button = SaveAndExitAnswer::Button;
  Put("ORVEL.DT1", "years of formulas\r\n");
  Put("ORVEL.DT2", "F(X)=X\r\n");
  fs::permissions("ORVEL.DT1", fs::perms::none);
  fs::permissions(folder_, fs::perms::all);
  {
    AsAnotherUser other;
    Quietly(DataVerb::Read, DataKind::Expressions);
    Quietly(DataVerb::Read, DataKind::Functions);
  }
  fs::permissions("ORVEL.DT1", fs::perms::owner_read | fs::perms::owner_write);
  Put("ORVEL.DT2", "F(X)=X\r\nG(X)=2\r\n");  // another ORVEL saved meanwhile
  state_->History.Append(U"1+1 ＝ 2.");
  state_->UserFunctions.Append(U"H(X)=3");
  const std::vector<std::u32string> questions = {
      U"ORVEL.DT1 は読み込めませんでした。\r\nORVEL.DT1ファイルを書き換えます. よろしいですか?",
      Full("ORVEL.DT2") + U" は読み込んだ後にほかで書き換えられています。\r\n" + Full("ORVEL.DT2") +
          U"ファイルを書き換えます. よろしいですか?"};

  // No: the file stays as it is, the variables are saved all the same, and
  // the window stays open.
  frontend_.saveAnswers = {{Button::Ok, {true, false, true}}};
  frontend_.yesNoAnswers = {false};
  EXPECT_FALSE(ExitMainWindow(*state_, frontend_, settings));
  EXPECT_EQ(frontend_.questions, std::vector<std::u32string>{questions[0]});
  EXPECT_EQ(Contents("ORVEL.DT1"), "years of formulas\r\n");
  EXPECT_TRUE(fs::exists("ORVEL.DT3"));
  // A changed file keeps the others from mixing with its set.
  frontend_.questions.clear();
  fs::remove("ORVEL.DT3");
  frontend_.saveAnswers = {{Button::Ok, {false, true, true}}};
  frontend_.yesNoAnswers = {false};
  EXPECT_FALSE(ExitMainWindow(*state_, frontend_, settings));
  EXPECT_EQ(frontend_.questions, std::vector<std::u32string>{questions[1]});
  EXPECT_EQ(Contents("ORVEL.DT2"), "F(X)=X\r\nG(X)=2\r\n");
  EXPECT_FALSE(fs::exists("ORVEL.DT3"));

  // Yes to each: both are written and the program ends.
  frontend_.questions.clear();
  frontend_.saveAnswers = {{Button::Ok, {true, true, false}}};
  frontend_.yesNoAnswers = {true, true};
  EXPECT_TRUE(ExitMainWindow(*state_, frontend_, settings));
  EXPECT_EQ(frontend_.questions, questions);
  EXPECT_EQ(Contents("ORVEL.DT1"), "1+1 \x81\x81 2.\r\n");
  EXPECT_EQ(Contents("ORVEL.DT2"), "F(X)=X\r\nH(X)=3\r\n");

  // The files are now this run's own: the next exit asks nothing.
  frontend_.questions.clear();
  frontend_.saveAnswers = {{Button::Ok, {true, true, false}}};
  EXPECT_TRUE(ExitMainWindow(*state_, frontend_, settings));
  EXPECT_TRUE(frontend_.questions.empty());
}

TEST_F(DataFilesTest, TheSaveButtonPutsTheReasonBeforeTheOverwriteQuestion) {
  Put("ORVEL.DT1", "mine\r\n");
  Quietly(DataVerb::Read, DataKind::Expressions);
  Put("ORVEL.DT1", "another ORVEL saved this\r\n");
  frontend_.yesNoAnswers = {false};
  Choosing(DataVerb::Write, DataKind::Expressions, U"ORVEL.DT1");
  EXPECT_EQ(frontend_.questions, std::vector<std::u32string>{
                                     U"ORVEL.DT1 は読み込んだ後にほかで書き換えられています。\r\n"
                                     U"ORVEL.DT1ファイルを書き換えます. よろしいですか?"});
  EXPECT_EQ(Contents("ORVEL.DT1"), "another ORVEL saved this\r\n");
}

TEST_F(DataFilesTest, StaleTemporariesOfTheFileAreRemovedAtTheNextSave) {
  // Left by killed saves of this version and of earlier ones.
  for (const char* stale : {".ORVEL.DT1.~Ab3dEf", ".ORVEL.DT1.tmp4242-123456"}) Put(stale, "left behind");
  for (const char* other : {".ORVEL.DT2.~Ab3dEf", ".ORVEL.DT2.tmp4242-123456", ".ORVEL.DT1.tmp-not-ours",
                            ".ORVEL.DT1.~Ab3dE"})
    Put(other, "not this file's");
  Quietly(DataVerb::Write, DataKind::Expressions);
  for (const char* stale : {".ORVEL.DT1.~Ab3dEf", ".ORVEL.DT1.tmp4242-123456"}) EXPECT_FALSE(fs::exists(stale));
  for (const char* other : {".ORVEL.DT2.~Ab3dEf", ".ORVEL.DT2.tmp4242-123456", ".ORVEL.DT1.tmp-not-ours",
                            ".ORVEL.DT1.~Ab3dE"})
    EXPECT_TRUE(fs::exists(other)) << other;
}

TEST_F(DataFilesTest, LongNamesSaveAndDanglingLinksAreWrittenThrough) {
  const std::string longName = std::string(240, 'a') + ".DT1";
  state_->History.Append(U"x");
  Choosing(DataVerb::Write, DataKind::Expressions, FromUtf8(longName));
  EXPECT_EQ(Contents(longName), "x\r\n");

  fs::create_directory("real");
  fs::create_symlink("real/target.DT1", "ORVEL.DT1");
  Choosing(DataVerb::Write, DataKind::Expressions, U"ORVEL.DT1");
  EXPECT_TRUE(fs::is_symlink("ORVEL.DT1"));
  EXPECT_EQ(Contents("real/target.DT1"), "x\r\n");
  EXPECT_TRUE(frontend_.messages.empty());
}

TEST(WriteFailureReason, NamesTheRealCause) {
  const std::pair<std::errc, std::u32string_view> cases[] = {
      {std::errc::cross_device_link, U"別のファイルシステム"},
      {std::errc::filename_too_long, U"ファイル名が長すぎます"},
      {std::errc::device_or_resource_busy, U"使用中"},
      {std::errc::no_space_on_device, U"ディスクの空きが足りません"},
  };
  for (auto [code, text] : cases)
    EXPECT_NE(WriteFailureReason(std::make_error_code(code)).find(text), std::u32string::npos)
        << static_cast<int>(code);
  // A cause without words of its own still says what the system said.
  std::u32string other = WriteFailureReason(std::make_error_code(std::errc::too_many_links));
  EXPECT_NE(other.find(FromUtf8(std::make_error_code(std::errc::too_many_links).message())), std::u32string::npos);
}
