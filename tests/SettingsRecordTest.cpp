// The settings file read into the typed record, the record written back, and
// both front ends started from the same files.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ProgramRun.h"
#include "RecordingFrontend.h"
#include "TempFolder.h"
#include "engine/Text.h"
#include "storage/SettingsRecord.h"
#include "ui/Commands.h"
#include "ui/StartProgram.h"

using namespace orvel;
using orvel::testing::ProgramRun;
using orvel::testing::RecordingFrontend;
using orvel::testing::Slurp;
using orvel::testing::TempFolderTest;

namespace {

class SettingsRecordTest : public TempFolderTest {
 protected:
  SettingsRecordTest() : TempFolderTest("orvel-record") {}
  std::filesystem::path File() const { return folder_ / "ORVEL.INI"; }
};

// The record with one change from the defaults.
Settings Defaults(const std::function<void(Settings&)>& change = {}) {
  Settings settings;
  if (change) change(settings);
  return settings;
}

// The record without the texts kept for writing back, for comparing values.
Settings ValuesOf(Settings settings) {
  settings.Kept = Settings::KeptTexts{};
  return settings;
}

// The file names of a read-out, without their folders.
std::vector<std::string> FileNames(const std::vector<std::u32string>& played) {
  std::vector<std::string> names;
  for (const std::u32string& file : played) names.push_back(std::filesystem::path(ToUtf8(file)).filename().string());
  return names;
}
std::vector<std::string> FileNames(const std::string& line) {
  std::vector<std::string> names;
  std::istringstream words(line);
  for (std::string word; words >> word;) names.push_back(std::filesystem::path(word).filename().string());
  return names;
}

}  // namespace

TEST_F(SettingsRecordTest, EveryKeyFromItsText) {
  struct Case {
    std::string lines;  // in [PARAMATER] unless they open their own section
    Settings expected;
  };
  auto angle = [](AngleMode mode) { return Defaults([=](Settings& s) { s.AngleMode = mode; }); };
  auto display = [](char32_t c) { return Defaults([=](Settings& s) { s.DisplayMode = static_cast<DisplayMode>(c); }); };
  auto keyboard = [](KeyboardMode mode) { return Defaults([=](Settings& s) { s.KeyboardMode = mode; }); };
  auto digits = [](int16_t n) { return Defaults([=](Settings& s) { s.DigitCount = n; }); };
  auto width = [](ResultWidth w) { return Defaults([=](Settings& s) { s.ResultWidth = w; }); };
  auto position = [](WindowPosition p) { return Defaults([=](Settings& s) { s.WindowPosition = p; }); };
  auto voice = [](VoiceMode v) { return Defaults([=](Settings& s) { s.VoiceMode = v; }); };
  auto checks = [](bool a, bool b, bool c) { return Defaults([=](Settings& s) { s.WriteChecks = {a, b, c}; }); };
  const Case cases[] = {
      {"", Defaults()},
      // DEGRAD: three characters, compared with "DEG" exactly.
      {"DEGRAD=DEG", angle(AngleMode::Degrees)},
      {"DEGRAD=DEGREE", angle(AngleMode::Degrees)},
      {"DEGRAD= DEG ", angle(AngleMode::Degrees)},
      {"degrad=DEG", angle(AngleMode::Degrees)},  // keys match without regard to case
      {"DEGRAD=deg", angle(AngleMode::Radians)},
      {"DEGRAD=Deg", angle(AngleMode::Radians)},
      {"DEGRAD=DE", angle(AngleMode::Radians)},
      {"DEGRAD= D EG", angle(AngleMode::Radians)},
      {"DEGRAD=", angle(AngleMode::Radians)},
      // DISFORM: one character, kept as it is.
      {"DISFORM=57", display(U'5')},
      {"DISFORM=9", display(U'9')},
      {"DISFORM=", display(U'\0')},
      // MOUSEKEY: the first two characters decide.
      {"MOUSEKEY=OFF", keyboard(KeyboardMode::Off)},
      {"MOUSEKEY=OFX", keyboard(KeyboardMode::Off)},
      {"MOUSEKEY=MINIMAL", keyboard(KeyboardMode::Min)},
      {"MOUSEKEY=ONWARD", keyboard(KeyboardMode::On)},
      {"MOUSEKEY=on", keyboard(KeyboardMode::Other)},
      {"MOUSEKEY=O", keyboard(KeyboardMode::Other)},
      {"MOUSEKEY=", keyboard(KeyboardMode::Other)},
      // KETA: two characters as a number, rounded, brought into 0..15.
      {"KETA=  4", digits(4)},
      {"KETA=150", digits(15)},
      {"KETA=-3", digits(0)},
      {"KETA=.6", digits(1)},
      {"KETA=x", digits(0)},
      {"KETA=", digits(0)},
      // SIZE: "2" is full width, anything else half.
      {"SIZE=2", width(ResultWidth::Full)},
      {"SIZE=21", width(ResultWidth::Full)},
      {"SIZE=X", width(ResultWidth::Half)},
      {"SIZE=", width(ResultWidth::Half)},
      // WINPOSITION: "TOP" is topmost, anything else not.
      {"WINPOSITION=TOPMOST", position(WindowPosition::Top)},
      {"WINPOSITION=top", position(WindowPosition::Free)},
      {"WINPOSITION=", position(WindowPosition::Free)},
      // SOUND_SW, in its own section.
      {"[SOUND]\r\nSOUND_SW=ON2", voice(VoiceMode::Digits)},
      {"[SOUND]\r\nSOUND_SW=ONX", voice(VoiceMode::OtherOn)},
      {"[SOUND]\r\nSOUND_SW=on1", voice(VoiceMode::Off)},
      {"[SOUND]\r\nSOUND_SW=", voice(VoiceMode::Off)},
      {"SOUND_SW=OFF", Defaults()},  // not in its section
      // WRITEDT1..3: the number 1 ticks the box.
      {"WRITEDT1=0\r\nWRITEDT2=X\r\nWRITEDT3= 1 ", checks(false, false, true)},
      {"WRITEDT1=10\r\nWRITEDT2=\r\nWRITEDT3=2", checks(true, false, false)},
  };
  for (const Case& c : cases) {
    std::string file = c.lines.starts_with("[") ? c.lines : "[PARAMATER]\r\n" + c.lines;
    Settings read = ReadSettings(SettingsFile::Snapshot::FromBytes(file + "\r\n"));
    EXPECT_EQ(ValuesOf(read), c.expected) << c.lines;
  }
}

