// The terminal front end, run as the built program.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "ProgramRun.h"

using orvel::testing::Orvel;
using orvel::testing::ProgramRun;
using orvel::testing::Slurp;

TEST(TerminalCalculator, FormulasInOneState) {
  ProgramRun run = Orvel("--deg -e 'SIN(30)*2' -e 'X=1234.5' -e 'X*2' -e '' -e '$A=7' -e '$A*2' -e '$A'");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "1.\n1,234.5\n2,469.\n\n\n14.\n$A=7\n");
  EXPECT_EQ(run.err, "");
}

// The catalogue is read only when the first input that may name a function
// comes; functions after plain arithmetic are still functions, not new
// variables of value 0.
TEST(TerminalCalculator, FunctionsAfterPlainArithmetic) {
  ProgramRun run = Orvel("-e '1+2' -e '(4-1)*2.5' -e 'MAX(1;5)' -e 'SQR(16)'");
  EXPECT_EQ(run.out, "3.\n7.5\n5.\n4.\n");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(Orvel("--batch", "2^10\nABS(-3)\n").out, "1,024.\n3.\n");
}

TEST(TerminalCalculator, BatchLinesMessagesAndOptions) {
  ProgramRun run = Orvel("--batch --display 2 --digits 2", "1/3\r\n1/0\n\n2--3\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "0.33\n1.\n\n-1.\n");
  EXPECT_EQ(run.err, "orvel:2: ?? 計算式が不正 ??  0 で除算しました\norvel:4: ?? 計算式が不正 ??   演算符号 - がおかしい\n");

  // A NUL byte stays inside its line, and the last line needs no line feed.
  EXPECT_EQ(Orvel("--batch", std::string("1+1\n2\0" "3\n4+4", 11)).out, "2.\n2.\n8.\n");
  EXPECT_EQ(Orvel("--display 4 -e -1").out, "&hFFFFFFFF\n");
  EXPECT_EQ(Orvel("--full-width -e 1234.5").out, "１，２３４．５\n");
  EXPECT_EQ(Orvel("--value -e 0.1+0.2 -e 1/3").out, "0.30000000000000004\n0.3333333333333333\n");
  EXPECT_EQ(Orvel("-e 'SIN(30)'").out, "-0.988031624092862\n");  // radians by default
}

TEST(TerminalCalculator, OneOutputLinePerInputAndMessagesInOrder) {
  // Standard output into a file is buffered: each message must still follow
  // the results of the lines before it.
  ProgramRun run = Orvel("--batch", "1\n1/0\n\n$A=2\n$A\n", "/nonexistent/ORVEL.INI", true);
  EXPECT_EQ(run.out, "1.\norvel:2: ?? 計算式が不正 ??  0 で除算しました\n1.\n\n\n$A=2\n");
  // In function definition mode every line is a definition and gives an empty line.
  ProgramRun defined = Orvel("--mode 3 -e 'G(X)=X*3' -e 'H(X+1)=1' -e 'G(2)'", "", "/nonexistent/ORVEL.INI", true);
  EXPECT_EQ(defined.out, "\norvel:-e2: ?? 関数式が不正 ??  引数の中に演算子があります\n\n\n");
  // Same-function mode hands each input to the function of the first calculation.
  EXPECT_EQ(Orvel("--mode 2 --deg -e 'COS(0)' -e 60 -e 180").out, "1.\n0.5\n-1.\n");
}

TEST(TerminalCalculator, ANewVariableWrittenLikeACallGetsAHint) {
  ProgramRun run = Orvel("-e 'sqrt(4)' -e 'Q=1' -e 'Q(2)' -e 'NEWNAME+1' -e 'ZZ[1]'");
  EXPECT_EQ(run.out, "4.\n1.\n3.\n1.\n1.\n");
  EXPECT_EQ(run.err,
            "orvel:-e1: SQRT は関数名ではないため、値 0 の新しい変数として計算しました。"
            "近い関数名: SQR, SQRTPI, QT (一覧: orvel --list-functions)\n"
            "orvel:-e4: NEWNAME は値の無い名前なので、値 0 の新しい変数として読みました。"
            "変数なら先に NEWNAME=数値 と代入し、関数や定数のつもりなら名前を確かめてください。\n"
            "orvel:-e5: ZZ は関数名ではないため、値 0 の新しい変数として計算しました。"
            " (一覧: orvel --list-functions)\n");
}

// The notes on how an input was read are lines named like the messages,
// written before the result, and never begin like a message. Each row of
// the notes' golden file runs through the program too.
TEST(TerminalCalculator, NotesOnHowAnInputWasRead) {
  ProgramRun run = Orvel("-e '100\n200\n300' -e 'sqrt(2)+km' -e '5!' -e 'MAX(1;2)'", "",
                         "/nonexistent/ORVEL.INI", true);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out,
            "orvel:-e1: 3 行の入力を 1 つの式として読みました (改行は空白と同じです)。"
            "行ごとに計算するには、1 行ずつ入力してください。\n"
            "100,200,300.\n"
            "orvel:-e2: KM は値の無い名前なので、値 0 の新しい変数として読みました。"
            "変数なら先に KM=数値 と代入し、関数や定数のつもりなら名前を確かめてください。\n"
            "orvel:-e2: SQRT は関数名ではないため、値 0 の新しい変数として計算しました。"
            "近い関数名: SQR, SQRTPI, QT (一覧: orvel --list-functions)\n"
            "2.\n"
            "orvel:-e3: 5! は 5 と読みました (数の後の「!」は計算に入りません)。"
            "階乗なら !(5) または FACT(5) と書いてください。\n"
            "5.\n"
            "2.\n");
}

