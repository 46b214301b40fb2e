// The settings the program's start reads, in one pass over the settings
// file. The start itself, which also builds the window, is StartProgram in
// ui/StartProgram.h.
#pragma once

#include <cstdint>
#include <string>

#include "engine/CalculatorState.h"
#include "engine/Frontend.h"
#include "storage/Settings.h"

namespace orvel {

// The settings start-up reads, with their defaults and used lengths; KETA is
// brought into 0..15 and an empty one-character setting gives U'\0'.
struct StoredSettings {
  DisplayMode displayMode;
  std::u32string angleMode;
  std::u32string keyboardMode;
  int16_t digitCount;
  char32_t resultWidth;
  std::u32string windowPosition;
  std::u32string voiceMode;
  std::u32string soundPath;  // SPATH: the folder of the wave files, when set
  std::u32string problem;    // why the file was passed over, for one message
};
StoredSettings ReadStoredSettings(const SettingsFile& settings);

}  // namespace orvel
