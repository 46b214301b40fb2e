// The steps of the input box's handlers that other commands run inside their
// own guard: the key handler itself, and submitting a text. The on-screen
// keyboard (ui/Keyboard) submits and clears through them; the window's
// commands (ui/Commands) define them.
#pragma once

#include <string_view>

#include "engine/CalculatorState.h"
#include "engine/Frontend.h"

namespace orvel {

// Key codes the handlers act on.
inline constexpr int kEnterKey = 13;
inline constexpr int kEscapeKey = 27;

// The key handler of Txt1 without the guard: true when the key is swallowed.
bool HandleInputKey(CalculatorState& state, Frontend& frontend, int keyCode, std::u32string_view boxText);

// Hides both pairs of delete buttons (Cmd2 beside List2, Cmd4 beside List4).
void HideDeleteButtons(Frontend& frontend);
void ShowDeleteButtons(Frontend& frontend, Panel panel, bool visible);

}  // namespace orvel