// A formula beyond the token table gets its message and an empty line: no
// answer, and nothing recorded in the history file.
TEST(TerminalCalculator, AFormulaBeyondTheTokenTableIsNotAnswered) {
  std::string beyond = "1";
  for (int i = 0; i < 1024; ++i) beyond += "+1";  // 2,049 tokens
  ProgramRun run = Orvel("--batch", "7\n" + beyond + "\n" + beyond.substr(2) + "\n");
  EXPECT_EQ(run.out, "7.\n\n1,024.\n");
  EXPECT_EQ(run.err, "orvel:2: ?? 計算式が不正 ??  計算式が長すぎます（2048項目まで）。\n");
}

// Inside a body a user function is not expanded, so its name there makes a
// new variable too; the hint says what it is instead of denying it.
TEST(TerminalCalculator, AUserFunctionCalledInABodyIsToldAsSuch) {
  ProgramRun run = Orvel("--define 'F(X)=X*2' --define 'G(X)=F(X)+1' -e 'G(3)' -e 'F(3)'");
  EXPECT_EQ(run.out, "4.\n6.\n");
  EXPECT_EQ(run.err,
            "orvel:-e1: F はユーザ関数ですが、ユーザ関数の本体の中では展開されないため、値 0 の新しい変数として"
            "計算しました。 (一覧: orvel --list-functions)\n");
}

TEST(TerminalCalculator, ListsTheCatalogueByGroup) {
  ProgramRun all = Orvel("--list-functions");
  EXPECT_EQ(all.status, 0);
  size_t entries = 0, headers = 0;
  std::istringstream lines(all.out);
  for (std::string line; std::getline(lines, line);) {
    entries += line.find('\t') != std::string::npos;
    headers += line.starts_with("[");
  }
  EXPECT_EQ(entries, 500u);
  EXPECT_EQ(headers, 9u);
  EXPECT_EQ(all.out.rfind("[1] 三角関数\n", 0), 0u);
  EXPECT_NE(all.out.find("\nSIN\tSIN(角度)\t角度の正弦（サイン）を求めます\n"), std::string::npos);

  ProgramRun finance = Orvel("--list-functions 財務");
  EXPECT_EQ(finance.out.rfind("[6] 財務\nDDB\tDDB(", 0), 0u);
  EXPECT_EQ(finance.out, Orvel("--list-functions 6").out);
  EXPECT_EQ(Orvel("--list-functions 0").out, all.out);
  for (const char* bad : {"--list-functions 10", "--list-functions 無い"}) {
    ProgramRun run = Orvel(bad);
    EXPECT_EQ(run.status, 2) << bad;
    EXPECT_EQ(run.out, "") << bad;
  }
}

TEST(TerminalCalculator, DefinitionsBeforeTheFormulas) {
  ProgramRun run = Orvel("--define 'F(X;Y)=X*Y+X' --define 'G(X+1)=X' -e 'F(2;3)' -e 'G(1)'");
  EXPECT_EQ(run.out, "8.\n1.\n");
  // G was refused, so G(1) reads a new variable G: a likely slip is named.
  EXPECT_EQ(run.err,
            "orvel:--define2: ?? 関数式が不正 ??  引数の中に演算子があります\n"
            "orvel:-e2: G は関数名ではないため、値 0 の新しい変数として計算しました。 (一覧: orvel --list-functions)\n");
}

