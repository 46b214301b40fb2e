// Which wave files read a result aloud, in words or digit by digit. Playing
// them is the front end's business; ReadOutResult (Engine.h) hands them over.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/CalculatorState.h"

namespace orvel {

// Indices of the sound table entries that read a result out, in the order
// they are played.
using SoundEntries = std::vector<int16_t>;

// The entries that read `resultText` for this voice mode and display mode:
// nothing when the voice is off or the display mode is not read (octal,
// hexadecimal, exponent, time); else the words or the digits, closed by the
// closing sound. ReadOutResult plays them.
SoundEntries ReadOutEntries(VoiceMode voiceMode, DisplayMode displayMode, std::u32string_view resultText);

// The integer part of x in words: groups of four digits with ten thousand,
// hundred million and trillion; a trillions group of more than four digits is
// itself spoken in words before "trillion". Zero is spoken as zero.
void SpeakInteger(double x, SoundEntries& entries);
// 0 to 9999 in words; anything else adds nothing.
void SpeakFourDigits(int16_t n, SoundEntries& entries);

// The file to play for an entry of the table: relative names are taken from
// state.SoundFolder. Backslashes count as folder separators and blanks at the
// end are not part of the name, as where the table files are written.
std::u32string ResolveSoundFile(const CalculatorState& state, std::u32string_view entry);

// The colour of the voice indicator for the voice mode (&H00BBGGRR).
uint32_t VoiceIndicatorColour(VoiceMode voiceMode);
// What the voice button makes of a mode: words -> digits -> off -> words,
// and OtherOn -> words.
VoiceMode NextVoiceMode(VoiceMode voiceMode);

}  // namespace orvel
