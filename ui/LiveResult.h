// The result while typing: the value the input box's formula would give on
// Enter, shown beside the box in the display mode of the results, computed
// by the quiet evaluation so that typing changes nothing (no history line,
// no variable, no message box) and Enter calculates exactly as before.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/CalculatorState.h"
#include "engine/Frontend.h"
#include "storage/Settings.h"

namespace orvel {

// The text to show for the box's text: the value as a result is written
// (display mode, places, width), without the leading blank of a value that
// is not negative. Empty when there is nothing to show: the setting is off,
// the formula would fail, show a text or define a function, or the box
// already shows this very result after its "＝". Nothing while a command
// of the window is under way (a message box open): what is shown stays.
std::optional<std::u32string> LiveResultText(CalculatorState& state, std::u32string_view boxText);

// The context menu's switch: the result while typing on or off, written as
// LIVERESULT.
void SwitchLiveResult(CalculatorState& state, Frontend& frontend, const SettingsFile& settings);

}  // namespace orvel
