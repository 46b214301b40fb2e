// Reading a result aloud in Japanese, in words or digit by digit.
#pragma once

#include <string_view>

#include "engine/CalculatorState.h"
#include "engine/Frontend.h"
#include "storage/Settings.h"

namespace orvel {

// The colour of the voice indicator for the voice setting, shown through the
// front end.
void ShowVoiceIndicator(const CalculatorState& state, Frontend& frontend);

// The voice button: "ON1" -> "ON2" -> "OFF" -> "ON1", the indicator, and the
// SOUND_SW key written at once.
void CycleVoiceMode(CalculatorState& state, Frontend& frontend, const SettingsFile& settings);

}  // namespace orvel
