#include <gtest/gtest.h>

#include "../app/FrontEndChoice.h"

using orvel::ChooseWindow;
using orvel::StandardInput;

TEST(FrontEndChoice, TheWindowOnlyForAPlainStartOnADesktop) {
  struct Case {
    int argc;
    StandardInput input;
    const char* display;
    const char* wayland;
    bool window;
  };
  const Case cases[] = {
      {1, StandardInput::Terminal, ":0", nullptr, true},
      {1, StandardInput::Other, nullptr, "wayland-0", true},  // a desktop launcher's /dev/null
      {1, StandardInput::PipeOrFile, ":0", nullptr, false},   // echo 1+2 | orvel
      {2, StandardInput::Terminal, ":0", "wayland-0", false}, // -e, --batch and every other option
      {1, StandardInput::Terminal, nullptr, nullptr, false},
      {1, StandardInput::Terminal, "", "", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ChooseWindow(c.argc, c.input, c.display, c.wayland), c.window)
        << c.argc << " " << static_cast<int>(c.input) << " " << (c.display ? c.display : "-");
}
