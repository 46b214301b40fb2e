// Names a newcomer may have meant: the built-in function names closest to a
// name that the formula language took for a new variable, and the hints
// both front ends show after such a calculation.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/CalculatorState.h"

namespace orvel {

// Up to `count` names of the catalogue nearest to `name` by edit distance
// (letters without case), nearest first, names beginning with `name` before
// others at the same distance. Names too far off to be a slip are left out.
std::vector<std::u32string> ClosestBuiltinNames(const FunctionCatalogue& catalogue,
                                                std::u32string_view name, size_t count);

// The names of the variables in slots after `firstNew - 1` that the last
// calculation's tokens show directly before an opening bracket: a call of a
// function that does not exist.
std::vector<std::u32string> VariablesCalledAsFunctions(const CalculatorState& state, int firstNew);

// The hints after a calculation: one text for each variable made in a slot
// from `firstNew` on that the formula wrote directly before a bracket. A
// user function's name gets there only from inside another function's body,
// where calls are not expanded, and is told as such; any other name is most
// likely a misspelt function, and the nearest built-in names follow.
std::vector<std::u32string> CallHints(const CalculatorState& state, int firstNew);

}  // namespace orvel