TEST_F(SettingsRecordTest, AHandEditedSettingIsWrittenBackAsItWas) {
  // DISFORM and SIZE are written at every press of a display button, and
  // SOUND_SW at the save-and-exit dialog's OK, whether they changed or not.
  Put(File(), "[PARAMATER]\r\nDISFORM=\r\nSIZE=X\r\n[SOUND]\r\nSOUND_SW=ONX\r\n");
  SettingsFile settings(File());
  auto state = std::make_unique<CalculatorState>();
  RecordingFrontend frontend;
  state->Settings = ReadSettings(settings).settings;

  PressDisplayButton(*state, frontend, settings, 0, U"");  // half -> full width
  EXPECT_EQ(Slurp(File()), "[PARAMATER]\r\nDISFORM=\r\nSIZE=2\r\n[SOUND]\r\nSOUND_SW=ONX\r\n");
  PressDisplayButton(*state, frontend, settings, 0, U"");  // and back: now the program's own text
  EXPECT_EQ(Slurp(File()), "[PARAMATER]\r\nDISFORM=\r\nSIZE=1\r\n[SOUND]\r\nSOUND_SW=ONX\r\n");

  Put(File(), "[PARAMATER]\r\nDISFORM=9\r\nSIZE=X\r\n[SOUND]\r\nSOUND_SW=ONX\r\n");
  state->Settings = ReadSettings(settings).settings;
  EXPECT_TRUE(SaveAndExitOk(*state, frontend, settings, {false, false, false}));
  PressDisplayButton(*state, frontend, settings, 4, U"");
  EXPECT_EQ(Slurp(File()),
            "[PARAMATER]\r\nDISFORM=4\r\nSIZE=X\r\nWRITEDT1=0\r\nWRITEDT2=0\r\nWRITEDT3=0\r\n"
            "[SOUND]\r\nSOUND_SW=ONX\r\n");
  EXPECT_TRUE(frontend.messages.empty());
}

// The exit writes six keys; into a file that is no settings file (ORVEL_INI
// naming a password table, say) it writes none, and says so once.
TEST_F(SettingsRecordTest, TheExitWritesNothingIntoAForeignFileAndSaysSoOnce) {
  const std::string passwords = "root:x:0:0:root:/root:/bin/bash\ndaemon:x:1:1::/usr/sbin:/usr/sbin/nologin\n";
  Put(File(), passwords);
  SettingsFile settings(File());
  auto state = std::make_unique<CalculatorState>();
  RecordingFrontend frontend;
  EXPECT_TRUE(SaveAndExitOk(*state, frontend, settings, {false, false, false}));
  CycleVoiceMode(*state, frontend, settings);
  PressDisplayButton(*state, frontend, settings, 2, U"");
  EXPECT_EQ(Slurp(File()), passwords);
  ASSERT_EQ(frontend.messages.size(), 1u);
  EXPECT_NE(frontend.messages[0].find(U"設定を書き込みません"), std::u32string::npos);
}

