// What a screen reader is told about the window's controls, without Qt.
#pragma once

#include <string>
#include <string_view>

#include "engine/CalculatorState.h"
#include "engine/WindowControls.h"

namespace orvel {

// A caption as it is spoken: without its accelerator bracket ("(&R&ｽ)",
// "(&~)") and without blanks at either end.
std::u32string SpokenCaption(std::u32string_view caption);

// The name of a control whose caption does not say what it does (the input
// box, the indicator, the buttons named only by their accelerator or an
// arrow); empty for the others, which are named by their caption, and for
// the lists, which are named by their label's current text.
std::u32string_view ControlPurpose(Control control);

// The catalogue's description of the function a key inserts ("SIN(" for
// "SIN"), empty when the key inserts no function.
std::u32string KeyDescription(const FunctionCatalogue& catalogue, std::u32string_view insertion);

}  // namespace orvel
