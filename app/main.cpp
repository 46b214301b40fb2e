#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/FrontEndChoice.h"
#include "cli/TerminalCalculator.h"

namespace {

orvel::StandardInput KindOfStandardInput() {
  struct stat info {};
  if (fstat(STDIN_FILENO, &info) != 0) return orvel::StandardInput::Other;
  if (S_ISFIFO(info.st_mode) || S_ISREG(info.st_mode)) return orvel::StandardInput::PipeOrFile;
  return isatty(STDIN_FILENO) ? orvel::StandardInput::Terminal : orvel::StandardInput::Other;
}

// The window lives in its own module beside the program, so that a terminal
// start never pays for loading Qt.
using RunWindow = int (*)(int, char**);
RunWindow LoadWindow() {
  char self[PATH_MAX];
  ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  if (length <= 0) return nullptr;
  std::string module(self, static_cast<size_t>(length));
  module.erase(module.rfind('/') + 1);
  module += "liborvel_window.so";
  void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    std::fprintf(stderr, "orvel: ウィンドウを開けません (%s)\n", dlerror());
    return nullptr;
  }
  return reinterpret_cast<RunWindow>(dlsym(handle, "OrvelRunWindow"));
}

}  // namespace

int main(int argc, char** argv) {
  if (orvel::ChooseWindow(argc, KindOfStandardInput(), std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY")))
    if (RunWindow run = LoadWindow()) return run(argc, argv);
  return orvel::RunTerminalCalculator(argc, argv);
}