TEST_F(SettingsRecordTest, EachValueIsWrittenAsTheProgramWritesIt) {
  const std::pair<Setting, std::u32string_view> written[] = {
      {Setting::DisplayMode, U"7"},     {Setting::AngleMode, U"DEG"},      {Setting::KeyboardMode, U"MIN"},
      {Setting::DigitCount, U" 4"},     {Setting::ResultWidth, U"2"},      {Setting::WindowPosition, U"FRE"},
      {Setting::WriteFunctions, U"0"},  {Setting::VoiceMode, U"ON2"},    {Setting::LiveResult, U"OFF"},
  };
  Settings settings;
  settings.DisplayMode = DisplayMode::Date;
  settings.AngleMode = AngleMode::Degrees;
  settings.KeyboardMode = KeyboardMode::Min;
  settings.DigitCount = 4;
  settings.ResultWidth = ResultWidth::Full;
  settings.WindowPosition = WindowPosition::Free;
  settings.WriteChecks = {true, false, true};
  settings.VoiceMode = VoiceMode::Digits;
  settings.LiveResult = false;
  SettingsFile file(File());
  RecordingFrontend frontend;
  for (const auto& [key, text] : written) {
    EXPECT_EQ(TextOfSetting(settings, key), text);
    ASSERT_TRUE(WriteSetting(file, settings, key, frontend));
  }
  // What was written reads back as the same values.
  EXPECT_EQ(ValuesOf(ReadSettings(file).settings), ValuesOf(settings));
}

// The window (its start without Qt, then Enter in the input box) and the
// terminal program read the same settings file and must compute alike: the
// angle, the display mode, the digits, the width and the read-out.
TEST_F(SettingsRecordTest, BothFrontEndsStartAlikeFromTheSameFile) {
  struct Case {
    std::string settings;
    std::string result;  // of SIN(30)
    KeyboardMode keyboard = KeyboardMode::On;
    bool topmost = true;
    bool speaks = true;
  };
  const std::string kRadians = "-0.988031624092862";
  const Case cases[] = {
      {"", kRadians},
      {"[PARAMATER]\r\nDEGRAD=deg\r\n", kRadians},
      {"[PARAMATER]\r\nDEGRAD=DEGREE\r\n", "0.5"},
      {"[PARAMATER]\r\nDEGRAD= DEG \r\n", "0.5"},
      {"[PARAMATER]\r\nDEGRAD=\r\n", kRadians},
      {"[PARAMATER]\r\nDEGRAD=rad\r\n", kRadians},
      {"[PARAMATER]\r\nKETA=3\r\nDISFORM=2\r\n", "-0.988"},
      {"[PARAMATER]\r\nKETA=-4\r\n", "-1"},
      {"[PARAMATER]\r\nKETA=99\r\nDEGRAD=DEG\r\n", "0.5"},
      {"[PARAMATER]\r\nKETA=x\r\nDISFORM=5\r\n", "-1E+0", KeyboardMode::On, true, false},  // exponent form is not read aloud
      {"[PARAMATER]\r\nDISFORM=\r\nKETA=2\r\n", "-0.99"},
      {"[PARAMATER]\r\nDISFORM=9\r\nKETA=2\r\n", "-0.99"},
      {"[PARAMATER]\r\nSIZE=2\r\nKETA=1\r\n", "－１．"},
      {"[PARAMATER]\r\nSIZE=x\r\nKETA=1\r\n", "-1."},
      {"[PARAMATER]\r\nMOUSEKEY=on\r\n", kRadians, KeyboardMode::Other},
      {"[PARAMATER]\r\nMOUSEKEY=MIX\r\nWINPOSITION=top\r\n", kRadians, KeyboardMode::Min, false},
      {"[SOUND]\r\nSOUND_SW=ON2\r\n[PARAMATER]\r\nKETA=2\r\n", "-0.99"},
      {"[SOUND]\r\nSOUND_SW=ONX\r\n[PARAMATER]\r\nKETA=2\r\n", "-0.99"},
      {"[SOUND]\r\nSOUND_SW=on1\r\n[PARAMATER]\r\nKETA=2\r\n", "-0.99", KeyboardMode::On, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings);
    Put(File(), c.settings);

    auto state = std::make_unique<CalculatorState>();
    RecordingFrontend window;
    StartProgram(*state, window, SettingsFile(File()));
    window.played.clear();
    InputKeyPress(*state, window, kEnterKey, U"SIN(30)");

    ProgramRun terminal = orvel::testing::Orvel("--speak=list -e 'SIN(30)'", "", File().string());
    ASSERT_EQ(terminal.status, 0) << terminal.err;
    std::istringstream lines(terminal.out);
    std::string result, sounds;
    std::getline(lines, result);
    std::getline(lines, sounds);

    EXPECT_EQ(ToUtf8(state->ResultText), c.result);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(FileNames(window.played), FileNames(sounds));
    EXPECT_EQ(window.played.empty(), !c.speaks);
    EXPECT_EQ(state->Settings.KeyboardMode, c.keyboard);
    EXPECT_EQ(window.topmost, c.topmost ? std::vector<bool>{true} : std::vector<bool>{});
  }
}
