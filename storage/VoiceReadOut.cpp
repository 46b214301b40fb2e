/*
 * The voice button steps state.VoiceMode with NextVoiceMode, repaints the indicator from the new
 * mode, writes SOUND_SW at once and returns focus to the input.
 */
#include "storage/VoiceReadOut.h"

#include "engine/ReadOut.h"

namespace orvel {

void ShowVoiceIndicator(const CalculatorState& state, Frontend& frontend) {
  frontend.ShowVoiceIndicator(VoiceIndicatorColour(state.VoiceMode));
}

void CycleVoiceMode(CalculatorState& state, Frontend& frontend, const SettingsFile& settings) {
  state.VoiceMode = NextVoiceMode(state.VoiceMode);
  ShowVoiceIndicator(state, frontend);
  settings.Write(Setting::VoiceMode, state.VoiceMode);
  frontend.FocusInput();
}

}  // namespace orvel
