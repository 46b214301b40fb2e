#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "RecordingFrontend.h"
#include "TempFolder.h"
#include "storage/StartProgram.h"

using namespace orvel;
using orvel::testing::RecordingFrontend;
using orvel::testing::TempFolderTest;

namespace {

// Keeps the order of the window's start-up steps, and what the main window's
// load handler would see of the settings.
class StartUpFrontend : public RecordingFrontend {
 public:
  void ShowDigitCountLabel(std::u32string_view caption) override {
    RecordingFrontend::ShowDigitCountLabel(caption);
    steps.push_back("label");
  }
  void ShowWidthButtonCaption(std::u32string_view caption) override {
    RecordingFrontend::ShowWidthButtonCaption(caption);
    steps.push_back("width");
  }
  void ShowVoiceIndicator(uint32_t) override { steps.push_back("voice"); }
  void ShowMainWindow(const CalculatorState& state) override {
    RecordingFrontend::ShowMainWindow(state);
    steps.push_back("window");
  }
  void SetTopmost(bool on) override {
    RecordingFrontend::SetTopmost(on);
    steps.push_back(on ? "topmost" : "not topmost");
  }
  void ShowNumericVariables(const CalculatorState& state) override {
    RecordingFrontend::ShowNumericVariables(state);
    steps.push_back("variables " + std::to_string(state.NumericVariables.Count()));
  }
  void ShowHistory(const CalculatorState& state) override {
    RecordingFrontend::ShowHistory(state);
    steps.push_back("history " + std::to_string(state.History.Count()));
  }
  void FillFunctionList(const CalculatorState& state, int group) override {
    RecordingFrontend::FillFunctionList(state, group);
    steps.push_back("functions " + std::to_string(group) + (state.Catalogue.count > 0 ? " loaded" : " empty"));
  }
  std::optional<std::u32string> ChooseFile(int kind, std::u32string_view verb,
                                           std::u32string_view proposedName) override {
    steps.push_back("file dialog");
    return RecordingFrontend::ChooseFile(kind, verb, proposedName);
  }

  std::vector<std::string> steps;
};

class StartProgramTest : public TempFolderTest {
 protected:
  StartProgramTest() : TempFolderTest("orvel-start") {}

  void Start() { StartProgram(*state_, frontend_, SettingsFile(folder_ / "ORVEL.INI")); }

  std::unique_ptr<CalculatorState> state_ = std::make_unique<CalculatorState>();
  StartUpFrontend frontend_;
};

}  // namespace

TEST_F(StartProgramTest, WithoutSettingsFileTheDefaults) {
  state_->CalcMode = 3;
  Start();
  EXPECT_EQ(state_->DisplayMode, U'3');
  EXPECT_EQ(state_->AngleMode, U"RAD");
  EXPECT_EQ(state_->KeyboardMode, U"ON");
  EXPECT_EQ(state_->DigitCount, 15);
  EXPECT_EQ(state_->ResultWidth, U'1');
  EXPECT_EQ(state_->WindowPosition, U"TOP");
  EXPECT_EQ(state_->VoiceMode, U"ON1");
  EXPECT_EQ(state_->CalcMode, 1);
  EXPECT_EQ(state_->QuietFlag, 0);
  EXPECT_EQ(state_->StartDirectory, FromUtf8(folder_.string()));
  EXPECT_EQ(frontend_.digitLabel, U"． 15桁");
  EXPECT_EQ(frontend_.widthCaption, U"半(&[&ﾟ)");
  EXPECT_EQ(frontend_.topmost, std::vector<bool>{true});
  EXPECT_GT(state_->Catalogue.count, 0);
  // Neither the missing data files nor the settings file is reported.
  for (const auto& message : frontend_.messages)
    EXPECT_EQ(message.find(U"ORVEL.DT"), std::u32string::npos) << ToUtf8(message);
}

TEST_F(StartProgramTest, StepsInOrder) {
  Put("ORVEL.DT1", "1+1 = 2\r\n");
  Start();
  EXPECT_EQ(frontend_.steps, (std::vector<std::string>{
                                 "label", "width", "voice", "window", "topmost",
                                 "variables 2",  // the reset to EN and PI
                                 "functions 0 loaded", "variables 2", "history 1"}));
}

TEST_F(StartProgramTest, SettingsReadIntoTheState) {
  Put("ORVEL.INI",
      "[PARAMATER]\r\n"
      "DISFORM=7\r\n"
      "DEGRAD=DEGREES\r\n"
      "MOUSEKEY=MINIMAL\r\n"
      "KETA=  4\r\n"
      "SIZE=2\r\n"
      "WINPOSITION=FRE\r\n"
      "[SOUND]\r\n"
      "SOUND_SW=OFF\r\n"
      "SPATH=/usr/share/sounds\r\n");
  Start();
  EXPECT_EQ(state_->DisplayMode, U'7');
  EXPECT_EQ(state_->AngleMode, U"DEG");
  EXPECT_EQ(state_->KeyboardMode, U"MIN");
  EXPECT_EQ(state_->DigitCount, 4);
  EXPECT_EQ(state_->ResultWidth, U'2');
  EXPECT_EQ(state_->WindowPosition, U"FRE");
  EXPECT_EQ(state_->VoiceMode, U"OFF");
  EXPECT_EQ(state_->SoundFolder, U"/usr/share/sounds");
  EXPECT_EQ(frontend_.digitLabel, U"． 4桁");
  EXPECT_EQ(frontend_.widthCaption, U"全(&[&ﾟ)");
  EXPECT_TRUE(frontend_.topmost.empty());
}

TEST_F(StartProgramTest, DigitCountIsBroughtIntoRange) {
  struct Case {
    std::string value;
    int16_t expected;
  };
  const Case cases[] = {{"99", 15}, {"-3", 0}, {"12.5", 12}, {".6", 1}, {".5", 0}, {"x", 0}, {"", 0}, {" 1", 1}};
  for (const Case& c : cases) {
    Put("ORVEL.INI", "[PARAMATER]\r\nKETA=" + c.value + "\r\n");
    Start();
    EXPECT_EQ(state_->DigitCount, c.expected) << c.value;
  }
}

TEST_F(StartProgramTest, DataFilesAreReadQuietlyFromTheCurrentDirectory) {
  Put("ORVEL.DT1", "1+1 \x81\x81 2\r\n2*3 \x81\x81 6\r\n");
  Put("ORVEL.DT2", "F(X)=X*X\r\n");
  Put("ORVEL.DT3", "EN=1\r\nPI=2\r\nX= 5\r\n$S=a=b\r\n");
  state_->NumericVariables.Append({U"OLD", 1.0});
  Start();
  EXPECT_EQ(state_->History.Count(), 2);
  EXPECT_EQ(state_->History[2], U"2*3 ＝ 6");
  EXPECT_EQ(state_->UserFunctions.Count(), 1);
  ASSERT_EQ(state_->NumericVariables.Count(), 3);
  EXPECT_EQ(state_->NumericVariables[1].value, 2.71828182845905);
  EXPECT_EQ(state_->NumericVariables[3].name, U"X");
  EXPECT_EQ(state_->StringVariables[1].text, U"a=b");
  for (const auto& family : state_->DataFamilies) EXPECT_EQ(family.lastDirectory, FromUtf8(folder_.string()));
  EXPECT_TRUE(frontend_.fileDialogs.empty());
  EXPECT_EQ(state_->QuietFlag, 0);
}
