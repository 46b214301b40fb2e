// The sound table: which wave file speaks which word of the read-out.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string_view>

#include "engine/CalculatorState.h"
#include "engine/Frontend.h"

namespace orvel {

// The largest sound table file read: its 101 entries need a few kilobytes.
inline constexpr size_t kSoundTableFileLimit = 1024 * 1024;

// Clears the table and reads the sound table file. A file that cannot be
// opened is reported unless state.QuietFlag is set; a file beyond
// kSoundTableFileLimit is not read and is reported all the same. Unless SPATH gave one
// already, state.SoundFolder becomes the folder the file was found in.
void LoadSoundTable(CalculatorState& state, Frontend& frontend, const std::filesystem::path& file);

// Clears the table and loads it from bytes already read (the tests and the
// fuzz target use it); leaves state.SoundFolder alone.
void LoadSoundTableText(CalculatorState& state, Frontend& frontend, std::string_view bytes);

}  // namespace orvel
