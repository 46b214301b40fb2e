// The sound table loader and the read-out under arbitrary file contents: the
// same bytes are also handed over as a result text, so the words of any number
// the text may hold are built too. The loaded table, written out as a table
// file of its own entries, loads again as the same table.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/Engine.h"
#include "engine/ReadOut.h"
#include "engine/Text.h"
#include "storage/CodePage.h"
#include "storage/SettingsRecord.h"
#include "storage/SoundTable.h"

namespace {
class NullFrontend : public orvel::NullFrontend {
 public:
  void ShowMessage(std::u32string_view) override {}
  void SetInputText(std::u32string_view) override {}
  void PlaySound(std::u32string_view file) override {
    if (file.empty()) __builtin_trap();
  }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // One state for the whole run: the loader empties the sound table first,
  // and the read-out changes nothing else in it.
  static orvel::CalculatorState* const state = new orvel::CalculatorState();
  NullFrontend frontend;
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  state->SoundFolder = U"/voice";
  orvel::LoadSoundTableText(*state, frontend, bytes);

  // The round trip: "S,<index>,<file>" for each entry the code page can
  // write as it is (bytes that are no CP932 come in as characters it cannot
  // write back).
  std::string table;
  for (size_t i = 0; i < state->SoundTable.size(); ++i) {
    const std::u32string& entry = state->SoundTable[i];
    std::string bytesOfEntry = orvel::EncodeCp932(entry);
    if (entry.empty() || orvel::DecodeCp932(bytesOfEntry) != entry) continue;
    table += "S," + std::to_string(i) + "," + bytesOfEntry + "\r\n";
  }
  const auto loaded = state->SoundTable;
  orvel::LoadSoundTableText(*state, frontend, table);
  for (size_t i = 0; i < loaded.size(); ++i) {
    if (state->SoundTable[i] == loaded[i]) continue;
    if (state->SoundTable[i].empty() && orvel::DecodeCp932(orvel::EncodeCp932(loaded[i])) != loaded[i]) continue;
    std::fprintf(stderr, "entry %zu loaded as \"%s\" comes back as \"%s\"\n", i, orvel::ToUtf8(loaded[i]).c_str(),
                 orvel::ToUtf8(state->SoundTable[i]).c_str());
    std::abort();
  }

  std::u32string text = orvel::DecodeCp932(bytes.substr(0, 512));
  for (std::u32string_view mode : {U"ON1", U"ON2"}) {
    state->Settings.VoiceMode = orvel::VoiceModeOfSetting(mode);
    orvel::SoundEntries entries =
        orvel::ReadOutEntries(orvel::VoiceModeOfSetting(mode), orvel::DisplayMode::Separated, text);
    if (entries.empty() || entries.back() != 98) __builtin_trap();
    for (int16_t entry : entries)
      if (entry < 0 || entry > 100) __builtin_trap();
    orvel::ReadOutResult(*state, frontend, text);
  }
  return 0;
}
