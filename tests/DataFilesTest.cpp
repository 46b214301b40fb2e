/*
 * Exercises the data files on a fresh folder per test: the expressions (history), functions and
 * variables families move between CalculatorState and CP932 files with CRLF line ends. The moves
 * go through DataFileOperation, the grouped ReadDataFilesTogether and WriteDataFilesTogether
 * calls, the exit dialog and the signal save, while a RecordingFrontend answers every dialog,
 * question and message. Reading is bounded by the 2048-slot stores and an 8 MB file limit. Saving
 * must refuse or ask before replacing a file that was unread, changed on disk, read-only, not
 * regular, or reached through a link others could plant, and writes each set of files all or
 * nothing under a folder lock.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cfloat>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "RecordingFrontend.h"
#include "TempFolder.h"
#include "storage/CodePage.h"
#include "storage/DataFiles.h"
#include "storage/FileIo.h"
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
  // Relative names such as "ORVEL.DT1" resolve in the test's own folder, folder_, because that
  // folder is the current directory for the whole test.
  DataFilesTest() : TempFolderTest("orvel-data") {}

  // Raw bytes, so the expected CP932 sequences and CRLF endings compare exactly; a file that does
  // not exist yields an empty string because the stream never opens.
  static std::string Contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  // The absolute form of a name in the test folder, which is how messages and dialogs show a file
  // once its family's last directory is known.
  std::u32string Full(const std::string& name) const { return FromUtf8((folder_ / name).string()); }

  // A file operation as at start-up: no dialog, no question.
  void Quietly(DataVerb verb, DataKind kind) {
    // Off is restored right after the call, because later calls in the same test stand for user
    // actions that go through the dialog.
    state_->QuietFlag = QuietFlag::On;
    DataFileOperation(*state_, frontend_, verb, kind);
    state_->QuietFlag = QuietFlag::Off;
  }
  // Through the file dialog, which answers `name`.
  void Choosing(DataVerb verb, DataKind kind, const std::u32string& name) {
    // The frontend answers each file dialog from this queue, so the name must be queued before the
    // call; once the queue is empty, a dialog counts as cancelled, which later tests rely on.
    frontend_.chosenFiles.push_back(name);
    DataFileOperation(*state_, frontend_, verb, kind);
  }

  // Stores are indexed from 1 to Count(); copying the history out lets whole-history checks use
  // vector equality.
  std::vector<std::u32string> HistoryLines() const {
    std::vector<std::u32string> lines;
    for (int i = 1; i <= state_->History.Count(); ++i) lines.push_back(state_->History[i]);
    return lines;
  }

  std::unique_ptr<CalculatorState> state_ = std::make_unique<CalculatorState>();
  RecordingFrontend frontend_;
};

}  // namespace

// The same-function kind is written to DT1 and read back as plain expressions, so both kinds share
// that file. In the expected bytes, each full-width character, half-width kana and backslash
// appears in its CP932 form, and every entry ends in CRLF.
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
  // Two writes and two reads give four wait cursors, and none is still shown at the end.
  EXPECT_EQ(frontend_.waitCursorShown, 4);
  EXPECT_FALSE(frontend_.waitCursor);
}

// With no user variables, the file holds only the EN and PI presets at 15 digits. Reading it
// replaces both stores entirely, so the X and $S added after the write are gone.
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
  // Traced against the expectations below: preset lines do not change EN or PI, "en" is a separate
  // name, text after a number is ignored (-1.5E+3 gives -1500), a non-number gives 0, a repeated X
  // is appended again, a string value splits at the first '=', and the spaces around "ソ" are kept.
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
  // An empty DT1 clears the history, and a DT2 with bare LF endings replaces the functions.
  // Neither read touches the variables: EN, PI and X still make three.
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
  // 2051 lines for a store of 2048: the first three are dropped, so History[1] is "4" and the last
  // entry is "2051".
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
  // Numeric lines V1 to V2048 join the two presets, so the store keeps EN, PI and V1 to V2046, and
  // V2047 and V2048 are dropped. Of 2049 string lines, one is dropped. Unlike the history,
  // variables keep the earliest lines, and the three dropped lines share one message.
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
  // A missing file at a quiet start-up is no error. Through the dialog, however, a folder in the
  // file's place and a missing name are both reported.
  Quietly(DataVerb::Read, DataKind::Expressions);  // missing: silent at start-up
  EXPECT_TRUE(frontend_.messages.empty());
  fs::create_directory("ORVEL.DT1");
  Choosing(DataVerb::Read, DataKind::Expressions, U"ORVEL.DT1");
  Choosing(DataVerb::Read, DataKind::Expressions, U"missing.DT1");
  EXPECT_EQ(frontend_.messages,
            (std::vector<std::u32string>{U"ファイルが開けません。ORVEL.DT1", U"ファイルが開けません。missing.DT1"}));
  EXPECT_EQ(HistoryLines(), std::vector<std::u32string>{U"kept"});
  // The family's remembered name stays ORVEL.DT1, and its directory stays empty, since no read
  // succeeded.
  EXPECT_EQ(state_->DataFamilies[0].lastName, U"ORVEL.DT1");
  EXPECT_EQ(state_->DataFamilies[0].lastDirectory, U"");
}

TEST_F(DataFilesTest, TheDialogGetsTheLastFileAndTheWindowLeavesTopmost) {
  fs::create_directory("sub");
  Put("sub/mine.DT2", "F(X)=X\r\n");
  // A read through the dialog records the file's own name and folder, and the next dialog of that
  // family proposes that full path.
  Choosing(DataVerb::Read, DataKind::Functions, Full("sub/mine.DT2"));
  EXPECT_EQ(state_->DataFamilies[1].lastName, U"mine.DT2");
  EXPECT_EQ(state_->DataFamilies[1].lastDirectory, Full("sub"));
  EXPECT_EQ(state_->UserFunctions.Count(), 1);

  DataFileOperation(*state_, frontend_, DataVerb::Write, DataKind::Functions);  // cancelled
  // From here the window is free, so the third dialog makes no topmost change. The four recorded
  // switches come from the first two dialogs, each turned off before and on after.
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
  // With the last folder gone, a quiet read looks for the remembered name in the current folder
  // and records that folder instead.
  Put("mine.DT2", "G(X)=X\r\n");
  Quietly(DataVerb::Read, DataKind::Functions);
  EXPECT_EQ(state_->UserFunctions[1], U"G(X)=X");
  EXPECT_EQ(state_->DataFamilies[1].lastDirectory, FromUtf8(folder_.string()));
}

TEST_F(DataFilesTest, OverwriteQuestion) {
  Put("ORVEL.DT1", "old\r\n");
  state_->History.Append(U"new");
  // The file exists, so writing asks first. A No leaves its bytes alone and records no folder for
  // the family.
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
  // A name that does not yet exist is written without asking, and the family now remembers it.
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
  // A folder in the file's place and a path through missing folders each fail with their own
  // reason.
  Choosing(DataVerb::Write, DataKind::Expressions, U"folder.DT1");
  Choosing(DataVerb::Write, DataKind::Expressions, U"no/such/place.DT1");
  EXPECT_EQ(frontend_.messages,
            (std::vector<std::u32string>{U"ファイルに記録できません。folder.DT1\r\n同じ名前のフォルダがあります。",
                                         U"ファイルに記録できません。no/such/place.DT1\r\nフォルダがありません。"}));
  // The family keeps the name and folder of the earlier successful read, and the old file is
  // untouched.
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
  Quietly(DataVerb::Read, DataKind::Expressions);
  state_->History.Append(U"new");
  // The save goes through the link into real.DT1, keeping the link itself and the target's
  // owner-only permissions; the read history is followed by the new line.
  Quietly(DataVerb::Write, DataKind::Expressions);
  EXPECT_TRUE(fs::is_symlink("ORVEL.DT1"));
  EXPECT_EQ(Contents("real.DT1"), "old\r\nnew\r\n");
  EXPECT_EQ(fs::status("real.DT1").permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(DataFilesTest, CharactersCp932CannotHoldAreReportedOnSaving) {
  state_->History.Append(U"é ＝ 1");
  Quietly(DataVerb::Write, DataKind::Expressions);
  // The é has no CP932 form and is written as '?'; the save still happens and is reported, not
  // refused.
  EXPECT_EQ(Contents("ORVEL.DT1"), "? \x81\x81 1\r\n");
  ASSERT_EQ(frontend_.messages.size(), 1u);
  EXPECT_NE(frontend_.messages[0].find(U"ORVEL.DT1 には CP932 で書けない文字"), std::u32string::npos);
}

TEST_F(DataFilesTest, KindsWithoutAFile) {
  // Each of these kinds names no file family. Each gives the same message, and no dialog opens for
  // any of them.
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
  // Button 2 reads the chosen variables file and leaves the panel on the string variables, so the
  // list is filled twice and ends with "$S=s".
  EXPECT_TRUE(state_->StringVariableView);  // the panel ends on the string variables
  EXPECT_EQ(frontend_.RefillsOf(Panel::List4), 2);
  EXPECT_EQ(frontend_.RowsOf(Panel::List4), std::vector<std::u32string>{U"$S=s"});

  Put("F.DT2", "F(X)=X\r\n");
  state_->CalcMode = CalcMode::Definition;
  frontend_.chosenFiles = {U"F.DT2"};
  // In definition mode, button 0 takes the functions file; in same-function mode, button 1 opens a
  // dialog of the same-function expressions kind. That dialog is cancelled because chosenFiles is
  // empty, and focus goes to input 3.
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
  // With no settings file yet, all three save-and-exit boxes read as ticked.
  EXPECT_EQ(ReadSaveAndExitChecks(settings), (std::array<bool, 3>{true, true, true}));

  fs::create_directory("elsewhere");
  Put("elsewhere/h.DT1", "old\r\n");
  Put("ORVEL.DT2", "old\r\n");
  Choosing(DataVerb::Read, DataKind::Expressions, Full("elsewhere/h.DT1"));
  state_->History.Append(U"added");
  state_->Settings.VoiceMode = VoiceMode::Off;
  // Ticks for DT1 and DT3 only. DT1 goes back to where it was read, elsewhere/h.DT1, without the
  // overwrite question, and DT3 is made with just the presets. The ticks and the voice setting are
  // stored in the settings file.
  SaveAndExitOk(*state_, frontend_, settings, {true, false, true});

  EXPECT_EQ(Contents("elsewhere/h.DT1"), "old\r\nadded\r\n");  // no question, though it exists
  EXPECT_EQ(Contents("ORVEL.DT2"), "old\r\n");
  EXPECT_EQ(Contents("ORVEL.DT3"), "EN= 2.71828182845905\r\nPI= 3.14159265358979\r\n");
  EXPECT_TRUE(frontend_.questions.empty());
  EXPECT_EQ(state_->QuietFlag, QuietFlag::Off);
  EXPECT_EQ(ReadSaveAndExitChecks(settings), (std::array<bool, 3>{true, false, true}));
  EXPECT_EQ(settings.Read(U"SOUND", U"SOUND_SW", U"ON1", 3), U"OFF");

  fs::remove("ORVEL.DT3");
  // With nothing ticked, nothing is written, even the missing DT3. The unticked boxes are stored,
  // and the only file dialog is the earlier read.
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
  // Cancel, then a closed dialog: each returns false and writes nothing.
  EXPECT_FALSE(ExitMainWindow(*state_, frontend_, settings));
  EXPECT_EQ(state_->QuietFlag, QuietFlag::Off);
  EXPECT_FALSE(ExitMainWindow(*state_, frontend_, settings));
  EXPECT_FALSE(fs::exists("ORVEL.DT1"));
  EXPECT_EQ(frontend_.saveDialogs.back(), (SaveChecks{true, true, true}));

  frontend_.saveAnswers = {{Button::Ok, {true, false, false}}};
  // OK with only DT1 ticked ends the program after writing DT1 alone. Each of the three dialogs so
  // far turned topmost off and on, which gives six switches.
  EXPECT_TRUE(ExitMainWindow(*state_, frontend_, settings));
  EXPECT_TRUE(fs::exists("ORVEL.DT1"));
  EXPECT_FALSE(fs::exists("ORVEL.DT2"));
  EXPECT_EQ(frontend_.topmost, (std::vector<bool>{false, true, false, true, false, true}));
  state_->Settings.WindowPosition = WindowPosition::Free;
  frontend_.saveAnswers = {{Button::Ok, {false, false, false}}};
  // A free window makes no more topmost switches, so the count stays at six.
  EXPECT_TRUE(ExitMainWindow(*state_, frontend_, settings));
  EXPECT_EQ(frontend_.topmost.size(), 6u);
  // The boxes open as they were left.
  EXPECT_EQ(frontend_.saveDialogs.back(), (SaveChecks{true, false, false}));
}

TEST_F(DataFilesTest, ExitStaysOpenWhenASaveFails) {
  SettingsFile settings(folder_ / "ORVEL.INI");
  fs::create_directory("ORVEL.DT1");  // a folder where the file should go
  frontend_.saveAnswers = {{SaveAndExitAnswer::Button::Ok, {true, true, true}}};
  // A folder in DT1's place fails the save, and the exit button leaves the window open.
  EXPECT_FALSE(PressExitButton(*state_, frontend_, settings));
  ASSERT_EQ(frontend_.messages.size(), 2u);
  EXPECT_EQ(frontend_.messages[0].find(U"ファイルに記録できません。"), 0u);
  // The three are one set: the others are not written either, and the
  // window says so.
  EXPECT_EQ(frontend_.messages[1], Full("ORVEL.DT2") + U"、" + Full("ORVEL.DT3") + U" は記録せず、そのまま残しました。");
  // The set is written together, so DT2 is not made, the quiet flag is back off, and focus returns
  // to input 1.
  EXPECT_FALSE(fs::exists("ORVEL.DT2"));
  EXPECT_EQ(state_->QuietFlag, QuietFlag::Off);
  EXPECT_EQ(frontend_.inputFocused, 1);
}

namespace {

// The id these tests use both as another user to act as and as a foreign owner for files.
constexpr uid_t kNobody = 65534;

// Files the test makes unreadable stay unreadable to the code under test:
// root reads everything, so a test run as root acts as nobody meanwhile.
class AsAnotherUser {
 public:
  // Only a run as root switches users; any other user already cannot read a file with no
  // permission bits.
  AsAnotherUser() : switched_(::geteuid() == 0) {
    if (switched_) {
      EXPECT_EQ(::seteuid(kNobody), 0);
    }
  }
  // Root is restored before the test goes on, so later chmod, chown and cleanup calls work as
  // before.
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
  // The folder is opened to everyone so that, acting as another user, the code can still reach it;
  // only the file itself is unreadable.
  fs::permissions(folder_, fs::perms::all);
  {
    AsAnotherUser other;
    Quietly(DataVerb::Read, DataKind::Expressions);
    EXPECT_TRUE(frontend_.messages.empty());  // start-up stays silent
    state_->History.Append(U"1+1 ＝ 2.");
    // The quiet save refuses to write over a file it could not read. Its one message is the same
    // text WriteBackRisk reports for the family.
    Quietly(DataVerb::Write, DataKind::Expressions);
  }
  ASSERT_EQ(frontend_.messages.size(), 1u);
  EXPECT_NE(frontend_.messages[0].find(U"ORVEL.DT1"), std::u32string::npos);
  EXPECT_EQ(WriteBackRisk(*state_, DataKind::Expressions), frontend_.messages[0]);
  // The owner read bit comes back only so Contents can show the file is as it was.
  fs::permissions("ORVEL.DT1", fs::perms::owner_read);
  EXPECT_EQ(Contents("ORVEL.DT1"), "years of formulas\r\n");

  // The user's word through the window's exit dialog lets the save go on.
  AcceptWriteBack(*state_, DataKind::Expressions);
  // Once the user accepts the write back, the risk is cleared and the next quiet save replaces the
  // file.
  EXPECT_EQ(WriteBackRisk(*state_, DataKind::Expressions), U"");
  Quietly(DataVerb::Write, DataKind::Expressions);
  EXPECT_EQ(Contents("ORVEL.DT1"), "1+1 \x81\x81 2.\r\n");

  // A pipe in a data file's place is neither waited on nor replaced.
  ASSERT_EQ(::mkfifo("ORVEL.DT2", 0600), 0);
  // The FIFO read returns rather than blocking. Afterwards the write leaves the pipe in place, and
  // a write-back risk stays recorded for the functions family.
  Quietly(DataVerb::Read, DataKind::Functions);
  state_->UserFunctions.Append(U"F(X)=X");
  Quietly(DataVerb::Write, DataKind::Functions);
  EXPECT_EQ(fs::status("ORVEL.DT2").type(), fs::file_type::fifo);
  EXPECT_NE(WriteBackRisk(*state_, DataKind::Functions), U"");
}

TEST_F(DataFilesTest, ASaveKeepsTheOwnerOfTheFileItReplaces) {
  // Only root can chown to another user, so other runs skip this test.
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
  Put("ORVEL.DT1", "old\r\n");
  ASSERT_EQ(::chown("ORVEL.DT1", kNobody, kNobody), 0);
  Quietly(DataVerb::Read, DataKind::Expressions);
  state_->History.Append(U"new");
  Quietly(DataVerb::Write, DataKind::Expressions);
  struct stat after {};
  ASSERT_EQ(::stat("ORVEL.DT1", &after), 0);
  // The replacement keeps the old file's owner and group rather than those of the root process
  // that wrote it.
  EXPECT_EQ(after.st_uid, kNobody);
  EXPECT_EQ(after.st_gid, kNobody);
  EXPECT_EQ(Contents("ORVEL.DT1"), "old\r\nnew\r\n");
}

TEST_F(DataFilesTest, AFileReadInPartIsKeptOnceAsBak) {
  struct Case {
    const char* what;
    std::string file;
  };
  // Two ways a read takes only part of a file: more lines than the 2048-slot store, or bytes with
  // no CP932 form.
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
    // The first save after such a read keeps the original bytes as ORVEL.DT1.bak, and exactly one
    // message names it.
    EXPECT_EQ(Contents("ORVEL.DT1.bak"), c.file);
    EXPECT_EQ(std::count_if(frontend_.messages.begin(), frontend_.messages.end(),
                            [](const std::u32string& m) { return m.find(U"ORVEL.DT1.bak") != m.npos; }),
              1);
    // Once: the file now holds all that was read, so the next save needs none.
    fs::remove("ORVEL.DT1.bak");
    // After that save the file holds everything read, so a further save makes no new backup.
    Quietly(DataVerb::Write, DataKind::Expressions);
    EXPECT_FALSE(fs::exists("ORVEL.DT1.bak"));
  }
}

// What a quiet save kept or refused is said in words that name the file.
TEST_F(DataFilesTest, AKeptCopyAndARefusedSaveAreToldInFull) {
  Put("ORVEL.DT1", "ok \xFF\r\n");
  Quietly(DataVerb::Read, DataKind::Expressions);
  // The name the messages use for the family's last file, here the full path after the quiet read.
  const std::u32string name = LastDataFileName(*state_, DataKind::Expressions);
  frontend_.messages.clear();
  // One save gives two messages in order: first the kept copy of the partly read file, then the
  // '?' replacement of the bad byte.
  Quietly(DataVerb::Write, DataKind::Expressions);
  EXPECT_EQ(frontend_.messages,
            (std::vector<std::u32string>{
                name + U" には読み込まなかった部分があったため、元のファイルを " + name + U".bak として残しました。",
                name + U" には CP932 で書けない文字があったため、その文字を「?」にして記録しました。"}));

  // Replacing the file behind the reader makes the next quiet save refuse outright, with a message
  // that names the file.
  Put("ORVEL.DT1", "another ORVEL saved this\r\n");
  frontend_.messages.clear();
  Quietly(DataVerb::Write, DataKind::Expressions);
  EXPECT_EQ(frontend_.messages, std::vector<std::u32string>{
                                    name + U" は読み込んだ後にほかで書き換えられたため、上書きしません。"});
}

TEST_F(DataFilesTest, LineBreaksNeverEnterAStoreNorAFile) {
  // A line break inside an input does not start a new entry: the string variable holds no CR or
  // LF, and "line2" never becomes a variable (only the two presets remain).
  DispatchInput(*state_, frontend_, U"$S=line1\nline2=x");
  state_->CalcMode = CalcMode::Definition;
  DispatchInput(*state_, frontend_, U"G(X)=X\r\n+1");
  state_->CalcMode = CalcMode::Normal;
  DispatchInput(*state_, frontend_, U"G(5)\n+2");
  ASSERT_EQ(state_->StringVariables.Count(), 1);
  EXPECT_EQ(state_->StringVariables[1].text.find_first_of(U"\r\n"), std::u32string::npos);
  EXPECT_EQ(state_->NumericVariables.Count(), 2);  // no variable "line2"
  ASSERT_EQ(state_->UserFunctions.Count(), 1);
  // G(X)=X\r\n+1 is defined as one function, G(X)=X+1, so "G(5)\n+2" gives 6 + 2 = 8.
  EXPECT_EQ(state_->LastResult, 8);

  // Whatever a store holds, each entry is one line of the file.
  state_->History.Clear();
  state_->History.Append(U"a\nb\rc");
  Quietly(DataVerb::Write, DataKind::Expressions);
  // CR and LF inside an entry are written as spaces, so "a\nb\rc" is one file line, "a b c".
  EXPECT_EQ(Contents("ORVEL.DT1"), "a b c\r\n");
}

TEST_F(DataFilesTest, AFileChangedOnDiskSinceItWasReadIsNotOverwrittenQuietly) {
  Put("ORVEL.DT1", "mine\r\n");
  Quietly(DataVerb::Read, DataKind::Expressions);
  // DT2 is missing when read, so a DT2 that appears later counts as a change too.
  Quietly(DataVerb::Read, DataKind::Functions);  // missing when read
  Put("ORVEL.DT1", "another ORVEL saved this\r\n");
  Put("ORVEL.DT2", "F(X)=X\r\n");
  state_->History.Append(U"new");
  state_->UserFunctions.Append(U"G(X)=1");
  Quietly(DataVerb::Write, DataKind::Expressions);
  Quietly(DataVerb::Write, DataKind::Functions);
  EXPECT_EQ(Contents("ORVEL.DT1"), "another ORVEL saved this\r\n");
  EXPECT_EQ(Contents("ORVEL.DT2"), "F(X)=X\r\n");
  // Both quiet saves are refused, one message each, and the functions family keeps its risk.
  ASSERT_EQ(frontend_.messages.size(), 2u);
  EXPECT_NE(WriteBackRisk(*state_, DataKind::Functions), U"");

  // Through the file dialog the overwrite question is the user's word.
  frontend_.yesNoAnswers = {true};
  // Through the dialog, Yes to the overwrite question replaces the file that was changed on disk.
  Choosing(DataVerb::Write, DataKind::Expressions, U"ORVEL.DT1");
  EXPECT_EQ(Contents("ORVEL.DT1"), "mine\r\nnew\r\n");
  // What the other program saved is kept as a .bak, and our own save is
  // what the next one compares with.
  EXPECT_EQ(Contents("ORVEL.DT1.bak"), "another ORVEL saved this\r\n");
  // Our own save is now the reference. This quiet save does not stop at the other program's
  // content, and the three messages in all are the two refusals plus one more from these two
  // saves.
  Quietly(DataVerb::Write, DataKind::Expressions);
  EXPECT_EQ(frontend_.messages.size(), 3u);
  // A file removed meanwhile loses nothing by being written.
  fs::remove("ORVEL.DT2");
  // A file removed since it was read holds nothing to lose, so the quiet save writes it.
  Quietly(DataVerb::Write, DataKind::Functions);
  EXPECT_EQ(Contents("ORVEL.DT2"), "G(X)=1\r\n");
}

TEST_F(DataFilesTest, TheExitDialogAsksBeforeWritingOverAFileUnreadOrChangedOnDisk) {
  SettingsFile settings(folder_ / "ORVEL.INI");
  using Button = SaveAndExitAnswer::Button;
  Put("ORVEL.DT1", "years of formulas\r\n");
  Put("ORVEL.DT2", "F(X)=X\r\n");
  // The file is made unreadable for the reader acting as another user, while the folder stays open
  // to all.
  fs::permissions("ORVEL.DT1", fs::perms::none);
  fs::permissions(folder_, fs::perms::all);
  {
    AsAnotherUser other;
    Quietly(DataVerb::Read, DataKind::Expressions);
    Quietly(DataVerb::Read, DataKind::Functions);
  }
  fs::permissions("ORVEL.DT1", fs::perms::owner_read | fs::perms::owner_write);
  // DT2 was read fine but is rewritten afterwards, so it counts as changed on disk.
  Put("ORVEL.DT2", "F(X)=X\r\nG(X)=2\r\n");  // another ORVEL saved meanwhile
  state_->History.Append(U"1+1 ＝ 2.");
  state_->UserFunctions.Append(U"H(X)=3");
  const std::vector<std::u32string> questions = {
      U"ORVEL.DT1 は読み込めませんでした。\r\nORVEL.DT1ファイルを書き換えます. よろしいですか?",
      Full("ORVEL.DT2") + U" は読み込んだ後にほかで書き換えられています。\r\n" + Full("ORVEL.DT2") +
          U"ファイルを書き換えます. よろしいですか?"};

  // No: the file stays as it is, and with it the rest of the set (the
  // variables are not saved either); the window stays open.
  frontend_.saveAnswers = {{Button::Ok, {true, false, true}}};
  // DT1 and DT3 are ticked, and No to DT1's question keeps DT1. Because the files are one set, DT3
  // is not written either and the window stays open.
  frontend_.yesNoAnswers = {false};
  EXPECT_FALSE(ExitMainWindow(*state_, frontend_, settings));
  EXPECT_EQ(frontend_.questions, std::vector<std::u32string>{questions[0]});
  EXPECT_EQ(Contents("ORVEL.DT1"), "years of formulas\r\n");
  EXPECT_FALSE(fs::exists("ORVEL.DT3"));
  // A changed file keeps the others from mixing with its set.
  frontend_.questions.clear();
  fs::remove("ORVEL.DT3");
  // Ticking DT2 and DT3 asks only about DT2. No keeps DT2's newer content and again leaves DT3
  // unmade.
  frontend_.saveAnswers = {{Button::Ok, {false, true, true}}};
  frontend_.yesNoAnswers = {false};
  EXPECT_FALSE(ExitMainWindow(*state_, frontend_, settings));
  EXPECT_EQ(frontend_.questions, std::vector<std::u32string>{questions[1]});
  EXPECT_EQ(Contents("ORVEL.DT2"), "F(X)=X\r\nG(X)=2\r\n");
  EXPECT_FALSE(fs::exists("ORVEL.DT3"));

  // Yes to each: both are written and the program ends.
  frontend_.questions.clear();
  // Yes to both questions writes DT1 and DT2 and ends the program. DT2 holds the user's functions
  // as read, F, plus H; the other program's G is not merged in.
  frontend_.saveAnswers = {{Button::Ok, {true, true, false}}};
  frontend_.yesNoAnswers = {true, true};
  EXPECT_TRUE(ExitMainWindow(*state_, frontend_, settings));
  EXPECT_EQ(frontend_.questions, questions);
  EXPECT_EQ(Contents("ORVEL.DT1"), "1+1 \x81\x81 2.\r\n");
  EXPECT_EQ(Contents("ORVEL.DT2"), "F(X)=X\r\nH(X)=3\r\n");

  // The files are now this run's own: the next exit asks nothing.
  frontend_.questions.clear();
  // After this run's own save, neither file is unread or changed, so the exit asks nothing.
  frontend_.saveAnswers = {{Button::Ok, {true, true, false}}};
  EXPECT_TRUE(ExitMainWindow(*state_, frontend_, settings));
  EXPECT_TRUE(frontend_.questions.empty());
}

TEST_F(DataFilesTest, TheSaveButtonPutsTheReasonBeforeTheOverwriteQuestion) {
  Put("ORVEL.DT1", "mine\r\n");
  Quietly(DataVerb::Read, DataKind::Expressions);
  Put("ORVEL.DT1", "another ORVEL saved this\r\n");
  frontend_.yesNoAnswers = {false};
  // The save button states why it asks, the change on disk, before the usual overwrite question;
  // No keeps the other program's bytes.
  Choosing(DataVerb::Write, DataKind::Expressions, U"ORVEL.DT1");
  EXPECT_EQ(frontend_.questions, std::vector<std::u32string>{
                                     U"ORVEL.DT1 は読み込んだ後にほかで書き換えられています。\r\n"
                                     U"ORVEL.DT1ファイルを書き換えます. よろしいですか?"});
  EXPECT_EQ(Contents("ORVEL.DT1"), "another ORVEL saved this\r\n");
}

TEST_F(DataFilesTest, StaleTemporariesOfTheFileAreRemovedAtTheNextSave) {
  // Left by killed saves of this version and of earlier ones.
  for (const char* stale : {".ORVEL.DT1.~Ab3dEf", ".ORVEL.DT1.tmp4242-123456"}) Put(stale, "left behind");
  // Kept: other files' temporaries, a .tmp suffix that is not digits-dash-digits, and a ~ suffix
  // of five characters rather than six. Only DT1's own two patterns are removed.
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
  // A 244-byte name, close to the 255-byte limit for one path component on common Linux file
  // systems, still saves.
  const std::string longName = std::string(240, 'a') + ".DT1";
  state_->History.Append(U"x");
  Choosing(DataVerb::Write, DataKind::Expressions, FromUtf8(longName));
  EXPECT_EQ(Contents(longName), "x\r\n");

  fs::create_directory("real");
  // A dangling link is written through: the target is made inside real/, the link stays a link,
  // and no message is shown.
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
  // Each listed error code gets a reason in the program's own words.
  for (auto [code, text] : cases)
    EXPECT_NE(WriteFailureReason(std::make_error_code(code)).find(text), std::u32string::npos)
        << static_cast<int>(code);
  // A cause without words of its own still says what the system said.
  std::u32string other = WriteFailureReason(std::make_error_code(std::errc::too_many_links));
  // A code without its own words still includes the system's message for it, converted to UTF-32.
  EXPECT_NE(other.find(FromUtf8(std::make_error_code(std::errc::too_many_links).message())), std::u32string::npos);
}

namespace {

// The bytes of a file's extended attribute, or nullopt without it.
std::optional<std::string> Attribute(const fs::path& file, const char* name) {
  // A value longer than the 256-byte buffer makes getxattr fail with ERANGE, so it also reads as
  // absent.
  std::string value(256, '\0');
  ssize_t size = ::getxattr(file.c_str(), name, value.data(), value.size());
  if (size < 0) return std::nullopt;
  value.resize(static_cast<size_t>(size));
  return value;
}

// lstat, so a link reports its own mode; a missing file fails the expectation and returns 0.
mode_t ModeOf(const fs::path& file) {
  struct stat info {};
  EXPECT_EQ(::lstat(file.c_str(), &info), 0) << file;
  return info.st_mode & 07777;
}

// True when any message contains the given text.
bool Has(const std::vector<std::u32string>& messages, std::u32string_view part) {
  return std::any_of(messages.begin(), messages.end(),
                     [part](const std::u32string& m) { return m.find(part) != std::u32string::npos; });
}

}  // namespace

TEST_F(DataFilesTest, AFamilyWhoseFolderIsGoneIsNeverSavedElsewhere) {
  SettingsFile settings(folder_ / "ORVEL.INI");
  fs::create_directory("stick");
  Put("stick/ORVEL.DT1", "on the stick\r\n");
  // Reading through the dialog ties the expressions family to stick/, which is then removed. The
  // local ORVEL.DT1 must not be overwritten in its place.
  Choosing(DataVerb::Read, DataKind::Expressions, Full("stick/ORVEL.DT1"));
  Put("ORVEL.DT1", "a long history here\r\n");
  fs::remove_all("stick");
  state_->History.Append(U"new");
  const std::u32string gone = U"フォルダ " + Full("stick") + U" がなくなったため、ORVEL.DT1 は記録しません。";

  // The window says so and stays open; the other ticked files, of the same
  // set, are kept as they are.
  frontend_.saveAnswers = {{SaveAndExitAnswer::Button::Ok, {true, false, true}}};
  // The exit refuses with the missing-folder message, then names DT3 as kept, because DT3 belongs
  // to the same set; no question is asked.
  EXPECT_FALSE(ExitMainWindow(*state_, frontend_, settings));
  EXPECT_EQ(frontend_.messages,
            (std::vector<std::u32string>{gone, Full("ORVEL.DT3") + U" は記録せず、そのまま残しました。"}));
  EXPECT_TRUE(frontend_.questions.empty());
  EXPECT_FALSE(fs::exists("ORVEL.DT3"));
  // A quiet save (a signal) refuses all the same.
  frontend_.messages.clear();
  // The signal path refuses too, and so does the quiet save, each with the same missing-folder
  // message, while the local file keeps its long history.
  EXPECT_FALSE(SaveAndExitOk(*state_, frontend_, settings, {true, false, false}));
  Quietly(DataVerb::Write, DataKind::Expressions);
  EXPECT_EQ(frontend_.messages, (std::vector<std::u32string>{gone, gone}));
  EXPECT_EQ(Contents("ORVEL.DT1"), "a long history here\r\n");
  EXPECT_FALSE(fs::exists("stick"));
  // The file dialog still proposes the name, in the folder it shows.
  Choosing(DataVerb::Write, DataKind::Expressions, U"");
  // With an empty answer, the dialog is cancelled but still proposes the plain file name, without
  // the folder that is gone.
  EXPECT_EQ(frontend_.fileDialogs.back().proposedName, U"ORVEL.DT1");
}

TEST_F(DataFilesTest, WhatIsNotARegularFileIsNeverReplacedEvenAfterYes) {
  ASSERT_EQ(::mkfifo("pipe", 0600), 0);
  struct Case {
    const char* what;
    // Returns false when this environment cannot make the file, so that case is skipped.
    std::function<bool()> make;  // false: cannot be made here
  };
  const Case cases[] = {
      {"a pipe", [] { return ::mkfifo("x.DT1", 0600) == 0; }},
      {"a link to a pipe", [] { return ::symlink("pipe", "x.DT1") == 0; }},
      {"a device", [] { return ::mknod("x.DT1", S_IFCHR | 0666, makedev(1, 3)) == 0; }},
      {"a socket's place", [] { return ::mknod("x.DT1", S_IFSOCK | 0600, 0) == 0; }},
  };
  state_->History.Append(U"new");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove("x.DT1");
    // mknod for a character device usually needs root, and a socket node may also fail on some
    // file systems.
    if (!c.make()) continue;  // a device needs root
    const fs::file_type before = fs::symlink_status("x.DT1").type();
    frontend_.messages.clear();
    frontend_.yesNoAnswers = {true};
    Choosing(DataVerb::Write, DataKind::Expressions, U"x.DT1");
    EXPECT_EQ(frontend_.messages, std::vector<std::u32string>{U"ファイルに記録できません。x.DT1\r\n通常のファイルではありません。"});
    // Even after Yes, the non-regular file keeps its type, and a link's target pipe stays a pipe.
    EXPECT_EQ(fs::symlink_status("x.DT1").type(), before);
    EXPECT_EQ(fs::status("pipe").type(), fs::file_type::fifo);
  }
  // The exit dialog asks nothing it could not do, and says why it did not.
  SettingsFile settings(folder_ / "ORVEL.INI");
  // When the functions file read at start-up is a FIFO, the exit flow does not ask a question it
  // could not act on. It refuses and says why.
  ASSERT_EQ(::mkfifo("ORVEL.DT2", 0600), 0);
  Quietly(DataVerb::Read, DataKind::Functions);
  frontend_.questions.clear();
  frontend_.messages.clear();
  EXPECT_FALSE(SaveAndExitOk(*state_, frontend_, settings, {false, true, false}));
  EXPECT_TRUE(frontend_.questions.empty());
  EXPECT_TRUE(Has(frontend_.messages, U"通常のファイルではありません"));
  EXPECT_EQ(fs::status("ORVEL.DT2").type(), fs::file_type::fifo);
}

TEST_F(DataFilesTest, AReadOnlyFileIsReplacedOnlyOnTheUsersWord) {
  SettingsFile settings(folder_ / "ORVEL.INI");
  Put("ORVEL.DT1", "kept\r\n");
  fs::permissions("ORVEL.DT1", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  Quietly(DataVerb::Read, DataKind::Expressions);
  state_->History.Append(U"new");
  // Quietly: refused with the reason.
  Quietly(DataVerb::Write, DataKind::Expressions);
  // The quiet save refuses a read-only file, naming it with its full path.
  EXPECT_EQ(frontend_.messages, std::vector<std::u32string>{U"ファイルに記録できません。" + Full("ORVEL.DT1") +
                                                            U"\r\n読み取り専用のファイルです。"});
  EXPECT_EQ(Contents("ORVEL.DT1"), "kept\r\n");
  // The window asks; No keeps it and the window open, Yes replaces it.
  const std::u32string question = Full("ORVEL.DT1") + U" は読み取り専用のファイルです。\r\n" + Full("ORVEL.DT1") +
                                  U"ファイルを書き換えます. よろしいですか?";
  // Two exits with DT1 ticked: No keeps the file and the window open; Yes replaces it, keeping its
  // 0444 mode.
  frontend_.saveAnswers = {{SaveAndExitAnswer::Button::Ok, {true, false, false}},
                           {SaveAndExitAnswer::Button::Ok, {true, false, false}}};
  frontend_.yesNoAnswers = {false, true};
  EXPECT_FALSE(ExitMainWindow(*state_, frontend_, settings));
  EXPECT_EQ(Contents("ORVEL.DT1"), "kept\r\n");
  EXPECT_TRUE(ExitMainWindow(*state_, frontend_, settings));
  EXPECT_EQ(frontend_.questions, (std::vector<std::u32string>{question, question}));
  EXPECT_EQ(Contents("ORVEL.DT1"), "kept\r\nnew\r\n");
  EXPECT_EQ(ModeOf("ORVEL.DT1"), 0444u);
  // The save button puts the reason before its question.
  frontend_.yesNoAnswers = {false};
  // The save button asks with the short name the dialog returned, putting the read-only reason
  // first.
  Choosing(DataVerb::Write, DataKind::Expressions, U"ORVEL.DT1");
  EXPECT_EQ(frontend_.questions.back(),
            U"ORVEL.DT1 は読み取り専用のファイルです。\r\nORVEL.DT1ファイルを書き換えます. よろしいですか?");
}

TEST_F(DataFilesTest, AnEarlierBackupIsNeverReplaced) {
  fs::create_directory("outside");
  Put("outside/secret", "not ours");
  // ORVEL.DT1.1.bak is taken by a link to a file outside, so numbering skips it rather than
  // writing through it.
  ASSERT_EQ(::symlink("outside/secret", "ORVEL.DT1.1.bak"), 0);  // taken: passed over, not written through
  const std::string first = "first \xFF\r\n", second = "second \xFF\r\n", third = "third \xFF\r\n";
  // Each save follows a partial read, since each file holds a byte CP932 lacks. The backups go to
  // .bak, then .2.bak, then .3.bak, and the first .bak is never replaced.
  const std::pair<std::string, std::string> saves[] = {
      {first, "ORVEL.DT1.bak"}, {second, "ORVEL.DT1.2.bak"}, {third, "ORVEL.DT1.3.bak"}};
  for (const auto& [old, backup] : saves) {
    Put("ORVEL.DT1", old);
    Quietly(DataVerb::Read, DataKind::Expressions);
    frontend_.messages.clear();
    Quietly(DataVerb::Write, DataKind::Expressions);
    EXPECT_EQ(Contents(backup), old);
    EXPECT_TRUE(Has(frontend_.messages, U"元のファイルを " + Full(backup) + U" として残しました")) << backup;
  }
  EXPECT_EQ(Contents("ORVEL.DT1.bak"), first);
  EXPECT_EQ(Contents("outside/secret"), "not ours");
}

TEST_F(DataFilesTest, ALoneCarriageReturnEndsALine) {
  struct Case {
    const char* what;
    std::string file;
    std::vector<std::u32string> entries;
  };
  const Case cases[] = {
      {"CR only", "1+1 \x81\x81 2\r2+2 \x81\x81 4\r", {U"1+1 ＝ 2", U"2+2 ＝ 4"}},
      {"mixed", "a\rb\r\nc\nd", {U"a", U"b", U"c", U"d"}},
      {"empty lines kept", "a\r\rb", {U"a", U"", U"b"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Put("ORVEL.DT1", c.file);
    frontend_.messages.clear();
    Quietly(DataVerb::Read, DataKind::Expressions);
    EXPECT_EQ(HistoryLines(), c.entries);
    EXPECT_TRUE(frontend_.messages.empty());
  }
  // 3,000 CR-only lines: the newest 2,048 are taken, the rest counted.
  std::string many;
  // 3000 CR-only lines: the store keeps the newest 2048, from 953 to 3000, and counts the 3000 -
  // 2048 = 952 it drops.
  for (int i = 1; i <= 3000; ++i) many += std::to_string(i) + "\r";
  Put("ORVEL.DT1", many);
  Quietly(DataVerb::Read, DataKind::Expressions);
  ASSERT_EQ(state_->History.Count(), 2048);
  EXPECT_EQ(state_->History[1], U"953");
  EXPECT_EQ(state_->History[2048], U"3000");
  EXPECT_TRUE(Has(frontend_.messages, U" の 952 行は入りきらない"));
  // Variables too.
  Put("ORVEL.DT3", "X=1\r$S=a\rY=2");
  // X and Y join the two presets to make four numeric variables, and $S is the one string; the
  // last line needs no line end.
  Quietly(DataVerb::Read, DataKind::Variables);
  EXPECT_EQ(state_->NumericVariables.Count(), 4);
  EXPECT_EQ(state_->StringVariables.Count(), 1);
}

TEST_F(DataFilesTest, AFileSizeLimitFailsTheWholeSet) {
  // In a child process: the limit, and the signal it raises today, must not
  // reach the test runner.
  Put("ORVEL.DT1", "old\r\n");
  // Fifty entries of about 30 CP932 bytes each, plus the old line, come to around 1500 bytes, well
  // past the 512-byte limit set in the child.
  Quietly(DataVerb::Read, DataKind::Expressions);
  for (int i = 0; i < 50; ++i) state_->History.Append(U"1234567890 ＝ 1,234,567,890.");
  state_->UserFunctions.Append(U"F(X)=X");
  // Buffered output is flushed first, so the child does not print it a second time.
  fflush(nullptr);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // A write beyond RLIMIT_FSIZE fails with EFBIG once SIGXFSZ is handled or ignored, and SIGXFSZ
    // kills a process by default. Keeping this in the child protects the test runner.
    struct rlimit limit {512, 512};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    RecordingFrontend frontend;
    state_->QuietFlag = QuietFlag::On;
    bool written = WriteDataFilesTogether(*state_, frontend,
                                          {{DataKind::Expressions, U"ORVEL.DT1"}, {DataKind::Functions, U"ORVEL.DT2"}});
    bool told = frontend.messages == std::vector<std::u32string>{
                                         U"ファイルに記録できません。ORVEL.DT1\r\nファイルが大きすぎます。",
                                         Full("ORVEL.DT2") + U" は記録せず、そのまま残しました。"};
    ::_exit(!written && told ? 0 : 3);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // DT1 keeps its old bytes, DT2 is never made, and no ".~" temporary is left in the folder.
  EXPECT_EQ(Contents("ORVEL.DT1"), "old\r\n");
  EXPECT_FALSE(fs::exists("ORVEL.DT2"));  // prepared, and removed with the rest
  for (const auto& entry : fs::directory_iterator(folder_))
    EXPECT_EQ(entry.path().filename().string().find(".~"), std::string::npos) << entry.path();
}

TEST_F(DataFilesTest, ALoopOfLinksIsReportedAndLeftAlone) {
  // ORVEL.DT1 leads into a loop of links, a -> b -> a, that cannot be resolved.
  ASSERT_EQ(::symlink("a", "ORVEL.DT1"), 0);
  ASSERT_EQ(::symlink("b", "a"), 0);
  ASSERT_EQ(::symlink("a", "b"), 0);
  Quietly(DataVerb::Read, DataKind::Expressions);
  state_->History.Append(U"new");
  Quietly(DataVerb::Write, DataKind::Expressions);
  frontend_.yesNoAnswers = {true};
  Choosing(DataVerb::Write, DataKind::Expressions, U"ORVEL.DT1");
  const std::u32string loop = U"ファイルに記録できません。ORVEL.DT1\r\nリンクが多すぎてたどれません。";
  // The quiet save and the confirmed save both fail with the too-many-links reason, and the last
  // message is the confirmed save's.
  EXPECT_EQ(frontend_.messages.back(), loop);
  EXPECT_TRUE(Has(frontend_.messages, U"リンクが多すぎてたどれません。"));
  for (const char* link : {"ORVEL.DT1", "a", "b"}) EXPECT_TRUE(fs::is_symlink(link)) << link;
  // Apart from the lock file, the folder holds nothing but the three links, so no temporary or
  // backup was made.
  for (const auto& entry : fs::directory_iterator(folder_))
    EXPECT_TRUE(entry.is_symlink() || entry.path().filename() == ".ORVEL.lock") << entry.path();
}

TEST(LinkRefusal, DecidesFromTheOwnersAndTheFolders) {
  // The deciding user is uid 1000 with group 1000; kRoot's links and folders are accepted like the
  // user's own.
  constexpr uint32_t kUser = 1000, kGroup = 1000, kOther = 1001, kRoot = 0;
  struct Case {
    const char* what;
    uint32_t linkOwner, folderOwner, folderGroup, folderMode;
    bool fileExists;
    uint32_t fileOwner;
    std::error_code refusal;
  };
  // As the table shows: the link must be the user's or root's, and sit in a folder owned by that
  // same owner. No one outside the user's group may write that folder, and the sticky
  // world-writable 01777 is refused too. An existing target must belong to the user, while a
  // target not yet made is accepted.
  const Case cases[] = {
      {"own link, own folder, own file", kUser, kUser, kGroup, 0755, true, kUser, {}},
      {"own link to a file yet to be made", kUser, kUser, kGroup, 0700, false, 0, {}},
      {"root's link in root's folder", kRoot, kRoot, kRoot, 0755, true, kUser, {}},
      {"own group may write", kUser, kUser, kGroup, 0775, true, kUser, {}},
      {"another user's link", kOther, kUser, kGroup, 0755, true, kUser, FileRefusal::LinkNotOwned},
      {"a folder anyone may write", kUser, kUser, kGroup, 01777, true, kUser, FileRefusal::LinkInOpenFolder},
      {"another group may write", kUser, kUser, 50, 0775, true, kUser, FileRefusal::LinkInOpenFolder},
      {"another user's folder", kUser, kOther, kGroup, 0755, true, kUser, FileRefusal::LinkInOpenFolder},
      {"to another user's file", kUser, kUser, kGroup, 0755, true, kOther, FileRefusal::LinkToOthersFile},
      {"to root's file", kUser, kUser, kGroup, 0755, true, kRoot, FileRefusal::LinkToOthersFile},
  };
  for (const Case& c : cases) {
    PathFacts facts;
    // One link in the chain: the link's owner, then its folder's owner, group and mode, with the
    // directory type bit set.
    facts.links.push_back({c.linkOwner, c.folderOwner, c.folderGroup, S_IFDIR | c.folderMode});
    facts.exists = c.fileExists;
    facts.mode = S_IFREG | 0600;
    facts.owner = c.fileOwner;
    EXPECT_EQ(LinkRefusal(facts, kUser, kGroup), c.refusal) << c.what;
  }
  // No link: nothing to refuse, whoever owns the file.
  PathFacts plain;
  // A path without links gives no refusal, even when another user owns the file.
  plain.exists = true;
  plain.owner = kOther;
  EXPECT_EQ(LinkRefusal(plain, kUser, kGroup), std::error_code());
}

TEST_F(DataFilesTest, QuietPathsNeverWriteThroughALinkOthersCouldHavePlanted) {
  fs::create_directory("victim");
  Put("victim/private.txt", "private\r\n");
  fs::create_directory("shared");
  fs::permissions("shared", fs::perms::all | fs::perms::sticky_bit);
  // A sticky folder anyone may write, holding a link to a private file outside it.
  ASSERT_EQ(::symlink((folder_ / "victim/private.txt").c_str(), "shared/ORVEL.DT1"), 0);
  const std::u32string name = Full("shared/ORVEL.DT1");
  state_->QuietFlag = QuietFlag::On;
  // Even the start-up read refuses to follow the link. The quiet flag does not silence that
  // refusal.
  ReadDataFilesTogether(*state_, frontend_, {{DataKind::Expressions, name}});
  state_->QuietFlag = QuietFlag::Off;
  EXPECT_EQ(state_->History.Count(), 0);  // the start-up read does not follow it either
  EXPECT_EQ(frontend_.messages, std::vector<std::u32string>{U"ファイルが開けません。" + name +
                                                            U"\r\nほかのユーザも書き込めるフォルダにあるリンクはたどりません。"});
  state_->History.Append(U"new");
  state_->QuietFlag = QuietFlag::On;
  // The quiet write is refused too, so the private file keeps its bytes and the link is left in
  // place.
  EXPECT_FALSE(WriteDataFilesTogether(*state_, frontend_, {{DataKind::Expressions, name}}));
  state_->QuietFlag = QuietFlag::Off;
  EXPECT_EQ(frontend_.messages.back(), U"ファイルに記録できません。" + name +
                                           U"\r\nほかのユーザも書き込めるフォルダにあるリンクはたどりません。");
  EXPECT_EQ(Contents("victim/private.txt"), "private\r\n");
  EXPECT_TRUE(fs::is_symlink("shared/ORVEL.DT1"));

  // Another user's link in the user's own folder, where root can make one.
  if (::geteuid() == 0) {
    // A folder only root may write: the link is refused first for its foreign owner, then, owned
    // by root again, for pointing at nobody's file.
    fs::permissions("shared", fs::perms::owner_all);
    ASSERT_EQ(::lchown("shared/ORVEL.DT1", kNobody, kNobody), 0);
    state_->QuietFlag = QuietFlag::On;
    EXPECT_FALSE(WriteDataFilesTogether(*state_, frontend_, {{DataKind::Expressions, name}}));
    state_->QuietFlag = QuietFlag::Off;
    EXPECT_EQ(frontend_.messages.back(),
              U"ファイルに記録できません。" + name + U"\r\nほかのユーザのリンクはたどりません。");
    ASSERT_EQ(::lchown("shared/ORVEL.DT1", 0, 0), 0);
    ASSERT_EQ(::chown("victim/private.txt", kNobody, kNobody), 0);
    state_->QuietFlag = QuietFlag::On;
    EXPECT_FALSE(WriteDataFilesTogether(*state_, frontend_, {{DataKind::Expressions, name}}));
    state_->QuietFlag = QuietFlag::Off;
    EXPECT_EQ(frontend_.messages.back(),
              U"ファイルに記録できません。" + name + U"\r\nリンクの先がほかのユーザのファイルです。");
    EXPECT_EQ(Contents("victim/private.txt"), "private\r\n");
  }
}

TEST_F(DataFilesTest, BackupsAndTemporariesOpenNoMoreThanTheFileTheyCopy) {
  ::umask(022);
  // The umask would allow 0644 on new files, yet the backup and the new file each take the old
  // file's own mode, including read-only 0400.
  for (mode_t mode : {0600, 0640, 0400}) {
    SCOPED_TRACE(mode);
    for (const auto& entry : fs::directory_iterator(folder_)) fs::remove(entry.path());
    Put("ORVEL.DT1", "partly \xFF\r\n");
    ASSERT_EQ(::chmod("ORVEL.DT1", mode), 0);
    if (::geteuid() == 0) {
      ASSERT_EQ(::chown("ORVEL.DT1", kNobody, kNobody), 0);
    }
    Quietly(DataVerb::Read, DataKind::Expressions);
    state_->History.Append(U"new");
    // Without this, the 0400 file would be refused as read-only, as in the read-only test above.
    AcceptWriteBack(*state_, DataKind::Expressions);  // the read-only one too
    Quietly(DataVerb::Write, DataKind::Expressions);
    EXPECT_EQ(ModeOf("ORVEL.DT1.bak"), mode);
    EXPECT_EQ(ModeOf("ORVEL.DT1"), mode);
    // Run as root, the backup also keeps nobody's owner and group rather than root's.
    if (::geteuid() == 0) {
      struct stat info {};
      ASSERT_EQ(::stat("ORVEL.DT1.bak", &info), 0);
      EXPECT_EQ(info.st_uid, kNobody);
      EXPECT_EQ(info.st_gid, kNobody);
    }
  }
}

TEST_F(DataFilesTest, ExtendedAttributesAndHardLinksSurviveASave) {
  Put("ORVEL.DT1", "old\r\n");
  // A file system without user attributes cannot show whether they survive, so the test is
  // skipped.
  if (::setxattr("ORVEL.DT1", "user.orvel.test", "kept", 4, 0) != 0)
    GTEST_SKIP() << "this file system takes no user attributes";
  // An access ACL: the owner rw, the user nobody r, the group and others nothing.
  std::string acl("\x02\x00\x00\x00", 4);
  // Appends one ACL entry as three little-endian fields, each written low byte first: a 2-byte
  // tag, 2-byte permissions, then a 4-byte id.
  auto entry = [&acl](uint16_t tag, uint16_t perm, uint32_t id) {
    for (int i = 0; i < 2; ++i) acl += static_cast<char>((tag >> (8 * i)) & 0xFF);
    for (int i = 0; i < 2; ++i) acl += static_cast<char>((perm >> (8 * i)) & 0xFF);
    for (int i = 0; i < 4; ++i) acl += static_cast<char>((id >> (8 * i)) & 0xFF);
  };
  entry(0x01, 6, 0xFFFFFFFF);
  entry(0x02, 4, kNobody);
  entry(0x04, 0, 0xFFFFFFFF);
  entry(0x10, 4, 0xFFFFFFFF);
  entry(0x20, 0, 0xFFFFFFFF);
  // withAcl is false where the file system rejects ACLs; the user attribute and the mode are still
  // compared.
  bool withAcl = ::setxattr("ORVEL.DT1", "system.posix_acl_access", acl.data(), acl.size(), 0) == 0;
  const auto aclBefore = Attribute("ORVEL.DT1", "system.posix_acl_access");
  const mode_t mode = ModeOf("ORVEL.DT1");
  Quietly(DataVerb::Read, DataKind::Expressions);
  state_->History.Append(U"new");
  Quietly(DataVerb::Write, DataKind::Expressions);
  EXPECT_EQ(Contents("ORVEL.DT1"), "old\r\nnew\r\n");
  EXPECT_EQ(Attribute("ORVEL.DT1", "user.orvel.test"), std::optional<std::string>("kept"));
  if (withAcl) {
    EXPECT_EQ(Attribute("ORVEL.DT1", "system.posix_acl_access"), aclBefore);
  }
  EXPECT_EQ(ModeOf("ORVEL.DT1"), mode);
  // Keeping the attribute, the ACL and the mode needs neither a message nor a backup.
  EXPECT_TRUE(frontend_.messages.empty());
  EXPECT_FALSE(fs::exists("ORVEL.DT1.bak"));
}

TEST_F(DataFilesTest, AFileWithOtherNamesIsWrittenInPlaceWithACopyKept) {
  Put("ORVEL.DT1", "old\r\n");
  fs::create_directory("other");
  // A second name for the same inode, in another folder.
  fs::create_hard_link("ORVEL.DT1", "other/same.DT1");
  Quietly(DataVerb::Read, DataKind::Expressions);
  state_->History.Append(U"new");
  Quietly(DataVerb::Write, DataKind::Expressions);
  EXPECT_EQ(Contents("ORVEL.DT1"), "old\r\nnew\r\n");
  EXPECT_EQ(Contents("other/same.DT1"), "old\r\nnew\r\n");
  // The file is rewritten in place, so both names see the new content and the link count stays 2.
  // Because the old bytes cannot survive elsewhere, they are kept as .bak and the message says
  // why.
  EXPECT_EQ(fs::hard_link_count("ORVEL.DT1"), 2u);
  EXPECT_EQ(Contents("ORVEL.DT1.bak"), "old\r\n");
  const std::u32string name = Full("ORVEL.DT1");
  EXPECT_EQ(frontend_.messages, std::vector<std::u32string>{name + U" は別名のリンクや拡張属性を保つためその場で書き換えました。元のファイルは " +
                                                            name + U".bak として残しました。"});
}

TEST_F(DataFilesTest, AFileBeyondTheSizeLimitIsUnreadAndKept) {
  {
    std::ofstream big("ORVEL.DT1", std::ios::binary);
    big << "1\r\n";
  }
  // 8 MiB and one byte; the zeros from the resize follow the "1" line.
  fs::resize_file("ORVEL.DT1", (8u << 20) + 1);
  Quietly(DataVerb::Read, DataKind::Expressions);
  EXPECT_EQ(frontend_.messages, std::vector<std::u32string>{U"ファイルが大きすぎて読み込めません。ORVEL.DT1"});
  EXPECT_EQ(state_->History.Count(), 0);
  state_->History.Append(U"new");
  // The unread file is left at its full size, and the family keeps a write-back risk.
  Quietly(DataVerb::Write, DataKind::Expressions);
  EXPECT_EQ(fs::file_size("ORVEL.DT1"), (8u << 20) + 1);
  EXPECT_NE(WriteBackRisk(*state_, DataKind::Expressions), U"");
  // A file just within the limit is read.
  fs::resize_file("ORVEL.DT1", 8u << 20);
  frontend_.messages.clear();
  Quietly(DataVerb::Read, DataKind::Expressions);
  EXPECT_EQ(state_->History[1], U"1");
}

namespace {

// Notes, at every message, whether another program could lock the folder.
class LockWatchingFrontend : public RecordingFrontend {
 public:
  // flock locks belong to the open file description, so this new descriptor conflicts with any
  // lock the code under test holds, even in the same process. Success therefore means the folder
  // was free when the message appeared.
  void ShowMessage(std::u32string_view text) override {
    int fd = ::open(".ORVEL.lock", O_RDONLY | O_CLOEXEC);
    bool free = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    // If the lock file is missing, fd is negative and free stays false.
    if (fd >= 0) ::close(fd);
    freeAtMessage.push_back(free);
    RecordingFrontend::ShowMessage(text);
  }
  std::vector<bool> freeAtMessage;
};

}  // namespace

TEST_F(DataFilesTest, NoMessageWaitsWhileTheFolderIsLocked) {
  std::string longFile;
  for (int i = 1; i <= 2100; ++i) longFile += std::to_string(i) + "\r\n";
  Put("ORVEL.DT1", longFile);
  LockWatchingFrontend frontend;
  const DataFileList files = {{DataKind::Expressions, U"ORVEL.DT1"}};
  state_->QuietFlag = QuietFlag::On;
  ReadDataFilesTogether(*state_, frontend, files);
  // 2100 lines exceed the store, so this save keeps a .bak and reports it.
  EXPECT_TRUE(WriteDataFilesTogether(*state_, frontend, files));  // keeps a .bak, and says so
  state_->QuietFlag = QuietFlag::Off;
  frontend.yesNoAnswers = {true};
  frontend.chosenFiles = {U"ORVEL.DT1"};
  state_->History.Append(U"\xE9");  // not in CP932: a note after the save
  DataFileOperation(*state_, frontend, DataVerb::Write, DataKind::Expressions);
  // Each of the three messages, from the read, the quiet save and the dialog save, appears only
  // after the folder lock is released.
  EXPECT_EQ(frontend.freeAtMessage, std::vector<bool>(3, true));
  EXPECT_EQ(frontend.messages.size(), 3u);
}

TEST_F(DataFilesTest, ALinkInPlaceOfTheLockFileLocksTheFolderItself) {
  Put("elsewhere", "");
  // The lock file's place holds a link, so the lock must not write through to "elsewhere".
  ASSERT_EQ(::symlink("elsewhere", ".ORVEL.lock"), 0);
  int folder = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(folder, 0);
  ASSERT_EQ(::flock(folder, LOCK_EX | LOCK_NB), 0);
  {
    FolderLock lock(folder_, std::chrono::milliseconds(0));
    // While another descriptor holds the folder's own flock, a lock with no wait time reports
    // Busy.
    EXPECT_TRUE(lock.Busy());
  }
  ::close(folder);
  {
    FolderLock lock(folder_, std::chrono::milliseconds(0));
    EXPECT_FALSE(lock.Busy());
    EXPECT_FALSE(lock.Unlockable());
    int again = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Once the lock is taken, a fresh descriptor's non-blocking flock on the folder fails, so the
    // lock is on the folder itself.
    EXPECT_NE(::flock(again, LOCK_EX | LOCK_NB), 0);  // held by the lock
    ::close(again);
  }
  EXPECT_TRUE(fs::is_symlink(".ORVEL.lock"));
  EXPECT_EQ(Contents("elsewhere"), "");
}

TEST_F(DataFilesTest, AFolderThatCannotBeLockedIsSaidAndItsTemporariesStay) {
  // A folder one may write but not list, with a link where the lock file
  // goes: neither can be locked.
  fs::create_directory("drop");
  // Mode 0333 lets the folder be written and entered but not listed, and a link stands where the
  // lock file goes.
  ASSERT_EQ(::symlink("elsewhere", "drop/.ORVEL.lock"), 0);
  Put("drop/.ORVEL.DT1.~Ab3dEf", "another save's, maybe running");
  ASSERT_EQ(::chmod("drop", 0333), 0);
  fs::permissions(folder_, fs::perms::all);
  state_->History.Append(U"new");
  const std::u32string name = Full("drop/ORVEL.DT1");
  bool written = false;
  {
    AsAnotherUser other;
    state_->QuietFlag = QuietFlag::On;
    // Acting as another user, since root would read the folder regardless of its mode.
    written = WriteDataFilesTogether(*state_, frontend_, {{DataKind::Expressions, name}});
    state_->QuietFlag = QuietFlag::Off;
  }
  ASSERT_EQ(::chmod("drop", 0755), 0);
  // The save still succeeds, with a warning that another save could run at the same time. The
  // temporary that may be that other save's is left alone.
  EXPECT_TRUE(written);
  EXPECT_EQ(frontend_.messages, std::vector<std::u32string>{U"フォルダ " + Full("drop") +
                                                            U" をロックできません。ほかの ORVEL と同時に記録しないでください。"});
  EXPECT_TRUE(fs::exists("drop/.ORVEL.DT1.~Ab3dEf"));
  EXPECT_EQ(Contents("drop/ORVEL.DT1"), "new\r\n");
}

TEST_F(DataFilesTest, ANoThatKeepsTheWholeSetAsksNothingMore) {
  SettingsFile settings(folder_ / "ORVEL.INI");
  Put("ORVEL.DT1", "mine\r\n");
  Put("ORVEL.DT2", "F(X)=X\r\n");
  Quietly(DataVerb::Read, DataKind::Expressions);
  Quietly(DataVerb::Read, DataKind::Functions);
  Put("ORVEL.DT1", "another ORVEL saved this\r\n");
  Put("ORVEL.DT2", "G(X)=2\r\n");
  state_->History.Append(U"new");
  frontend_.saveAnswers = {{SaveAndExitAnswer::Button::Ok, {true, true, true}}};
  // The first question, about DT1, gets No, which keeps the whole set. The queued Yes is never
  // used, since no second question is asked.
  frontend_.yesNoAnswers = {false, true};
  EXPECT_FALSE(ExitMainWindow(*state_, frontend_, settings));
  EXPECT_EQ(frontend_.questions.size(), 1u);
  // Named alike, though only two were read.
  EXPECT_EQ(frontend_.messages, std::vector<std::u32string>{Full("ORVEL.DT1") + U"、" + Full("ORVEL.DT2") + U"、" +
                                                            Full("ORVEL.DT3") + U" は記録せず、そのまま残しました。"});
  EXPECT_EQ(Contents("ORVEL.DT1"), "another ORVEL saved this\r\n");
  EXPECT_EQ(Contents("ORVEL.DT2"), "G(X)=2\r\n");
  EXPECT_FALSE(fs::exists("ORVEL.DT3"));
}

// Another program saves a file of the same size within one tick of a coarse
// clock (2 s on FAT, 1 s on ext4 with small inodes): its timestamps say
// nothing, its bytes do.
TEST_F(DataFilesTest, AChangeWithinOneTimestampTickIsSeen) {
  Put("ORVEL.DT1", "mine 1\r\n");
  Quietly(DataVerb::Read, DataKind::Expressions);
  struct stat before {};
  ASSERT_EQ(::stat("ORVEL.DT1", &before), 0);
  {
    std::fstream same("ORVEL.DT1", std::ios::in | std::ios::out | std::ios::binary);
    // Same inode and same size, and the timestamps are then put back, so only the bytes differ.
    same << "mine 2\r\n";  // in place: the same inode, the same size
  }
  const struct timespec times[2] = {before.st_atim, before.st_mtim};
  ASSERT_EQ(::utimensat(AT_FDCWD, "ORVEL.DT1", times, 0), 0);
  state_->History.Append(U"new");
  Quietly(DataVerb::Write, DataKind::Expressions);
  // The quiet save compares bytes, sees the change and refuses.
  EXPECT_EQ(Contents("ORVEL.DT1"), "mine 2\r\n");
  EXPECT_TRUE(Has(frontend_.messages, U"ほかで書き換えられた"));
}

// The largest doubles are written in the file's 15 digits, rounded past the
// range, and read back as themselves.
TEST_F(DataFilesTest, TheLargestDoublesComeBackAsThemselves) {
  DispatchInput(*state_, frontend_, U"X=1.7976931348623157E308");
  DispatchInput(*state_, frontend_, U"Y=-X");
  DispatchInput(*state_, frontend_, U"Z=1E308");
  Quietly(DataVerb::Write, DataKind::Variables);
  // DBL_MAX at 15 digits rounds up to 1.79769313486232E+308, which lies past the range, yet
  // reading it gives back DBL_MAX.
  EXPECT_NE(Contents("ORVEL.DT3").find("X= 1.79769313486232E+308\r\nY=-1.79769313486232E+308\r\n"), std::string::npos);
  Put("ORVEL.DT3", Contents("ORVEL.DT3") + "W=1.79769313486233E+308\r\n");  // past even that: as before
  Quietly(DataVerb::Read, DataKind::Variables);
  // EN, PI, X, Y, Z and W: W's value, further past the range, reads as 0.
  ASSERT_EQ(state_->NumericVariables.Count(), 6);
  EXPECT_EQ(state_->NumericVariables[3].value, DBL_MAX);
  EXPECT_EQ(state_->NumericVariables[4].value, -DBL_MAX);
  EXPECT_EQ(state_->NumericVariables[5].value, 1E308);
  EXPECT_EQ(state_->NumericVariables[6].value, 0);
}

// A family read from a folder whose name is not UTF-8 is saved there again,
// not into a folder named with U+FFFD in its place.
TEST_F(DataFilesTest, AFolderNameIsKeptAsItsBytes) {
  const fs::path cafe = folder_ / std::string("caf\xE9");
  const fs::path lookalike = folder_ / std::string("caf\xEF\xBF\xBD");
  fs::create_directory(cafe);
  fs::create_directory(lookalike);
  Put((cafe / "h.DT1").native(), "old\r\n");
  // The chosen path carries the raw Latin-1 byte of the folder name.
  frontend_.chosenFiles = {cafe / "h.DT1"};
  DataFileOperation(*state_, frontend_, DataVerb::Read, DataKind::Expressions);
  EXPECT_EQ(state_->DataFamilies[0].lastDirectory, cafe);
  state_->History.Append(U"new");
  SettingsFile settings(folder_ / "ORVEL.INI");
  EXPECT_TRUE(SaveAndExitOk(*state_, frontend_, settings, {true, false, false}));
  EXPECT_EQ(Contents(cafe / "h.DT1"), "old\r\nnew\r\n");
  // The save goes back into the byte-exact folder; the look-alike folder with U+FFFD stays empty.
  EXPECT_TRUE(fs::is_empty(lookalike));
  EXPECT_TRUE(frontend_.messages.empty());
  // Shown, the byte that is not UTF-8 is U+FFFD.
  EXPECT_EQ(ShownPath(cafe), FromUtf8(folder_.native()) + U"/caf\uFFFD");
}

// A signal arriving while the exit flow waits in one of its boxes finishes
// that flow with the user's choices, never with the ticks stored before.
TEST_F(DataFilesTest, ASignalInsideTheExitFlowKeepsTheUsersChoices) {
  SettingsFile settings(folder_ / "ORVEL.INI");
  class SignalledFrontend : public RecordingFrontend {
   public:
    std::function<void()> atMessage, atQuestion, atDialog;
    void ShowMessage(std::u32string_view text) override {
      RecordingFrontend::ShowMessage(text);
      // std::exchange clears the hook before calling it, so the signal fires once, even if the
      // save it starts shows messages of its own.
      if (atMessage) std::exchange(atMessage, nullptr)();
    }
    bool AskYesNo(std::u32string_view question) override {
      if (atQuestion) std::exchange(atQuestion, nullptr)();
      return RecordingFrontend::AskYesNo(question);
    }
    SaveAndExitAnswer AskSaveAndExit(const SaveChecks& ticked) override {
      if (atDialog) std::exchange(atDialog, nullptr)();
      return RecordingFrontend::AskSaveAndExit(ticked);
    }
  } frontend;
  NullFrontend quiet;
  std::vector<SignalEnd> ends;
  // Each simulated signal saves through a frontend that shows nothing and records how it ended.
  auto signal = [&] { ends.push_back(SaveAtSignal(*state_, quiet, settings)); };
  using Button = SaveAndExitAnswer::Button;

  // A box of the save (a character CP932 cannot hold): the variables the
  // user unticked stay unwritten, and the program ends.
  state_->History.Append(U"é");
  // During the CP932 message the exit flow is already saving, so the signal is deferred. DT1 is
  // written, and DT3, which the user unticked, is not.
  frontend.saveAnswers = {{Button::Ok, {true, true, false}}};
  frontend.atMessage = signal;
  EXPECT_TRUE(ExitMainWindow(*state_, frontend, settings));
  EXPECT_EQ(ends, std::vector<SignalEnd>{SignalEnd::Deferred});
  EXPECT_TRUE(fs::exists("ORVEL.DT1"));
  EXPECT_FALSE(fs::exists("ORVEL.DT3"));
  EXPECT_TRUE(state_->ExitFlow.saved);
  EXPECT_EQ(ReadSaveAndExitChecks(settings), (SaveChecks{true, true, false}));

  // The dialog still open: its boxes as the user left them.
  state_->ExitFlow = {};
  // A signal with the dialog open takes the boxes as the user left them, DT3 only, even though the
  // dialog then closes.
  fs::remove("ORVEL.DT1");
  frontend.saveAnswers = {{Button::Closed, {false, false, true}}};
  frontend.atDialog = signal;
  EXPECT_TRUE(ExitMainWindow(*state_, frontend, settings));
  EXPECT_FALSE(fs::exists("ORVEL.DT1"));
  EXPECT_TRUE(fs::exists("ORVEL.DT3"));

  // A question open: answered No, so nothing more is saved, and the end
  // says that a file was not.
  state_->ExitFlow = {};
  // DT1 is ours no longer, so the exit asks. The signal arrives at that question: nothing more is
  // saved, and DT3 stays as it was despite the new V.
  Put("ORVEL.DT1", "another program's\r\n");
  const std::string variables = Contents("ORVEL.DT3");
  state_->NumericVariables.Append({U"V", 1});
  frontend.saveAnswers = {{Button::Ok, {true, false, true}}};
  frontend.yesNoAnswers = {true};
  frontend.atQuestion = signal;
  EXPECT_TRUE(ExitMainWindow(*state_, frontend, settings));
  EXPECT_FALSE(state_->ExitFlow.saved);
  EXPECT_EQ(Contents("ORVEL.DT1"), "another program's\r\n");
  EXPECT_EQ(Contents("ORVEL.DT3"), variables);

  // Outside the exit flow a signal saves what the stored ticks name.
  state_->ExitFlow = {};
  // With no exit flow running, the signal saves by the stored ticks, DT3 among them, and reports
  // Saved.
  fs::remove("ORVEL.DT1");
  ends.clear();
  signal();
  EXPECT_EQ(ends, std::vector<SignalEnd>{SignalEnd::Saved});
  EXPECT_NE(Contents("ORVEL.DT3").find("V= 1"), std::string::npos);
}

// A set a save left half in place (killed, or a rename that failed after
// the first) is finished by the next locked read; nothing of it stays.
TEST_F(DataFilesTest, AnInterruptedSetIsFinishedAtTheNextStart) {
  Put("ORVEL.DT1", "old 1\r\n");
  Put("ORVEL.DT2", "old 2\r\n");
  PreparedReplacement parts[2];
  std::error_code error;
  // Both new files are prepared before either takes its place.
  ASSERT_TRUE(PrepareReplacement("ORVEL.DT1", "new 1\r\n", parts[0], error));
  ASSERT_TRUE(PrepareReplacement("ORVEL.DT2", "new 2\r\n", parts[1], error));
  // The second rename fails: a folder stands in the file's place meanwhile.
  fs::rename("ORVEL.DT2", "aside");
  // A folder in DT2's place makes the second rename fail, after DT1 was already replaced.
  fs::create_directories("ORVEL.DT2/inside");
  // Starting at 9 shows that the call sets the index of the failed part.
  size_t failed = 9;
  EXPECT_FALSE(CommitReplacements(parts, error, &failed));
  EXPECT_EQ(failed, 1u);
  EXPECT_EQ(Contents("ORVEL.DT1"), "new 1\r\n");
  // The journal left in the folder records the unfinished set.
  EXPECT_TRUE(fs::exists(".ORVEL.journal"));
  fs::remove_all("ORVEL.DT2");
  fs::rename("aside", "ORVEL.DT2");

  state_->QuietFlag = QuietFlag::On;
  // The next locked read finishes the set, so DT2 gets its prepared bytes before it is read into
  // the functions.
  ReadDataFilesTogether(*state_, frontend_, {{DataKind::Expressions, U"ORVEL.DT1"}, {DataKind::Functions, U"ORVEL.DT2"}});
  state_->QuietFlag = QuietFlag::Off;
  EXPECT_EQ(Contents("ORVEL.DT2"), "new 2\r\n");
  EXPECT_EQ(state_->UserFunctions[1], U"new 2");
  // Only the two files and the lock file remain; the journal and the temporaries are gone.
  for (const auto& entry : fs::directory_iterator(folder_)) {
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(name == "ORVEL.DT1" || name == "ORVEL.DT2" || name == ".ORVEL.lock") << name;
  }
}
