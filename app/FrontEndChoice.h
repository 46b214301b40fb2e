// Which front end a start of `orvel` gets: the window for a plain start on a
// desktop (or one that gives only the toolkit's own options), the terminal
// calculator for every terminal option, for formulas piped or redirected
// into it, and wherever there is no display.
#pragma once

#include <string_view>

namespace orvel {

enum class StandardInput { Terminal, PipeOrFile, Other };

// The toolkit's own options, which the window hands to Qt: the name and
// whether a value follows ("-style fusion" or "-style=fusion").
struct ToolkitOption {
  std::string_view name;
  bool takesValue;
};
inline constexpr ToolkitOption kToolkitOptions[] = {
    {"-platform", true}, {"-style", true}, {"-stylesheet", true}, {"-reverse", false}};

// How many of argv[from..] make up one toolkit option (1 or 2), or 0 when
// argv[from] is none.
inline int ToolkitOptionLength(int argc, char** argv, int from) {
  std::string_view arg = argv[from];
  for (const ToolkitOption& option : kToolkitOptions) {
    if (arg == option.name) {
      if (!option.takesValue) return 1;
      return from + 1 < argc ? 2 : 0;
    }
    if (option.takesValue && arg.size() > option.name.size() + 1 && arg.starts_with(option.name) &&
        arg[option.name.size()] == '=')
      return 1;
  }
  return 0;
}

// Whether every argument is a toolkit option; `platformAsked` tells whether
// one of them names the platform.
inline bool OnlyToolkitOptions(int argc, char** argv, bool& platformAsked) {
  platformAsked = false;
  for (int i = 1; i < argc;) {
    int length = ToolkitOptionLength(argc, argv, i);
    if (length == 0) return false;
    if (std::string_view(argv[i]).starts_with("-platform")) platformAsked = true;
    i += length;
  }
  return true;
}

inline bool ChooseWindow(int argc, char** argv, StandardInput input, const char* display,
                         const char* waylandDisplay) {
  bool platformAsked = false;
  if (!OnlyToolkitOptions(argc, argv, platformAsked)) return false;
  bool desktop = (display && *display) || (waylandDisplay && *waylandDisplay) || platformAsked;
  return desktop && input != StandardInput::PipeOrFile;
}

}  // namespace orvel
