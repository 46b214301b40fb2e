// The terminal front end, run as the built program.
#include <gtest/gtest.h>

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
  EXPECT_EQ(run.out, "1.\n1,234.5\n2,469.\n\n14.\n$A=7\n");
  EXPECT_EQ(run.err, "");
}

TEST(TerminalCalculator, BatchLinesMessagesAndOptions) {
  ProgramRun run = Orvel("--batch --display 2 --digits 2", "1/3\r\n1/0\n\n2--3\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "0.33\n1.\n-1.\n");
  EXPECT_EQ(run.err, "?? 計算式が不正 ??  0 で除算しました\n?? 計算式が不正 ??   演算符号 - がおかしい\n");

  // A NUL byte stays inside its line, and the last line needs no line feed.
  EXPECT_EQ(Orvel("--batch", std::string("1+1\n2\0" "3\n4+4", 11)).out, "2.\n2.\n8.\n");
  EXPECT_EQ(Orvel("--display 4 -e -1").out, "&hFFFFFFFF\n");
  EXPECT_EQ(Orvel("--full-width -e 1234.5").out, "１，２３４．５\n");
  EXPECT_EQ(Orvel("--value -e 0.1+0.2 -e 1/3").out, "0.30000000000000004\n0.3333333333333333\n");
  EXPECT_EQ(Orvel("-e 'SIN(30)'").out, "-0.988031624092862\n");  // radians by default
}

TEST(TerminalCalculator, DefinitionsBeforeTheFormulas) {
  ProgramRun run = Orvel("--define 'F(X;Y)=X*Y+X' --define 'G(X+1)=X' -e 'F(2;3)' -e 'G(1)'");
  EXPECT_EQ(run.out, "8.\n1.\n");
  EXPECT_EQ(run.err, "?? 関数式が不正 ??  引数の中に演算子があります\n");
}

TEST(TerminalCalculator, BadOptionsGiveUsageAndStatusTwo) {
  for (const char* bad : {"--display 8", "--digits 16", "--digits x", "--nope", "-e"}) {
    ProgramRun run = Orvel(bad);
    EXPECT_EQ(run.status, 2) << bad;
    EXPECT_NE(run.err.find("--display"), std::string::npos) << bad;
    EXPECT_EQ(run.out, "") << bad;
  }
  ProgramRun help = Orvel("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("--batch"), std::string::npos);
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

TEST(TerminalCalculator, AFailedSaveIsReportedWithStatusOne) {
  TempFolder folder;
  std::ofstream(folder / "file") << "not a folder";
  ProgramRun run = Orvel("--data '" + (folder / "file") + "' -e 1");
  EXPECT_EQ(run.out, "1.\n");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("ORVEL.DT1"), std::string::npos);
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
