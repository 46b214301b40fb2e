#include "storage/StartProgram.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/Text.h"

namespace orvel {

namespace {

constexpr std::u32string_view kParameters = U"PARAMATER";
constexpr std::u32string_view kSound = U"SOUND";

// A one-character setting; an empty value gives no character.
char32_t FirstCharacter(std::u32string_view value) { return value.empty() ? U'\0' : value.front(); }

}  // namespace

StoredSettings ReadStoredSettings(const SettingsFile& file) {
  const SettingsFile::Snapshot settings = file.Load();
  StoredSettings stored;
  stored.displayMode = FirstCharacter(settings.Read(kParameters, U"DISFORM", U"3", 1));
  stored.angleMode = settings.Read(kParameters, U"DEGRAD", U"RAD", 3);
  stored.keyboardMode = settings.Read(kParameters, U"MOUSEKEY", U"ON", 3);
  // A hand-edited file may hold any number here; the display commands work
  // within 0 to 15, so the count is brought into that range.
  double digits = std::nearbyint(NumberValueOfText(settings.Read(kParameters, U"KETA", U"15", 2)));
  stored.digitCount = static_cast<int16_t>(std::clamp(digits, 0.0, 15.0));
  stored.resultWidth = FirstCharacter(settings.Read(kParameters, U"SIZE", U"1", 1));
  stored.windowPosition = settings.Read(kParameters, U"WINPOSITION", U"TOP", 3);
  stored.voiceMode = settings.Read(kSound, U"SOUND_SW", U"ON1", 3);
  stored.soundPath = settings.Read(kSound, U"SPATH", U"", 63);
  return stored;
}

}  // namespace orvel
