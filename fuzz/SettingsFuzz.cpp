// The settings reader and writer under arbitrary file contents: reading never
// gives more than the used length, a written key reads back as written, and
// writing one key leaves every other key as it was.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "ScratchFile.h"
#include "storage/Settings.h"

namespace {

struct Key {
  std::u32string_view section, key, defaultValue;
  size_t length;
};

constexpr Key kKeys[] = {
    {U"PARAMATER", U"DISFORM", U"3", 1},   {U"PARAMATER", U"DEGRAD", U"RAD", 3},
    {U"PARAMATER", U"MOUSEKEY", U"ON", 3}, {U"PARAMATER", U"KETA", U"15", 2},
    {U"PARAMATER", U"SIZE", U"1", 1},      {U"PARAMATER", U"WINPOSITION", U"TOP", 3},
    {U"SOUND", U"SOUND_SW", U"ON1", 3},    {U"SOUND", U"SPATH", U"", 63},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::filesystem::path file = orvel::fuzzing::ScratchFile("orvel-settings-fuzz", ".ini");
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  orvel::SettingsFile settings(file);
  std::u32string before[std::size(kKeys)];
  for (size_t i = 0; i < std::size(kKeys); ++i) {
    const Key& k = kKeys[i];
    before[i] = settings.Read(k.section, k.key, k.defaultValue, k.length);
    if (before[i].size() > k.length) __builtin_trap();
  }
  // Write one key chosen by the input and check the file around it.
  size_t written = size == 0 ? 3 : data[0] % std::size(kKeys);
  const Key& w = kKeys[written];
  if (!settings.Write(w.section, w.key, U"7")) __builtin_trap();
  if (settings.Read(w.section, w.key, w.defaultValue, w.length) != U"7") __builtin_trap();
  for (size_t i = 0; i < std::size(kKeys); ++i) {
    if (i == written) continue;
    const Key& k = kKeys[i];
    if (settings.Read(k.section, k.key, k.defaultValue, k.length) != before[i]) __builtin_trap();
  }
  return 0;
}
