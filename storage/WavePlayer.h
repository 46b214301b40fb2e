// Playing one wave file on the desktop's sound server (PulseAudio, or
// PipeWire through its PulseAudio service).
#pragma once

#include <filesystem>
#include <string>

namespace orvel {

// Plays the whole file and returns when it has been heard to its end, so
// that the next word starts only after this one. False, at once, when the
// file cannot be read or no sound server answers, and within about a second
// when a server takes the connection but does not answer it, or does not
// play the sound out in its own length and a second: the read-out then goes
// on silently instead of waiting.
// The sound libraries (libpulse, libsndfile) are opened by the first call,
// not at start-up; when one of them is missing nothing is played.
bool PlayWaveFile(const std::filesystem::path& file);

// Empty when the sound libraries could be loaded; else, in the loader's
// words, which library or function is missing. Loads them if no sound has
// been played yet.
std::string SoundLibraryProblem();

}  // namespace orvel
