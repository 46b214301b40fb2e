// The module's entry, which the program looks up when it opens the window.
#include "ui/qt/RunWindow.h"

extern "C" __attribute__((visibility("default"))) int OrvelRunWindow(int argc, char** argv) {
  return orvel::qt::RunWindow(argc, argv);
}

extern "C" __attribute__((visibility("default"))) bool OrvelPrepareWindowPlatform(int* argc, char** argv) {
  return orvel::qt::PrepareWindowPlatform(*argc, argv);
}
