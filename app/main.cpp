#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "FrontEndChoice.h"
#include "cli/TerminalCalculator.h"

namespace {

orvel::StandardInput KindOfStandardInput() {
  struct stat info {};
  if (fstat(STDIN_FILENO, &info) != 0) return orvel::StandardInput::Other;
  if (S_ISFIFO(info.st_mode) || S_ISREG(info.st_mode)) return orvel::StandardInput::PipeOrFile;
  return isatty(STDIN_FILENO) ? orvel::StandardInput::Terminal : orvel::StandardInput::Other;
}

// The window lives in its own module, so that a terminal start never pays
// for loading Qt: beside the program in the build, in <prefix>/lib/orvel
// when installed.
using RunWindow = int (*)(int, char**);
using PrepareWindowPlatform = bool (*)(int*, char**);
struct WindowModule {
  PrepareWindowPlatform prepare = nullptr;
  RunWindow run = nullptr;
};
WindowModule LoadWindow() {
  char self[PATH_MAX];
  ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  if (length <= 0) return {};
  std::string folder(self, static_cast<size_t>(length));
  folder.erase(folder.rfind('/') + 1);
  std::string module = folder + "liborvel_window.so";
  struct stat info {};
  if (stat(module.c_str(), &info) != 0) module = folder + "../lib/orvel/liborvel_window.so";
  void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    std::fprintf(stderr, "orvel: ウィンドウを開けません (%s)\n", dlerror());
    return {};
  }
  return {reinterpret_cast<PrepareWindowPlatform>(dlsym(handle, "OrvelPrepareWindowPlatform")),
          reinterpret_cast<RunWindow>(dlsym(handle, "OrvelRunWindow"))};
}

}  // namespace

int main(int argc, char** argv) {
  // The desktop entry asks for the data folder before anything reads a file.
  // A start with only the toolkit's own options is the window's; any other
  // arguments are the terminal calculator's, read here before anything reads
  // a file, so that a bad command line creates nothing.
  bool platformAsked = false;
  if (argc <= 1 || !orvel::OnlyToolkitOptions(argc, argv, platformAsked))
    if (std::optional<int> status = orvel::PrepareArguments(argc, argv)) return *status;
  if (orvel::ChooseWindow(argc, argv, KindOfStandardInput(), std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"))) {
    WindowModule window = LoadWindow();
    if (window.prepare && window.run && window.prepare(&argc, argv)) return window.run(argc, argv);
    // No window after all: the toolkit's options are not the terminal's.
    argc = 1;
    argv[1] = nullptr;
  }
  return orvel::RunTerminalCalculator(argc, argv);
}
