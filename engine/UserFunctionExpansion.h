// The two halves of the user-function stage that the text stages call
// directly: a scan for formulas that call no user function, and the
// expansion of those that do.
#pragma once

#include <string>
#include <string_view>

#include "engine/CalculatorState.h"
#include "engine/Frontend.h"

namespace orvel {

// What the expansion does to a text without blanks that calls no user
// function, done without building anything. False, with nothing done, when
// the text calls one.
bool ScanWithoutCalls(CalculatorState& state, Frontend& frontend, std::u32string_view text);
// The expansion of a text that calls user functions, replacing the text.
void ExpandCalls(CalculatorState& state, Frontend& frontend, std::u32string& text);

}  // namespace orvel
