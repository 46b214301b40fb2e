/*
 * Tests StartProgram by running it once per case inside a fresh temporary folder that is the
 * current directory, with a new CalculatorState and a recording frontend. StartUpFrontend passes
 * each overridden call on to RecordingFrontend and also appends a short label to steps, so a test
 * can check the order of the start-up calls as well as their final effect. Each test writes the
 * settings and data files it needs with Put, then calls Start, then inspects the state fields and
 * what the frontend recorded.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "RecordingFrontend.h"
#include "TempFolder.h"
#include "ui/StartProgram.h"

using namespace orvel;
using orvel::testing::RecordingFrontend;
using orvel::testing::TempFolderTest;

namespace {

// Keeps the order of the window's start-up steps.
class StartUpFrontend : public RecordingFrontend {
 public:
  void SetWindowCaption(std::u32string_view text) override {
    RecordingFrontend::SetWindowCaption(text);
    steps.push_back("caption");
  }
  void SetWindowHeight(int twips) override {
    RecordingFrontend::SetWindowHeight(twips);
    steps.push_back("height " + std::to_string(twips));
  }
  // Only these five controls add a label, so the expected step list names only them; every other
  // control's look is recorded but leaves steps unchanged.
  void ShowLook(Control control, const Look& look) override {
    RecordingFrontend::ShowLook(control, look);
    switch (control) {
      case Control::Lbl1: steps.push_back("angle"); break;
      case Control::Lbl5: steps.push_back("display mode"); break;
      case Control::Lbl6: steps.push_back("digits"); break;
      case Control::Cmd1_0: steps.push_back("width"); break;
      case Control::Label1: steps.push_back("voice"); break;
      default: break;
    }
  }
  void ShowMainWindow() override {
    RecordingFrontend::ShowMainWindow();
    steps.push_back("window");
  }
  void SetTopmost(bool on) override {
    RecordingFrontend::SetTopmost(on);
    steps.push_back(on ? "topmost" : "not topmost");
  }
  // The labels are indexed by the panel's underlying value, so Panel must order history,
  // functions, variables. "none" or "some" records only whether rows were shown, not which rows.
  void ShowRows(Panel panel, std::span<const std::u32string> shown) override {
    RecordingFrontend::ShowRows(panel, shown);
    static constexpr const char* kNames[] = {"history ", "functions ", "variables "};
    steps.push_back(kNames[static_cast<size_t>(panel)] + std::string(shown.empty() ? "none" : "some"));
  }
  std::optional<std::filesystem::path> ChooseFile(DataKind kind, std::u32string_view verb,
                                                  const std::filesystem::path& proposedName) override {
    // The label is added before the call is passed on, so a dialog counts as a step whatever the
    // recorded answer is.
    steps.push_back("file dialog");
    return RecordingFrontend::ChooseFile(kind, verb, proposedName);
  }

  // Labels in call order, never cleared, so repeated Start calls in one test keep adding to it.
  std::vector<std::string> steps;
};

class StartProgramTest : public TempFolderTest {
 protected:
  StartProgramTest() : TempFolderTest("orvel-start") {}

  // The settings path always points inside the temporary folder. Whether ORVEL.INI exists there is
  // up to each test, and state_ and frontend_ are reused if Start runs more than once.
  void Start() { StartProgram(*state_, frontend_, SettingsFile(folder_ / "ORVEL.INI")); }

  std::unique_ptr<CalculatorState> state_ = std::make_unique<CalculatorState>();
  StartUpFrontend frontend_;
};

}  // namespace

TEST_F(StartProgramTest, WithoutSettingsFileTheDefaults) {
  // Set to a non-default mode first, so the later check shows that Start itself resets CalcMode to
  // Normal.
  state_->CalcMode = CalcMode::Definition;
  Start();
  EXPECT_EQ(state_->Settings.DisplayMode, DisplayMode::Separated);
  EXPECT_EQ(state_->Settings.AngleMode, AngleMode::Radians);
  EXPECT_EQ(state_->Settings.KeyboardMode, KeyboardMode::On);
  EXPECT_EQ(state_->Settings.DigitCount, 15);
  EXPECT_EQ(state_->Settings.ResultWidth, ResultWidth::Half);
  EXPECT_EQ(state_->Settings.WindowPosition, WindowPosition::Top);
  EXPECT_EQ(state_->Settings.VoiceMode, VoiceMode::Words);
  EXPECT_EQ(state_->CalcMode, CalcMode::Normal);
  EXPECT_EQ(state_->QuietFlag, QuietFlag::Off);
  EXPECT_EQ(state_->StartDirectory, FromUtf8(folder_.string()));
  EXPECT_EQ(frontend_.LookOf(Control::Lbl6).caption, U"． 15桁");
  EXPECT_EQ(frontend_.LookOf(Control::Cmd1_0).caption, U"半(&[&ﾟ)");
  EXPECT_EQ(frontend_.LookOf(Control::Lbl1).caption, U"ラジアン");
  EXPECT_EQ(frontend_.caption, U"高級関数電卓 ＯＲＶＥＬ for Windows95 Ver 3.00");
  EXPECT_EQ(frontend_.LookOf(Control::Cmd7_0).caption, U"式読込(&L&ﾘ)");
  EXPECT_EQ(frontend_.LookOf(Control::Cmd7_1).caption, U"式記録(&S&ﾄ)");
  EXPECT_EQ(frontend_.LookOf(Control::Label1).background, 0x00C0FFFFu);
  EXPECT_EQ(frontend_.VisibleOf(Control::Cmd4_2), false);
  EXPECT_EQ(frontend_.VisibleOf(Control::Frm2), true);
  EXPECT_EQ(frontend_.topmost, std::vector<bool>{true});
  EXPECT_GT(state_->Catalogue.count, 0);
  // Neither the missing data files nor the settings file is reported.
  for (const auto& message : frontend_.messages)
    EXPECT_EQ(message.find(U"ORVEL.DT"), std::u32string::npos) << ToUtf8(message);
}

TEST_F(StartProgramTest, StepsInOrder) {
  // One history line makes the history panel end as "some". The first "variables some" comes
  // before the data files are read.
  Put("ORVEL.DT1", "1+1 = 2\r\n");
  Start();
  // The window's load comes first and sees only the settings read before it.
  EXPECT_EQ(frontend_.steps, (std::vector<std::string>{
                                 "caption", "angle", "display mode", "height 5715", "digits", "width",
                                 "voice", "window", "topmost",
                                 "variables some",  // the reset to EN and PI
                                 "functions some", "variables some", "history some"}));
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
  EXPECT_EQ(state_->Settings.DisplayMode, DisplayMode::Date);
  EXPECT_EQ(state_->Settings.AngleMode, AngleMode::Degrees);
  EXPECT_EQ(state_->Settings.KeyboardMode, KeyboardMode::Min);
  EXPECT_EQ(state_->Settings.DigitCount, 4);
  EXPECT_EQ(state_->Settings.ResultWidth, ResultWidth::Full);
  EXPECT_EQ(state_->Settings.WindowPosition, WindowPosition::Free);
  EXPECT_EQ(state_->Settings.VoiceMode, VoiceMode::Off);
  EXPECT_EQ(state_->SoundFolder, U"/usr/share/sounds");
  EXPECT_EQ(frontend_.LookOf(Control::Lbl6).caption, U"． 4桁");
  EXPECT_EQ(frontend_.LookOf(Control::Cmd1_0).caption, U"全(&[&ﾟ)");
  EXPECT_EQ(frontend_.LookOf(Control::Lbl1).caption, U" 角度 ");
  EXPECT_EQ(frontend_.LookOf(Control::Lbl5).caption, U"日付");
  EXPECT_EQ(frontend_.windowHeights, std::vector<int>{1710});
  EXPECT_EQ(frontend_.VisibleOf(Control::Frm2), false);
  EXPECT_EQ(frontend_.LookOf(Control::Label1).background, 0u);
  EXPECT_TRUE(frontend_.topmost.empty());
}

TEST_F(StartProgramTest, DigitCountIsBroughtIntoRange) {
  struct Case {
    std::string value;
    int16_t expected;
  };
  // Out-of-range values are clamped: 99 becomes 15 and -3 becomes 0. Fractions follow the listed
  // results: 12.5 gives 12, .6 gives 1 and .5 gives 0. Text that is not a number, and an empty
  // value, give 0, and a leading space is accepted.
  const Case cases[] = {{"99", 15}, {"-3", 0}, {"12.5", 12}, {".6", 1}, {".5", 0}, {"x", 0}, {"", 0}, {" 1", 1}};
  for (const Case& c : cases) {
    // Put overwrites the single-line INI before each Start on the same state, so each result
    // depends only on this case's KETA line.
    Put("ORVEL.INI", "[PARAMATER]\r\nKETA=" + c.value + "\r\n");
    Start();
    EXPECT_EQ(state_->Settings.DigitCount, c.expected) << c.value;
  }
}

TEST_F(StartProgramTest, DataFilesAreReadQuietlyFromTheCurrentDirectory) {
  // The byte pair between each formula and its result is read into the history as "＝", as
  // History[2] expects.
  Put("ORVEL.DT1", "1+1 \x81\x81 2\r\n2*3 \x81\x81 6\r\n");
  Put("ORVEL.DT2", "F(X)=X*X\r\n");
  Put("ORVEL.DT3", "EN=1\r\nPI=2\r\nX= 5\r\n$S=a=b\r\n");
  // OLD is added before Start, yet only three variables remain afterwards (EN, PI and X). So
  // loading replaces the list instead of adding to it, and the file's EN=1 does not survive.
  state_->NumericVariables.Append({U"OLD", 1.0});
  Start();
  EXPECT_EQ(state_->History.Count(), 2);
  EXPECT_EQ(state_->History[2], U"2*3 ＝ 6");
  EXPECT_EQ(state_->UserFunctions.Count(), 1);
  ASSERT_EQ(state_->NumericVariables.Count(), 3);
  EXPECT_EQ(state_->NumericVariables[1].value, 2.71828182845905);
  EXPECT_EQ(state_->NumericVariables[3].name, U"X");
  EXPECT_EQ(state_->StringVariables[1].text, U"a=b");
  // Each data family remembers the current directory as its last folder, and no file dialog was
  // opened to find the files.
  for (const auto& family : state_->DataFamilies) EXPECT_EQ(family.lastDirectory, FromUtf8(folder_.string()));
  EXPECT_TRUE(frontend_.fileDialogs.empty());
  EXPECT_EQ(state_->QuietFlag, QuietFlag::Off);
}