// A bad option is named in one line, and a second says where the usage is:
// the whole usage would scroll the reason away.
TEST(TerminalCalculator, ABadOptionIsNamedInOneLineThenThePointerToHelp) {
  const struct {
    const char* arguments;
    const char* named;
  } cases[] = {{"--display 8", "--display"}, {"--digits 20", "20"}, {"--digits x", "--digits"},
               {"--bogus", "--bogus"},       {"-e", "-e"},           {"--data-home --nope", "--nope"}};
  for (const auto& bad : cases) {
    ProgramRun run = Orvel(bad.arguments);
    EXPECT_EQ(run.status, 2) << bad.arguments;
    EXPECT_EQ(run.out, "") << bad.arguments;
    const size_t firstEnd = run.err.find('\n');
    ASSERT_NE(firstEnd, std::string::npos) << bad.arguments;
    EXPECT_NE(run.err.substr(0, firstEnd).find(bad.named), std::string::npos) << run.err;
    EXPECT_EQ(run.err.substr(firstEnd + 1), "orvel: 使い方は orvel --help で表示されます\n") << bad.arguments;
  }
  ProgramRun help = Orvel("--help");
  EXPECT_EQ(help.status, 0);
  for (const char* topic : {"--batch", "--list-functions", "--mode", "MOD", "&H1F", "$A", "終了コード"})
    EXPECT_NE(help.out.find(topic), std::string::npos) << topic;
  EXPECT_EQ(Orvel("--version").out.rfind("ORVEL ", 0), 0u);
}

