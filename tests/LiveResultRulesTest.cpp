// The result while typing without a screen: the text shown for a box's
// text in the display settings, nothing where Enter would give no new value,
// and the switch written to the settings file.
#include <gtest/gtest.h>

#include "RecordingFrontend.h"
#include "TempFolder.h"
#include "ui/LiveResult.h"

namespace orvel::testing {
namespace {

TEST(LiveResultRules, TheValueAsAResultIsWrittenOrNothing) {
  struct Case {
    std::u32string_view box;
    DisplayMode mode;
    ResultWidth width;
    std::u32string_view shown;
  };
  const Case cases[] = {
      {U"1234*2", DisplayMode::Separated, ResultWidth::Half, U"2,468."},
      {U"255", DisplayMode::Hexadecimal, ResultWidth::Half, U"&hFF"},
      {U"1/4", DisplayMode::Separated, ResultWidth::Full, U"０．２５"},
      {U"-2*3", DisplayMode::Separated, ResultWidth::Half, U"-6."},
      {U"2+2 ＝ 4.", DisplayMode::Separated, ResultWidth::Half, U""},  // the box shows it already
      {U"2+3 ＝ 4.", DisplayMode::Separated, ResultWidth::Half, U"5."},  // edited since
      {U"1/0", DisplayMode::Separated, ResultWidth::Half, U""},
      {U"$A=1", DisplayMode::Separated, ResultWidth::Half, U""},
      {U"", DisplayMode::Separated, ResultWidth::Half, U""},
  };
  for (const Case& c : cases) {
    Calculator calc;
    calc.state.Settings.DisplayMode = c.mode;
    calc.state.Settings.ResultWidth = c.width;
    EXPECT_EQ(LiveResultText(calc.state, c.box), std::u32string(c.shown)) << ToUtf8(c.box);
  }
  Calculator calc;
  calc.state.Settings.LiveResult = false;
  EXPECT_EQ(LiveResultText(calc.state, U"1+1"), U"");
  calc.state.Settings.LiveResult = true;
  calc.state.CommandRunning = true;
  EXPECT_EQ(LiveResultText(calc.state, U"1+1"), std::nullopt);
}

class LiveResultSwitchTest : public TempFolderTest {
 protected:
  LiveResultSwitchTest() : TempFolderTest("orvel-live-switch") {}
};

TEST_F(LiveResultSwitchTest, TheSwitchIsWrittenLikeTheOtherSettings) {
  Put("ORVEL.INI", "[PARAMATER]\r\nKETA=15\r\n");
  SettingsFile file(folder_ / "ORVEL.INI");
  Calculator calc;
  SwitchLiveResult(calc.state, calc.frontend, file);
  EXPECT_FALSE(calc.state.Settings.LiveResult);
  EXPECT_EQ(file.Read(U"PARAMATER", U"LIVERESULT", U"", 3), U"OFF");
  SwitchLiveResult(calc.state, calc.frontend, file);
  EXPECT_EQ(file.Read(U"PARAMATER", U"LIVERESULT", U"", 3), U"ON");
  EXPECT_TRUE(calc.frontend.messages.empty());
}

}  // namespace
}  // namespace orvel::testing
