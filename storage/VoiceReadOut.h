// The voice button and its indicator.
#pragma once

#include "engine/CalculatorState.h"
#include "engine/Frontend.h"
#include "storage/Settings.h"

namespace orvel {

// Shows the colour of the voice setting through the front end.
void ShowVoiceIndicator(const CalculatorState& state, Frontend& frontend);

// The voice button: "ON1" -> "ON2" -> "OFF" -> "ON1", the indicator, and the
// SOUND_SW key written at once.
void CycleVoiceMode(CalculatorState& state, Frontend& frontend, const SettingsFile& settings);

}  // namespace orvel