namespace {

struct TempFolder {
  std::filesystem::path path;
  TempFolder() : path(std::filesystem::temp_directory_path() / ("orvel-cli-data-" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
  }
  ~TempFolder() { std::filesystem::remove_all(path); }
  std::string operator/(const char* name) const { return (path / name).string(); }
};

}  // namespace

TEST(TerminalCalculator, StartsFromTheUsersSettingsAndNeverWritesThem) {
  TempFolder folder;
  const std::string ini = folder / "ORVEL.INI";
  const std::string text = "[PARAMATER]\r\nDISFORM=2\r\nKETA=3\r\nDEGRAD=DEGREES\r\nSIZE=2\r\n";
  std::ofstream(ini, std::ios::binary) << text;
  EXPECT_EQ(Orvel("-e 'SIN(30)/3'", "", ini).out, "０．１６７\n");
  // Options override the settings.
  EXPECT_EQ(Orvel("--rad --display 3 --digits 1 -e 'ATAN(1)*4000'", "", ini).out, "３，１４１．６\n");
  EXPECT_EQ(Orvel("--half-width -e 'SIN(30)/3'", "", ini).out, "0.167\n");
  EXPECT_EQ(Slurp(ini), text);
}

TEST(TerminalCalculator, DataFilesAreReadAtTheStartAndWrittenBackAtTheEnd) {
  TempFolder folder;
  const std::string data = "--data '" + folder.path.string() + "' ";
  ProgramRun first = Orvel(data + "--define 'F(X)=X*2' -e 'X=5' -e '$A=1+2' -e 'F(3)'");
  EXPECT_EQ(first.status, 0);
  EXPECT_EQ(Slurp(folder / "ORVEL.DT2"), "F(X)=X*2\r\n");
  EXPECT_EQ(Slurp(folder / "ORVEL.DT3"), "EN= 2.71828182845905\r\nPI= 3.14159265358979\r\nX= 5\r\n$A=1+2\r\n");
  ProgramRun second = Orvel(data + "-e 'F(X)+$A'");
  EXPECT_EQ(second.out, "13.\n");
  // The history now holds both runs' lines, in CP932: "＝" is 0x81 0x81.
  EXPECT_EQ(Slurp(folder / "ORVEL.DT1"),
            "X=5 \x81\x81 5.\r\nF(3) \x81\x81 6.\r\nF(X)+$A \x81\x81 13.\r\n");
}

// A data folder that is not there (or is a file) is said once, before
// anything is calculated, and the run ends with status 1.
TEST(TerminalCalculator, ADataFolderThatIsNotThereIsSaidBeforeAnyCalculation) {
  TempFolder folder;
  std::ofstream(folder / "file") << "not a folder";
  for (const std::string& missing : {std::string(folder / "file"), std::string(folder / "gone")}) {
    ProgramRun run = Orvel("--data '" + missing + "' -e 1", "");
    EXPECT_EQ(run.out, "") << missing;
    EXPECT_EQ(run.status, 1) << missing;
    EXPECT_EQ(run.err, "orvel: データのフォルダ " + missing + " がありません\n");
  }
  EXPECT_FALSE(std::filesystem::exists(folder / "gone"));
}

TEST(TerminalCalculator, SpeakListNamesTheWaveFilesOfEachResult) {
  ProgramRun run = Orvel("--speak=list -e 123456.05 -e '$A=1' -e -1 --display 2", "");
  EXPECT_EQ(run.out,
            "123456.05\n"
            "voice/10.wav voice/2.wav voice/1e4.wav voice/3000.wav voice/4.wav voice/100.wav voice/5.wav "
            "voice/10.wav voice/6.wav voice/point.wav voice/0.wav voice/5.wav voice/end.wav\n"
            "\n"
            "voice/10.wav voice/2.wav voice/1e4.wav voice/3000.wav voice/4.wav voice/100.wav voice/5.wav "
            "voice/10.wav voice/6.wav voice/point.wav voice/0.wav voice/5.wav voice/end.wav\n"
            "-1.\n"
            "voice/minus.wav voice/1.wav voice/end.wav\n");
  const std::string ini = "/tmp/orvel-cli-voice-off.ini";
  std::ofstream(ini) << "[SOUND]\nSOUND_SW=OFF\n";
  EXPECT_EQ(Orvel("--speak=list -e 7", "", ini).out, "7.\n\n");
  std::filesystem::remove(ini);
}

TEST(TerminalCalculator, ALineThatIsNotUtf8IsReportedAndComputesNothing) {
  // A stray byte, a truncated sequence, an overlong "/" and an encoded surrogate.
  ProgramRun run = Orvel("--batch", "1+1\n1+\xff\xfe" "2\n\xe3\x81\n$A=\xc0\xaf\n\xed\xa0\x80\n3\n");
  EXPECT_EQ(run.out, "2.\n\n\n\n\n3.\n");
  EXPECT_EQ(run.err,
            "orvel:2: 入力が UTF-8 ではありません\norvel:3: 入力が UTF-8 ではありません\n"
            "orvel:4: 入力が UTF-8 ではありません\norvel:5: 入力が UTF-8 ではありません\n");
  ProgramRun formula = Orvel("-e '1+\xff' -e '１＋２'");
  EXPECT_EQ(formula.out, "\n3.\n");
  EXPECT_EQ(formula.err, "orvel:-e1: 入力が UTF-8 ではありません\n");
}

TEST(TerminalCalculator, AnUnreadableDataFileIsKeptAndTheRunFails) {
  if (::geteuid() == 0 && std::system("command -v setpriv >/dev/null") != 0) GTEST_SKIP() << "no setpriv";
  TempFolder folder;
  std::filesystem::permissions(folder.path, std::filesystem::perms::all);
  std::ofstream(folder / "ORVEL.DT1", std::ios::binary) << "years of work\r\n";
  std::filesystem::permissions(folder / "ORVEL.DT1", std::filesystem::perms::none);
  // Root reads any file: the run is made as nobody, as another user's would be.
  const std::string as = ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
  ProgramRun run = Orvel("--data '" + folder.path.string() + "' -e 1+1", "", "/nonexistent/ORVEL.INI", false, as);
  EXPECT_EQ(run.out, "2.\n");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("ORVEL.DT1"), std::string::npos);
  std::filesystem::permissions(folder / "ORVEL.DT1", std::filesystem::perms::owner_read);
  EXPECT_EQ(Slurp(folder / "ORVEL.DT1"), "years of work\r\n");
}

// A data folder on a file system mounted read-only (a folder bound read-only
// in a mount namespace of the run's own): its files are not read-only
// themselves, so the save says that the place cannot be written.
TEST(TerminalCalculator, AReadOnlyFileSystemIsReportedAsAPlaceThatCannotBeWritten) {
  if (std::system("unshare -r -m true 2>/dev/null") != 0) GTEST_SKIP() << "no user and mount namespaces here";
  TempFolder folder;
  std::ofstream(folder / "ORVEL.DT1", std::ios::binary) << "1+1 \x81\x81 2.\r\n";
  const std::string readOnly =
      "D=" + orvel::testing::ShellQuoted(folder.path.string()) + " unshare -r -m sh -c " +
      orvel::testing::ShellQuoted("mount --bind \"$D\" \"$D\" && mount -o remount,bind,ro \"$D\" && exec \"$0\" \"$@\"") + " ";
  ProgramRun run = Orvel("--data '" + folder.path.string() + "' -e 2+2", "", "/nonexistent/ORVEL.INI", false, readOnly);
  EXPECT_EQ(run.out, "4.\n");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("ORVEL.DT1"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("読み取り専用の場所には書き込めません"), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find("読み取り専用のファイル"), std::string::npos) << run.err;
  EXPECT_EQ(Slurp(folder / "ORVEL.DT1"), "1+1 \x81\x81 2.\r\n");
}

