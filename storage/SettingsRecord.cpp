/*
 * Converts between the texts of the settings file and the typed Settings record. ReadSettings
 * takes one snapshot, passes each key's text through ApplySettingText and, for DisplayMode,
 * ResultWidth and VoiceMode, also keeps the raw text in Settings::Kept. On the way back,
 * TextToWrite renders a value with TextOfSetting, but for a kept key it writes the kept text again
 * when that text still reads as the same value. WriteSetting then hands the chosen text to the
 * file and shows any refusal. The voice and keyboard tables serve both directions, so reading and
 * writing share one mapping.
 */
#include "storage/SettingsRecord.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "engine/Text.h"

namespace orvel {

namespace {

struct VoiceSettingText {
  VoiceMode mode;
  std::u32string_view text;
};
// Read matches a whole text; write returns the first row with the mode, so Off is written "OFF"
// and OtherOn, having no row, is written "".
constexpr std::array<VoiceSettingText, 3> kVoiceSettingTexts{{
    {VoiceMode::Words, U"ON1"},
    {VoiceMode::Digits, U"ON2"},
    {VoiceMode::Off, U"OFF"},
}};
// Every setting that begins with this reads the result aloud.
constexpr std::u32string_view kVoiceOnPrefix = U"ON";

struct KeyboardSettingText {
  KeyboardMode mode;
  std::u32string_view prefix;  // the two characters that decide
  std::u32string_view text;    // what the keyboard button writes
};
// Reading compares only the prefix column, so "OFFLINE" is Off and "MINIMAL" is Min; writing uses
// the text column.
constexpr std::array<KeyboardSettingText, 3> kKeyboardSettingTexts{{
    {KeyboardMode::On, U"ON", U"ON"},
    {KeyboardMode::Off, U"OF", U"OFF"},
    {KeyboardMode::Min, U"MI", U"MIN"},
}};

// The index of a WRITEDT key among the three, or -1.
int WriteCheckIndex(Setting key) {
  for (size_t i = 0; i < std::size(kWriteCheckKeys); ++i)
    if (kWriteCheckKeys[i] == key) return static_cast<int>(i);
  return -1;
}

// The text the file gave for a setting that is written back unchanged, or
// nothing for the others.
std::u32string* KeptTextOf(Settings& settings, Setting key) {
  switch (key) {
    case Setting::DisplayMode: return &settings.Kept.DisplayMode;
    case Setting::ResultWidth: return &settings.Kept.ResultWidth;
    case Setting::VoiceMode: return &settings.Kept.VoiceMode;
    default: return nullptr;
  }
}

}  // namespace

VoiceMode VoiceModeOfSetting(std::u32string_view setting) {
  for (const VoiceSettingText& row : kVoiceSettingTexts)
    if (row.text == setting) return row.mode;
  // Examples: "ON3" gives OtherOn, "OX" gives Off, and "on1" gives Off because the comparison is
  // case-sensitive.
  return setting.starts_with(kVoiceOnPrefix) ? VoiceMode::OtherOn : VoiceMode::Off;
}

// Examples: 7 gives " 7", 15 gives " 15", -3 gives "-3".
std::u32string SignedNumberText(int n) {
  std::string digits = std::to_string(n);
  std::u32string text;
  if (n >= 0) text += U' ';
  text.append(digits.begin(), digits.end());
  return text;
}

void ApplySettingText(Settings& settings, Setting key, std::u32string_view text) {
  switch (key) {
    case Setting::DisplayMode:
      // The character itself; an empty setting gives U'\0', which names no mode.
      settings.DisplayMode = static_cast<DisplayMode>(text.empty() ? U'\0' : text.front());
      return;
    case Setting::AngleMode:
      // As the tokeniser has always compared it: exactly, capitals only.
      settings.AngleMode = text == U"DEG" ? AngleMode::Degrees : AngleMode::Radians;
      return;
    case Setting::KeyboardMode: {
      settings.KeyboardMode = KeyboardMode::Other;
      // substr stops at the end of a shorter text, so "O" or "" match no prefix and the mode stays
      // Other.
      std::u32string_view prefix = text.substr(0, 2);
      for (const KeyboardSettingText& row : kKeyboardSettingTexts)
        if (row.prefix == prefix) settings.KeyboardMode = row.mode;
      return;
    }
    case Setting::DigitCount: {
      // A hand-edited file may hold any number here; the display commands
      // work within 0 to 15, so the count is brought into that range.
      double digits = std::nearbyint(NumberValueOfText(text));
      settings.DigitCount = static_cast<int16_t>(std::clamp(digits, 0.0, 15.0));
      return;
    }
    case Setting::ResultWidth:
      // "2" or "20" give Full; "", "1" or anything else gives Half.
      settings.ResultWidth = text.starts_with(U'2') ? ResultWidth::Full : ResultWidth::Half;
      return;
    case Setting::WindowPosition:
      settings.WindowPosition = text == U"TOP" ? WindowPosition::Top : WindowPosition::Free;
      return;
    case Setting::WriteExpressions:
    case Setting::WriteFunctions:
    case Setting::WriteVariables:
      // The tick is on only when the text's number value is exactly 1, so "1" ticks it and "2"
      // does not.
      settings.WriteChecks[static_cast<size_t>(WriteCheckIndex(key))] = NumberValueOfText(text) == 1.0;
      return;
    case Setting::VoiceMode:
      settings.VoiceMode = VoiceModeOfSetting(text);
      return;
    case Setting::SoundPath:
      settings.SoundPath.assign(text);
      return;
    case Setting::LiveResult:
      // Off only when written so, as MOUSEKEY reads its first two characters.
      settings.LiveResult = !text.starts_with(U"OF");
      return;
  }
}

std::u32string TextOfSetting(const Settings& settings, Setting key) {
  switch (key) {
    case Setting::DisplayMode: {
      char32_t c = static_cast<char32_t>(settings.DisplayMode);
      // U'\0' maps back to an empty text, so an empty DISFORM is written back empty.
      return c == U'\0' ? std::u32string() : std::u32string(1, c);
    }
    case Setting::AngleMode: return settings.AngleMode == AngleMode::Degrees ? U"DEG" : U"RAD";
    case Setting::KeyboardMode:
      for (const KeyboardSettingText& row : kKeyboardSettingTexts)
        if (row.mode == settings.KeyboardMode) return std::u32string(row.text);
      return {};
    case Setting::DigitCount: return SignedNumberText(settings.DigitCount);
    case Setting::ResultWidth: return settings.ResultWidth == ResultWidth::Full ? U"2" : U"1";
    case Setting::WindowPosition: return settings.WindowPosition == WindowPosition::Top ? U"TOP" : U"FRE";
    case Setting::WriteExpressions:
    case Setting::WriteFunctions:
    case Setting::WriteVariables:
      return settings.WriteChecks[static_cast<size_t>(WriteCheckIndex(key))] ? U"1" : U"0";
    case Setting::VoiceMode:
      for (const VoiceSettingText& row : kVoiceSettingTexts)
        if (row.mode == settings.VoiceMode) return std::u32string(row.text);
      return {};
    case Setting::SoundPath: return settings.SoundPath;
    case Setting::LiveResult: return settings.LiveResult ? U"ON" : U"OFF";
  }
  return {};
}

Settings ReadSettings(const SettingsFile::Snapshot& file) {
  Settings settings;
  // Depends on Setting values running without gaps from 0 through kLastSetting.
  for (size_t k = 0; k <= static_cast<size_t>(kLastSetting); ++k) {
    Setting key = static_cast<Setting>(k);
    std::u32string text = file.Read(key);
    // Applied before the move below, because the move empties `text`.
    ApplySettingText(settings, key, text);
    if (std::u32string* kept = KeptTextOf(settings, key)) *kept = std::move(text);
  }
  return settings;
}

SettingsReading ReadSettings(const SettingsFile& file) {
  // The settings and the problem come from the same single Load.
  const SettingsFile::Snapshot snapshot = file.Load();
  return {ReadSettings(snapshot), snapshot.Problem()};
}

std::u32string TextToWrite(Settings& settings, Setting key) {
  std::u32string text = TextOfSetting(settings, key);
  if (std::u32string* kept = KeptTextOf(settings, key)) {
    // A copy, so that reading the kept text cannot change the caller's values. Example: the file
    // held "ON3", so VoiceMode is OtherOn and the rendered text is "". The probe also renders "",
    // so "ON3" is written back. After the button sets Words, "ON1" differs from the probe's "", so
    // "ON1" is written.
    Settings probe = settings;
    ApplySettingText(probe, key, *kept);
    if (TextOfSetting(probe, key) == text) text = *kept;
    else *kept = text;
  }
  return text;
}

bool WriteSetting(const SettingsFile& file, Settings& settings, Setting key, Frontend& frontend) {
  std::u32string text = TextToWrite(settings, key);
  std::u32string refusal;
  bool written = file.Write(key, text, &refusal);
  // Shown whenever the file gives a reason, whether or not the write succeeded.
  if (!refusal.empty()) frontend.ShowMessage(refusal);
  return written;
}

}  // namespace orvel
