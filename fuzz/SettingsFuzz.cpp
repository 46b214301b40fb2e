// The settings reader and writer under arbitrary file contents, in memory:
// reading never gives more than the used length, a written key reads back as
// written, and writing one key leaves every other key as it was. The typed
// record read from the contents, written back key by key as the program
// writes it, reads back as the same record.
#include <cstddef>
#include <cstdint>
#include <string>

#include "storage/CodePage.h"
#include "storage/Settings.h"
#include "storage/SettingsRecord.h"

namespace {

constexpr orvel::Setting kAll[] = {
    orvel::Setting::DisplayMode,      orvel::Setting::AngleMode,      orvel::Setting::KeyboardMode,
    orvel::Setting::DigitCount,       orvel::Setting::ResultWidth,    orvel::Setting::WindowPosition,
    orvel::Setting::WriteExpressions, orvel::Setting::WriteFunctions, orvel::Setting::WriteVariables,
    orvel::Setting::VoiceMode,        orvel::Setting::SoundPath,      orvel::Setting::LiveResult,
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto before = orvel::SettingsFile::Snapshot::FromBytes(bytes);
  std::u32string values[std::size(kAll)];
  for (size_t i = 0; i < std::size(kAll); ++i) {
    values[i] = before.Read(kAll[i]);
    if (values[i].size() > orvel::KeyOf(kAll[i]).length) __builtin_trap();
  }
  // Write one key chosen by the input and check the file around it.
  size_t written = size == 0 ? 3 : data[0] % std::size(kAll);
  const orvel::SettingKey& key = orvel::KeyOf(kAll[written]);
  const auto after = orvel::SettingsFile::Snapshot::FromBytes(
      orvel::SettingsWithKey(bytes, key.section, key.key, U"7"));
  if (after.Read(kAll[written]) != U"7") __builtin_trap();
  for (size_t i = 0; i < std::size(kAll); ++i)
    if (i != written && after.Read(kAll[i]) != values[i]) __builtin_trap();

  // SPATH is never written by the program, and a text the code page cannot
  // hold (bytes that are no CP932) cannot come back as it was: those keys
  // are written but not compared.
  orvel::Settings record = orvel::ReadSettings(before);
  if (record.DigitCount < 0 || record.DigitCount > 15) __builtin_trap();
  std::string file(bytes);
  bool compared[std::size(kAll)] = {};
  for (size_t i = 0; i < std::size(kAll); ++i) {
    const orvel::SettingKey& k = orvel::KeyOf(kAll[i]);
    std::u32string text = orvel::TextToWrite(record, kAll[i]);
    compared[i] = kAll[i] != orvel::Setting::SoundPath && orvel::DecodeCp932(orvel::EncodeCp932(text)) == text;
    file = orvel::SettingsWithKey(file, k.section, k.key, text);
  }
  orvel::Settings again = orvel::ReadSettings(orvel::SettingsFile::Snapshot::FromBytes(file));
  for (size_t i = 0; i < std::size(kAll); ++i)
    if (compared[i] && orvel::TextOfSetting(again, kAll[i]) != orvel::TextOfSetting(record, kAll[i])) __builtin_trap();
  return 0;
}
