// The settings of the calculator as one record of named values: read from
// the settings file once at start-up (storage/SettingsRecord.h, the one
// reading both front ends use) and written back key by key by the commands
// that change them.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "engine/Modes.h"

namespace orvel {

struct Settings {
  orvel::DisplayMode DisplayMode = orvel::DisplayMode::Separated;  // DISFORM
  orvel::AngleMode AngleMode = orvel::AngleMode::Radians;          // DEGRAD
  orvel::KeyboardMode KeyboardMode = orvel::KeyboardMode::On;      // MOUSEKEY
  int16_t DigitCount = 15;                                         // KETA, 0 to 15
  orvel::ResultWidth ResultWidth = orvel::ResultWidth::Half;       // SIZE
  orvel::WindowPosition WindowPosition = orvel::WindowPosition::Top;  // WINPOSITION
  orvel::VoiceMode VoiceMode = orvel::VoiceMode::Words;            // SOUND_SW
  // The ticks of the save-and-exit dialog's three boxes (WRITEDT1..3):
  // expressions, user functions, variables.
  std::array<bool, 3> WriteChecks{true, true, true};
  std::u32string SoundPath;  // SPATH: the folder of the wave files, when set
  bool LiveResult = true;    // LIVERESULT: the value shown under the box while typing

  // The texts the file gave for the settings that are written back without
  // a change of value (DISFORM and SIZE at every display button, SOUND_SW at
  // the save-and-exit dialog's OK): a hand-edited text goes back as it was
  // until a command changes what it means.
  struct KeptTexts {
    std::u32string DisplayMode = U"3";
    std::u32string ResultWidth = U"1";
    std::u32string VoiceMode = U"ON1";
    bool operator==(const KeptTexts&) const = default;
  } Kept;

  bool operator==(const Settings&) const = default;
};

}  // namespace orvel
