#include "storage/StartProgram.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/Text.h"

namespace orvel {

namespace {

// A one-character setting; an empty value gives no character.
char32_t FirstCharacter(std::u32string_view value) { return value.empty() ? U'\0' : value.front(); }

}  // namespace

StoredSettings ReadStoredSettings(const SettingsFile& file) {
  const SettingsFile::Snapshot settings = file.Load();
  StoredSettings stored;
  stored.displayMode = DisplayModeOfSetting(settings.Read(Setting::DisplayMode));
  stored.angleMode = settings.Read(Setting::AngleMode);
  stored.keyboardMode = settings.Read(Setting::KeyboardMode);
  // A hand-edited file may hold any number here; the display commands work
  // within 0 to 15, so the count is brought into that range.
  double digits = std::nearbyint(NumberValueOfText(settings.Read(Setting::DigitCount)));
  stored.digitCount = static_cast<int16_t>(std::clamp(digits, 0.0, 15.0));
  stored.resultWidth = FirstCharacter(settings.Read(Setting::ResultWidth));
  stored.windowPosition = settings.Read(Setting::WindowPosition);
  stored.voiceMode = settings.Read(Setting::VoiceMode);
  stored.soundPath = settings.Read(Setting::SoundPath);
  stored.problem = settings.Problem();
  return stored;
}

}  // namespace orvel