// The expansion of user functions asks the stack for room as the evaluator
// does: 1,000 nested calls on a small main stack end with the stack
// message, whatever the compiler made of a level's frame, never with a crash.
TEST(TerminalCalculator, NestedUserCallsOnASmallStackEndWithAMessageNotACrash) {
  std::string formula;
  for (int i = 0; i < 1000; ++i) formula += "G(";
  formula += "7" + std::string(1000, ')');
  ProgramRun run = Orvel("--define 'G(X)=X' -e '" + formula + "'", "", "/nonexistent/ORVEL.INI", false,
                         "sh -c 'ulimit -s 256 && exec \"$0\" \"$@\"' ");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("スタックあふれ"), std::string::npos) << run.err;
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << run.out;
}

TEST(TerminalCalculator, TwoRunsOnOneFolderNeitherMixNorLoseTheirFiles) {
  TempFolder folder;
  const std::string data = "--data '" + folder.path.string() + "' ";
  for (int round = 0; round < 12; ++round) {
    // Each run leaves its mark in all three files and its status in its own file.
    std::string command;
    for (const char* mark : {"A", "B"})
      command += std::string("( '" ORVEL_BINARY "' ") + data + "--define 'F" + mark + "(X)=X' -e '" + mark +
                 "=1' </dev/null >/dev/null 2>/dev/null; echo \\$? >'" + (folder / mark) + "' ) & ";
    command += "wait";
    ASSERT_EQ(std::system(("ORVEL_INI=/nonexistent/ORVEL.INI sh -c \"" + command + "\"").c_str()), 0);
    const std::string files[] = {Slurp(folder / "ORVEL.DT1"), Slurp(folder / "ORVEL.DT2"),
                                 Slurp(folder / "ORVEL.DT3")};
    const std::string marks[][3] = {{"A=1 ", "FA(X)", "\nA= 1"}, {"B=1 ", "FB(X)", "\nB= 1"}};
    for (int run = 0; run < 2; ++run) {
      const bool saved = Slurp(folder / (run == 0 ? "A" : "B")) == "0\n";
      // A run that ended well has its work in every file; one that did not
      // has it in none (a set is never mixed).
      const bool inFirst = files[0].find(marks[run][0]) != std::string::npos;
      EXPECT_TRUE(inFirst || !saved) << round << " run " << run << ": " << files[0];
      for (int f = 1; f < 3; ++f)
        EXPECT_EQ(files[f].find(marks[run][f]) != std::string::npos, inFirst) << round << " run " << run << files[f];
    }
    for (const char* name : {"ORVEL.DT1", "ORVEL.DT2", "ORVEL.DT3"}) std::filesystem::remove(folder / name);
  }
}

// --data-home is an option only where the parser reads options, and no
// folder is made for a command line that the parser refuses.
TEST(TerminalCalculator, DataHomeIsTakenOnlyAsAnOption) {
  TempFolder folder;
  const std::string xdg = "XDG_DATA_HOME='" + (folder / "xdg") + "' ";
  const std::filesystem::path home = folder.path / "xdg" / "orvel";
  const std::string noSettings = "/nonexistent/ORVEL.INI";

  // The value of -e is a formula, and that of --data a folder's name.
  ProgramRun formula = Orvel("-e --data-home", "", noSettings, false, xdg);
  EXPECT_EQ(formula.status, 0) << formula.err;
  EXPECT_EQ(formula.out, "0.\n");
  EXPECT_FALSE(std::filesystem::exists(home));
  Orvel("--data --data-home -e 1", "", noSettings, false, xdg);
  EXPECT_FALSE(std::filesystem::exists(home));

  for (const char* bad : {"--data-home --bogus", "--data-home -e", "--digits 99 --data-home"}) {
    ProgramRun run = Orvel(bad, "", noSettings, false, xdg);
    EXPECT_EQ(run.status, 2) << bad;
    EXPECT_FALSE(std::filesystem::exists(home)) << bad;
  }

  // Where the parser reads an option, it is the option, wherever it stands.
  ProgramRun option = Orvel("-e 1 --data-home --data . -e 'X=7'", "", noSettings, false, xdg);
  EXPECT_EQ(option.status, 0) << option.err;
  EXPECT_EQ(option.out, "1.\n7.\n");
  EXPECT_TRUE(std::filesystem::exists(home / "ORVEL.DT3"));
}
