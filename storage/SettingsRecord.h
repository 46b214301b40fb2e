// The settings file read into the typed record of the calculator, and the
// record's values written back one key at a time: the one reading that the
// window and the terminal both start from, and the one place where the
// texts of the file become named values and back.
#pragma once

#include <string>
#include <string_view>

#include "engine/Frontend.h"
#include "engine/CalculatorSettings.h"
#include "storage/Settings.h"

namespace orvel {

// Every key of the table through its used length: DEGRAD counts as degrees
// only when its three characters are "DEG" exactly (so "DEGREE" does, "deg"
// does not); KETA is rounded and brought into 0..15.
Settings ReadSettings(const SettingsFile::Snapshot& file);

// The settings start-up reads, and why the file was passed over (too large,
// not a plain file) for one message; empty when it was read or is not there.
struct SettingsReading {
  Settings settings;
  std::u32string problem;
};
SettingsReading ReadSettings(const SettingsFile& file);

// The one key's value from its text, as ReadSettings takes it (the text
// already cut to its used length). The ticks of the save-and-exit dialog
// are read again by the dialog when it opens.
void ApplySettingText(Settings& settings, Setting key, std::u32string_view text);

// The text the program writes for the key's value: "RAD"/"DEG", "ON"/"OFF"/
// "MIN", " 15", "1"/"2", "TOP"/"FRE", "ON1"/"ON2"/"OFF", "1"/"0"; DISFORM
// its character. A value only a hand-edited file gives (KeyboardMode::Other,
// VoiceMode::OtherOn, an empty DISFORM) has no text of its own: "".
std::u32string TextOfSetting(const Settings& settings, Setting key);

// The text a write of the key puts into the file: a kept text
// (Settings::Kept) that still means the value goes back as it is, so a
// hand-edited setting stays unchanged until a command changes it; otherwise
// TextOfSetting, which is kept from then on.
std::u32string TextToWrite(Settings& settings, Setting key);

// Writes the key's value as TextToWrite gives it. The first refusal to write the file (it is not
// a settings file of this user's) is shown once through `frontend`.
// False when the key was not written.
bool WriteSetting(const SettingsFile& file, Settings& settings, Setting key, Frontend& frontend);

// SOUND_SW: "ON1" and "ON2" exactly, any other setting that begins with "ON"
// is OtherOn, the rest Off. Upper case only, as the setting is written.
VoiceMode VoiceModeOfSetting(std::u32string_view setting);

// The number with one leading blank when it is not negative, as KETA is
// written and the digit label shows it.
std::u32string SignedNumberText(int n);

}  // namespace orvel
