/*
 * Checks ChooseWindow, which uses the arguments, the kind of standard input and a display and a
 * Wayland value to decide between opening the window and running the terminal calculator.
 * Arguments builds an argv the way main receives it: the program name first and a null pointer at
 * the end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../app/FrontEndChoice.h"

using orvel::ChooseWindow;
using orvel::StandardInput;

namespace {

// The words are moved into words_ before their data() pointers are taken, so the pointers stay
// valid for the object's lifetime as long as words_ is not changed afterwards.
struct Arguments {
  explicit Arguments(std::vector<std::string> words) : words_(std::move(words)) {
    pointers_.push_back(const_cast<char*>("orvel"));
    for (std::string& word : words_) pointers_.push_back(word.data());
    pointers_.push_back(nullptr);
  }
  // argc leaves out the final null pointer, so it counts the program name plus the words.
  int argc() const { return static_cast<int>(pointers_.size()) - 1; }
  char** argv() { return pointers_.data(); }

 private:
  std::vector<std::string> words_;
  std::vector<char*> pointers_;
};

}  // namespace

TEST(FrontEndChoice, TheWindowOnlyForAPlainStartOnADesktop) {
  struct Case {
    std::vector<std::string> arguments;
    StandardInput input;
    const char* display;
    const char* wayland;
    bool window;
  };
  // The window needs no calculator arguments, input that is not a pipe or a file, and a display or
  // Wayland value that is set and non-empty. Missing any one of these picks the terminal.
  const Case cases[] = {
      {{}, StandardInput::Terminal, ":0", nullptr, true},
      {{}, StandardInput::Other, nullptr, "wayland-0", true},  // a desktop launcher's /dev/null
      {{}, StandardInput::PipeOrFile, ":0", nullptr, false},   // echo 1+2 | orvel
      {{"-e", "1+2"}, StandardInput::Terminal, ":0", "wayland-0", false},
      {{"--batch"}, StandardInput::Terminal, ":0", nullptr, false},
      {{}, StandardInput::Terminal, nullptr, nullptr, false},
      {{}, StandardInput::Terminal, "", "", false},
  };
  for (const Case& c : cases) {
    Arguments arguments(c.arguments);
    EXPECT_EQ(ChooseWindow(arguments.argc(), arguments.argv(), c.input, c.display, c.wayland), c.window)
        << arguments.argc() << " " << static_cast<int>(c.input) << " " << (c.display ? c.display : "-");
  }
}

// The toolkit's own options open the window and go to Qt; anything else
// beside them is the terminal calculator's (which refuses what it does not
// know).
TEST(FrontEndChoice, ToolkitOptionsOpenTheWindow) {
  struct Case {
    std::vector<std::string> arguments;
    const char* display;
    bool window;
  };
  // An option and its value may be two words or joined with =. A missing value, a longer option
  // name, a : separator, or a calculator option beside them picks the terminal. -platform opens
  // the window without a display, but -reverse alone does not.
  const Case cases[] = {
      {{"-style", "fusion"}, ":0", true},
      {{"-style=fusion", "-reverse"}, ":0", true},
      {{"-stylesheet", "/tmp/a.qss"}, ":0", true},
      {{"-stylesheet=/tmp/a.qss"}, ":0", true},
      {{"-platform", "offscreen"}, nullptr, true},  // a platform asked for needs no display
      {{"-platform=vnc"}, nullptr, true},
      {{"-reverse"}, nullptr, false},
      {{"-style"}, ":0", false},  // its value is missing
      {{"-reverse", "-e", "1+2"}, ":0", false},
      {{"-styles", "x"}, ":0", false},
      {{"-style:fusion"}, ":0", false},
  };
  for (const Case& c : cases) {
    Arguments arguments(c.arguments);
    EXPECT_EQ(ChooseWindow(arguments.argc(), arguments.argv(), StandardInput::Terminal, c.display, nullptr), c.window)
        << c.arguments.front();
  }
}
