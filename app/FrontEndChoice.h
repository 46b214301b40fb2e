// Which front end a start of `orvel` gets: the window for a plain start on a
// desktop, the terminal calculator for every terminal option, for formulas
// piped or redirected into it, and wherever there is no display.
#pragma once

namespace orvel {

enum class StandardInput { Terminal, PipeOrFile, Other };

inline bool ChooseWindow(int argc, StandardInput input, const char* display, const char* waylandDisplay) {
  bool desktop = (display && *display) || (waylandDisplay && *waylandDisplay);
  return argc <= 1 && desktop && input != StandardInput::PipeOrFile;
}

}  // namespace orvel
