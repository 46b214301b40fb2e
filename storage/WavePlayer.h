// Playing one wave file on the desktop's sound server (PulseAudio, or
// PipeWire through its PulseAudio service).
#pragma once

#include <filesystem>

namespace orvel {

// Plays the whole file and returns when it has been heard to its end, so
// that the next word starts only after this one. False, at once, when the
// file cannot be read or no sound server answers: without a server the
// read-out goes on silently instead of waiting.
bool PlayWaveFile(const std::filesystem::path& file);

}  // namespace orvel
