/*
 * Checks the Version and Help buttons. Each button takes a callback, which these tests use to
 * record what happens while the box or the help is shown, and the recording front end logs topmost
 * changes and input focus. With the window kept on top, the version box first drops topmost and
 * restores it afterwards. Both buttons then focus the input, and neither acts while another
 * command runs.
 */
#include <gtest/gtest.h>

#include "RecordingFrontend.h"
#include "ui/HelpAndAbout.h"

namespace orvel {
namespace {

using testing::RecordingFrontend;

TEST(VersionButton, TheMainWindowLeavesTopmostOnlyWhileTheBoxIsOpen) {
  for (WindowPosition position : {WindowPosition::Top, WindowPosition::Free}) {
    CalculatorState state;
    RecordingFrontend frontend;
    state.Settings.WindowPosition = position;
    // 99 shows that the callback never ran. The callback replaces it with the number of topmost
    // calls seen at that moment.
    size_t topmostCallsWhileOpen = 99;
    PressVersionButton(state, frontend, [&] { topmostCallsWhileOpen = frontend.topmost.size(); });
    if (position == WindowPosition::Top) {
      EXPECT_EQ(topmostCallsWhileOpen, 1u);
      EXPECT_EQ(frontend.topmost, (std::vector<bool>{false, true}));  // topmost again afterwards
    } else {
      EXPECT_EQ(topmostCallsWhileOpen, 0u);
      EXPECT_TRUE(frontend.topmost.empty());
    }
    EXPECT_EQ(frontend.inputFocused, 1);
  }
}

TEST(HelpButton, TheHelpIsLookedForWhereTheProgramStarted) {
  CalculatorState state;
  RecordingFrontend frontend;
  state.StartDirectory = U"/home/user/計算";
  std::u32string asked;
  // The callback receives StartDirectory as it was set.
  PressHelpButton(state, frontend, [&](std::u32string_view start) { asked = start; });
  EXPECT_EQ(asked, U"/home/user/計算");
  EXPECT_EQ(frontend.inputFocused, 1);
}

TEST(HelpAndVersionButtons, DoNothingWhileAnotherCommandWaits) {
  CalculatorState state;
  RecordingFrontend frontend;
  // CommandRunning blocks both buttons: no callback runs and the focus count stays 0.
  state.CommandRunning = true;
  bool shown = false;
  PressVersionButton(state, frontend, [&] { shown = true; });
  PressHelpButton(state, frontend, [&](std::u32string_view) { shown = true; });
  EXPECT_FALSE(shown);
  EXPECT_EQ(frontend.inputFocused, 0);
}

}  // namespace
}  // namespace orvel
