/*
 * Computes the live result for the box's text by quiet evaluation and formats it the way results
 * are written, and toggles that setting with a saved write.
 */
#include "ui/LiveResult.h"

#include "engine/CharacterWidth.h"
#include "engine/CommandGuard.h"
#include "engine/QuietEvaluation.h"
#include "engine/ResultFormat.h"
#include "engine/Text.h"
#include "storage/SettingsRecord.h"

namespace orvel {

std::optional<std::u32string> LiveResultText(CalculatorState& state, std::u32string_view boxText) {
  if (!state.Settings.LiveResult) return std::u32string();
  const QuietResult result = EvaluateQuietly(state, boxText);
  // A null optional appears only while another command is busy; the caller then keeps what is
  // shown.
  if (result.failure == QuietFailure::Busy) return std::nullopt;
  if (!result.HasValue()) return std::u32string();
  std::u32string text;
  BuildResultText(result.value, state.Settings.DisplayMode, state.Settings.DigitCount, text);
  if (state.Settings.ResultWidth == ResultWidth::Full) ToFullWidthInPlace(text);
  text = std::u32string(TrimView(text));
  // A result line as the calculation wrote it says this already.
  const size_t shown = boxText.rfind(U"＝ ");
  // For example, with "1+2 ＝ 3" in the box the trimmed tail "3" equals the result, so nothing is
  // shown. A "＝ " at position 0 does not count.
  if (shown != std::u32string_view::npos && shown > 0 && TrimView(boxText.substr(shown + 2)) == text)
    return std::u32string();
  return text;
}

void SwitchLiveResult(CalculatorState& state, Frontend& frontend, const SettingsFile& settings) {
  // Refused while another command runs, leaving the setting unchanged.
  CommandGuard guard(state);
  if (!guard) return;
  state.Settings.LiveResult = !state.Settings.LiveResult;
  WriteSetting(settings, state.Settings, Setting::LiveResult, frontend);
  frontend.FocusInput();
}

}  // namespace orvel
