// The texts of the modes in the settings file.
#include "engine/Modes.h"

#include <array>

namespace orvel {

namespace {

struct VoiceSettingText {
  VoiceMode mode;
  std::u32string_view text;
};
constexpr std::array<VoiceSettingText, 3> kVoiceSettingTexts{{
    {VoiceMode::Words, U"ON1"},
    {VoiceMode::Digits, U"ON2"},
    {VoiceMode::Off, U"OFF"},
}};

// Every setting that begins with this reads the result aloud.
constexpr std::u32string_view kVoiceOnPrefix = U"ON";

}  // namespace

DisplayMode DisplayModeOfSetting(std::u32string_view setting) {
  return static_cast<DisplayMode>(setting.empty() ? U'\0' : setting.front());
}

std::u32string SettingOfDisplayMode(DisplayMode mode) {
  return std::u32string(1, static_cast<char32_t>(mode));
}

VoiceMode VoiceModeOfSetting(std::u32string_view setting) {
  for (const VoiceSettingText& row : kVoiceSettingTexts)
    if (row.text == setting) return row.mode;
  return setting.starts_with(kVoiceOnPrefix) ? VoiceMode::OtherOn : VoiceMode::Off;
}

std::u32string_view SettingOfVoiceMode(VoiceMode mode) {
  for (const VoiceSettingText& row : kVoiceSettingTexts)
    if (row.mode == mode) return row.text;
  return {};
}

}  // namespace orvel
