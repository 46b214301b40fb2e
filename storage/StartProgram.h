// The program's start: settings into the state, the main window shown, the
// sound table, the three data files and the function catalogue loaded, and
// the list panels filled.
#pragma once

#include <cstdint>
#include <string>

#include "engine/CalculatorState.h"
#include "engine/Frontend.h"
#include "storage/Settings.h"

namespace orvel {

void StartProgram(CalculatorState& state, Frontend& frontend, const SettingsFile& settings);

// The settings start-up reads, with their defaults and used lengths; KETA is
// brought into 0..15 and an empty one-character setting gives U'\0'.
struct StoredSettings {
  char32_t displayMode;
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

// The caption of the digit label Lbl6 for a digit count: "． 15桁".
std::u32string DigitCountCaption(int digitCount);

}  // namespace orvel
